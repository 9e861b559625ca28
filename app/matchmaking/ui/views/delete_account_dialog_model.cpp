/*
 * Backs the account-deletion confirmation. Its texts come from the account sheet's wording for the
 * current language, and answer closes the dialog with yes or no. It keeps no state of its own and
 * reads everything through views(), so before bind texts is an empty map and answer does nothing.
 */
#include "app/matchmaking/ui/views/delete_account_dialog_model.h"

#include "app/ads/consent_manager.h"
#include "app/matchmaking/ui/header_actions_rules.h"
#include "app/matchmaking/ui/identity_views.h"
#include "app/matchmaking/ui/legal_links.h"
#include "app/matchmaking/ui/mine_row_rules.h"
#include "veltrakin/engine/async/scheduler.h"

namespace veltrakin::matchmaking {

DeleteAccountDialogModel::DeleteAccountDialogModel(QObject* parent)
    : LayerViewModel(ViewHolder::dialog, parent) {}
DeleteAccountDialogModel::~DeleteAccountDialogModel() = default;

void DeleteAccountDialogModel::bind(IdentityViews&) {
    // Following the language re-emits changed, so texts is reworded when the language switches.
    followLanguage(&DeleteAccountDialogModel::changed);
    emit changed();
}

QVariantMap DeleteAccountDialogModel::texts() const {
    if (!views()) {
        return {};
    }
    const AccountSheetTexts t = accountSheetTexts(views()->context().language());
    return {{"title", qtext(t.deleteTitle)},
            {"text", qtext(t.deleteText)},
            {"cancel", qtext(t.deleteCancel)},
            {"confirm", qtext(t.deleteConfirm)}};
}

void DeleteAccountDialogModel::answer(bool yes) {
    if (views()) {
        entryContext().closeOwnDialog(yes ? DialogAnswer::yes : DialogAnswer::no);
    }
}

}  // namespace veltrakin::matchmaking
