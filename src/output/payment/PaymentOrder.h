// What a payment code asks the debtor to pay: who pays, how much, to whom and with which
// reference. Texts are UTF-8 as the program keeps them; each code shortens them to its own limits.
#pragma once

#include "core/Date.h"

#include <optional>
#include <string>

namespace orv::output::payment {

struct PaymentOrder {
    std::string payerName, payerStreet, payerCity;
    long long amountCents = 0;
    // ISO 20022 purpose code; OTHR ("other") fits the repayment of a debt with its interest.
    std::string purposeCode = "OTHR";
    std::string purpose;
    std::optional<Date> dueDate;
    std::string creditorIban;
    // "SI00…" or "RF…"; empty means none (SI99 in the UPN QR code).
    std::string creditorReference;
    std::string creditorName, creditorStreet, creditorCity;
};

// The text a code carries, or the reason (in Slovenian) why the order cannot be one.
struct Payload {
    std::string bytes;
    std::optional<std::string> error;
};

// Both codes carry the amount in at most 11 digits of cents: 0,01 to 999.999.999,99.
inline constexpr long long MaxAmountCents = 99'999'999'999LL;

// The refusal of an amount that no code can carry, or nullopt.
inline std::optional<std::string> amountError(long long cents) {
    if (cents <= 0) return std::string("Znesek za plačilo mora biti večji od nič.");
    if (cents > MaxAmountCents) return std::string("Znesek za plačilo je prevelik (največ 999.999.999,99).");
    return std::nullopt;
}

}  // namespace orv::output::payment
