#include "rates/EuroTable.h"

#include "core/Constants.h"
#include "store/DataSet.h"

namespace orv::rates {

void CreateMemoryTable(store::Database& memory, std::string_view table) {
    if (!memory.tableExists(table)) memory.createTable(table);
}

void BuildEuroTable(store::Database& memory) {
    CreateMemoryTable(memory, "WEuroTable");
    memory.transaction([&] {
        memory.emptyTable("WEuroTable");
        memory.insert("WEuroTable", {{"ODDAT", LastSitDay.addDays(1)}, {"DODAT", LastSitDay.addDays(1)}, {"Opomba", EuroChangeoverNote}});
    });
}

}  // namespace orv::rates
