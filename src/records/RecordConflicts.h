// Record conflicts between workstations on any data set the user edits (TPartnerEditError): the
// retry question for a record another workstation holds, the refresh for one it changed.
#pragma once

#include "store/DataSet.h"
#include "ui/MessageService.h"

namespace orv::records {

inline constexpr const char* LockedRetryText = "Podatke spreminja drugi uporabnik.Ali želite ponovno poskusiti?";
inline constexpr const char* ChangedRefreshText = "Podatki so bili spremenjeni ali izbrisani.Potrebno jih je osvežiti ";

// 10258 asks "Podatke spreminja drugi uporabnik.Ali želite ponovno poskusiti?" (warning, Yes →
// retry, No → abandon); 8708 warns "Podatki so bili spremenjeni ali izbrisani.Potrebno jih je
// osvežiti ", cancels the pending edit and re-reads the data set; any other error is shown with
// its own message. Everything but a retry abandons.
void TPartnerEditError(store::DataSet& ds, const store::StoreError& error, store::ErrorAction& action, ui::MessageService& messages);

// Attaches TPartnerEditError as the edit and delete error handler of a data set.
void attachPartnerEditError(store::DataSet& ds, ui::MessageService& messages);

}  // namespace orv::records
