#include "rates/WebUpdateDialog.h"

#include "rates/RateTexts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orv::rates {

class WebUpdateDialog::Forwarder final : public DownloadObserver {
public:
    explicit Forwarder(WebUpdateDialog* d) : d_(d) {}
    void started(const std::string& baseUrl, const std::string& caption, int count) override {
        post([=, this] { d_->start(QString::fromStdString(baseUrl), QString::fromStdString(caption), count); });
    }
    void fileStarted(int index, const std::string& name) override {
        post([=, this] { d_->fileStarted(index, QString::fromStdString(name)); });
    }
    void fileDone(int, const std::string&) override {
        post([this] { d_->fileDone(); });
    }
    void finished(bool ok) override {
        post([=, this] { d_->finished(ok); });
    }
    void notInstalled(const std::string& why) override {
        post([=, this] { d_->notInstalled(QString::fromStdString(why)); });
    }

private:
    template <typename F>
    void post(F f) {
        QPointer<WebUpdateDialog> guard(d_);
        QMetaObject::invokeMethod(
            d_, [guard, f] { if (guard) f(); }, Qt::QueuedConnection);
    }
    WebUpdateDialog* d_;
};

WebUpdateDialog::WebUpdateDialog(QWidget* parent) : QDialog(parent), forwarder_(std::make_unique<Forwarder>(this)) {
    setObjectName(QStringLiteral("TWebUpdateForm"));
    setWindowTitle(QString::fromUtf8(text::RefreshCaption));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(false);
    setFixedSize(361, 247);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    listBox1_ = new QListWidget(this);
    listBox1_->setObjectName(QStringLiteral("ListBox1"));
    btVredu_ = new QPushButton(QStringLiteral("V redu"), this);
    btVredu_->setObjectName(QStringLiteral("BtVredu"));
    btVredu_->setEnabled(false);
    connect(btVredu_, &QPushButton::clicked, this, &QDialog::accept);
    progBar_ = new QProgressBar(this);
    progBar_->setObjectName(QStringLiteral("ProgBar"));
    progBar_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addWidget(listBox1_, 1);
    layout->addWidget(btVredu_, 0, Qt::AlignHCenter);
    layout->addWidget(progBar_);
}

WebUpdateDialog::~WebUpdateDialog() = default;

DownloadObserver& WebUpdateDialog::observer() { return *forwarder_; }

void WebUpdateDialog::start(const QString& baseUrl, const QString& caption, int fileCount) {
    listBox1_->clear();
    label1_->setText(baseUrl);
    progBar_->setRange(0, fileCount);
    progBar_->setValue(0);
    setWindowTitle(caption);
    btVredu_->setEnabled(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void WebUpdateDialog::fileStarted(int index, const QString& name) {
    progBar_->setValue(index);
    listBox1_->addItem(QStringLiteral("Prenos ") + name + QStringLiteral(" ..."));
}

void WebUpdateDialog::fileDone() { label1_->setText(QString::fromUtf8(text::Refreshing)); }

void WebUpdateDialog::finished(bool ok) {
    if (ok) {
        progBar_->setValue(progBar_->maximum());
        label1_->setText(QString::fromUtf8(text::RefreshDone));
        listBox1_->addItem(QString::fromUtf8(text::TransferDone));
    }
    btVredu_->setEnabled(true);
}

void WebUpdateDialog::notInstalled(const QString& why) {
    label1_->setText(QStringLiteral("Obrestne mere niso bile zamenjane."));
    listBox1_->addItem(why);
    btVredu_->setEnabled(true);
}

void WebUpdateDialog::showOutcome(const QString& label, const QStringList& lines) {
    label1_->setText(label);
    listBox1_->addItems(lines);
    btVredu_->setEnabled(true);
}

}  // namespace orv::rates
