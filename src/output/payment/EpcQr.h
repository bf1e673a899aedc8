// The text of the EPC QR code (the European Payments Council's QR code for a SEPA credit transfer,
// version 002), which banking apps across the euro area read: elements separated by line feeds,
// in UTF-8.
#pragma once

#include "output/payment/PaymentOrder.h"

namespace orv::output::payment {

inline constexpr size_t EpcNameLimit = 70;         // beneficiary's name
inline constexpr size_t EpcRemittanceLimit = 140;  // unstructured remittance text
inline constexpr size_t EpcMaxBytes = 331;         // what a version 13 symbol at level M holds

// "BCD", "002", "1" (UTF-8), "SCT", BIC (empty: version 002 lets the bank find it from the IBAN),
// name, IBAN, "EUR" + amount with a decimal point ("EUR123.45"), purpose code, then either the RF
// reference (structured) or a remittance text: the reference of another kind followed by the
// purpose. Nothing follows the last element that is given. Texts are shortened to their limits
// by whole characters, the remittance text further if the whole would pass EpcMaxBytes.
// Refused: an amount outside 0,01 to 999.999.999,99, a missing or invalid IBAN, a missing name.
Payload epcQrPayload(const PaymentOrder& order);

}  // namespace orv::output::payment
