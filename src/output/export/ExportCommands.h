// The five export commands without a window: what the shared save dialog shows for each
// (title, extension, filter, proposed name), what it writes, and the viewer question after.
#pragma once

#include "output/export/GridExport.h"

#include <QString>

namespace orv::output {

enum class ExportCommand {
    IzvozvExcel1,   // result grid → spreadsheet
    IzvozvHTML1,    // result grid → HTML
    IzvozvTxt1,     // result grid → text
    ShranjenoVHTML, // saved list → HTML
    ShranjenoVXML,  // saved list → XML
};

struct ExportDialogSetup {
    QString title;         // "Izvozi v Excel"
    QString extension;     // "xlsx", without the dot
    QString filter;        // "Excel files (*.xlsx)"
    QString proposedName;  // "Naziv-NazivIzracuna.xlsx"
};

// The setup of the save dialog. The result grid commands propose the header's Naziv, "-" and
// NazivIzracuna (each without surrounding blanks and with runs of blanks made one; characters a
// file name cannot hold become "_"; an empty part and its dash left out) with the extension.
ExportDialogSetup exportDialogSetup(ExportCommand command, const QString& naziv, const QString& nazivIzracuna);

ExportFormat exportFormat(ExportCommand command);

// "Ali želite pogledati podatke v EXCEL-u ?", "… v Brskalniku ?", "… v Notepad-u ?".
QString viewerQuestion(ExportCommand command);

// The text file opens in the system's text editor, the others with their associated program.
bool opensInTextEditor(ExportCommand command);

}  // namespace orv::output
