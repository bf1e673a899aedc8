#include "output/report/ReportPreviewDialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orv::output {

namespace {

class PageWidget final : public QWidget {
public:
    PageWidget(const LaidOutReport& r, int page, const double& zoom, QWidget* parent) : QWidget(parent), r_(r), page_(page), zoom_(zoom) {
        setObjectName(QStringLiteral("PreviewPage%1").arg(page + 1));
        resize(sizeHint());
    }
    QSize sizeHint() const override {
        const double dpi = logicalDpiX() * zoom_;
        return QSize(static_cast<int>(r_.pageSize.width() / LayoutDpi * dpi), static_cast<int>(r_.pageSize.height() / LayoutDpi * dpi));
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paintPage(p, r_, page_, logicalDpiX() * zoom_);
    }

private:
    const LaidOutReport& r_;
    int page_;
    const double& zoom_;
};

}  // namespace

ReportPreviewDialog::ReportPreviewDialog(std::shared_ptr<const LaidOutReport> report, QWidget* parent)
    : QDialog(parent), report_(std::move(report)) {
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(QStringLiteral("Rudivud predogled"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* printButton = new QPushButton(QStringLiteral("Natisni"), this);
    printButton->setObjectName(QStringLiteral("PreviewPrint"));
    auto* smaller = new QPushButton(QStringLiteral("Pomanjšaj"), this);
    auto* larger = new QPushButton(QStringLiteral("Povečaj"), this);
    auto* close = new QPushButton(QStringLiteral("Zapri"), this);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("PreviewPageLabel"));
    bar->addWidget(printButton);
    bar->addSpacing(12);
    bar->addWidget(smaller);
    bar->addWidget(larger);
    bar->addSpacing(12);
    bar->addWidget(pageLabel_);
    bar->addStretch(1);
    bar->addWidget(close);
    layout->addLayout(bar);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("PreviewScroll"));
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter);
    pages_ = new QWidget;
    auto* pagesLayout = new QVBoxLayout(pages_);
    pagesLayout->setSpacing(16);
    pagesLayout->setAlignment(Qt::AlignHCenter);
    for (int i = 0; i < pageCount(); ++i) {
        auto* w = new PageWidget(*report_, i, zoom_, pages_);
        w->setFixedSize(w->sizeHint());
        pagesLayout->addWidget(w);
        pageWidgets_.push_back(w);
    }
    scroll_->setWidget(pages_);
    scroll_->setWidgetResizable(false);
    pages_->adjustSize();
    layout->addWidget(scroll_, 1);

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(printButton, &QPushButton::clicked, this, [this] {
        if (print) print();
    });
    connect(smaller, &QPushButton::clicked, this, [this] { setZoom(zoom_ / 1.25); });
    connect(larger, &QPushButton::clicked, this, [this] { setZoom(zoom_ * 1.25); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportPreviewDialog::updatePageLabel);
    updatePageLabel();
    setWindowState(Qt::WindowMaximized);
}

int ReportPreviewDialog::pageCount() const { return static_cast<int>(report_->pages.size()); }
QWidget* ReportPreviewDialog::pageWidget(int page) const { return pageWidgets_[static_cast<size_t>(page)]; }

void ReportPreviewDialog::setZoom(double z) {
    zoom_ = std::clamp(z, 0.2, 4.0);
    for (auto* w : pageWidgets_) w->setFixedSize(w->sizeHint());
    pages_->adjustSize();
    updatePageLabel();
}

void ReportPreviewDialog::updatePageLabel() {
    int current = 1;
    const int y = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 3;
    for (size_t i = 0; i < pageWidgets_.size(); ++i)
        if (pageWidgets_[i]->geometry().top() <= y) current = static_cast<int>(i) + 1;
    pageLabel_->setText(QStringLiteral("Stran %1 od %2 · %3 %").arg(current).arg(pageCount()).arg(qRound(zoom_ * 100)));
}

}  // namespace orv::output
