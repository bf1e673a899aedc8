#include "output/export/ExportCommands.h"

namespace orv::output {

namespace {

// A part of a file name: blanks at its ends dropped and runs of blanks made one.
QString fileNamePart(QString s) {
    s = s.simplified();
    for (QChar ch : {u'/', u'\\', u':', u'*', u'?', u'"', u'<', u'>', u'|'}) s.replace(ch, u'_');
    return s;
}

// The parts that exist, joined by "-": no leading or trailing dash for an empty one.
QString joinedName(const QString& first, const QString& second) {
    const QString a = fileNamePart(first), b = fileNamePart(second);
    if (a.isEmpty()) return b.isEmpty() ? QStringLiteral("Izracun") : b;
    return b.isEmpty() ? a : a + QLatin1Char('-') + b;
}

}  // namespace

ExportDialogSetup exportDialogSetup(ExportCommand command, const QString& naziv, const QString& nazivIzracuna) {
    const QString base = joinedName(naziv, nazivIzracuna);
    switch (command) {
    case ExportCommand::IzvozvExcel1:
        // A real spreadsheet of today's format: .xlsx rather than the old binary .xls.
        return {QStringLiteral("Izvozi v Excel"), QStringLiteral("xlsx"), QStringLiteral("Excel files (*.xlsx)"), base + QStringLiteral(".xlsx")};
    case ExportCommand::IzvozvHTML1:
        return {QStringLiteral("Izvozi v Html"), QStringLiteral("html"), QStringLiteral("Html files (*.html)"), base + QStringLiteral(".html")};
    case ExportCommand::IzvozvTxt1:
        return {QStringLiteral("Izvozi v Text"), QStringLiteral("txt"), QStringLiteral("Text files (*.txt)"), base + QStringLiteral(".txt")};
    case ExportCommand::ShranjenoVHTML:
        return {QStringLiteral("Izvozi v Html"), QStringLiteral("html"), QStringLiteral("Html files (*.html)"), QStringLiteral("Shranjeni izračuni.html")};
    case ExportCommand::ShranjenoVXML:
        return {QStringLiteral("Izvozi v Xml"), QStringLiteral("xml"), QStringLiteral("Xml files (*.xml)"), QStringLiteral("Shranjeni izracuni.xml")};
    }
    return {};
}

ExportFormat exportFormat(ExportCommand command) {
    switch (command) {
    case ExportCommand::IzvozvExcel1: return ExportFormat::Xlsx;
    case ExportCommand::IzvozvTxt1: return ExportFormat::Text;
    case ExportCommand::ShranjenoVXML: return ExportFormat::Xml;
    default: return ExportFormat::Html;
    }
}

QString viewerQuestion(ExportCommand command) {
    switch (command) {
    case ExportCommand::IzvozvExcel1: return QStringLiteral("Ali želite pogledati podatke v EXCEL-u ?");
    case ExportCommand::IzvozvTxt1: return QStringLiteral("Ali želite pogledati podatke v Notepad-u ?");
    default: return QStringLiteral("Ali želite pogledati podatke v Brskalniku ?");
    }
}

bool opensInTextEditor(ExportCommand command) { return command == ExportCommand::IzvozvTxt1; }

}  // namespace orv::output
