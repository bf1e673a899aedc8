// The fixed file lists of the installation.
#pragma once

#include "store/FileCopy.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orv::app {

// The files a rate refresh downloads and copies into SharedDir, in this order.
// Our tables are one .dat file each, so the lists name no index or blob files.
std::vector<std::string> RateFiles();
// The shared tables that an older installation kept in the working directory.
std::vector<std::string> SharedTableFiles();

// Copying or moving such a list is store::CopyFileList.
using store::CopyFileList;

}  // namespace orv::app
