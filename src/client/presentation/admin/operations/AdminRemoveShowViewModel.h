#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/app/CatalogDependencyKeys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

/// What the show-removal form asks of its model.
struct AdminRemoveShowAction {
    struct Lookup {
        bool operator==(const Lookup&) const = default;
    };
    struct ConfirmRemoval {
        bool operator==(const ConfirmRemoval&) const = default;
    };
    std::variant<Lookup, ConfirmRemoval> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 2> caseNames{"lookup", "confirmRemoval"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminRemoveShowAction lookup() { return {Lookup{}}; }
    static AdminRemoveShowAction confirmRemoval() { return {ConfirmRemoval{}}; }

    bool operator==(const AdminRemoveShowAction&) const = default;
};

/// The show-removal form: the administrator types a show's movie-database id, the model looks
/// it up through the shows use case to verify it names a show and learn its title, and only a
/// verified id that still matches the typed input can be removed from the catalog (the media
/// files stay on the server). Changing the input clears the verification and the last result.
/// A lookup whose input changed meanwhile is dropped; while a lookup or a removal runs both
/// actions are dropped, so one confirmation sends one deletion.
///
/// The use cases are those in force when the model is made. Main thread only; hold it through
/// `std::shared_ptr`. Retired by shutting its runtime down.
class AdminRemoveShowViewModel final
    : public Architecture::ViewModel<AdminRemoveShowViewModel, AdminRemoveShowAction> {
public:
    static constexpr std::string_view typeName = "AdminRemoveShowViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdown;

    explicit AdminRemoveShowViewModel(std::optional<std::string> locale);

    /// The id as typed; the page writes it.
    Architecture::Observable<std::string> input{""};
    /// The id the last lookup verified, and its show's title as returned.
    Architecture::Observable<std::optional<std::int64_t>> verifiedID;
    Architecture::Observable<std::optional<std::string>> verifiedTitle;
    Architecture::Observable<bool> isLookingUp{false};
    Architecture::Observable<bool> isRemoving{false};
    /// The text of the last failed lookup or removal.
    Architecture::Observable<std::optional<std::string>> errorMessage;
    /// "<title> was removed from the catalog. Media files were not deleted."
    Architecture::Observable<std::optional<std::string>> resultMessage;

    /// The input yields an id and nothing runs.
    bool canReview() const;
    /// The verified id is the one the input yields, its title is known and nothing runs.
    bool canRemove() const;

    /// The id a text names: trimmed, an optional sign and ASCII digits only, within the signed
    /// 64-bit range and above zero; none otherwise.
    static std::optional<std::int64_t> identifier(std::string_view text);

    Architecture::Task<SideEffect> handleAction(AdminRemoveShowAction action) override;

private:
    Architecture::Task<void> lookUp();
    Architecture::Task<void> remove();

    Architecture::DependencySnapshot<ShowsUseCaseKey> showsUseCase_;
    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    std::optional<std::string> locale_;
    Architecture::Subscription inputEdits_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminRemoveShowViewModel, Vantrel::AdminRemoveShowAction>;
