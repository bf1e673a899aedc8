// What the pages read of the calculation on screen, without SQL of their own: the working
// header Izracun (one record in the working database) and whether OBRACUN holds a result.
#pragma once

#include "engines/Types.h"
#include "store/Database.h"

#include <optional>
#include <string>
#include <vector>

namespace orv::calc {

struct HeaderNames {
    std::string naziv;          // the partner's name as the header holds it
    std::string nazivIzracuna;  // the title of the calculation
};

// Empty texts when there is no header record.
HeaderNames readHeaderNames(store::Database& work);
// SifStranke of the header; nullopt when there is no record or no partner.
std::optional<int> headerPartner(store::Database& work);
// Whether the result table holds any row.
bool hasResultRows(store::Database& work);
// The rows of the result table in the grid's order: by O_OD, the rows of one day in the order
// they were written.
std::vector<engines::ObracunRow> readObracunRows(store::Database& work);

}  // namespace orv::calc
