// What every page of the main window works with: the clock ("today"), the settings store,
// the message service, the process-wide state, the databases, and the hooks through which
// later parts of the program plug their commands into the shell.
#pragma once

#include "app/AppState.h"
#include "app/Databases.h"
#include "app/DebugTableModel.h"
#include "ui/MessageService.h"
#include "app/SettingsStore.h"
#include "app/Startup.h"
#include "core/Clock.h"

#include <functional>

namespace orv::app {

struct AppContext {
    AppContext(const Clock& c, const SettingsStore& s, ui::MessageService& m, AppEnvironment e)
        : clock(c), settings(s), messages(m), env(std::move(e)) {}
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    const Clock& clock;
    const SettingsStore& settings;
    ui::MessageService& messages;
    AppEnvironment env;
    AppState state;
    AppDatabases db;
    StartupReport report;

    // The "Izračunaj" buttons of both interest tabs.
    std::function<void()> calculate;
    // The online rate refresh: the button "Osveži obrestne mere prek interneta (HTTPS)" and the
    // first showing when the rates are stale and Config.AutoRefresh is on. Empty until the
    // refresh exists; the first showing then asks for a manual refresh as if AutoRefresh were off.
    std::function<void()> rateRefresh;
    // The rows of the debug window (debug mode only).
    DebugFeed debugFeed;
    // The links of the header bar.
    std::function<void()> showNews, showHelp;
    // "Natisni" of the interest tabs and of the page "Izpisi": the printed specification of the
    // last calculation. The page "Izpisi" tells through `reportTextsChanged` that the header's
    // printed texts were posted, so other views of the header can read them again.
    std::function<void()> printInterest;
    std::function<void()> reportTextsChanged;
};

}  // namespace orv::app
