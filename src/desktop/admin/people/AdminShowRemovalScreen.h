#pragma once

#include "architecture/presentation/AlertState.h"
#include "client/presentation/admin/operations/AdminRemoveShowViewModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace Vantrel::Desktop {

/// The remove-show sheet's adapter over the console's removal model (shared: the console's store
/// keeps it, so the sheet shows it as it was left when it opens again). `input` is the typed
/// identifier: a write hands the text to the model, and the field shows what the model holds.
/// The removal is confirmed through the adapter's own alert ("Remove this show?", the verified
/// title as its message), whose "Remove show" sends `confirmRemoval`.
class AdminShowRemovalScreen : public VANTREL_SCREEN_ADAPTER(AdminRemoveShowViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The system page makes the remove-show sheet's adapter.")
    Q_PROPERTY(QString input READ input WRITE setInput NOTIFY inputChanged FINAL)
    VANTREL_PROJECTED_FIELD(QVariant, verifiedTitle, verifiedTitle, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, resultMessage, resultMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_FIELD(bool, isLookingUp, isLookingUp)
    VANTREL_FIELD(bool, isRemoving, isRemoving)
    /// The input names a show and nothing runs.
    Q_PROPERTY(bool canReview READ canReview NOTIFY formChanged FINAL)
    /// The verified show is the one the input names and nothing runs.
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY formChanged FINAL)
    VANTREL_ACTION(lookup, AdminRemoveShowAction::lookup())

public:
    AdminShowRemovalScreen(std::shared_ptr<AdminRemoveShowViewModel> model, ModelOwnership ownership,
                           QObject* parent = nullptr);
    ~AdminShowRemovalScreen() override;

    const QString& input() const { return inputLink_.value(); }
    /// Hands the text to the model (nothing once retired).
    void setInput(const QString& text);
    bool canReview() const noexcept { return canReview_; }
    bool canRemove() const noexcept { return canRemove_; }

    /// Asks "Remove this show?" naming the verified title; nothing unless the show can be removed.
    Q_INVOKABLE void askToRemove();

    Q_SIGNAL void inputChanged();
    Q_SIGNAL void formChanged();

private:
    using Confirmation = std::optional<Architecture::AlertState<AdminRemoveShowAction>>;

    void updateForm();

    ::Vantrel::Desktop::FieldLink<QString> inputLink_{this, &AdminRemoveShowViewModel::input,
                                                      [this] { Q_EMIT inputChanged(); }};
    bool canReview_ = false;
    bool canRemove_ = false;
    Architecture::Observable<Confirmation> confirmation_;
    Architecture::Subscription confirmationBinding_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
