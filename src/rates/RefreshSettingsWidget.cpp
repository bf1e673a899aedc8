#include "rates/RefreshSettingsWidget.h"

#include "rates/ConfigRecord.h"
#include "rates/HttpDownload.h"
#include "rates/RateTexts.h"
#include "store/StoreError.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orv::rates {

RefreshSettingsWidget::RefreshSettingsWidget(ConfigRecord& config, ui::MessageService& messages, QWidget* parent)
    : QWidget(parent), config_(config), messages_(messages) {
    setObjectName(QStringLiteral("NastavitvePosodabljanja"));
    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    proxy_ = line("ConfigProxy");
    port_ = line("ConfigProxyPort");
    port_->setValidator(new QIntValidator(0, 65535, port_));
    port_->setMaximumWidth(70);
    user_ = line("ConfigProxyUser");
    pass_ = line("ConfigProxyPass");
    pass_->setEchoMode(QLineEdit::Password);
    basicAuth_ = new QCheckBox(QStringLiteral("BasicAuthentication"), this);
    basicAuth_->setObjectName(QStringLiteral("BasicAuth"));
    autoRefresh_ = new QCheckBox(QStringLiteral("Samodejno osvežuj obrestne mere"), this);
    autoRefresh_->setObjectName(QStringLiteral("AutoRefresh"));
    nav_ = new ui::NavigatorWidget(QStringLiteral("NavConfig"), {ui::NavButton::Post, ui::NavButton::Cancel}, this);
    connect(nav_, &ui::NavigatorWidget::clicked, this, [this](ui::NavButton b) {
        if (b == ui::NavButton::Post) post();
        else cancel();
    });

    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Proxy strežnik"), this), 0, 0);
    g->addWidget(proxy_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Vrata"), this), 0, 2);
    g->addWidget(port_, 0, 3);
    g->addWidget(basicAuth_, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("Uporabniško ime"), this), 1, 0);
    g->addWidget(user_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Geslo"), this), 1, 2);
    g->addWidget(pass_, 1, 3);
    g->addWidget(autoRefresh_, 1, 4);
    // Not part of Config: the address is the installation's setting, changed here for this session.
    ecbUrl_ = line("EcbNaslov");
    ecbUrl_->setText(QString::fromLatin1(DefaultEcbUrl));
    btZomEcb_ = new QPushButton(QString::fromUtf8(text::ZomFromEcbButton), this);
    btZomEcb_->setObjectName(QStringLiteral("BtZomEcb"));
    connect(btZomEcb_, &QPushButton::clicked, this, [this] { emit zomFromEcbRequested(ecbUrl_->text().trimmed()); });
    g->addWidget(new QLabel(QStringLiteral("Podatki ECB"), this), 2, 0);
    g->addWidget(ecbUrl_, 2, 1, 1, 3);
    g->addWidget(btZomEcb_, 2, 4);
    btTomSurs_ = new QPushButton(QString::fromUtf8(text::TomFromSursButton), this);
    btTomSurs_->setObjectName(QStringLiteral("BtTomSurs"));
    connect(btTomSurs_, &QPushButton::clicked, this, [this] { emit officialRatesRequested(OfficialSource::Surs); });
    btArhivBsi_ = new QPushButton(QString::fromUtf8(text::ArchiveFromBsiButton), this);
    btArhivBsi_->setObjectName(QStringLiteral("BtArhivBsi"));
    connect(btArhivBsi_, &QPushButton::clicked, this, [this] { emit officialRatesRequested(OfficialSource::Bsi); });
    g->addWidget(new QLabel(QStringLiteral("Uradni viri"), this), 3, 0);
    g->addWidget(btArhivBsi_, 3, 1, 1, 3);
    g->addWidget(btTomSurs_, 3, 4);
    g->addWidget(nav_, 4, 0, 1, 5);

    connect(proxy_, &QLineEdit::textEdited, this, [this](const QString& t) { changed("Proxy", t.toStdString()); });
    connect(port_, &QLineEdit::textEdited, this, [this](const QString& t) {
        bool ok = false;
        const int p = t.trimmed().toInt(&ok);
        changed("Port", ok ? store::Value(p) : store::Value());
    });
    connect(user_, &QLineEdit::textEdited, this, [this](const QString& t) { changed("User", t.toStdString()); });
    connect(pass_, &QLineEdit::textEdited, this, [this](const QString& t) { changed("Pass", t.toStdString()); });
    connect(basicAuth_, &QCheckBox::toggled, this, [this](bool on) { changed("BAuth", on); });
    connect(autoRefresh_, &QCheckBox::toggled, this, [this](bool on) { changed("AutoRefresh", on); });
    load();
}

void RefreshSettingsWidget::load() {
    loading_ = true;
    const store::DataSet& ds = config_.dataSet();
    proxy_->setText(QString::fromStdString(ds.field("Proxy").asText()));
    const store::Value port = ds.field("Port");
    port_->setText(port.isNull() ? QString() : QString::number(port.asInt()));
    user_->setText(QString::fromStdString(ds.field("User").asText()));
    const auto password = config_.password();
    pass_->setText(QString::fromStdString(password.value_or(std::string())));
    // The empty field then says why it is empty; the stored value stays until a new one is typed.
    pass_->setPlaceholderText(password ? QString() : QString::fromUtf8(text::PasswordUnreadable));
    basicAuth_->setChecked(ds.field("BAuth").asBool(false));
    autoRefresh_->setChecked(ds.field("AutoRefresh").asBool(false));
    loading_ = false;
}

void RefreshSettingsWidget::changed(const char* field, const store::Value& v) {
    if (loading_) return;
    try {
        if (!config_.dataSet().edit()) return;
        config_.dataSet().setField(field, v);
    } catch (const store::StoreError& e) {
        messages_.showError(ui::utf8Text(e.what()));
    }
}

bool RefreshSettingsWidget::post() {
    try {
        const bool ok = config_.dataSet().post();
        load();
        return ok;
    } catch (const std::exception& e) {
        messages_.showError(ui::utf8Text(e.what()));
        return false;
    }
}

void RefreshSettingsWidget::cancel() {
    config_.dataSet().cancel();
    load();
}

}  // namespace orv::rates
