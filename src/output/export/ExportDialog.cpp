#include "output/export/ExportDialog.h"

#include <QDir>
#include <QFileInfo>

namespace orv::output {

ExportDialog::ExportDialog(ui::MessageService& messages, QWidget* parent)
    : QFileDialog(parent), messages_(messages), folder_(QDir::homePath()) {
    setObjectName(QStringLiteral("ExportDialog"));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The question before replacing a file is the program's own message box.
    setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}

void ExportDialog::prepare(const ExportDialogSetup& setup) {
    setWindowTitle(setup.title);
    setDefaultSuffix(setup.extension);
    setNameFilters({setup.filter});
    setDirectory(folder_);
    selectFile(setup.proposedName);
}

QString ExportDialog::choose(const ExportDialogSetup& setup) {
    prepare(setup);
    for (;;) {
        if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) return {};
        const QString path = selectedFiles().constFirst();
        const QFileInfo info(path);
        folder_ = info.absolutePath();
        if (!info.exists() || messages_.askYesNo(QStringLiteral("Datoteka %1 že obstaja.\nJo želite zamenjati?").arg(info.fileName())))
            return path;
        setDirectory(folder_);
        selectFile(info.fileName());
    }
}

}  // namespace orv::output
