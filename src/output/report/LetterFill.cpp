#include "output/report/LetterFill.h"

#include "core/Number.h"
#include "output/rtf/RtfReader.h"

#include <QTextCursor>
#include <QTextDocument>

namespace orv::output {

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
QString date(const std::optional<Date>& d) { return d ? text(d->toString()) : QString(); }

}  // namespace

LetterData letterData(const records::LetterHeader& header, const ReportParams& params, const std::string& principalText,
                      const engines::CalculationSummary& summary, const std::string& stDni) {
    LetterData d;
    d.datum = header.datum;
    d.datumOd = header.datumOd;
    d.datumDo = header.datumDo;
    d.firma = params.get("Firma");
    d.naslovnik = params.get("Naslovnik");
    d.nazivIzracuna = header.nazivIzracuna;
    d.stDni = stDni;
    d.dniVLetu = header.dniVLetu;
    d.obrMera = header.obrMera;
    d.delezR = header.delezR;
    d.glavnica = principalText;
    d.realObresti = summary.GlobObresti.value_or("");
    d.revalObresti = summary.GlobRObresti.value_or("");
    d.placila = summary.GlobPlacila.value_or("");
    d.saldo = summary.GlobGlavnica.value_or("");
    d.metoda = header.metoda;
    return d;
}

std::shared_ptr<QTextDocument> letterDocument(const std::string& rtf, const LetterData& data) {
    auto doc = std::shared_ptr<QTextDocument>(readRtf(QByteArray::fromStdString(rtf)).release());
    fillLetter(*doc, letterPlaceholders(data));
    return doc;
}

const char* const LetterReportProject = R"([Projekt]
Usmeritev = pokončno
Robovi = 18
Pisava = DejaVu Sans
VelikostBesedila = 10
VelikostMala = 8
Vir = RvObracun
[Dopis]
ZgornjiBesedilo = {Dopis}
Noga = Stran {Stran} od {Strani}
Pas = besedilo
Pas = plačilo | skupaj
Pas = nogastrani
)";

QString letterNumber(double v) { return text(formatNumber(v, 15)).replace(QLatin1Char('.'), QLatin1Char(',')); }

std::vector<std::pair<QString, QString>> letterPlaceholders(const LetterData& d) {
    return {
        {QStringLiteral("<datum>"), date(d.datum)},
        {QStringLiteral("<datumod>"), date(d.datumOd)},
        {QStringLiteral("<datumdo>"), date(d.datumDo)},
        {QStringLiteral("<firma>"), text(d.firma)},
        {QStringLiteral("<naslovnik>"), text(d.naslovnik)},
        {QStringLiteral("<nazivizracuna>"), text(d.nazivIzracuna)},
        {QStringLiteral("<stdni>"), text(d.stDni)},
        {QStringLiteral("<dnivletu>"), d.dniVLetu ? QString::number(*d.dniVLetu) : QString()},
        {QStringLiteral("<obrmera>"), d.obrMera ? letterNumber(*d.obrMera) : QString()},
        {QStringLiteral("<delezR>"), d.delezR ? letterNumber(*d.delezR) : QString()},
        {QStringLiteral("<glavnica>"), text(d.glavnica)},
        {QStringLiteral("<realobresti>"), text(d.realObresti)},
        {QStringLiteral("<revalobresti>"), text(d.revalObresti)},
        {QStringLiteral("<placila>"), text(d.placila)},
        {QStringLiteral("<saldo>"), text(d.saldo)},
        {QStringLiteral("<metoda>"), d.metoda ? (*d.metoda == 0 ? QStringLiteral("Konformno") : QStringLiteral("Linearno")) : QString()},
    };
}

int fillLetter(QTextDocument& doc, const std::vector<std::pair<QString, QString>>& placeholders) {
    int replaced = 0;
    for (const auto& [placeholder, raw] : placeholders) {
        QString value = raw;
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        value.replace(QLatin1Char('\n'), QChar::LineSeparator);
        // the search goes over the text of each paragraph, across changes of format
        QTextCursor at = doc.find(placeholder, 0);
        while (!at.isNull()) {
            QTextCursor first(&doc);
            first.setPosition(at.selectionStart() + 1);  // the format of the placeholder's first character
            const QTextCharFormat format = first.charFormat();
            at.insertText(value, format);
            ++replaced;
            at = doc.find(placeholder, at.position());
        }
    }
    return replaced;
}

}  // namespace orv::output
