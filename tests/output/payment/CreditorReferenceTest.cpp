#include "output/payment/CreditorReference.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace orv::output::payment;

namespace {

// RF18 5390 0754 7034 is the example of ISO 11649 itself; RF71 2348 231 and RF78 12345 were
// worked out by hand (98 - (body + "RF00") mod 97).
TEST(PaymentReference, RfCheckDigitsOfWorkedExamples) {
    struct Case {
        const char* body;
        const char* reference;
    };
    const Case cases[] = {
        {"539007547034", "RF18539007547034"},
        {"5390 0754 7034", "RF18539007547034"},
        {"2348231", "RF712348231"},
        {"12345", "RF7812345"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rfReference(c.body), std::optional<std::string>(c.reference)) << c.body;
        EXPECT_TRUE(isValidRfReference(c.reference)) << c.reference;
    }
}

TEST(PaymentReference, RfReferencesAreRecognised) {
    struct Case {
        const char* reference;
        bool valid;
    };
    const Case cases[] = {
        {"RF18 5390 0754 7034", true},
        {"rf18539007547034", true},
        {"RF18539007547035", false},  // one digit of the body changed
        {"RF19539007547034", false},  // a check digit changed
        {"RF81539007547034", false},  // check digits swapped
        {"RF18", false},
        {"SI00539007547034", false},
        {"RF18-5390-0754-7034", false},
        {"RF1853900754703412345678901", false},  // body of 23
    };
    for (const Case& c : cases) EXPECT_EQ(isValidRfReference(c.reference), c.valid) << c.reference;
}

TEST(PaymentReference, BodiesThatNoReferenceCanCarryAreRefused) {
    EXPECT_EQ(rfReference(""), std::nullopt);
    EXPECT_EQ(rfReference("1234567890123456789012"), std::nullopt);  // 22, one past the limit
    EXPECT_TRUE(rfReference("123456789012345678901"));               // 21
    EXPECT_EQ(rfReference("12-34"), std::nullopt);
    EXPECT_EQ(rfReference("ČŠŽ"), std::nullopt);
}

TEST(PaymentReference, SlovenianModelZeroCarriesTheNumberAsItIs) {
    EXPECT_EQ(siReference("123"), std::optional<std::string>("SI00123"));
    EXPECT_EQ(siReference(" 2024 0017 "), std::optional<std::string>("SI0020240017"));
    EXPECT_EQ(siReference("1234567890123456789012"), std::optional<std::string>("SI001234567890123456789012"));
    EXPECT_EQ(siReference("12345678901234567890123"), std::nullopt);  // 27 characters in all
    EXPECT_EQ(siReference(""), std::nullopt);
    EXPECT_EQ(siReference("12A"), std::nullopt);
}

}  // namespace
