#include "cli/Args.h"

namespace orv::cli {

Args::Args(const std::vector<std::string>& argv, const std::set<std::string>& valued, const std::set<std::string>& flags) {
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (a.rfind("--", 0) != 0) throw UsageError("Nepričakovan argument: " + a);
        std::string name = a.substr(2);
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (flags.count(name)) {
            if (inlineValue) throw UsageError("Možnost --" + name + " nima vrednosti.");
            flags_.insert(name);
        } else if (valued.count(name)) {
            if (inlineValue) {
                values_[name] = *inlineValue;
            } else {
                if (i + 1 >= argv.size()) throw UsageError("Možnosti --" + name + " manjka vrednost.");
                values_[name] = argv[++i];
            }
        } else {
            throw UsageError("Neznana možnost: --" + name);
        }
    }
}

std::optional<std::string> Args::get(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Args::require(const std::string& name) const {
    auto v = get(name);
    if (!v) throw UsageError("Manjka obvezna možnost --" + name + ".");
    return *v;
}

}  // namespace orv::cli
