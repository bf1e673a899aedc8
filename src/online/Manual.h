// The user manual: HTML in Slovenian under Help/ beside the program (index.html and one page
// per subject). "Pomoč" opens it in the system's browser; F1 opens it at the section of the
// page in front (each page and tab has an anchor of its own).
#pragma once

#include <filesystem>
#include <string>

namespace orv::online {

inline constexpr const char* ManualFolder = "Help";
inline constexpr const char* ManualIndex = "index.html";

// ProgramDir/Help/index.html
std::filesystem::path manualFile(const std::filesystem::path& programDir);

// The page and anchor of the manual for a page of the window, by the page's object name
// ("TabZamudne", "TabShranjeno", ...); the index for a name it does not know.
std::string manualSectionFor(const std::string& pageObjectName);

// "file:///…/Help/<page>#<anchor>" for opening in the browser.
std::string manualUrl(const std::filesystem::path& programDir, const std::string& section);

// path + " ne obstaja !!"
std::string manualMissingText(const std::filesystem::path& programDir);

}  // namespace orv::online
