#include "engines/ColumnSettings.h"

namespace orv::engines {
namespace {

ColumnChange hide(const char* f) { return {f, false, std::nullopt}; }
ColumnChange show(const char* f) { return {f, true, std::nullopt}; }
ColumnChange caption(const char* f, const char* c) { return {f, std::nullopt, std::string(c)}; }
ColumnChange showWithCaption(const char* f, const char* c) { return {f, true, std::string(c)}; }

}  // namespace

GridColumnSettings DefaultInterestColumns(bool withDebtChanges) {
    GridColumnSettings g{"ZamObracunTableView",
                         {hide("O_VR"), hide("O_REVAL"), hide("O_OSNOVA"), hide("O_Placila"), caption("O_MR", "ZOM"),
                          caption("O_REAL", "Zamudne obresti")}};
    if (withDebtChanges) g.changes.push_back(show("O_Placila"));
    return g;
}

GridColumnSettings DefaultInterestRevaluedColumns(bool withDebtChanges) {
    GridColumnSettings g{"ZamObracunTableView",
                         {hide("O_Placila"), show("O_OSNOVA"), show("O_VR"), showWithCaption("O_REVAL", "Reval. obresti"),
                          caption("O_MR", "ZOM"), caption("O_REAL", "Zamudne obresti")}};
    if (withDebtChanges) g.changes.push_back(show("O_Placila"));
    return g;
}

GridColumnSettings ContractualInterestColumns(bool withDebtChanges) {
    GridColumnSettings g{"PogObracunTableView",
                         {hide("O_VR"), hide("O_REVAL"), hide("O_OSNOVA"), hide("O_Placila"),
                          caption("O_REAL", "Realne obresti")}};
    if (withDebtChanges) g.changes.push_back(show("O_Placila"));
    return g;
}

GridColumnSettings ContractualInterestRevaluedColumns(bool withDebtChanges) {
    return {"PogObracunTableView",
            {show("O_VR"), show("O_REVAL"), show("O_OSNOVA"), withDebtChanges ? show("O_Placila") : hide("O_Placila"),
             showWithCaption("O_REAL", "Realne obresti")}};
}

}  // namespace orv::engines
