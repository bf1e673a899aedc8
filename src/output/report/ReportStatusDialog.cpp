#include "output/report/ReportStatusDialog.h"

#include <QVBoxLayout>

namespace orv::output {

ReportStatusDialog::ReportStatusDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReportStatusDialog"));
    setWindowTitle(QStringLiteral("Status poročila"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("StatusText"));
    label_->setMinimumWidth(260);
    layout->addWidget(label_);
    generating(1);
}

void ReportStatusDialog::generating(int page) { label_->setText(QStringLiteral("Generating page %p").replace(QStringLiteral("%p"), QString::number(page))); }
void ReportStatusDialog::printing(int page) { label_->setText(QStringLiteral("Printing page %p").replace(QStringLiteral("%p"), QString::number(page))); }

}  // namespace orv::output
