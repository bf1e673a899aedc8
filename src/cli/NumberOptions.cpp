#include "cli/NumberOptions.h"

#include "cli/Commands.h"
#include "core/Amount.h"

#include <cmath>

namespace orv::cli {

double numberOption(const Args& args, const std::string& name, double fallback) {
    const auto text = args.get(name);
    if (!text) return fallback;
    if (const auto both = ambiguousNumber(*text)) throw Refused("--" + name + " " + *both);
    const auto v = parseAmount(*text);
    if (!v) throw Refused("Neveljavno število za --" + name + ": " + *text);
    return *v;
}

double amountOption(const Args& args, const std::string& name) {
    const double v = numberOption(args, name, 0.0);
    if (std::fabs(v) >= MaxTypedAmount) throw Refused(std::string(AmountTooLargeText) + " (--" + name + " " + *args.get(name) + ")");
    if (!wholeCents(v)) throw Refused(std::string(CentsOnlyText) + " (--" + name + " " + *args.get(name) + ")");
    return v;
}

double rateOption(const Args& args, const std::string& name) {
    const double v = numberOption(args, name, 0.0);
    if (v > MaxTypedRate) throw Refused(std::string(RateTooLargeText) + " (--" + name + " " + *args.get(name) + ")");
    return v;
}

}  // namespace orv::cli
