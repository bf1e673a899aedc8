#include "output/payment/UpnQr.h"

#include "output/payment/CreditorReference.h"
#include "output/payment/Iban.h"
#include "output/payment/Latin2.h"

#include <array>
#include <cstdio>

namespace orv::output::payment {

namespace {

// A purpose code is four capital letters from the ISO 20022 list.
bool isPurposeCode(std::string_view code) {
    if (code.size() != 4) return false;
    for (char c : code) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

// The creditor's reference as the code carries it, or nullopt when it is not one the banks take:
// SI and a two-digit model followed by up to 22 digits and hyphens, or a valid RF reference.
std::optional<std::string> upnReference(std::string_view typed) {
    const std::string ref = normalisedReference(typed);
    // Model 99 is the Slovenian "no reference".
    if (ref.empty()) return "SI99";
    if (ref.compare(0, 2, "RF") == 0) return isValidRfReference(ref) ? std::optional(ref) : std::nullopt;
    if (ref.size() < 4 || ref.size() > 26 || ref.compare(0, 2, "SI") != 0) return std::nullopt;
    for (size_t i = 2; i < ref.size(); ++i) {
        const char c = ref[i];
        if (!(c >= '0' && c <= '9') && !(i >= 4 && c == '-')) return std::nullopt;
    }
    return ref;
}

}  // namespace

Payload upnQrPayload(const PaymentOrder& order) {
    if (auto e = amountError(order.amountCents)) return {{}, e};
    if (auto e = ibanError(order.creditorIban)) return {{}, "Prejemnik: " + *e};
    const std::optional<std::string> reference = upnReference(order.creditorReference);
    if (!reference) return {{}, std::string("Referenca prejemnika ni pravilna (SI00… ali RF…).")};
    if (!isPurposeCode(order.purposeCode)) return {{}, std::string("Koda namena mora biti iz štirih velikih črk.")};

    char amount[12];
    std::snprintf(amount, sizeof amount, "%011lld", order.amountCents);
    const std::array<std::string, 19> fields{
        "UPNQR",
        "",
        "",
        "",
        "",
        toLatin2(order.payerName, UpnNameLimit),
        toLatin2(order.payerStreet, UpnNameLimit),
        toLatin2(order.payerCity, UpnNameLimit),
        amount,
        "",
        "",
        order.purposeCode,
        toLatin2(order.purpose, UpnPurposeLimit),
        order.dueDate ? order.dueDate->toString() : std::string(),
        normalisedIban(order.creditorIban),
        *reference,
        toLatin2(order.creditorName, UpnNameLimit),
        toLatin2(order.creditorStreet, UpnNameLimit),
        toLatin2(order.creditorCity, UpnNameLimit),
    };
    std::string text;
    for (const std::string& field : fields) text += field + '\n';
    // The control number lets a reader see that no field was lost or cut: the length of
    // everything before it, line feeds included.
    char control[8];
    std::snprintf(control, sizeof control, "%03zu", text.size());
    text += control;
    text += '\n';
    return {text, std::nullopt};
}

}  // namespace orv::output::payment
