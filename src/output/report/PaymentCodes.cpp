#include "output/report/PaymentCodes.h"

#include "core/Amount.h"
#include "output/payment/CreditorReference.h"
#include "output/payment/EpcQr.h"
#include "output/payment/Iban.h"
#include "output/payment/QrSymbol.h"
#include "output/payment/UpnQr.h"
#include "platform/IniFile.h"

#include <cmath>

namespace orv::output {

namespace {

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The IBAN in groups of four, as it is printed for people.
std::string grouped(const std::string& iban) {
    std::string out;
    for (size_t i = 0; i < iban.size(); ++i) {
        if (i && i % 4 == 0) out.push_back(' ');
        out.push_back(iban[i]);
    }
    return out;
}

}  // namespace

PaymentSettings readPaymentSettings(const std::filesystem::path& settingsDir) {
    PaymentSettings s;
    const auto ini = platform::IniFile::read(settingsDir / "obresti.ini");
    if (!ini) return s;
    if (const auto v = ini->value("Placilo", "RokPlacila")) {
        const int days = std::atoi(v->c_str());
        if (days >= 0 && days <= 365) s.dueDays = days;
    }
    if (const auto v = ini->value("Placilo", "Sklic")) s.rfReference = trimmed(*v) == "RF";
    if (const auto v = ini->value("Placilo", "KodaNamena"); v && trimmed(*v).size() == 4) s.purposeCode = trimmed(*v);
    if (const auto v = ini->value("Placilo", "Namen"); v && !trimmed(*v).empty()) s.purpose = trimmed(*v);
    return s;
}

PaymentOutcome paymentCodes(const PaymentRequest& r) {
    PaymentOutcome out;
    const long long cents = std::llround(r.owed * 100.0);
    if (cents <= 0) return out;  // nothing owed, nothing to pay
    const std::string iban = payment::normalisedIban(r.company.zirorac);
    if (iban.empty()) {
        out.why = PaymentOutcome::Problem::NoIban;
        out.problem = "Kod QR za plačilo ni: med podatki o našem podjetju ni IBAN (Tr.račun).";
        return out;
    }
    if (const auto e = payment::ibanError(iban)) {
        out.why = PaymentOutcome::Problem::WrongIban;
        out.problem = "Kod QR za plačilo ni: Tr.račun podjetja " + r.company.zirorac + " ni pravilen IBAN (" + *e + ")";
        return out;
    }
    if (r.currency != "EUR") {
        out.why = PaymentOutcome::Problem::NotEuro;
        out.problem = "Kod QR za plačilo ni: plačilo s kodo je mogoče le v evrih, dolg pa je v " + r.currency + ".";
        return out;
    }
    if (const auto e = payment::amountError(cents)) {
        out.why = PaymentOutcome::Problem::NoOrder;
        out.problem = "Kod QR za plačilo ni: " + *e;
        return out;
    }
    payment::PaymentOrder o;
    o.payerName = trimmed(r.header.naziv);
    o.payerStreet = trimmed(r.header.ulica);
    o.payerCity = trimmed(r.header.kraj);
    o.amountCents = cents;
    o.purposeCode = r.settings.purposeCode;
    o.purpose = r.settings.purpose;
    o.dueDate = Date::fromSerial(r.today.serial() + r.settings.dueDays);
    o.creditorIban = iban;
    if (r.calculationNumber && *r.calculationNumber > 0) {
        const std::string number = std::to_string(*r.calculationNumber);
        o.creditorReference = (r.settings.rfReference ? payment::rfReference(number) : payment::siReference(number)).value_or("");
    }
    o.creditorName = trimmed(r.company.naziv);
    o.creditorStreet = trimmed(r.company.naslov);
    o.creditorCity = trimmed(r.company.kraj);

    const auto upn = payment::upnQrPayload(o);
    const auto epc = payment::epcQrPayload(o);
    if (upn.error || epc.error) {
        out.why = PaymentOutcome::Problem::NoOrder;
        out.problem = "Kod QR za plačilo ni: " + upn.error.value_or(epc.error.value_or(""));
        return out;
    }
    auto block = std::make_shared<PaymentBlock>();
    if (auto s = payment::encodeUpnQr(upn.bytes)) block->codes.push_back({*s, "UPN QR", 45});
    if (auto s = payment::encodeEpcQr(epc.bytes)) block->codes.push_back({*s, "EPC QR (SEPA)", 32});
    if (block->codes.empty()) {
        out.why = PaymentOutcome::Problem::NoOrder;
        out.problem = "Kod QR za plačilo ni: podatki ne gredo v kodo.";
        return out;
    }
    block->lines = {"Prejemnik: " + o.creditorName,
                    "IBAN: " + grouped(iban),
                    "Referenca: " + (o.creditorReference.empty() ? std::string("SI99") : o.creditorReference),
                    "Znesek: " + formatAmountWith(static_cast<double>(cents) / 100.0, "EUR"),
                    "Rok plačila: " + o.dueDate->toString(),
                    "Namen: " + o.purpose};
    out.block = std::move(block);
    return out;
}

}  // namespace orv::output
