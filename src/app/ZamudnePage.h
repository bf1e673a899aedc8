// Tab "Zamudne obresti" (TabZamudne): the inputs of a default-interest calculation in the
// upper group, the result area below (ZamGBObracun), which the calculation front fills.
#pragma once

#include "app/BasePage.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>


namespace orv::app {

class ZamudnePage final : public BasePage {
    Q_OBJECT
public:
    explicit ZamudnePage(AppContext& ctx, QWidget* parent = nullptr);

    // Input defaults that depend on today (start-up, step 7).
    void setStartDefaults(Date today);
    void afterStart() override;

    QPushButton* calculateButton() const { return btIzracZam_; }
    QCheckBox* debugBox() const { return zamDebug_; }
    QLineEdit* amountEdit() const { return zamZnesek_; }
    QGroupBox* resultFrame() const { return zamGBObracun_; }

private:
    // The frame's controls are gone once the content of the page is put in.
    QPointer<QLineEdit> zamZnesek_;
    QPointer<QDateEdit> zamDatumDo_;
    QPointer<QPushButton> btIzracZam_;
    QCheckBox* zamDebug_;
    QPointer<QGroupBox> zamGBObracun_;
};

}  // namespace orv::app
