// Checks of the Calculate command: which refusal comes first, and the derived request values.
#include <gtest/gtest.h>

#include "Support.h"
#include "engines/ColumnSettings.h"
#include "engines/InputChecks.h"

namespace orv::engines::test {
namespace {

// An empty date, passed where a date field is left blank.
const std::optional<Date> None;

// One row of the table below. The name becomes the suffix of the generated test, so it must be
// unique and hold only letters, digits and underscores.
struct CheckCase {
    const char* name;
    double amount;
    std::optional<Date> from;
    std::optional<Date> to;
    // The exact refusal text, or nullopt when the input must be accepted.
    std::optional<std::string> expected;
};

class DefaultInputCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DefaultInputCheck, FirstRefusalWins) {
    const CheckCase& c = GetParam();
    // The dates go before the amount here, although the struct holds the amount first.
    EXPECT_EQ(CheckDefaultInput(c.from, c.to, c.amount), c.expected);
}

// The first row breaks two rules, amount 0 and no start date, and expects the amount's text, which
// pins the amount check ahead of the dates. Equal dates pass: only an end earlier than the start
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultInputCheck,
    ::testing::Values(
        CheckCase{"AmountZeroAndNoStart", 0, None, d("1.1.2002"), "Znesek mora biti večji od 0!"},
        CheckCase{"NegativeAmount", -5, d("1.1.2002"), d("2.1.2002"), "Znesek mora biti večji od 0!"},
        CheckCase{"NoStart", 10, None, d("1.1.2002"), "Datum ne sme biti prazen!"},
        CheckCase{"NoEnd", 10, d("1.1.2002"), None, "Datum ne sme biti prazen!"},
        CheckCase{"EndBeforeStart", 10, d("2.1.2002"), d("1.1.2002"),
                  "Končni datum ne sme biti manjši od začetnega datuma!"},
        CheckCase{"EqualDatesPass", 10, d("1.1.2002"), d("1.1.2002"), std::nullopt}),
    [](const ::testing::TestParamInfo<CheckCase>& p) { return std::string(p.param.name); });

TEST(ContractualInputCheck, RateRulesDependOnRevaluation) {
    const auto from = d("1.1.2002"), to = d("1.2.2002");
    // With the last argument true a rate of 0 is accepted and only a negative one refused; with
    // false the rate must be above 0.
    EXPECT_EQ(CheckContractualInput(from, to, 100, 0, true), std::nullopt);
    EXPECT_EQ(CheckContractualInput(from, to, 100, 0, false), "Obrestna mera ne sme biti enaka ali manjša 0!");
    EXPECT_EQ(CheckContractualInput(from, to, 100, -1, true), "Obrestna mera ne sme biti manjša od 0!");
    EXPECT_EQ(CheckContractualInput(from, to, 100, 5, false), std::nullopt);
}

TEST(ContractualInputCheck, AmountBeforeRateBeforeDates) {
    // Each call clears the fault reported before it: amount 0 hides the rate of -1, amount 1
    // exposes it, and with a rate of 1 only the reversed dates are left.
    EXPECT_EQ(CheckContractualInput(None, None, 0, -1, false), "Znesek mora biti večji od 0!");
    EXPECT_EQ(CheckContractualInput(None, None, 1, -1, false), "Obrestna mera ne sme biti enaka ali manjša 0!");
    EXPECT_EQ(CheckContractualInput(d("2.1.2002"), d("1.1.2002"), 1, 1, false),
              "Končni datum ne sme biti manjši od začetnega datuma!");
}

TEST(RevaluationRMessageTest, ROnlyKindsEndOn1March2001) {
    // Kind 1 still passes with an end date of 1.3.2001 and is refused one day later, while kind 2
    // passes on that later day.
    EXPECT_EQ(RevaluationRMessage(1, d("1.3.2001")), std::nullopt);
    EXPECT_EQ(RevaluationRMessage(0, d("1.3.2001")), std::nullopt);
    EXPECT_EQ(RevaluationRMessage(2, d("2.3.2001")), std::nullopt);
    // The comparison covers the whole text, including the bare \r that separates its two
    // sentences.
    EXPECT_EQ(RevaluationRMessage(1, d("2.3.2001")),
              "Revalorizacijska stopnja R obstaja samo do 28.02.2001, zato izračun ni mogoč!\r"
              "Za revalorizacijo izberite možnost \"R prejšnjega meseca do 4.8.1995, nato TOM\".");
}

TEST(RequestValues, ShareIsCutAndDaysInYearRead) {
    // The fraction is dropped: rounding 99.7 would give 100.
    EXPECT_EQ(ShareRFromInput(99.7), 99);
    EXPECT_EQ(ShareRFromInput(100), 100);
    // The word gives the default DayCount, meaning actual days; a number is read with the spaces
    // around it ignored.
    EXPECT_EQ(DayCount::fromText("Dejansko"), DayCount());
    EXPECT_EQ(DayCount::fromText(" 360 "), DayCount::of(360));
    // a count no contractual year has is no count: refused, never read as the actual days
    for (const char* no : {"x", "", "0", "400", "365.5", "36O"}) EXPECT_EQ(DayCount::fromText(no), std::nullopt) << no;
    for (long no : {-1L, 1L, 364L, 367L}) EXPECT_EQ(DayCount::of(no), std::nullopt) << no;
}

TEST(GridColumns, RevaluedDefaultShowsRevaluationColumnsAndRenamesReval) {
    const auto g = DefaultInterestRevaluedColumns(false);
    EXPECT_EQ(g.grid, "ZamObracunTableView");
    // The changes are searched by field, so their order does not matter here. Caption and
    // visibility must match within the same change.
    bool revalCaption = false, placilaHidden = false;
    for (const auto& c : g.changes) {
        if (c.field == "O_REVAL" && c.caption == "Reval. obresti" && c.visible == true) revalCaption = true;
        if (c.field == "O_Placila" && c.visible == false) placilaHidden = true;
    }
    EXPECT_TRUE(revalCaption);
    EXPECT_TRUE(placilaHidden);
    const auto withChanges = ContractualInterestColumns(true);
    EXPECT_EQ(withChanges.grid, "PogObracunTableView");
    // Here position matters: O_Placila must be the last change, and the argument true makes it
    // visible.
    EXPECT_EQ(withChanges.changes.back().field, "O_Placila");
    EXPECT_EQ(withChanges.changes.back().visible, true);
}

}  // namespace
}  // namespace orv::engines::test
