// The user manual: HTML in Slovenian in the program's Help folder (index.html and one page
// per subject). "Pomoč" opens it in the system's browser; F1 opens it at the section of the
// page in front (each page and tab has an anchor of its own).
#pragma once

#include <filesystem>
#include <string>

namespace orv::online {

inline constexpr const char* ManualFolder = "Help";
inline constexpr const char* ManualIndex = "index.html";

// helpDir/index.html (helpDir: Help/ beside the program, or the installed share folder's Help/)
std::filesystem::path manualFile(const std::filesystem::path& helpDir);

// The page and anchor of the manual for a page of the window, by the page's object name
// ("TabZamudne", "TabShranjeno", ...); the index for a name it does not know.
std::string manualSectionFor(const std::string& pageObjectName);

// "file:///…/Help/<page>#<anchor>" for opening in the browser.
std::string manualUrl(const std::filesystem::path& helpDir, const std::string& section);

// path + " ne obstaja !!"
std::string manualMissingText(const std::filesystem::path& helpDir);

}  // namespace orv::online
