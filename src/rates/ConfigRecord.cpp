#include "rates/ConfigRecord.h"

#include "rates/RateTexts.h"
#include "store/StoreError.h"

namespace orv::rates {

void protectPasswordOnPost(store::DataSet& config, const PasswordVault& vault) {
    auto earlier = config.beforePost;
    config.beforePost = [earlier, &vault](store::DataSet& ds) {
        if (earlier) earlier(ds);
        const std::string stored = ds.field("Pass").asText();
        if (!stored.empty() && !PasswordVault::isProtected(stored)) ds.setField("Pass", vault.protect(stored));
    };
}

ConfigRecord::ConfigRecord(store::Database& work, const PasswordVault& vault) : vault_(vault), ds_(work, "Config") {
    protectPasswordOnPost(ds_, vault_);
    ds_.open();
    if (ds_.isEmpty())
        throw store::StoreError(store::ErrorCode::General, "Tabela \"Config\" nima zapisa z nastavitvami.", "Config");
}

std::optional<std::string> ConfigRecord::password() const { return vault_.reveal(ds_.field("Pass").asText()); }

ProxySettings ConfigRecord::proxy() const {
    ProxySettings p;
    p.host = ds_.field("Proxy").asText();
    const store::Value port = ds_.field("Port");
    if (!port.isNull()) p.port = static_cast<int>(port.asInt());
    p.user = ds_.field("User").asText();
    p.password = password().value_or(std::string());
    p.basicAuth = ds_.field("BAuth").asBool(false);
    return p;
}

bool ConfigRecord::autoRefresh() const { return ds_.field("AutoRefresh").asBool(false); }

std::optional<DateTime> ConfigRecord::osvezeno() const { return ds_.field("Osvezeno").asDateTime(); }

void ConfigRecord::markRefreshed(DateTime now) {
    if (!ds_.edit()) throw store::StoreError(store::ErrorCode::RecordLocked, "Nastavitev ni mogoče spremeniti.", "Config");
    ds_.setField("Osvezeno", now);
    if (!ds_.post()) throw store::StoreError(store::ErrorCode::General, "Nastavitev ni mogoče shraniti.", "Config");
}

std::string lastRefreshedText(const std::optional<DateTime>& stamp) {
    return std::string(text::LastRefreshed) + (stamp ? stamp->toString() : std::string());
}

}  // namespace orv::rates
