#include "output/payment/Latin2.h"
#include "output/payment/UpnQr.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace orv::output::payment;

namespace {

PaymentOrder sampleOrder() {
    PaymentOrder o;
    o.payerName = "Janez Novak";
    o.payerStreet = "Dunajska cesta 1";
    o.payerCity = "1000 Ljubljana";
    o.amountCents = 123456;
    o.purposeCode = "OTHR";
    o.purpose = "Poplačilo dolga in zamudnih obresti";
    o.dueDate = orv::Date::fromYmd(2025, 3, 5);
    o.creditorIban = "SI56 2633 0001 2039 086";
    o.creditorReference = "SI00 2024 17";
    o.creditorName = "Odvetniška družba Žužek";
    o.creditorStreet = "Šmartinska cesta 152";
    o.creditorCity = "1000 Ljubljana";
    return o;
}

// The lines of a payload; every line, the last one too, must end with a line feed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
        out.push_back(text.substr(start, lf - start));
    EXPECT_EQ(start, text.size()) << "text after the last line feed";
    return out;
}

TEST(PaymentUpnQr, SampleOrderFieldByField) {
    const Payload p = upnQrPayload(sampleOrder());
    ASSERT_EQ(p.error, std::nullopt);
    const std::vector<std::string> expected{
        "UPNQR", "", "", "", "",
        "Janez Novak", "Dunajska cesta 1", "1000 Ljubljana",
        "00000123456", "", "",
        "OTHR",
        "Popla\xE8ilo dolga in zamudnih obresti",
        "05.03.2025",
        "SI56263300012039086",
        "SI00202417",
        "Odvetni\xB9ka dru\xBE" "ba \xAEu\xBE" "ek",
        "\xA9martinska cesta 152",
        "1000 Ljubljana",
        // 5+11+16+14+11+4+35+10+19+10+23+20+14 characters and 19 line feeds, counted by hand
        "211",
    };
    EXPECT_EQ(lines(p.bytes), expected);
}

TEST(PaymentUpnQr, ControlNumberIsTheLengthBeforeIt) {
    PaymentOrder o = sampleOrder();
    o.payerName.clear();
    o.dueDate.reset();
    o.creditorReference.clear();
    const Payload p = upnQrPayload(o);
    ASSERT_EQ(p.error, std::nullopt);
    const std::vector<std::string> l = lines(p.bytes);
    ASSERT_EQ(l.size(), 20u);
    EXPECT_EQ(l[5], "");
    EXPECT_EQ(l[13], "");
    EXPECT_EQ(l[15], "SI99");  // no reference
    EXPECT_EQ(l[19], std::to_string(p.bytes.size() - 4));
    EXPECT_EQ(l[19], "184");
}

TEST(PaymentUpnQr, AmountIsElevenDigitsOfCents) {
    struct Case {
        long long cents;
        const char* field;
    };
    const Case cases[] = {{1, "00000000001"}, {100, "00000000100"}, {123456, "00000123456"}, {99999999999, "99999999999"}};
    for (const Case& c : cases) {
        PaymentOrder o = sampleOrder();
        o.amountCents = c.cents;
        const Payload p = upnQrPayload(o);
        ASSERT_EQ(p.error, std::nullopt) << c.cents;
        EXPECT_EQ(lines(p.bytes).at(8), c.field);
    }
}

TEST(PaymentUpnQr, LongTextsAreShortenedToTheirFields) {
    PaymentOrder o = sampleOrder();
    o.payerName = std::string(40, 'A');
    o.payerStreet = "";
    for (int i = 0; i < 40; ++i) o.payerStreet += "Č";
    o.payerCity = std::string(33, 'c');
    o.purpose = std::string(41, 'p') + "žž";
    o.creditorName = "Družba z zelo dolgim imenom, d. o. o., Ljubljana";
    o.creditorStreet = std::string(34, 's');
    o.creditorCity = std::string(32, 'k') + "šš";
    const std::vector<std::string> l = lines(upnQrPayload(o).bytes);
    ASSERT_EQ(l.size(), 20u);
    EXPECT_EQ(l[5], std::string(33, 'A'));
    EXPECT_EQ(l[6], std::string(33, '\xC8'));
    EXPECT_EQ(l[7], std::string(33, 'c'));
    EXPECT_EQ(l[12], std::string(41, 'p') + "\xBE");
    EXPECT_EQ(l[16], "Dru\xBE" "ba z zelo dolgim imenom, d. o");
    EXPECT_EQ(l[17], std::string(33, 's'));
    EXPECT_EQ(l[18], std::string(32, 'k') + "\xB9");
    EXPECT_EQ(l[19], "318");
}

TEST(PaymentUpnQr, OrdersNoBankCanTakeAreRefused) {
    struct Case {
        const char* what;
        void (*change)(PaymentOrder&);
        std::string error;
    };
    const Case cases[] = {
        {"nothing owed", [](PaymentOrder& o) { o.amountCents = 0; }, "Znesek za plačilo mora biti večji od nič."},
        {"a credit", [](PaymentOrder& o) { o.amountCents = -500; }, "Znesek za plačilo mora biti večji od nič."},
        {"12 digits", [](PaymentOrder& o) { o.amountCents = 100000000000; },
         "Znesek za plačilo je prevelik (največ 999.999.999,99)."},
        {"no IBAN", [](PaymentOrder& o) { o.creditorIban = " "; }, "Prejemnik: IBAN manjka."},
        {"wrong IBAN", [](PaymentOrder& o) { o.creditorIban = "SI56 2633 0001 2039 087"; },
         "Prejemnik: IBAN ni pravilen: napačna kontrolna števka."},
        {"wrong RF", [](PaymentOrder& o) { o.creditorReference = "RF19 5390 0754 7034"; },
         "Referenca prejemnika ni pravilna (SI00… ali RF…)."},
        {"letters in SI", [](PaymentOrder& o) { o.creditorReference = "SI00 12AB"; },
         "Referenca prejemnika ni pravilna (SI00… ali RF…)."},
        {"SI too long", [](PaymentOrder& o) { o.creditorReference = std::string("SI00").append(23, '1'); },
         "Referenca prejemnika ni pravilna (SI00… ali RF…)."},
        {"purpose code", [](PaymentOrder& o) { o.purposeCode = "othr"; }, "Koda namena mora biti iz štirih velikih črk."},
    };
    for (const Case& c : cases) {
        PaymentOrder o = sampleOrder();
        c.change(o);
        const Payload p = upnQrPayload(o);
        EXPECT_EQ(p.error, std::optional(c.error)) << c.what;
        EXPECT_EQ(p.bytes, "") << c.what;
    }
}

TEST(PaymentUpnQr, ReferencesAsTheCodeCarriesThem) {
    struct Case {
        const char* typed;
        const char* carried;
    };
    const Case cases[] = {
        {"rf18 5390 0754 7034", "RF18539007547034"},
        {"SI12 1234-5678-9", "SI121234-5678-9"},
        {"si00 7", "SI007"},
    };
    for (const Case& c : cases) {
        PaymentOrder o = sampleOrder();
        o.creditorReference = c.typed;
        EXPECT_EQ(lines(upnQrPayload(o).bytes).at(15), c.carried) << c.typed;
    }
}

// ISO-8859-2 has the letters of Slovenian and its neighbours; the rest become close letters.
TEST(PaymentUpnQr, TextsInLatin2) {
    struct Case {
        const char* utf8;
        std::string latin2;
    };
    const Case cases[] = {
        {"čšžČŠŽ", "\xE8\xB9\xBE\xC8\xA9\xAE"},
        {"ćđĆĐ", "\xE6\xF0\xC6\xD0"},
        {"Müller Łódź", "M\xFCller \xA3\xF3" "d\xBC"},
        {"Muñoz à Ærø", "Munoz a ?r?"},
        {"„Dolg“ – 100 € ‘x’…", "\"Dolg\" - 100 E 'x'."},
        {"vrstica\nnova\tz\r", "vrstica nova z "},
        {"emoji 😀 konec", "emoji ? konec"},
        {"slab \xC3 bajt", "slab ? bajt"},
    };
    for (const Case& c : cases) EXPECT_EQ(toLatin2(c.utf8, 100), c.latin2) << c.utf8;
    EXPECT_EQ(toLatin2("ččč", 2), "\xE8\xE8");
}

}  // namespace
