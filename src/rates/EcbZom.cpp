#include "rates/EcbZom.h"

#include "core/Amount.h"
#include "core/Delimited.h"
#include "core/Number.h"
#include "core/Text.h"
#include "rates/RateTexts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace orv::rates {
namespace {

// A series of the bank's key rates never leaves this band; a value outside it is not a rate.
constexpr double kLowestRate = -10.0;
constexpr double kHighestRate = 50.0;

int column(const std::vector<std::string>& header, std::string_view name) {
    for (size_t i = 0; i < header.size(); ++i)
        if (trimmed(header[i]) == name) return static_cast<int>(i);
    throw EcbFormatError("manjka stolpec " + std::string(name));
}

std::optional<Date> isoDay(const std::string& text) {
    const std::string t = trimmed(text);
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    return Date::parse(t);
}

std::string percent(double v) { return formatAmount(v, 2) + " %"; }

}  // namespace

std::vector<EcbObservation> parseEcbCsv(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    DelimitedReader reader(text, DelimitedOptions{','});
    DelimitedRecord rec;
    std::vector<EcbObservation> out;
    try {
        if (!reader.next(rec) || rec.blank()) throw EcbFormatError("odgovor je prazen");
        const std::vector<std::string> header = rec.fields;
        const int key = column(header, "KEY"), day = column(header, "TIME_PERIOD"), value = column(header, "OBS_VALUE");
        std::optional<std::string> series;
        while (reader.next(rec)) {
            if (rec.blank()) continue;
            const std::string where = "vrstica " + std::to_string(rec.line) + ": ";
            if (rec.fields.size() != header.size())
                throw EcbFormatError(where + std::to_string(rec.fields.size()) + " polj namesto " + std::to_string(header.size()));
            const std::string k = trimmed(rec.fields[static_cast<size_t>(key)]);
            if (!series) series = k;
            if (k != *series) throw EcbFormatError(where + "druga časovna vrsta (" + k + ")");
            const auto d = isoDay(rec.fields[static_cast<size_t>(day)]);
            if (!d) throw EcbFormatError(where + "neveljaven datum \"" + rec.fields[static_cast<size_t>(day)] + "\"");
            const auto v = parseNumber(trimmed(rec.fields[static_cast<size_t>(value)]));
            if (!v || !std::isfinite(*v) || *v < kLowestRate || *v > kHighestRate)
                throw EcbFormatError(where + "neveljavna obrestna mera \"" + rec.fields[static_cast<size_t>(value)] + "\"");
            out.push_back({*d, *v});
        }
    } catch (const DelimitedError& e) {
        throw EcbFormatError("vrstica " + std::to_string(e.line) + ": " + e.reason);
    }
    if (out.empty()) throw EcbFormatError("odgovor nima nobene obrestne mere");
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.day < b.day; });
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i].day == out[i - 1].day && out[i].rate != out[i - 1].rate)
            throw EcbFormatError("dve različni obrestni meri za " + out[i].day.toString());
    return out;
}

ZomDerivation deriveZom(const std::vector<EcbObservation>& series, const std::vector<ExistingZom>& existing, Date today) {
    ZomDerivation out;
    for (int year = EcbFirstDerivedYear; year <= today.year(); ++year) {
        for (int half = 0; half < 2; ++half) {
            const Date from = Date::fromYmd(year, half ? 7 : 1, 1);
            const Date to = half ? Date::fromYmd(year, 12, 31) : Date::fromYmd(year, 6, 30);
            if (from > today) break;
            // the rate on the last operation before the first day: the last change dated before it
            const EcbObservation* in = nullptr;
            for (const auto& o : series)
                if (o.day < from) in = &o;
            if (!in) continue;
            const DerivedZom d{from, to, in->rate + ZomMarkup, in->rate, in->day};
            bool touched = false;
            for (const auto& e : existing) {
                if (e.from > to || e.to < from) continue;
                touched = true;
                if (e.from == from && e.to == to && std::fabs(e.rate - d.zom) > 1e-9) out.differing.emplace_back(e, d);
            }
            if (!touched) out.missing.push_back(d);
        }
    }
    return out;
}

std::string derivedZomText(const DerivedZom& d) {
    return d.from.toString() + " – " + d.to.toString() + ": " + percent(d.zom) + " (izpeljano: ECB " + percent(d.ecbRate) + " od " +
           d.ecbDay.toString() + " + 8 odstotnih točk)";
}

std::string differingZomText(const ExistingZom& have, const DerivedZom& derived) {
    return "Obstoječa vrstica " + have.from.toString() + " – " + have.to.toString() + ": " + percent(have.rate) + ", izpeljana bi bila " +
           percent(derived.zom) + "; ostane nespremenjena.";
}

std::string acceptDerivedQuestion(const std::vector<DerivedZom>& rows, const std::vector<std::string>& notes) {
    std::string text = "Iz obrestne mere ECB za glavne operacije refinanciranja so izpeljane te vrstice ZOM, ki jih tabela nima:\n";
    for (const auto& d : rows) text += "  " + derivedZomText(d) + "\n";
    for (const auto& n : notes) text += n + "\n";
    return text + "Ali jih želite dodati v tabelo ZOM?";
}

std::vector<ExistingZom> readExistingZom(store::Database& shared) {
    std::vector<ExistingZom> out;
    const auto r = shared.query("SELECT ODDAT, DODAT, STOPNJA FROM ZOBREST");
    for (const auto& row : r.rows) {
        const auto from = row[0].asDate(), to = row[1].asDate();
        if (from && to) out.push_back({*from, *to, row[2].isNull() ? 0.0 : row[2].asFloat()});
    }
    return out;
}

void insertDerivedZom(store::Database& shared, const std::vector<DerivedZom>& rows) {
    shared.transaction([&] {
        const auto existing = readExistingZom(shared);
        for (const auto& d : rows) {
            for (const auto& e : existing)
                if (!(e.from > d.to || e.to < d.from))
                    throw std::runtime_error("Tabelo ZOM je medtem spremenil drug uporabnik (vrstica " + e.from.toString() + " – " + e.to.toString() +
                                             "); izpeljane vrstice niso zapisane.");
            shared.insert("ZOBREST", {{"ODDAT", store::Value(d.from)}, {"DODAT", store::Value(d.to)}, {"STOPNJA", store::Value(d.zom)}});
        }
    });
}

EcbFetch fetchEcbSeries(const DownloadSettings& settings, const fs::path& directory, const ProxySettings& proxy, DownloadObserver* observer) {
    EcbFetch out;
    const std::string& url = settings.ecbUrl;
    const size_t query = url.find('?');
    const size_t slash = url.rfind('/', query == std::string::npos ? std::string::npos : query);
    if (slash == std::string::npos || slash + 1 >= url.size()) {
        out.failure = std::string(text::RefreshErrorPrefix) + "naslov podatkov ECB (EcbUrl) ni veljaven: " + url;
        return out;
    }
    DownloadRequest r;
    r.baseUrl = url.substr(0, slash + 1);
    r.files = {url.substr(slash + 1)};
    r.localNames = {"ecb-glavne-operacije.csv"};
    r.directory = directory;
    r.proxy = proxy;
    r.caFile = settings.caFile;
    r.readTimeoutMs = settings.readTimeoutMs;
    r.caption = text::RefreshCaption;
    r.addressSetting = "EcbUrl v obresti.ini";
    const fs::path local = directory / r.localNames[0];
    const DownloadResult got = DownloadFiles(r, observer);
    std::string body;
    {
        std::ifstream in(local, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        body = s.str();
    }
    std::error_code ec;
    fs::remove(local, ec);
    if (got.failure == DownloadFailure::LocalFile) {
        out.failure = got.status;
        return out;
    }
    if (!got.ok()) {
        out.failure = std::string(text::RefreshErrorPrefix) + got.status;
        return out;
    }
    try {
        out.series = parseEcbCsv(body);
    } catch (const EcbFormatError& e) {
        out.failure = std::string(text::RefreshErrorPrefix) + url + " : odgovor ni obrestna mera ECB v obliki SDMX CSV (" + e.what() +
                      "). Obrestne mere niso bile spremenjene.";
        if (observer) observer->notInstalled(*out.failure);
    }
    return out;
}

}  // namespace orv::rates
