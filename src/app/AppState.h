// The process-wide values that start-up sets and the pages read. One instance lives in the
// application context; nothing here is a global.
#pragma once

#include "core/Date.h"
#include "platform/Locations.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orv::app {

struct AppState {
    // Directories, each with a trailing separator in its text form (see dirText).
    std::filesystem::path programDir;  // directory of the program file
    platform::Locations places;        // data, manual, settings and what the program writes
    std::filesystem::path workDir;     // Database/Delovna under the current directory, absolute
    std::filesystem::path sharedDir;   // shared base + Skupna, absolute; on a server, this workstation's
                                       // folder for the news and version files that come with the rates
    std::string sharedServer;          // the server's address ([Baza] Skupna); empty: the tables are in sharedDir

    bool debugMode = false;
    bool startFailed = false;
    std::optional<Date> ratesValidUntil;  // TOM_DO of the last TOM row
    QString downloadBaseUrl;              // https://<host>/Downloads/UpdateObresti/Data/
    int activeCalcTab = 0;                // 0 default interest, 1 contractual interest, 2 amortisation plans
    bool zamChanged = false;
    bool pogChanged = false;
    bool resultsCleared = true;
    int savedClientHeight = 0;

    std::vector<std::string> rateFiles;         // the files a rate refresh copies into SharedDir
    std::vector<std::string> sharedTableFiles;  // the shared tables an older installation kept in WorkDir

    // Text shown in an empty grouping box of a grid.
    QString gridGroupingText;
};

// A directory as text with exactly one trailing separator ("/srv/obresti/Skupna/").
std::string dirText(const std::filesystem::path& dir);
QString dirQText(const std::filesystem::path& dir);

}  // namespace orv::app
