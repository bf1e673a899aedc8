#include "records/RecordConflicts.h"

#include "store/StoreError.h"

namespace orv::records {

void TPartnerEditError(store::DataSet& ds, const store::StoreError& error, store::ErrorAction& action, ui::MessageService& messages) {
    action = store::ErrorAction::Abort;
    if (error.code() == store::ErrorCode::RecordLocked) {
        if (messages.askWarningYesNo(ui::utf8Text(LockedRetryText))) action = store::ErrorAction::Retry;
        return;
    }
    if (error.code() == store::ErrorCode::RecordChanged) {
        messages.showWarning(ui::utf8Text(ChangedRefreshText));
        ds.cancel();
        ds.refresh();
        return;
    }
    messages.showError(ui::utf8Text(error.what()));
}

void attachPartnerEditError(store::DataSet& ds, ui::MessageService& messages) {
    auto handler = [&messages](store::DataSet& d, const store::StoreError& e, store::ErrorAction& a) { TPartnerEditError(d, e, a, messages); };
    ds.onEditError = handler;
    ds.onDeleteError = handler;
}

}  // namespace orv::records
