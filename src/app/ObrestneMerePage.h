// Page "O našem podjetju  I  Obrestne mere" of the main tab "Nastavitve": the company data,
// the rate tables (" Obrestne mere ": LbOsvezeno, the refresh button Button1, PageObrMere
// with the ZOM, TOM and R pages) and the settings of automatic updates.
#pragma once

#include "app/BasePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>


namespace orv::app {

class ObrestneMerePage final : public BasePage {
    Q_OBJECT
public:
    explicit ObrestneMerePage(AppContext& ctx, QWidget* parent = nullptr);

    void setLastRefreshed(const QString& text);
    void afterStart() override;

    QLabel* lastRefreshedLabel() const { return lbOsvezeno_; }
    QPushButton* refreshButton() const { return button1_; }
    QTabWidget* rateTabs() const { return pageObrMere_; }
    QGroupBox* companyFrame() const { return company_; }
    QGroupBox* updateSettingsFrame() const { return updates_; }

private:
    // Gone once the content of the page is put in.
    QPointer<QLabel> lbOsvezeno_;
    QPointer<QPushButton> button1_;
    QPointer<QTabWidget> pageObrMere_;
    QPointer<QGroupBox> company_;
    QPointer<QGroupBox> updates_;
};

}  // namespace orv::app
