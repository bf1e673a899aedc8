#include "output/report/ReportSetupDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv::output {

ReportSetupDialog::ReportSetupDialog(const ReportOptions& o, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportSetupDialog"));
    setWindowTitle(QStringLiteral("Možnosti"));
    auto* layout = new QVBoxLayout(this);

    auto* dest = new QGroupBox(QStringLiteral(" Izpis na "), this);
    auto* destLayout = new QVBoxLayout(dest);
    preview_ = new QRadioButton(QStringLiteral("Predogled"), dest);
    preview_->setObjectName(QStringLiteral("DestPreview"));
    printer_ = new QRadioButton(QStringLiteral("Tiskalnik"), dest);
    printer_->setObjectName(QStringLiteral("DestPrinter"));
    file_ = new QRadioButton(QStringLiteral("Datoteka"), dest);
    file_->setObjectName(QStringLiteral("DestFile"));
    for (auto* b : {preview_, printer_, file_}) destLayout->addWidget(b);
    layout->addWidget(dest);

    auto* print = new QGroupBox(QStringLiteral(" Tiskalnik "), this);
    auto* printLayout = new QFormLayout(print);
    copies_ = new QSpinBox(print);
    copies_->setObjectName(QStringLiteral("Copies"));
    copies_->setRange(1, 999);
    copies_->setValue(std::max(1, o.copies));
    collate_ = new QCheckBox(QStringLiteral("Zbiraj kopije"), print);
    collate_->setChecked(o.collate);
    duplex_ = new QCheckBox(QStringLiteral("Obojestransko"), print);
    printLayout->addRow(QStringLiteral("Število kopij:"), copies_);
    printLayout->addRow(QString(), collate_);
    printLayout->addRow(QString(), duplex_);
    layout->addWidget(print);

    auto* fileBox = new QGroupBox(QStringLiteral(" Datoteka "), this);
    auto* fileLayout = new QFormLayout(fileBox);
    fileType_ = new QComboBox(fileBox);
    fileType_->setObjectName(QStringLiteral("FileType"));
    fileType_->addItem(fileTypeName(ReportFileType::Pdf));
    fileType_->addItem(fileTypeName(ReportFileType::Rtf));
    fileType_->setCurrentIndex(o.fileType == ReportFileType::Pdf ? 0 : 1);
    auto* nameRow = new QHBoxLayout;
    fileName_ = new QLineEdit(o.fileName, fileBox);
    fileName_->setObjectName(QStringLiteral("FileName"));
    fileName_->setMinimumWidth(260);
    auto* browse = new QPushButton(QStringLiteral("Prebrskaj ..."), fileBox);
    nameRow->addWidget(fileName_, 1);
    nameRow->addWidget(browse);
    fileLayout->addRow(QStringLiteral("Vrsta datoteke:"), fileType_);
    fileLayout->addRow(QStringLiteral("Ime datoteke:"), nameRow);
    layout->addWidget(fileBox);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("V redu"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("SetupOk"));
    buttons->addButton(QStringLiteral("Prekliči"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &ReportSetupDialog::browse);
    for (auto* b : {preview_, printer_, file_}) connect(b, &QRadioButton::toggled, this, &ReportSetupDialog::updateEnabled);

    (o.destination == ReportDestination::Printer ? printer_ : o.destination == ReportDestination::File ? file_ : preview_)->setChecked(true);
    updateEnabled();
}

ReportOptions ReportSetupDialog::options() const {
    ReportOptions o;
    o.destination = printer_->isChecked() ? ReportDestination::Printer
                    : file_->isChecked()  ? ReportDestination::File
                                          : ReportDestination::Preview;
    o.copies = copies_->value();
    o.collate = collate_->isChecked();
    o.fileType = fileType_->currentIndex() == 1 ? ReportFileType::Rtf : ReportFileType::Pdf;
    o.fileName = withFileTypeExtension(fileName_->text().trimmed(), o.fileType);
    return o;
}

void ReportSetupDialog::accept() {
    if (file_->isChecked() && fileName_->text().trimmed().isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Orvena-Rudivud"), QStringLiteral("Vpišite ime datoteke za izpis."));
        fileName_->setFocus();
        return;
    }
    QDialog::accept();
}

void ReportSetupDialog::updateEnabled() {
    copies_->setEnabled(printer_->isChecked());
    collate_->setEnabled(printer_->isChecked());
    duplex_->setEnabled(printer_->isChecked());
    fileType_->setEnabled(file_->isChecked());
    fileName_->setEnabled(file_->isChecked());
}

void ReportSetupDialog::browse() {
    const auto t = fileType_->currentIndex() == 1 ? ReportFileType::Rtf : ReportFileType::Pdf;
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Shrani izpis"), fileName_->text(),
                                                      fileTypeName(t) + QStringLiteral(" (") + fileTypePattern(t) + QStringLiteral(")"));
    if (!name.isEmpty()) fileName_->setText(withFileTypeExtension(name, t));
}

}  // namespace orv::output
