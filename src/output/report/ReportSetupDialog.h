// "Možnosti": where a report goes before it is made — preview, printer (copies, collation,
// both sides) or a file (PDF or RTF, with its name).
#pragma once


#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

// after the Qt headers: moc stumbles over <compare> seen before them
#include "output/report/ReportEngine.h"

namespace orv::output {

class ReportSetupDialog final : public QDialog {
    Q_OBJECT
public:
    ReportSetupDialog(const ReportOptions& options, QWidget* parent = nullptr);
    ReportOptions options() const;
    bool duplex() const { return duplex_->isChecked(); }

    void accept() override;

private:
    void updateEnabled();
    void browse();

    QRadioButton *preview_, *printer_, *file_;
    QSpinBox* copies_;
    QCheckBox *collate_, *duplex_;
    QComboBox* fileType_;
    QLineEdit* fileName_;
};

}  // namespace orv::output
