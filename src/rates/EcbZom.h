// ZOM from the official source: the statutory default rate of a half-year is the rate of the
// European Central Bank's main refinancing operations on the last operation before the
// half-year's first day, plus 8 percentage points. The bank publishes that rate as a series
// in its data API (SDMX CSV, one observation per change of the rate); from it the half-years
// that ZOBREST lacks are derived and offered for the user to accept. Rows already in the table
// are never changed, even where the derivation gives another value: they are reported.
#pragma once

#include "core/Date.h"
#include "rates/HttpDownload.h"
#include "store/Database.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv::rates {

// Fixed-rate tenders since 15.10.2008; before that the law took the marginal rate of variable
// tenders, which this series does not carry. The first half-year it decides is 2009's first.
inline constexpr int EcbFirstDerivedYear = 2009;
inline constexpr double ZomMarkup = 8.0;

struct EcbObservation {
    Date day;     // the rate applies from this day's operation on
    double rate;  // percent per year
};

// A response that is not the series in the documented SDMX CSV format: the header (KEY, FREQ,
// …, TIME_PERIOD, OBS_VALUE, …), every line a day of one series with a rate.
struct EcbFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Observations in day order. Throws EcbFormatError naming the line and what is wrong.
std::vector<EcbObservation> parseEcbCsv(std::string_view text);

struct DerivedZom {
    Date from, to;   // the half-year
    double zom;      // ecbRate + 8
    double ecbRate;
    Date ecbDay;     // the change in force on the last operation before `from`
};

struct ExistingZom {
    Date from, to;
    double rate;
};

struct ZomDerivation {
    std::vector<DerivedZom> missing;  // half-years no row covers, in date order
    // Rows that cover exactly a half-year the series decides but hold another rate: left as
    // they are, the user is told.
    std::vector<std::pair<ExistingZom, DerivedZom>> differing;
};

// Half-years from 2009 up to the one holding `today` (a later one is not decided until its
// eve). A half-year any existing row touches is not missing. One before the first
// observation of the series is not derived.
ZomDerivation deriveZom(const std::vector<EcbObservation>& series, const std::vector<ExistingZom>& existing, Date today);

// "01.01.2027 – 30.06.2027: 10,15 % (izpeljano: ECB 2,15 % od 11.06.2025 + 8 odstotnih točk)"
std::string derivedZomText(const DerivedZom& d);
// "Obstoječa vrstica 01.01.2025 – 30.06.2025: 11,15 %, izpeljana bi bila 11,00 %; ostane nespremenjena."
std::string differingZomText(const ExistingZom& have, const DerivedZom& derived);
// The question before anything is written: the rows, each marked derived, then the notes
// (rows of the table that differ from their derivation), then the question itself.
std::string acceptDerivedQuestion(const std::vector<DerivedZom>& rows, const std::vector<std::string>& notes = {});

// The rows of ZOBREST with both days.
std::vector<ExistingZom> readExistingZom(store::Database& shared);

// Adds the rows to ZOBREST in one transaction. Throws std::runtime_error (and writes nothing)
// when a row meanwhile overlaps one written elsewhere.
void insertDerivedZom(store::Database& shared, const std::vector<DerivedZom>& rows);

// Fetches the series at settings.ecbUrl over HTTPS into `directory` (the download directory, made by
// the caller), reads it and deletes the file. On failure the outcome carries the message for
// the user, "Napaka pri osveževanju obrestnih mer: " first.
struct EcbFetch {
    std::vector<EcbObservation> series;
    std::optional<std::string> failure;
};
EcbFetch fetchEcbSeries(const DownloadSettings& settings, const std::filesystem::path& directory, const ProxySettings& proxy,
                        DownloadObserver* observer = nullptr);

}  // namespace orv::rates
