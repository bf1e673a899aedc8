// The one save dialog of the exports, ExportDialog: each command gives it its title, extension,
// filter and proposed name. It asks before replacing a file that exists.
#pragma once

#include "ui/MessageService.h"
#include "output/export/ExportCommands.h"

#include <QFileDialog>

namespace orv::output {

class ExportDialog final : public QFileDialog {
    Q_OBJECT
public:
    ExportDialog(ui::MessageService& messages, QWidget* parent = nullptr);

    // Title, extension, filter and proposed name of one command (in the folder used last).
    void prepare(const ExportDialogSetup& setup);
    // Shows the dialog; the chosen path, or empty when the user cancels. A file that exists is
    // replaced only when the user says so; otherwise the dialog shows again.
    QString choose(const ExportDialogSetup& setup);

private:
    ui::MessageService& messages_;
    QString folder_;
};

}  // namespace orv::output
