// The payment order printed under a letter or the owed block: the payment QR codes side by side
// (the UPN QR first, at least 40 mm wide), each with its caption, and beside them the order in
// words for a debtor who pays by hand.
#pragma once

#include "output/payment/QrSymbol.h"

#include <string>
#include <vector>

namespace orv::output {

struct PaymentCode {
    payment::QrMatrix symbol;
    std::string caption;
    double widthMm = 40;
};

struct PaymentBlock {
    std::vector<PaymentCode> codes;
    std::vector<std::string> lines;  // "Prejemnik: …", "IBAN: …", "Referenca: …", "Znesek: …", "Rok plačila: …"
};

}  // namespace orv::output
