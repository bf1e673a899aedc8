// TWebUpdateForm: the progress of the online refresh. Fixed size, always on top, centred on the
// screen, shown without blocking the main window; "V redu" is enabled when the transfer ends.
#pragma once

#include "rates/HttpDownload.h"

#include <QDialog>

#include <memory>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace orv::rates {

class WebUpdateDialog final : public QDialog {
    Q_OBJECT
public:
    explicit WebUpdateDialog(QWidget* parent = nullptr);
    ~WebUpdateDialog() override;

    // An observer that may be called from the transfer's thread; it forwards to this dialog.
    DownloadObserver& observer();

    QLabel* label() const { return label1_; }
    QListWidget* listBox() const { return listBox1_; }
    QProgressBar* progressBar() const { return progBar_; }
    QPushButton* okButton() const { return btVredu_; }

    // What DownloadFiles shows (start, each file, the end), on the dialog's thread.
    void start(const QString& baseUrl, const QString& caption, int fileCount);
    void fileStarted(int index, const QString& name);
    void fileDone();
    void finished(bool ok);
    void notInstalled(const QString& why);
    // After a transfer whose rows the user decides on (ZOM derived from the ECB): what became
    // of them, and the rows.
    void showOutcome(const QString& label, const QStringList& lines);

private:
    class Forwarder;
    QLabel* label1_;
    QListWidget* listBox1_;
    QProgressBar* progBar_;
    QPushButton* btVredu_;
    std::unique_ptr<Forwarder> forwarder_;
};

}  // namespace orv::rates
