// The update dialog TFPosodobi: the fixed explanation, the bold status line and the buttons
// "Posodobi" and "Opusti", disabled until an update is offered. The update check drives it.
#pragma once

#include "online/UpdateCheck.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace orv::online {

class TFPosodobi final : public QDialog, public UpdateUi {
    Q_OBJECT
public:
    explicit TFPosodobi(QWidget* parent = nullptr);

    void showProgress(const std::string& caption, const std::string& status) override;
    void setStatus(const std::string& status) override;
    void hideProgress() override;
    bool offer(const std::string& caption, const std::string& status, const std::function<bool()>& posodobi) override;

    void BtPosodobiClick();
    void BtOpustiClick();

    QLabel* label1() const { return label1_; }
    QLabel* label2() const { return label2_; }
    QPushButton* btPosodobi() const { return posodobi_; }
    QPushButton* btOpusti() const { return opusti_; }

private:
    QLabel* label1_;
    QLabel* label2_;
    QPushButton* posodobi_;
    QPushButton* opusti_;
    std::function<bool()> onPosodobi_;
};

}  // namespace orv::online
