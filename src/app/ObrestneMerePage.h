// Page "O našem podjetju  I  Obrestne mere" of the main tab "Nastavitve": the company data,
// the rate tables (" Obrestne mere ": LbOsvezeno, the refresh button Button1, PageObrMere
// with the ZOM, TOM and R pages) and the settings of automatic updates.
#pragma once

#include "app/BasePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>


namespace orv::rates {
class RateTablesWidget;
}

namespace orv::app {

class CompanyDataWidget;

class ObrestneMerePage final : public BasePage {
    Q_OBJECT
public:
    explicit ObrestneMerePage(AppContext& ctx, QWidget* parent = nullptr);

    void setLastRefreshed(const QString& text);
    void afterStart() override;

    // the frame's placeholders, or the rate tables' own controls once they are plugged in
    QLabel* lastRefreshedLabel() const;
    QPushButton* refreshButton() const;
    QTabWidget* rateTabs() const;
    QGroupBox* companyFrame() const { return company_; }
    CompanyDataWidget* companyData() const { return companyData_; }
    QGroupBox* updateSettingsFrame() const { return updates_; }
    rates::RateTablesWidget* rateTables() const { return rateTables_; }

private:
    // Gone once the content of the page is put in.
    QPointer<QLabel> lbOsvezeno_;
    QPointer<QPushButton> button1_;
    QPointer<QTabWidget> pageObrMere_;
    QPointer<QGroupBox> company_;
    QPointer<QGroupBox> updates_;
    QPointer<QGroupBox> ratesGroup_;
    rates::RateTablesWidget* rateTables_ = nullptr;
    CompanyDataWidget* companyData_ = nullptr;

    void plugInRateTables();
};

}  // namespace orv::app
