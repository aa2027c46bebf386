/*
 * Keeps the remove-show sheet in step with the removal model. Typed text goes to the model through
 * setInput, and changes to the watched fields come back through updateForm, which recomputes two
 * flags for QML. Removing takes two steps: askToRemove places an alert in confirmation_, and the
 * model is sent the removal when its destructive button is chosen.
 */
#include "desktop/admin/people/AdminShowRemovalScreen.h"

#include "desktop/admin/people/AdminSystemConfirmation.h"

#include <QtCore/QPointer>

#include <utility>

namespace Vantrel::Desktop {

AdminShowRemovalScreen::AdminShowRemovalScreen(std::shared_ptr<AdminRemoveShowViewModel> model,
                                               ModelOwnership ownership, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent)
{
    // The removal confirmation is the sheet's own: the bridge's alert over this adapter's field.
    confirmationBinding_ = bindAdapterConfirmation(this, confirmation_);

    AdminRemoveShowViewModel* shown = this->model();
    if (!shown) {
        return;
    }
    auto changed = [this](const auto&) { updateForm(); };
    watches_.add(shown->input.observe(changed));
    watches_.add(shown->verifiedID.observe(changed));
    watches_.add(shown->verifiedTitle.observe(changed));
    watches_.add(shown->isLookingUp.observe(changed));
    watches_.add(shown->isRemoving.observe(changed));
    // The shared model may already hold a verified show from an earlier opening, so the flags are
    // computed here instead of staying false until the next change.
    updateForm();
}

AdminShowRemovalScreen::~AdminShowRemovalScreen() = default;

void AdminShowRemovalScreen::setInput(const QString& text)
{
    if (AdminRemoveShowViewModel* shown = model(); shown && !isRetired()) {
        shown->input.set(text.toStdString());
    }
}

void AdminShowRemovalScreen::askToRemove()
{
    // Asks the model itself, not the cached canRemove_, so the alert rests on the state at this
    // moment.
    const AdminRemoveShowViewModel* shown = model();
    if (!shown || isRetired() || !shown->canRemove()) {
        return;
    }
    // The title is the server's, shown as it came: an empty key is never translated.
    using Button = Architecture::AlertButtonState<AdminRemoveShowAction>;
    confirmation_.set(Architecture::AlertState<AdminRemoveShowAction>(
        "mac.admin.removeShow.confirm", "Remove this show?",
        Architecture::LocalizedStringResource(std::string(), shown->verifiedTitle->value_or(std::string())),
        {Button("mac.admin.removeShow.confirm.remove", "Remove show", Architecture::AlertButtonRole::destructive,
                AdminRemoveShowAction::confirmRemoval()),
         Button("mac.admin.removeShow.confirm.cancel", "Cancel", Architecture::AlertButtonRole::cancel)}));
}

void AdminShowRemovalScreen::updateForm()
{
    const AdminRemoveShowViewModel* shown = model();
    const bool review = shown && shown->canReview();
    const bool remove = shown && shown->canRemove();
    // One signal serves both flags and is sent when either differs: typing further letters while
    // both keep their values emits nothing.
    if (review != canReview_ || remove != canRemove_) {
        canReview_ = review;
        canRemove_ = remove;
        Q_EMIT formChanged();
    }
}

} // namespace Vantrel::Desktop
