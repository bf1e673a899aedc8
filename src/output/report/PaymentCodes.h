// The payment order of a printed calculation: "Skupaj za plačilo" owed to the company (its IBAN
// from the company data), as a UPN QR code, an EPC QR code for debtors abroad, and the same in
// words. The settings come from [Placilo] of obresti.ini.
#pragma once

#include "core/Date.h"
#include "output/report/PaymentBlock.h"
#include "records/ReportHeaderTexts.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orv::output {

struct PaymentSettings {
    int dueDays = 8;              // RokPlacila: the due date so many days after printing
    bool rfReference = false;     // Sklic = RF: an RF creditor reference instead of SI00
    std::string purposeCode = "OTHR";  // KodaNamena
    std::string purpose = "Poplačilo dolga in zamudnih obresti";  // Namen
};

// [Placilo] of `settingsDir`/obresti.ini; the defaults above for what it does not say.
PaymentSettings readPaymentSettings(const std::filesystem::path& settingsDir);

struct PaymentRequest {
    records::CompanyData company;  // the creditor: Naziv, Naslov, Kraj, Zirorac (its IBAN)
    records::HeaderTexts header;   // the debtor: Naziv, Ulica, Kraj of the addressee
    std::optional<std::int64_t> calculationNumber;  // StIzracuna of the saved calculation, for the reference
    double owed = 0;               // "Skupaj za plačilo"
    std::string currency;          // of the owed amount
    Date today;
    PaymentSettings settings;
};

struct PaymentOutcome {
    enum class Problem { None, NoIban, WrongIban, NotEuro, NoOrder };
    std::shared_ptr<const PaymentBlock> block;  // none: nothing to print
    Problem why = Problem::None;
    std::optional<std::string> problem;         // why there is no code although one was asked for
};

// Nothing when nothing is owed; a problem when the company's IBAN is missing or wrong, or the
// amount is not in euro or cannot be paid in one order.
PaymentOutcome paymentCodes(const PaymentRequest& request);

}  // namespace orv::output
