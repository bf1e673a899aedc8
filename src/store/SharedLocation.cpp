/*
 * Tells a server's address from other text, masks passwords in addresses and words the refusals
 * shown to the user. sharedServerSetting accepts a setting by the test in isServerAddress;
 * incompleteServerText connects to an address and compares the tables there with the declared
 * ones. It and serverNotAvailableText quote the address through addressWithoutPassword.
 */
#include "store/SharedLocation.h"

#include "core/Text.h"
#include "store/ServerDatabase.h"
#include "store/StoreError.h"

namespace orv::store {

bool isServerAddress(std::string_view location) {
    const std::string t = trimmed(location);
    for (std::string_view scheme : {std::string_view("postgresql://"), std::string_view("postgres://")})
        if (t.size() >= scheme.size() && equalsNoCase(std::string_view(t).substr(0, scheme.size()), scheme)) return true;
    return false;
}

std::string addressWithoutPassword(std::string_view address) {
    std::string a(trimmed(address));
    const auto scheme = a.find("://");
    // Without "://" the text is read as keywords: "host=h password=abc dbname=d" becomes "host=h
    // password=*** dbname=d".
    if (scheme == std::string::npos) {
        // keyword form: "host=… password=… dbname=…"
        for (size_t p = 0; (p = a.find("password", p)) != std::string::npos; ++p) {
            if (p > 0 && a[p - 1] != ' ') continue;
            size_t v = p + 8;
            while (v < a.size() && a[v] == ' ') ++v;
            // Spaces may stand on both sides of "="; the word with no "=" after it sets nothing
            // and is left as it is.
            if (v >= a.size() || a[v] != '=') continue;
            ++v;
            while (v < a.size() && a[v] == ' ') ++v;
            size_t e = v;
            if (e < a.size() && a[e] == '\'') {
                e = a.find('\'', e + 1);
                e = e == std::string::npos ? a.size() : e + 1;
            } else {
                while (e < a.size() && a[e] != ' ') ++e;
            }
            a.replace(v, e - v, "***");
        }
        return a;
    }
    const size_t start = scheme + 3;
    // user:password@host — only the part before the host can hold one
    const size_t end = a.find_first_of("/?", start);
    // Searching backwards finds the last "@" before the path, so an "@" inside the password is
    // masked along with it.
    const size_t at = a.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= start) {
        const size_t colon = a.find(':', start);
        if (colon != std::string::npos && colon < at) a.replace(colon, at - colon, ":***");
    }
    // password=… among the parameters
    for (size_t p = a.find('?'); p != std::string::npos && p < a.size();) {
        const size_t next = a.find('&', p + 1);
        const std::string_view param = std::string_view(a).substr(p + 1, (next == std::string::npos ? a.size() : next) - p - 1);
        if (param.size() >= 9 && equalsNoCase(param.substr(0, 9), "password=")) {
            // p stands on the "?" or "&" before the parameter, so the 9 characters of "password="
            // end at p + 9 and the value starts at p + 10. The replacement can change the length
            // of the text, which makes next stale; the following "&" is therefore searched for
            // again.
            a.replace(p + 10, param.size() - 9, "***");
            p = a.find('&', p + 1);
        } else {
            p = next;
        }
    }
    return a;
}

std::string serverNotAvailableText(std::string_view address) {
    return "Naslov strežnika PostgreSQL (" + addressWithoutPassword(address) +
           ") ni mapa baze; tu je potrebna mapa s tabelami. Nič ni bilo spremenjeno.";
}

std::optional<std::string> incompleteServerText(const std::string& address) {
    // connect throws when the server cannot be reached, so a text returned from here speaks only
    // of missing tables.
    auto server = ServerDatabase::connect(address);
    std::string missing;
    size_t count = 0;
    for (const TableDef* d : tablesOf(DatabaseKind::Shared))
        if (!server->tableExists(d->name)) {
            missing += (missing.empty() ? "" : ", ") + d->name;
            ++count;
        }
    if (count == 0) return std::nullopt;
    if (count == tablesOf(DatabaseKind::Shared).size())
        return "Na strežniku " + addressWithoutPassword(address) +
               " ni skupne baze. Naredite jo z obresti-cli init --shared NASLOV ali jo prenesite iz mape z obresti-cli migrate-shared.";
    return "Skupna baza na strežniku " + addressWithoutPassword(address) + " ni cela: manjka " + missing + ". Dopolni jo obresti-cli init --shared NASLOV.";
}

std::optional<std::string> sharedServerSetting(const std::optional<std::string>& value) {
    if (!value || trimmed(*value).empty()) return std::nullopt;
    if (isServerAddress(*value)) return trimmed(*value);
    throw StoreError(ErrorCode::General, "Nastavitev " + std::string(SharedSettingKey) + " v razdelku [" + SharedSettingSection +
                                             "] datoteke obresti.ini sprejme le naslov strežnika (postgresql://…), ne \"" + trimmed(*value) +
                                             "\". Mapo skupne baze določa nastavitev MrezniDir.");
}

}  // namespace orv::store
