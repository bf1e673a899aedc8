// The group " Nastavitve za samodejno posodabljanje ": the proxy fields, BasicAuth and
// AutoRefresh, bound to Config and saved with the navigator's Post "Shrani spremembe" (or
// dropped with Cancel "Prekliči spremembe"). The password is shown masked and stored protected.
#pragma once

#include "app/MessageService.h"
#include "rates/NavigatorWidget.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace orv::store {
class Value;
}

namespace orv::rates {

class ConfigRecord;

class RefreshSettingsWidget final : public QWidget {
    Q_OBJECT
public:
    RefreshSettingsWidget(ConfigRecord& config, app::MessageService& messages, QWidget* parent = nullptr);

    QLineEdit* proxy() const { return proxy_; }
    QLineEdit* port() const { return port_; }
    QLineEdit* user() const { return user_; }
    QLineEdit* password() const { return pass_; }
    QCheckBox* basicAuth() const { return basicAuth_; }
    QCheckBox* autoRefresh() const { return autoRefresh_; }
    NavigatorWidget* navigator() const { return nav_; }

    bool post();    // "Shrani spremembe"
    void cancel();  // "Prekliči spremembe"
    void load();    // shows the record's values

private:
    void changed(const char* field, const store::Value& v);

    ConfigRecord& config_;
    app::MessageService& messages_;
    QLineEdit *proxy_, *port_, *user_, *pass_;
    QCheckBox *basicAuth_, *autoRefresh_;
    NavigatorWidget* nav_;
    bool loading_ = false;
};

}  // namespace orv::rates
