// "Status poročila": tells which page is being made or printed while the work runs elsewhere,
// so a long report never leaves a window that seems to hang.
#pragma once

#include <QDialog>
#include <QLabel>

namespace orv::output {

class ReportStatusDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ReportStatusDialog(QWidget* parent = nullptr);
    // "Generating page %p" / "Printing page %p" with the page number.
    void generating(int page);
    void printing(int page);
    QString text() const { return label_->text(); }

private:
    QLabel* label_;
};

}  // namespace orv::output
