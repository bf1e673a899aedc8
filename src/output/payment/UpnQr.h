// The text of the UPN QR code, the payment order of the Slovenian banks: 19 fields in a fixed
// order, each ended by a line feed, then a control number, in ISO-8859-2.
#pragma once

#include "output/payment/PaymentOrder.h"

namespace orv::output::payment {

// Field limits of the UPN QR code, in characters (= bytes in ISO-8859-2).
inline constexpr size_t UpnNameLimit = 33;     // names, streets and cities
inline constexpr size_t UpnPurposeLimit = 42;  // purpose of the payment

// Fields, in order: "UPNQR", payer's IBAN, deposit, withdrawal and payer's reference (all four
// empty: the debtor pays from any account), payer's name, street and city, the amount as 11
// digits of cents, payment date and urgency (empty), purpose code, purpose, due date dd.mm.yyyy,
// creditor's IBAN without blanks, creditor's reference, creditor's name, street and city; then
// the length of all that including its 19 line feeds, as 3 digits, and a line feed.
// Texts too long for their field are shortened. Refused: an amount outside 0,01 to
// 999.999.999,99, a missing or invalid creditor IBAN, an invalid reference or purpose code.
Payload upnQrPayload(const PaymentOrder& order);

}  // namespace orv::output::payment
