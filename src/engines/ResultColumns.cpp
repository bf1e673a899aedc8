#include "engines/ResultColumns.h"

#include <algorithm>
#include <cctype>

namespace orv::engines {

std::vector<ResultColumn> builtResultColumns(bool defaultGrid) {
    using F = ColumnFormat;
    return {{"IND", "", false, F::Text},
            {"O_OD", "Od", true, F::Date},
            {"O_DO", "Do", true, F::Date},
            {"O_DNI", "Št.dni", true, F::Days},
            {"O_GLAVNICA", "Glavnica", true, F::Amount},
            {"O_Placila", "Spremembe", false, F::Amount},
            {"O_VR", defaultGrid ? "R" : "R/TOM", false, F::Rate},
            {"O_REVAL", "Reval.obresti", false, F::Amount},
            {"O_OSNOVA", "Osnova", false, F::Amount},
            {"O_MR", "ZOM", defaultGrid, F::Rate},
            {"O_REAL", "Realne obresti", true, F::Amount},
            {"O_Saldo", "Saldo", true, F::Amount},
            {"Opomba", "", false, F::Text}};
}

namespace {

// Field names are matched in any letter case, as the database matches them.
bool sameField(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

void applyColumnSettings(std::vector<ResultColumn>& columns, bool defaultGrid, const GridColumnSettings& settings) {
    if (settings.grid != (defaultGrid ? DefaultResultGrid : ContractualResultGrid)) return;
    for (const auto& change : settings.changes)
        for (auto& c : columns)
            if (sameField(c.field, change.field)) {
                if (change.visible) c.visible = *change.visible;
                if (change.caption) c.caption = *change.caption;
            }
}

std::vector<ResultColumn> resultColumnsFor(const GridColumnSettings& settings) {
    const bool defaultGrid = settings.grid != ContractualResultGrid;
    std::vector<ResultColumn> columns = builtResultColumns(defaultGrid);
    applyColumnSettings(columns, defaultGrid, settings);
    return columns;
}

}  // namespace orv::engines
