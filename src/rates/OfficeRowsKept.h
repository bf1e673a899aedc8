// A refresh from the office's server replaces the three rate tables as files. Rows the shared
// tables have for periods the server's tables do not touch at all (accepted from the publishers
// or derived from the ECB, or typed in by the office) would go with them, from every
// workstation at once; they are written into the downloaded tables first, so a refresh adds and
// corrects what the server has and never takes away rates it has no word on. A period the
// server's table touches is the server's.
#pragma once

#include "store/Database.h"

#include <string>
#include <vector>

namespace orv::rates {

// Copies those rows (every stored field) from shared into downloaded, in one transaction;
// returns "TOM 01.02.2012 – 29.02.2012" for each. A table missing on either side is left alone.
std::vector<std::string> keepOfficeRows(store::Database& shared, store::Database& downloaded);

}  // namespace orv::rates
