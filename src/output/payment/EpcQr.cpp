#include "output/payment/EpcQr.h"

#include "core/Cp1250.h"
#include "output/payment/CreditorReference.h"
#include "output/payment/Iban.h"

#include <array>
#include <cstdio>

namespace orv::output::payment {

namespace {

// At most maxChars characters of valid UTF-8, cut between characters, line breaks and other
// control characters as blanks (a line feed would end the element).
std::string utf8Element(std::string_view text, size_t maxChars) {
    const std::string valid = toValidUtf8(text);
    std::string out;
    size_t chars = 0;
    for (char c : valid) {
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!continuation && chars++ == maxChars) break;
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    }
    return out;
}

// Bytes of text cut to at most maxBytes without splitting a character.
std::string cutToBytes(std::string text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

Payload epcQrPayload(const PaymentOrder& order) {
    if (auto e = amountError(order.amountCents)) return {{}, e};
    if (auto e = ibanError(order.creditorIban)) return {{}, "Prejemnik: " + *e};
    const std::string name = utf8Element(order.creditorName, EpcNameLimit);
    if (name.find_first_not_of(' ') == std::string::npos) return {{}, std::string("Ime prejemnika manjka.")};

    char amount[32];
    std::snprintf(amount, sizeof amount, "EUR%lld.%02lld", order.amountCents / 100, order.amountCents % 100);
    const std::string reference = normalisedReference(order.creditorReference);
    const bool structured = isValidRfReference(reference);
    std::string remittance;
    if (!structured) {
        remittance = reference;
        if (!remittance.empty() && !order.purpose.empty()) remittance += ' ';
        remittance += order.purpose;
        remittance = utf8Element(remittance, EpcRemittanceLimit);
    }
    std::array<std::string, 11> elements{
        "BCD", "002", "1", "SCT", "", name, normalisedIban(order.creditorIban), amount,
        utf8Element(order.purposeCode, 4), structured ? reference : std::string(), remittance,
    };
    const auto join = [&] {
        size_t last = elements.size();
        while (last > 0 && elements[last - 1].empty()) --last;
        std::string text;
        for (size_t i = 0; i < last; ++i) text += (i ? "\n" : "") + elements[i];
        return text;
    };
    std::string text = join();
    if (text.size() > EpcMaxBytes) {
        const size_t over = text.size() - EpcMaxBytes;
        elements[10] = cutToBytes(elements[10], elements[10].size() > over ? elements[10].size() - over : 0);
        text = join();
    }
    if (text.size() > EpcMaxBytes) return {{}, std::string("Podatki za kodo EPC QR so predolgi.")};
    return {text, std::nullopt};
}

}  // namespace orv::output::payment
