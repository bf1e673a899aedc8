#include "online/Manual.h"

#include <map>

namespace orv::online {

std::filesystem::path manualFile(const std::filesystem::path& helpDir) { return helpDir / ManualIndex; }

std::string manualSectionFor(const std::string& pageObjectName) {
    static const std::map<std::string, std::string> sections{
        {"TabIzracuni", "izracuni.html"},         {"TabZamudne", "zamudne.html"},     {"TabPogodbene", "pogodbene.html"},
        {"TabAmortizacija", "amortizacija.html"}, {"TabShranjeno", "shranjeno.html"}, {"TabNastavitve", "nastavitve.html"},
        {"TabPodjetje", "obrestne-mere.html"},    {"TabPartnerji", "partnerji.html"}, {"TabIzpisi", "izpisi.html"},
    };
    const auto it = sections.find(pageObjectName);
    return it == sections.end() ? ManualIndex : it->second;
}

std::string manualUrl(const std::filesystem::path& helpDir, const std::string& section) {
    std::string page = section, anchor;
    if (const auto hash = section.find('#'); hash != std::string::npos) {
        page = section.substr(0, hash);
        anchor = section.substr(hash);
    }
    return "file://" + std::filesystem::absolute(helpDir / page).lexically_normal().string() + anchor;
}

std::string manualMissingText(const std::filesystem::path& helpDir) { return manualFile(helpDir).string() + " ne obstaja !!"; }

}  // namespace orv::online
