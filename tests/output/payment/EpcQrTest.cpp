#include "core/Cp1250.h"
#include "output/payment/EpcQr.h"

#include <gtest/gtest.h>

#include <string>

using namespace orv::output::payment;

namespace {

PaymentOrder sampleOrder() {
    PaymentOrder o;
    o.payerName = "Janez Novak";
    o.amountCents = 123456;
    o.purposeCode = "OTHR";
    o.purpose = "Poplačilo dolga in zamudnih obresti";
    o.dueDate = orv::Date::fromYmd(2025, 3, 5);
    o.creditorIban = "DE89 3704 0044 0532 0130 00";
    o.creditorReference = "SI00 2024 17";
    o.creditorName = "Odvetniška družba Žužek";
    return o;
}

TEST(PaymentEpcQr, SampleOrderWithASlovenianReferenceInTheRemittanceText) {
    const Payload p = epcQrPayload(sampleOrder());
    ASSERT_EQ(p.error, std::nullopt);
    EXPECT_EQ(p.bytes,
              "BCD\n002\n1\nSCT\n\nOdvetniška družba Žužek\nDE89370400440532013000\nEUR1234.56\nOTHR\n\n"
              "SI00202417 Poplačilo dolga in zamudnih obresti");
}

TEST(PaymentEpcQr, RfReferenceIsStructuredAndEndsTheText) {
    PaymentOrder o = sampleOrder();
    o.creditorReference = "RF18 5390 0754 7034";
    EXPECT_EQ(epcQrPayload(o).bytes,
              "BCD\n002\n1\nSCT\n\nOdvetniška družba Žužek\nDE89370400440532013000\nEUR1234.56\nOTHR\nRF18539007547034");
    o.creditorReference.clear();
    o.purpose.clear();
    o.purposeCode.clear();
    EXPECT_EQ(epcQrPayload(o).bytes, "BCD\n002\n1\nSCT\n\nOdvetniška družba Žužek\nDE89370400440532013000\nEUR1234.56");
}

TEST(PaymentEpcQr, AmountWithADecimalPoint) {
    struct Case {
        long long cents;
        const char* element;
    };
    const Case cases[] = {{1, "EUR0.01"}, {100, "EUR1.00"}, {12345, "EUR123.45"}, {99999999999, "EUR999999999.99"}};
    for (const Case& c : cases) {
        PaymentOrder o = sampleOrder();
        o.amountCents = c.cents;
        const std::string text = epcQrPayload(o).bytes;
        EXPECT_NE(text.find(std::string("\n").append(c.element).append("\n")), std::string::npos) << c.cents << text;
    }
}

std::string repeated(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(PaymentEpcQr, LongTextsAreShortenedByWholeCharacters) {
    PaymentOrder o = sampleOrder();
    o.creditorReference.clear();
    o.purpose = repeated("a", 150);
    std::string text = epcQrPayload(o).bytes;
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), repeated("a", 140));
    o.creditorName = repeated("č", 80);
    o.purpose = "x";
    text = epcQrPayload(o).bytes;
    EXPECT_NE(text.find(std::string("\n").append(repeated("č", 70)).append("\n")), std::string::npos);

    // 70 two-byte letters and 140 more in the remittance text pass the 331 bytes a reader takes:
    // the remittance text gives way, never in the middle of a letter.
    o.purpose = repeated("ž", 140);
    const Payload p = epcQrPayload(o);
    ASSERT_EQ(p.error, std::nullopt);
    EXPECT_LE(p.bytes.size(), EpcMaxBytes);
    EXPECT_GE(p.bytes.size(), EpcMaxBytes - 1);
    EXPECT_TRUE(orv::isValidUtf8(p.bytes));
    const std::string remittance = p.bytes.substr(p.bytes.rfind('\n') + 1);
    EXPECT_EQ(remittance, repeated("ž", static_cast<int>(remittance.size() / 2)));
}

TEST(PaymentEpcQr, OrdersNoBankCanTakeAreRefused) {
    struct Case {
        const char* what;
        void (*change)(PaymentOrder&);
        std::string error;
    };
    const Case cases[] = {
        {"nothing owed", [](PaymentOrder& o) { o.amountCents = 0; }, "Znesek za plačilo mora biti večji od nič."},
        {"12 digits", [](PaymentOrder& o) { o.amountCents = 100000000000; },
         "Znesek za plačilo je prevelik (največ 999.999.999,99)."},
        {"no IBAN", [](PaymentOrder& o) { o.creditorIban.clear(); }, "Prejemnik: IBAN manjka."},
        {"wrong IBAN", [](PaymentOrder& o) { o.creditorIban = "DE89 3704 0044 0532 0130 01"; },
         "Prejemnik: IBAN ni pravilen: napačna kontrolna števka."},
        {"no name", [](PaymentOrder& o) { o.creditorName = "  "; }, "Ime prejemnika manjka."},
    };
    for (const Case& c : cases) {
        PaymentOrder o = sampleOrder();
        c.change(o);
        EXPECT_EQ(epcQrPayload(o).error, std::optional(c.error)) << c.what;
    }
}

}  // namespace
