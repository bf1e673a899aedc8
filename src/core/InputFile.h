// Files a user names as input (debt changes, rate tables, installation data). Their readers
// hold a whole file in memory, so a file beyond a sensible size is refused before it is read:
// the largest genuine one, a rate table of decades, is a few kilobytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace orv {

inline constexpr std::uintmax_t MaxInputFileBytes = 50ull * 1024 * 1024;

// The message names the file and says what is wrong with it, in Slovenian.
struct InputFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole file. Throws InputFileError when it cannot be opened or holds more than
// MaxInputFileBytes. A regular file is measured before it is read; a pipe or a device (a file
// handed over as /dev/stdin) is read only up to the limit.
std::string readInputFile(const std::filesystem::path& file);

// For a file that another reader opens: throws InputFileError when it is a regular file larger
// than MaxInputFileBytes, or a device or pipe that could never end. A missing file is left to
// that reader, which names it in its own words.
void checkInputFileSize(const std::filesystem::path& file);

}  // namespace orv
