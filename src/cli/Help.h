// The help of obresti-cli: one entry per command in one table (Help.cpp), printed by
// "obresti-cli --help" (the list) and "obresti-cli UKAZ --help" (the command's own page:
// usage, every option, an example). A new command adds its entry there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::cli {

struct CommandHelp {
    const char* name;      // as typed: "calc", "partners"
    const char* usage;     // the synopsis lines after "obresti-cli "
    const char* summary;   // one line for the program's list
    const char* details;   // the options, exit statuses and an example
};

const std::vector<CommandHelp>& commandHelp();
std::optional<CommandHelp> findCommandHelp(std::string_view name);

// The program's page: how to call it and the list of commands.
std::string programHelp();
// One command's page.
std::string commandHelpText(const CommandHelp& help);

// True when the arguments ask for help (--help or -h anywhere).
bool asksForHelp(const std::vector<std::string>& args);

}  // namespace orv::cli
