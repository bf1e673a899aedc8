// The one settings record (Config in the working database) as the refresh and its settings
// controls use it: the proxy fields with the password kept protected, AutoRefresh and the
// stamp of the last refresh.
#pragma once

#include "core/Date.h"
#include "rates/HttpDownload.h"
#include "rates/PasswordVault.h"
#include "store/DataSet.h"

#include <optional>
#include <string>

namespace orv::rates {

// Every post of the data set stores Pass protected: a value that is still plain text (typed
// in, or found in an older record) is encrypted first. An earlier beforePost handler keeps
// running before it.
void protectPasswordOnPost(store::DataSet& config, const PasswordVault& vault);

class ConfigRecord {
public:
    // Opens a data set on Config (which must hold its record) with the password protection.
    ConfigRecord(store::Database& work, const PasswordVault& vault);

    store::DataSet& dataSet() { return ds_; }
    const PasswordVault& vault() const { return vault_; }

    // The current values (the edit buffer while editing), Pass decrypted. password() is nullopt
    // when a protected value cannot be decrypted (another user's key, a lost key file): the user
    // has to type it again, and proxy() then carries no password.
    ProxySettings proxy() const;
    std::optional<std::string> password() const;
    bool autoRefresh() const;
    std::optional<DateTime> osvezeno() const;

    // Config into edit, Osvezeno := now, post.
    void markRefreshed(DateTime now);

private:
    const PasswordVault& vault_;
    store::DataSet ds_;
};

// "Zadnjič osveženo: " followed by the date and time (dd.MM.yyyy hh:mm:ss); the text alone
// when there is no stamp.
std::string lastRefreshedText(const std::optional<DateTime>& stamp);

}  // namespace orv::rates
