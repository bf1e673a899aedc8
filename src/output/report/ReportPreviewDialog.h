// "Rudivud predogled": the laid-out pages on screen, modal and maximised, at 80 % of their
// size; pages are drawn only when they come into view, so a report of hundreds of pages opens
// at once. The user can zoom, go through the pages and print from here.
#pragma once


#include <QDialog>
#include <QLabel>
#include <QScrollArea>

// after the Qt headers: moc stumbles over <compare> seen before them
#include "output/report/ReportLayout.h"

#include <functional>
#include <memory>

namespace orv::output {

class ReportPreviewDialog final : public QDialog {
    Q_OBJECT
public:
    ReportPreviewDialog(std::shared_ptr<const LaidOutReport> report, QWidget* parent = nullptr);
    double zoom() const { return zoom_; }
    void setZoom(double z);
    int pageCount() const;
    QWidget* pageWidget(int page) const;
    // What "Natisni" does (set by the runner: the print dialog and the printing).
    std::function<void()> print;

private:
    void updatePageLabel();

    std::shared_ptr<const LaidOutReport> report_;
    double zoom_ = 0.8;
    QScrollArea* scroll_;
    QWidget* pages_;
    QLabel* pageLabel_;
    std::vector<QWidget*> pageWidgets_;
};

}  // namespace orv::output
