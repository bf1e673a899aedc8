// obresti-cli batch FILE.csv: many claims in one run. Each line holds calc's options in the
// columns of the header; a claim that calc would refuse gets its message and the others go
// on. The rate tables are read once, each when the first claim needs it.
#include "calc/CalcService.h"
#include "cli/Args.h"
#include "cli/CalcInput.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/RateTablesSource.h"
#include "core/Delimited.h"
#include "core/InputFile.h"
#include "core/Text.h"
#include "store/StoreError.h"

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace orv::cli {
namespace {

const std::vector<std::string>& batchColumns() {
    static const std::vector<std::string> c{"id",    "kind",         "from",  "to",         "amount",    "currency",    "method",
                                            "rate",  "days-in-year", "share", "reval-kind", "stop-rule", "debt-changes"};
    return c;
}

// What the output takes from one claim; the rows of the result go as soon as it is computed.
struct Result {
    engines::CalculationSummary summary;
    std::vector<calc::CoverageGap> gaps;
    std::vector<Date> changesOutside;
};

struct Claim {
    std::string id;
    std::optional<Result> outcome;
    std::string currency;  // of the amounts in the result
    std::string message;   // why the claim was refused
};

bool yes(const std::string& v, int line) {
    if (v.empty() || v == "0" || equalsNoCase(v, "ne") || equalsNoCase(v, "false") || equalsNoCase(v, "no")) return false;
    if (v == "1" || equalsNoCase(v, "da") || equalsNoCase(v, "true") || equalsNoCase(v, "yes")) return true;
    throw Refused("vrstica " + std::to_string(line) + ": stop-rule je 1 ali 0, ne \"" + v + "\"");
}

class Batch {
public:
    Batch(const Context& ctx, const Args& args, fs::path file) : source_(ctx, args), file_(std::move(file)) {}

    // Each claim to `write` as soon as it is computed, in file order. Returns the number of claims.
    template <typename Write>
    size_t run(Write write) {
        checkInputFileSize(file_);
        std::string text;
        {
            std::ifstream in(file_, std::ios::binary);
            if (!in) throw Refused("Datoteke ni mogoče brati: " + file_.string());
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
        }
        size_t claims = 0;
        try {
            text = userTextToUtf8(std::move(text));
            DelimitedReader reader(text);
            DelimitedRecord rec;
            if (!reader.next(rec)) throw Refused(file_.string() + ": datoteka je prazna");
            readHeader(rec);
            while (reader.next(rec)) {
                if (rec.blank()) continue;
                write(claim(rec));
                ++claims;
            }
        } catch (const DelimitedError& e) {
            throw Refused(file_.string() + ", vrstica " + std::to_string(e.line) + ": " + e.reason);
        }
        return claims;
    }

private:
    void readHeader(const DelimitedRecord& rec) {
        for (const auto& f : rec.fields) {
            const std::string name = trimmed(f);
            if (std::find(batchColumns().begin(), batchColumns().end(), name) == batchColumns().end())
                throw Refused(file_.string() + ": neznan stolpec \"" + name + "\"; glava je " + headerText());
            if (std::find(columns_.begin(), columns_.end(), name) != columns_.end())
                throw Refused(file_.string() + ": stolpec \"" + name + "\" je dvakrat");
            columns_.push_back(name);
        }
        for (const char* required : {"id", "kind"})
            if (std::find(columns_.begin(), columns_.end(), required) == columns_.end())
                throw Refused(file_.string() + ": manjka stolpec " + required + "; glava je " + headerText());
    }

    static std::string headerText() {
        std::string h;
        for (const auto& c : batchColumns()) h += (h.empty() ? "" : ";") + c;
        return h;
    }

    Claim claim(const DelimitedRecord& rec) {
        Claim c;
        const std::string where = "vrstica " + std::to_string(rec.line);
        try {
            std::vector<std::string> argv;
            for (size_t i = 0; i < columns_.size() && i < rec.fields.size(); ++i) {
                const std::string& name = columns_[i];
                const std::string value = trimmed(rec.fields[i]);
                if (name == "id") c.id = value;
                else if (name == "stop-rule") {
                    if (yes(value, rec.line)) argv.push_back("--stop-rule");
                } else if (!value.empty()) {
                    argv.push_back("--" + name);
                    argv.push_back(name == "debt-changes" ? (file_.parent_path() / value).string() : value);
                }
            }
            if (rec.fields.size() != columns_.size())
                throw Refused(where + ": " + std::to_string(rec.fields.size()) + " polj namesto " + std::to_string(columns_.size()));
            const CalcInput input = calcInputFromArgs(Args(argv, calcValuedOptions(), calcFlagOptions()));
            const std::vector<engines::DebtChange>& changes = debtChanges(input);
            source_.load(rates_, calc::rateTablesNeeded(input.request));
            calc::CalcOutcome outcome = runChecked(input, rates_, changes);
            c.outcome = Result{std::move(outcome.result.summary), std::move(outcome.gaps), std::move(outcome.changesOutside)};
            c.currency = c.outcome->summary.AmountsInEur ? "EUR" : std::visit([](const auto& r) { return r.request.Currency; }, input.request);
        } catch (const std::exception& e) {
            // UsageError, Refused, a file at fault, a rate table that cannot be read: this claim only
            c.outcome.reset();
            c.message = e.what();
            if (c.message.rfind("vrstica ", 0) != 0) c.message = where + ": " + c.message;
        }
        return c;
    }

    // A file many claims name is read once.
    const std::vector<engines::DebtChange>& debtChanges(const CalcInput& input) {
        static const std::vector<engines::DebtChange> none;
        if (!input.debtChanges) return none;
        const std::string key = input.debtChanges->string() + '\n' + std::visit([](const auto& r) { return r.request.Currency; }, input.request);
        auto it = changes_.find(key);
        if (it == changes_.end()) it = changes_.emplace(key, readDebtChanges(input)).first;
        return it->second;
    }

    RateTablesSource source_;
    fs::path file_;
    std::vector<std::string> columns_;
    calc::RateSet rates_;
    std::map<std::string, std::vector<engines::DebtChange>> changes_;
};

std::vector<std::string> warningTexts(const Claim& c) {
    std::vector<std::string> w;
    for (const auto& gap : c.outcome->gaps) w.push_back(calc::coverageWarning(gap));
    for (const Date d : c.outcome->changesOutside) w.push_back("Sprememba dolga " + d.toString() + " je zunaj obdobja izračuna in ni upoštevana.");
    return w;
}

void writeJson(std::ostream& out, const Claim& c, bool first) {
    {
        out << (first ? "\n" : ",\n") << "{\"id\":" << jsonString(c.id);
        if (!c.outcome) {
            out << ",\"summary\":null,\"owed\":null,\"complete\":false,\"incomplete\":[],\"warnings\":[],\"message\":" << jsonString(c.message) << "}";
            return;
        }
        const auto& s = c.outcome->summary;
        out << ",\"currency\":" << jsonString(c.currency) << ",\"summary\":{\"TotalBalance\":" << jsonNumber(s.TotalBalance)
            << ",\"TotalInterest\":" << jsonNumber(s.TotalInterest) << ",\"TotalRevalInterest\":" << jsonNumber(s.TotalRevalInterest)
            << ",\"TotalDebtChanges\":" << jsonNumber(s.TotalDebtChanges) << ",\"PaidInterest\":" << jsonNumber(s.PaidInterest)
            << ",\"AmountsInEur\":" << (s.AmountsInEur ? "true" : "false") << "},\"owed\":{\"principal\":" << jsonNumber(s.Owed.principal)
            << ",\"unpaidInterest\":" << jsonNumber(s.Owed.unpaidInterest) << ",\"paidInterest\":" << jsonNumber(s.Owed.paidInterest)
            << ",\"total\":" << jsonNumber(s.Owed.total) << "}," << completeness(c.outcome->gaps) << ",\"warnings\":[";
        const char* sep = "";
        for (const auto& gap : c.outcome->gaps) {
            out << sep << "{\"table\":" << jsonString(gap.table) << ",\"from\":" << jsonDate(gap.from) << ",\"to\":" << jsonDate(gap.to) << "}";
            sep = ",";
        }
        for (const Date d : c.outcome->changesOutside) {
            out << sep << "{\"debtChangeOutside\":" << jsonDate(d) << "}";
            sep = ",";
        }
        out << "]}";
    }
}

void writeCsv(std::ostream& out, const Claim& c) {
    {
        out << csvCell(c.id) << ",";
        if (!c.outcome) {
            out << ",,,,,,,,,,,," << csvCell(c.message) << "\n";
            return;
        }
        const auto& s = c.outcome->summary;
        std::string warnings;
        for (const auto& w : warningTexts(c)) warnings += (warnings.empty() ? "" : " ") + w;
        out << csvCell(c.currency) << "," << csvNumber(s.TotalBalance) << "," << csvNumber(s.TotalInterest) << "," << csvNumber(s.TotalRevalInterest)
            << "," << csvNumber(s.TotalDebtChanges) << "," << csvNumber(s.PaidInterest) << "," << csvNumber(s.Owed.principal) << ","
            << csvNumber(s.Owed.unpaidInterest) << "," << csvNumber(s.Owed.paidInterest) << "," << csvNumber(s.Owed.total) << ","
            << (c.outcome->gaps.empty() ? "1" : "0") << "," << csvCell(warnings) << ",\n";
    }
}

}  // namespace

int runBatch(const Context& ctx) {
    if (ctx.args.empty() || ctx.args[0].rfind("--", 0) == 0) throw UsageError("Manjka datoteka z zahtevki.");
    const Args args(std::vector<std::string>(ctx.args.begin() + 1, ctx.args.end()), {"format", "shared", "rates"}, {});
    const std::string format = args.get("format").value_or("json");
    if (format != "json" && format != "csv") throw UsageError("Neznana oblika izpisa: " + format + " (csv ali json).");
    if (args.get("shared") && args.get("rates")) throw UsageError("Podajte le eno od možnosti --shared in --rates.");
    Batch batch(ctx, args, ctx.args[0]);
    // Written in one piece at the end: a file refused part-way leaves no half an answer behind.
    std::ostringstream out;
    const bool json = format == "json";
    if (json) out << "[";
    else
        out << "id,currency,TotalBalance,TotalInterest,TotalRevalInterest,TotalDebtChanges,PaidInterest,principal,unpaidInterest,paidInterest,"
               "total,complete,warnings,message\n";
    size_t refused = 0, written = 0;
    const size_t claims = batch.run([&](const Claim& c) {
        if (json) writeJson(out, c, written == 0);
        else writeCsv(out, c);
        ++written;
        refused += c.outcome ? 0 : 1;
    });
    if (json) out << "\n]\n";
    std::cout << out.str() << std::flush;
    if (refused) std::cerr << "Zavrnjenih zahtevkov: " << refused << " od " << claims << ".\n";
    return 0;
}

}  // namespace orv::cli
