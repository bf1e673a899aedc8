// Money in cents, as a property of every result: a seeded generator of requests of all four kinds
// (invented rate tables 1990-2012, the tolar-euro changeover, random debt changes, both methods,
// the stop rule) checks that every figure is whole cents and that the printed figures foot:
//
//  - every money field of every row, every total and the owed position is a whole number of cents;
//  - each row's balance O_Saldo is the previous row's balance plus what the row adds, to the cent.
//    The first row starts from the amount. An interest row adds O_REAL, and in kinds 2 and 4 also
//    O_REVAL (revaluation); in kinds 1 and 3 O_REVAL is no revaluation (kind 1's linear "STP" row
//    shows the accrued interest there), so it adds O_REAL only. A "PLC" row adds O_Placila. The
//    "EUR" changeover row converts each amount on its own and restarts the chain from its O_Saldo;
//  - TotalInterest is the "EUR" row's O_REAL (0 without one) plus the O_REAL of every interest row
//    after it, summed in cents; likewise TotalRevalInterest with O_REVAL (kinds 2 and 4; 0 in kinds 1
//    and 3) and TotalDebtChanges with O_Placila of the "PLC" rows. Kind 1 alone differs, as its rule
//    says: after a stop ("STP" row) with net decreases (TotalDebtChanges < 0) the decreases are
//    taken off the interest total, so there TotalInterest = the row sum + TotalDebtChanges;
//  - TotalBalance is the last row's O_Saldo (the amount when no row is written);
//  - Owed.principal + Owed.unpaidInterest == Owed.total to the cent, and the total owed is the
//    balance the rows end with (a conformal engine converts its principal with the interest it
//    took in as one amount: kind 3, conformal, 10 %, actual days, 9000 SIT, 1.1.2006-1.1.2008 ends
//    on 45,44 EUR, and so does what is owed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Support.h"
#include "core/Constants.h"
#include "engines/ContractualInterest.h"
#include "engines/ContractualInterestRevalued.h"
#include "engines/DefaultInterest.h"
#include "engines/DefaultInterestRevalued.h"
#include "engines/InputChecks.h"

namespace orv::engines::test {
namespace {

constexpr int RequestsPerKind = 300;
constexpr std::uint32_t Seed = 20070101;

// Portable draws from std::mt19937 (its output sequence is fixed by the standard; the standard
// distributions are not), so every platform runs the same requests.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : g_(seed) {}
    int between(int lo, int hi) { return lo + static_cast<int>(g_() % static_cast<std::uint32_t>(hi - lo + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    // Whole cents from lo to hi (both in cents), as an amount with at most two decimals.
    double centsBetween(long lo, long hi) {
        const auto span = static_cast<std::uint64_t>(hi - lo + 1);
        const std::uint64_t x = (static_cast<std::uint64_t>(g_()) << 32) | g_();
        return static_cast<double>(lo + static_cast<long>(x % span)) / 100.0;
    }
    Date dateBetween(Date from, Date to) { return from.addDays(between(0, static_cast<int>(to - from))); }

private:
    std::mt19937 g_;
};

const Date TablesFrom = Date::fromYmd(1990, 1, 1);
const Date TablesTo = Date::fromYmd(2012, 12, 31);

// ---- Invented rate tables ----

struct Tables {
    std::vector<ZobrestRow> zom;
    std::vector<TomRow> tom;
    std::vector<RobrestRow> r;
};

Tables inventTables(Draw& g) {
    Tables t;
    // ZOM: periods of 1 to 24 months from 1.1.1990 to 31.12.2012 (so a period may run across year
    // ends of both lengths), mostly 5-40 %, now and then a rate that reaches the principal quickly.
    for (Date from = TablesFrom; !(from > TablesTo);) {
        Date to = from.addMonths(g.between(1, 24)).addDays(-1);
        if (to > TablesTo) to = TablesTo;
        const double rate = g.chance(10) ? g.between(100, 400) : g.between(500, 4000) / 100.0;
        t.zom.push_back({from, to, rate, {}, {}, {}});
        from = to.addDays(1);
    }
    // TOM: a month each, monthly 0-2.5 %, annual 0-8 % (now and then missing).
    for (Date from = TablesFrom; !(from > TablesTo); from = from.addMonths(1)) {
        const Date to = from.addMonths(1).addDays(-1);
        std::optional<double> annual;
        if (!g.chance(5)) annual = g.between(0, 800) / 100.0;
        t.tom.push_back({from, to, g.between(0, 250) / 100.0, {}, annual, {}});
    }
    // R: a month each up to February 2001, 0-10 % a month.
    for (Date from = TablesFrom; from < Date::fromYmd(2001, 3, 1); from = from.addMonths(1))
        t.r.push_back({from, from.addMonths(1).addDays(-1), g.between(0, 1000) / 100.0, {}, {}, {}});
    return t;
}

// ---- Invented requests ----

struct Span {
    Date from;
    Date to;
};

// Mostly a few years from a start up to latestStart; a third of them across the changeover (where
// latest allows); a few of one day or of none. Never past latest.
Span inventSpan(Draw& g, Date earliest, Date latestStart, Date latest) {
    Date from;
    Date to;
    if (latest > EuroChangeoverDay && g.chance(33)) {
        from = g.dateBetween(std::max(earliest, Date::fromYmd(1999, 1, 1)), Date::fromYmd(2006, 12, 31));
        to = g.dateBetween(Date::fromYmd(2007, 1, 1), std::min(latest, Date::fromYmd(2010, 12, 31)));
    } else {
        from = g.dateBetween(earliest, latestStart);
        const int length = g.chance(5) ? g.between(0, 1) : g.between(1, 8 * 365);
        to = from.addDays(length);
    }
    if (to > latest) to = latest;
    if (from > to) from = to;
    return {from, to};
}

// At most five changes with at most two decimals: inside the span, on its ends, several on one
// day, now and then one outside it (which takes no part), decreases and increases, both at once.
std::vector<DebtChange> inventChanges(Draw& g, Span s, double amount, const std::string& valuta) {
    std::vector<DebtChange> out;
    const int n = g.between(0, 5);
    const long scale = std::max(1L, static_cast<long>(amount * 100 * 0.3));
    for (int i = 0; i < n; ++i) {
        Date day;
        const int where = g.between(1, 10);
        if (where == 1)
            day = s.from;
        else if (where == 2)
            day = s.to;
        else if (where == 3 && !out.empty())
            day = out.back().Datum;
        else if (where == 4)
            day = s.to.addDays(g.between(1, 60));
        else
            day = g.dateBetween(s.from, s.to);
        DebtChange c{day, 0.0, 0.0, valuta, std::nullopt};
        const int kind = g.between(1, 10);
        if (kind <= 5) {
            c.Znesek = g.centsBetween(1, scale);
        } else if (kind <= 8) {
            c.Dolg = g.centsBetween(1, scale);
        } else {
            c.Znesek = g.centsBetween(1, scale);
            c.Dolg = g.chance(50) ? c.Znesek : g.centsBetween(1, scale);
        }
        out.push_back(c);
    }
    return out;
}

double inventAmount(Draw& g, bool tolars) {
    return tolars ? g.centsBetween(100, 50000000000L) : g.centsBetween(1, 200000000L);
}

std::string describe(const std::vector<DebtChange>& changes) {
    std::ostringstream o;
    o.precision(15);
    for (const auto& c : changes) o << " [" << c.Datum.toString() << " -" << c.Znesek << " +" << c.Dolg << "]";
    return o.str();
}

// ---- The properties ----

bool isCents(double x) { return c(x) == x; }

// What is wrong with one result; empty when it foots.
std::vector<std::string> footingProblems(int kind, const EngineResult& r, double amount) {
    std::vector<std::string> p;
    auto fail = [&](const std::string& what, double got, double want) {
        std::ostringstream o;
        o.precision(17);
        o << what << ": " << got << ", expected " << want;
        p.push_back(o.str());
    };
    const CalculationSummary& s = r.summary;

    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const ObracunRow& row = r.rows[i];
        const std::string at = "row " + std::to_string(i) + " " + row.IND + " ";
        for (auto [name, v] : {std::pair{"O_GLAVNICA", row.O_GLAVNICA}, {"O_REVAL", row.O_REVAL},
                               {"O_OSNOVA", row.O_OSNOVA}, {"O_REAL", row.O_REAL}, {"O_Saldo", row.O_Saldo},
                               {"O_Placila", row.O_Placila}})
            if (!isCents(v)) fail(at + name + " not in cents", v, c(v));
    }
    for (auto [name, v] : {std::pair{"TotalBalance", s.TotalBalance}, {"TotalInterest", s.TotalInterest},
                           {"TotalRevalInterest", s.TotalRevalInterest}, {"TotalDebtChanges", s.TotalDebtChanges},
                           {"PaidInterest", s.PaidInterest}, {"Owed.principal", s.Owed.principal},
                           {"Owed.unpaidInterest", s.Owed.unpaidInterest}, {"Owed.paidInterest", s.Owed.paidInterest},
                           {"Owed.total", s.Owed.total}})
        if (!isCents(v)) fail(std::string(name) + " not in cents", v, c(v));

    const bool revaluation = kind == 2 || kind == 4;
    double balance = c(amount);
    double interest = 0.0;
    double reval = 0.0;
    double changes = 0.0;
    bool stopped = false;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        const ObracunRow& row = r.rows[i];
        const std::string at = "row " + std::to_string(i) + " " + row.IND + " " + row.O_OD.toString();
        if (row.IND == "EUR") {
            balance = row.O_Saldo;
            interest = row.O_REAL;
            reval = revaluation ? row.O_REVAL : 0.0;
            changes = row.O_Placila;
            continue;
        }
        double adds = 0.0;
        if (row.IND == "PLC") {
            adds = row.O_Placila;
            changes = c(changes + row.O_Placila);
        } else {
            adds = row.O_REAL + (revaluation ? row.O_REVAL : 0.0);
            interest = c(interest + row.O_REAL);
            if (revaluation) reval = c(reval + row.O_REVAL);
            if (row.IND == "STP") stopped = true;
        }
        if (c(balance + adds) != row.O_Saldo) fail(at + " O_Saldo", row.O_Saldo, c(balance + adds));
        balance = row.O_Saldo;
    }
    if (kind == 1 && stopped && s.TotalDebtChanges < 0.0) interest = c(interest + s.TotalDebtChanges);
    if (s.TotalInterest != interest) fail("TotalInterest", s.TotalInterest, interest);
    if (s.TotalRevalInterest != reval) fail("TotalRevalInterest", s.TotalRevalInterest, reval);
    if (s.TotalDebtChanges != changes) fail("TotalDebtChanges", s.TotalDebtChanges, changes);
    if (s.TotalBalance != balance) fail("TotalBalance (last O_Saldo)", s.TotalBalance, balance);
    if (c(s.Owed.principal + s.Owed.unpaidInterest) != s.Owed.total)
        fail("Owed.total", s.Owed.total, c(s.Owed.principal + s.Owed.unpaidInterest));
    if (s.Owed.total != s.TotalBalance) fail("Owed.total (TotalBalance)", s.Owed.total, s.TotalBalance);
    return p;
}

// Runs `count` requests of one kind and reports the first few that do not foot.
struct Tally {
    int run = 0;
    int refused = 0;
    int rows = 0;
    int changeovers = 0;
    int stops = 0;
    std::vector<std::string> failures;

    void check(int kind, const EngineResult& r, double amount, const std::string& request) {
        ++run;
        if (r.message) {
            ++refused;
            return;
        }
        rows += static_cast<int>(r.rows.size());
        for (const auto& row : r.rows) {
            if (row.IND == "EUR") ++changeovers;
            if (row.IND == "STP") ++stops;
        }
        const std::vector<std::string> p = footingProblems(kind, r, amount);
        if (p.empty()) return;
        std::string text = request;
        for (std::size_t i = 0; i < p.size() && i < 4; ++i) text += "\n    " + p[i];
        failures.push_back(text);
    }

    void report(const char* kind) const {
        std::string first;
        for (std::size_t i = 0; i < failures.size() && i < 5; ++i) first += "\n  " + failures[i];
        EXPECT_TRUE(failures.empty()) << kind << ": " << failures.size() << " of " << run << " results do not foot"
                                      << first;
        EXPECT_GT(run - refused, RequestsPerKind * 9 / 10) << kind;
        std::printf("%s: %d requests, %d refused, %d rows, %d changeover rows, %d stop rows\n", kind, run, refused,
                    rows, changeovers, stops);
    }
};

std::string describe(const char* kind, int method, Span s, double amount, const std::string& currency,
                     const std::string& more, const std::vector<DebtChange>& changes, int index) {
    std::ostringstream o;
    o.precision(15);
    o << kind << " #" << index << " " << (method == Linear ? "linear" : "conformal") << " " << s.from.toString()
      << "-" << s.to.toString() << " " << amount << " " << currency << more << describe(changes);
    return o.str();
}

TEST(CentsFooting, DefaultInterestFoots) {
    Draw g(Seed + 1);
    Tally t;
    for (int i = 0; i < RequestsPerKind; ++i) {
        const Tables tables = inventTables(g);
        DefaultRequest rq;
        const bool tolars = g.chance(40);
        rq.Currency = tolars ? "SIT" : "EUR";
        const Span s = inventSpan(g, TablesFrom, TablesTo, TablesTo);
        rq.DateFrom = s.from;
        rq.DateTo = s.to;
        rq.Method = g.chance(50) ? Linear : Conformal;
        rq.Amount = inventAmount(g, tolars);
        rq.PrenehajCB = g.chance(40);
        rq.WithDebtChanges = g.chance(70);
        const std::vector<DebtChange> changes = inventChanges(g, s, rq.Amount, rq.Currency);
        ASSERT_FALSE(CheckDefaultInput(rq.DateFrom, rq.DateTo, rq.Amount).has_value());
        const EngineResult r = CalculateDefaultInterest(rq, tables.zom, changes);
        t.check(1, r, rq.Amount, describe("kind 1", rq.Method, s, rq.Amount, rq.Currency,
                                          std::string(rq.PrenehajCB ? " stop" : "") + (rq.WithDebtChanges ? "" : " no-changes"),
                                          changes, i));
    }
    t.report("kind 1");
}

TEST(CentsFooting, DefaultInterestRevaluedFoots) {
    Draw g(Seed + 2);
    Tally t;
    for (int i = 0; i < RequestsPerKind; ++i) {
        const Tables tables = inventTables(g);
        DefaultRequest rq;
        const bool tolars = g.chance(40);
        rq.Currency = tolars ? "SIT" : "EUR";
        // Half of the requests start before the end of the revaluation window.
        const Span s = inventSpan(g, TablesFrom, g.chance(50) ? Date::fromYmd(1995, 8, 4) : TablesTo, TablesTo);
        rq.DateFrom = s.from;
        rq.DateTo = s.to;
        rq.Method = g.chance(50) ? Linear : Conformal;
        rq.Amount = inventAmount(g, tolars);
        rq.PrenehajCB = g.chance(40);
        rq.ZOM_TOM_Cb = g.chance(30);
        rq.ZOM_TOM_Cb1 = rq.ZOM_TOM_Cb && g.chance(50);
        rq.WithDebtChanges = g.chance(70);
        const std::vector<DebtChange> changes = inventChanges(g, s, rq.Amount, rq.Currency);
        ASSERT_FALSE(CheckDefaultInput(rq.DateFrom, rq.DateTo, rq.Amount).has_value());
        const EngineResult r = CalculateDefaultInterestRevalued(rq, tables.zom, tables.tom, tables.r, changes);
        t.check(2, r, rq.Amount,
                describe("kind 2", rq.Method, s, rq.Amount, rq.Currency,
                         std::string(rq.PrenehajCB ? " stop" : "") + (rq.ZOM_TOM_Cb ? " zom-tom" : "") +
                             (rq.ZOM_TOM_Cb1 ? " to-2003" : "") + (rq.WithDebtChanges ? "" : " no-changes"),
                         changes, i));
    }
    t.report("kind 2");
}

TEST(CentsFooting, ContractualInterestFoots) {
    Draw g(Seed + 3);
    Tally t;
    const DayCount daysInYear[] = {DayCount(), DayCount(), *DayCount::of(360), *DayCount::of(365), *DayCount::of(366)};
    for (int i = 0; i < RequestsPerKind; ++i) {
        ContractualRequest rq;
        const bool tolars = g.chance(40);
        rq.Currency = tolars ? "SIT" : (g.chance(80) ? "EUR" : "CHF");
        const Span s = inventSpan(g, TablesFrom, TablesTo, TablesTo);
        rq.DateFrom = s.from;
        rq.DateTo = s.to;
        rq.Method = g.chance(50) ? Linear : Conformal;
        rq.Amount = inventAmount(g, tolars);
        rq.Rate = g.between(1, 3000) / 100.0;
        rq.DaysInYear = daysInYear[g.between(0, 4)];
        rq.WithDebtChanges = g.chance(70);
        const std::vector<DebtChange> changes = inventChanges(g, s, rq.Amount, rq.Currency);
        ASSERT_FALSE(CheckContractualInput(rq.DateFrom, rq.DateTo, rq.Amount, rq.Rate, false).has_value());
        const EngineResult r = CalculateContractualInterest(rq, changes);
        std::ostringstream more;
        more << " rate " << rq.Rate << " days " << rq.DaysInYear.text() << (rq.WithDebtChanges ? "" : " no-changes");
        t.check(3, r, rq.Amount, describe("kind 3", rq.Method, s, rq.Amount, rq.Currency, more.str(), changes, i));
    }
    t.report("kind 3");
}

TEST(CentsFooting, ContractualInterestRevaluedFoots) {
    Draw g(Seed + 4);
    Tally t;
    const DayCount daysInYear[] = {DayCount(), DayCount(), *DayCount::of(360), *DayCount::of(365), *DayCount::of(366)};
    for (int i = 0; i < RequestsPerKind; ++i) {
        const Tables tables = inventTables(g);
        ContractualRevaluedRequest rq;
        rq.RevalKind = g.between(0, 2);
        // R alone (kinds 0 and 1) covers requests up to 1.3.2001 only.
        const Date latest = rq.RevalKind == 2 ? TablesTo : Date::fromYmd(2001, 3, 1);
        const Span s = inventSpan(g, TablesFrom, latest, latest);
        rq.DateFrom = s.from;
        rq.DateTo = s.to;
        rq.Method = g.chance(50) ? Linear : Conformal;
        rq.Amount = inventAmount(g, !(s.from > LastSitDay));
        rq.Rate = g.between(0, 3000) / 100.0;
        rq.DaysInYear = daysInYear[g.between(0, 4)];
        rq.ShareR = g.chance(60) ? 100 : g.between(0, 100);
        rq.WithDebtChanges = g.chance(70);
        const std::vector<DebtChange> changes = inventChanges(g, s, rq.Amount, "SIT");
        ASSERT_FALSE(CheckContractualInput(rq.DateFrom, rq.DateTo, rq.Amount, rq.Rate, true).has_value());
        ASSERT_FALSE(RevaluationRMessage(rq.RevalKind, rq.DateTo).has_value());
        const EngineResult r = CalculateContractualInterestRevalued(rq, tables.tom, tables.r, changes);
        std::ostringstream more;
        more << " R-kind " << rq.RevalKind << " rate " << rq.Rate << " days " << rq.DaysInYear.text() << " share "
             << rq.ShareR << (rq.WithDebtChanges ? "" : " no-changes");
        t.check(4, r, rq.Amount, describe("kind 4", rq.Method, s, rq.Amount, "SIT", more.str(), changes, i));
    }
    t.report("kind 4");
}

}  // namespace
}  // namespace orv::engines::test
