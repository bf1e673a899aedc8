#include "output/payment/Iban.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace orv::output::payment;

namespace {

// Published examples of the countries we know the length of and of the general rule (GB, BE),
// typed as people type them; each one's mod-97 was also worked out apart from this code.
TEST(PaymentIban, PublishedExamplesAreValid) {
    for (const char* iban : {"SI56 2633 0001 2039 086", "si56263300012039086", "DE89 3704 0044 0532 0130 00",
                             "GB82 WEST 1234 5698 7654 32", "AT61 1904 3002 3457 3201", "HR12 1001 0051 8630 0016 0",
                             "IT60 X054 2811 1010 0000 0123 456", "BE68 5390 0754 7034",
                             "SI56\xC2\xA0" "2633\xC2\xA0" "0001\xC2\xA0" "2039\xC2\xA0" "086"}) {
        EXPECT_EQ(ibanError(iban), std::nullopt) << iban;
    }
}

TEST(PaymentIban, NormalisedFormDropsBlanksAndRaisesLetters) {
    EXPECT_EQ(normalisedIban(" gb82 west 1234\t5698 7654 32 "), "GB82WEST12345698765432");
    EXPECT_EQ(normalisedIban("SI56\xC2\xA0" "2633"), "SI562633");
}

TEST(PaymentIban, WrongOnesAreRefusedWithTheirReason) {
    const std::string checkDigit = "IBAN ni pravilen: napačna kontrolna števka.";
    struct Case {
        const char* iban;
        std::string error;
    };
    const Case cases[] = {
        {"", "IBAN manjka."},
        {"   ", "IBAN manjka."},
        // one digit changed, in the account and in the check digits
        {"SI56 2633 0001 2039 087", checkDigit},
        {"SI57 2633 0001 2039 086", checkDigit},
        {"DE89 3704 0044 0532 0130 01", checkDigit},
        {"GB82 WEST 1234 5698 7654 33", checkDigit},
        // two neighbouring digits swapped
        {"SI56 2633 0001 2039 068", checkDigit},
        {"SI56 2633 0001 2039 08", "IBAN ni pravilen: dolžina za SI mora biti 19 znakov."},
        {"DE89 3704 0044 0532 0130 000", "IBAN ni pravilen: dolžina za DE mora biti 22 znakov."},
        {"HR12 1001 0051 8630 0016", "IBAN ni pravilen: dolžina za HR mora biti 21 znakov."},
        {"AT61 1904 3002 3457 320", "IBAN ni pravilen: dolžina za AT mora biti 20 znakov."},
        {"IT60 X054 2811 1010 0000 0123 45", "IBAN ni pravilen: dolžina za IT mora biti 27 znakov."},
        {"BE68 5390 0754", "IBAN ni pravilen: dolžina mora biti od 15 do 34 znakov."},
        {"5668 5390 0754 7034", "IBAN ni pravilen: začeti se mora z oznako države in dvema kontrolnima števkama."},
        {"SIAB 2633 0001 2039 086", "IBAN ni pravilen: začeti se mora z oznako države in dvema kontrolnima števkama."},
        {"SI56-2633-0001-2039-086", "IBAN ni pravilen: vsebuje lahko le črke in številke."},
    };
    for (const Case& c : cases) EXPECT_EQ(ibanError(c.iban), std::optional(c.error)) << c.iban;
}

}  // namespace
