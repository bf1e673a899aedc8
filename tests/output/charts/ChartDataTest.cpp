// What the charts show, from result rows written by hand: the rate scale, the two row sources,
// the tolar rows after the changeover, the rate kept over rows without one, the pie's slices.
#include "core/Constants.h"
#include "output/charts/ChartData.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::output;

namespace {

long day(int y, int m, int d) { return Date::fromYmd(y, m, d).serial(); }

ChartRow row(long datum, double saldo, double mr, double real = 0.0, double glavnica = 0.0, std::optional<double> vr = {}) {
    ChartRow r;
    r.datum = datum;
    r.saldo = saldo;
    r.mr = mr;
    r.real = real;
    r.glavnica = glavnica;
    r.vr = vr;
    return r;
}

std::vector<double> values(const std::vector<ChartPoint>& points) {
    std::vector<double> v;
    for (const auto& p : points) v.push_back(p.value);
    return v;
}

}  // namespace

struct ScaleCase {
    double amount;
    double scale;
};

class RateScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RateScale, IsHalfAPowerOfTenByTheLengthOfTheAmountsText) { EXPECT_EQ(rateScale(GetParam().amount), GetParam().scale); }

INSTANTIATE_TEST_SUITE_P(Charts, RateScale,
                         ::testing::Values(ScaleCase{0.0, 1.0}, ScaleCase{1.0, 1.0}, ScaleCase{0.5, 1.0}, ScaleCase{-5000.0, 1.0},
                                           ScaleCase{1000.0, 500.0}, ScaleCase{1234.56, 500000.0}, ScaleCase{1.5, 50.0},
                                           ScaleCase{99.0, 5.0}, ScaleCase{1000000.0, 500000.0}));

TEST(ChartData, PlainSourceDrawsTheRowsBalanceAndScaledRateLabelledByTheirEndDate) {
    ChartRequest rq;
    rq.amount = 1000.0;  // D = 500
    const auto d = computeCharts({row(day(2020, 6, 30), 1010.004, 8.0), row(day(2020, 12, 31), 1020.006, 8.5)}, rq);
    ASSERT_EQ(d.balance.size(), 2u);
    EXPECT_NEAR(d.balance[0].value, 1010.00, 1e-9);
    EXPECT_NEAR(d.balance[1].value, 1020.01, 1e-9);
    EXPECT_EQ(values(d.rate), (std::vector<double>{4000.0, 4250.0}));
    EXPECT_EQ(pointLabel(d.balance[0]), QStringLiteral("30.06.2020"));
    EXPECT_EQ(pointLabel(d.rate[1]), QStringLiteral("31.12.2020"));
}

TEST(ChartData, ARowWithoutARateRepeatsThePreviousRatePointAndTheFirstStartsAtZero) {
    ChartRequest rq;
    rq.amount = 1.0;
    const auto d = computeCharts({row(day(2020, 1, 1), 100.0, 0.0), row(day(2020, 3, 1), 100.0, 7.0), row(day(2020, 3, 1), 50.0, 0.0),
                                  row(day(2020, 6, 1), 51.0, 6.0)},
                                 rq);
    EXPECT_EQ(values(d.rate), (std::vector<double>{0.0, 7.0, 7.0, 6.0}));
}

// The line ends on the balance the grid shows: for a linear calculation too, where interest paid
// by a decrease of the debt is no longer owed.
TEST(ChartData, TheBalanceIsTheGridsWhateverTheMethod) {
    ChartRequest rq;
    rq.amount = 1.0;
    ChartRow a = row(day(2020, 6, 30), 1045.0, 8.0, 40.0, 1000.0);
    a.reval = 5.0;
    ChartRow b = row(day(2020, 12, 31), 1086.0, 8.0, 41.0, 1000.0);
    ChartRow payment = row(day(2020, 12, 31), 586.0, 0.0, 0.0, 1000.0);  // 500 paid: interest first
    ChartRow c = row(day(2021, 6, 30), 606.0, 8.0, 20.0, 500.0);
    for (const int method : {0, 1}) {
        rq.method = method;
        EXPECT_EQ(values(computeCharts({a, b, payment, c}, rq).balance), (std::vector<double>{1045.0, 1086.0, 586.0, 606.0})) << method;
    }
}

TEST(ChartData, CumulativeRateIsRTimesTheRateWhereTheRowHasROtherwiseTheRowsOwnRate) {
    ChartRequest rq;
    rq.method = 1;
    rq.amount = 1.0;
    const auto d = computeCharts({row(day(1993, 1, 31), 0.0, 20.0, 0.0, 100.0, 2.0), row(day(2020, 1, 31), 0.0, 8.0, 0.0, 100.0)}, rq);
    EXPECT_EQ(values(d.rate), (std::vector<double>{40.0, 8.0}));
}

TEST(ChartData, BalanceIsRoundedToTwoDecimals) {
    ChartRequest rq;
    const auto d = computeCharts({row(day(2020, 1, 1), 2.3451, 1.0), row(day(2020, 1, 2), 2.3449, 1.0), row(day(2020, 1, 3), -2.3451, 1.0)}, rq);
    EXPECT_NEAR(d.balance[0].value, 2.35, 1e-12);
    EXPECT_NEAR(d.balance[1].value, 2.34, 1e-12);
    // trunc(x / 0.01 + 0.5): below zero the rounding goes towards zero
    EXPECT_NEAR(d.balance[2].value, -2.34, 1e-12);
}

// A tolar calculation over the changeover: rows from 1.1.2007 hold euro amounts, which the
// chart multiplies back by 239.64; the rate is left as it is.
TEST(ChartData, TolarRowsFromTheChangeoverOnAreMultipliedBackByTheRate) {
    ChartRequest rq;
    rq.sit = true;
    rq.amount = 1000.0;
    ChartRow euro = row(day(2007, 1, 1), 4.5, 0.0);
    euro.changeover = true;
    const auto d = computeCharts({row(day(2006, 12, 31), 1078.4, 10.0), euro, row(day(2007, 12, 31), 4.9, 11.0)}, rq);
    EXPECT_NEAR(d.balance[0].value, 1078.40, 1e-9);
    EXPECT_NEAR(d.balance[1].value, std::trunc(4.5 * SitPerEuro / 0.01 + 0.5) * 0.01, 1e-9);
    EXPECT_NEAR(d.balance[2].value, std::trunc(4.9 * SitPerEuro / 0.01 + 0.5) * 0.01, 1e-9);
    EXPECT_EQ(values(d.rate), (std::vector<double>{5000.0, 5000.0, 5500.0}));

    rq.sit = false;  // a euro calculation is never multiplied
    EXPECT_NEAR(computeCharts({row(day(2007, 12, 31), 4.9, 11.0)}, rq).balance[0].value, 4.9, 1e-12);
}

struct PieCase {
    const char* name;
    ChartKind kind;
    bool sit;
    Date to;
    double interest, reval, changes;
    std::vector<std::pair<const char*, double>> slices;
};

class PieSlices : public ::testing::TestWithParam<PieCase> {};

TEST_P(PieSlices, FollowTheTotalsOfTheCalculation) {
    const PieCase& c = GetParam();
    ChartRequest rq;
    rq.kind = c.kind;
    rq.amount = 1000.0;
    rq.sit = c.sit;
    rq.dateTo = c.to;
    rq.totalInterest = c.interest;
    rq.totalRevalInterest = c.reval;
    rq.totalDebtChanges = c.changes;
    const auto d = computeCharts({}, rq);
    ASSERT_EQ(d.slices.size(), c.slices.size());
    for (size_t i = 0; i < c.slices.size(); ++i) {
        EXPECT_EQ(d.slices[i].name, QString::fromUtf8(c.slices[i].first));
        EXPECT_NEAR(d.slices[i].value, c.slices[i].second, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Charts, PieSlices,
    ::testing::Values(
        PieCase{"NoDebtChanges", ChartKind::Zam, false, Date::fromYmd(2020, 1, 1), 50.0, 0.0, 0.0, {{"Glavnica", 1000.0}, {"Zam.Rudivud", 50.0}}},
        PieCase{"NetDecrease", ChartKind::Zam, false, Date::fromYmd(2020, 1, 1), 50.0, 0.0, -500.0,
                {{"Glavnica", 1000.0}, {"Zam.Rudivud", 50.0}, {"Zmanjšanje dolga", 500.0}}},
        PieCase{"IncreaseAndRevaluation", ChartKind::Pog, false, Date::fromYmd(2020, 1, 1), 50.0, 7.0, 300.0,
                {{"Glavnica", 1000.0}, {"Pog.Rudivud", 50.0}, {"Rev.Rudivud", 7.0}, {"Povečanje dolga", 300.0}}},
        PieCase{"TolarsPastTheChangeover", ChartKind::Zam, true, Date::fromYmd(2007, 12, 31), 5.0, 0.0, 0.0,
                {{"Glavnica", 1000.0 / 239.64}, {"Zam.Rudivud", 5.0}}},
        PieCase{"TolarsBeforeTheChangeover", ChartKind::Zam, true, Date::fromYmd(2006, 12, 31), 5.0, 0.0, 0.0,
                {{"Glavnica", 1000.0}, {"Zam.Rudivud", 5.0}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ChartData, SliceColours) {
    ChartRequest rq;
    rq.totalRevalInterest = 1.0;
    rq.totalDebtChanges = -1.0;
    const auto d = computeCharts({}, rq);
    ASSERT_EQ(d.slices.size(), 4u);
    EXPECT_EQ(d.slices[0].colour, QColor(Qt::red));
    EXPECT_EQ(d.slices[1].colour, QColor(0, 128, 128));
    EXPECT_EQ(d.slices[2].colour, QColor(192, 220, 192));
    EXPECT_EQ(d.slices[3].colour, QColor(Qt::white));
}
