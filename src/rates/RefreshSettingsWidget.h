// The group " Nastavitve za samodejno posodabljanje ": the proxy fields, BasicAuth and
// AutoRefresh, bound to Config and saved with the navigator's Post "Shrani spremembe" (or
// dropped with Cancel "Prekliči spremembe"). The password is shown masked and stored protected.
// Below them the second source of the refresh: the address of the ECB's data (EcbNaslov, the
// installation's EcbUrl) and the button BtZomEcb that derives the missing ZOM half-years from it;
// beside it BtTomSurs and BtArhivBsi, which offer the months the tables lack from the Statistical
// Office's monthly TOM and from Banka Slovenije's archive (tables set in [SURS] and [BSI]).
#pragma once

#include "rates/OfficialSource.h"
#include "ui/MessageService.h"
#include "ui/NavigatorWidget.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace orv::store {
class Value;
}

namespace orv::rates {

class ConfigRecord;

class RefreshSettingsWidget final : public QWidget {
    Q_OBJECT
public:
    RefreshSettingsWidget(ConfigRecord& config, ui::MessageService& messages, QWidget* parent = nullptr);

    QLineEdit* proxy() const { return proxy_; }
    QLineEdit* port() const { return port_; }
    QLineEdit* user() const { return user_; }
    QLineEdit* password() const { return pass_; }
    QCheckBox* basicAuth() const { return basicAuth_; }
    QCheckBox* autoRefresh() const { return autoRefresh_; }
    QLineEdit* ecbUrl() const { return ecbUrl_; }
    QPushButton* zomFromEcbButton() const { return btZomEcb_; }
    QPushButton* tomFromSursButton() const { return btTomSurs_; }
    QPushButton* archiveFromBsiButton() const { return btArhivBsi_; }
    ui::NavigatorWidget* navigator() const { return nav_; }

    bool post();    // "Shrani spremembe"
    void cancel();  // "Prekliči spremembe"
    void load();    // shows the record's values

signals:
    // BtZomEcb pressed: derive ZOM from the series at this address.
    void zomFromEcbRequested(const QString& url);
    // BtTomSurs / BtArhivBsi pressed.
    void officialRatesRequested(orv::rates::OfficialSource source);

private:
    void changed(const char* field, const store::Value& v);

    ConfigRecord& config_;
    ui::MessageService& messages_;
    QLineEdit *proxy_, *port_, *user_, *pass_;
    QCheckBox *basicAuth_, *autoRefresh_;
    QLineEdit* ecbUrl_;
    QPushButton* btZomEcb_;
    QPushButton *btTomSurs_, *btArhivBsi_;
    ui::NavigatorWidget* nav_;
    bool loading_ = false;
};

}  // namespace orv::rates
