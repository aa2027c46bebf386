/*
 * Removes a show from the catalog in two steps: a lookup verifies the typed id and stores it with
 * the show's title, and a confirmed removal deletes that stored id. Each step raises its running
 * flag before it first suspends, so an action handled meanwhile fails the canReview() or
 * canRemove() check. Exceptions from the use cases are caught and become a message, so the flag is
 * lowered on that path too.
 */
#include "client/presentation/admin/operations/AdminRemoveShowViewModel.h"

#include "architecture/core/AppError.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <charconv>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::Task;

AdminRemoveShowViewModel::AdminRemoveShowViewModel(std::optional<std::string> locale) : locale_(std::move(locale))
{
    // Any different text returns the form to review: the verification belongs to the old text.
    inputEdits_ = input.observe([this](const std::string&) {
        // An error text is not cleared by an edit; it stays until the next lookup or removal
        // starts.
        verifiedID.set(std::nullopt);
        verifiedTitle.set(std::nullopt);
        resultMessage.set(std::nullopt);
    });
}

std::optional<std::int64_t> AdminRemoveShowViewModel::identifier(std::string_view text)
{
    std::string_view trimmed = TextPatterns::trimmingWhitespace(text);
    // std::from_chars accepts a minus sign but no plus, so one leading plus is taken off by hand:
    // "+42" is parsed as "42".
    if (!trimmed.empty() && trimmed.front() == '+') {
        trimmed.remove_prefix(1);
        // "+-5" and "++5" name nothing.
        if (trimmed.empty() || trimmed.front() == '-' || trimmed.front() == '+') {
            return std::nullopt;
        }
    }
    if (trimmed.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [at, failure] = std::from_chars(trimmed.data(), end, value);
    // "12a" parses as 12 but stops before the end, a number beyond 64 bits sets the failure, and
    // "-5" parses but is not above zero.
    if (failure != std::errc() || at != end || value <= 0) {
        return std::nullopt;
    }
    return value;
}

bool AdminRemoveShowViewModel::canReview() const
{
    return identifier(*input).has_value() && !*isLookingUp && !*isRemoving;
}

bool AdminRemoveShowViewModel::canRemove() const
{
    // The first test is needed because two empty optionals compare equal: an input without an id
    // would otherwise match a missing verification.
    return verifiedID->has_value() && identifier(*input) == *verifiedID && verifiedTitle->has_value() &&
           !*isLookingUp && !*isRemoving;
}

Task<AdminRemoveShowViewModel::SideEffect> AdminRemoveShowViewModel::handleAction(AdminRemoveShowAction action)
{
    if (std::holds_alternative<AdminRemoveShowAction::Lookup>(action.value)) {
        co_await lookUp();
    } else {
        co_await remove();
    }
    co_return SideEffect::none();
}

Task<void> AdminRemoveShowViewModel::lookUp()
{
    if (!canReview()) {
        co_return;
    }
    const std::int64_t id = *identifier(*input);
    isLookingUp.set(true);
    errorMessage.set(std::nullopt);
    resultMessage.set(std::nullopt);
    verifiedID.set(std::nullopt);
    verifiedTitle.set(std::nullopt);
    std::optional<TMDBShowDetail> detail;
    std::exception_ptr failure;
    try {
        detail = co_await showsUseCase_().fetchTMDBDetail(id, locale_);
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer belongs to the id looked up; an input that names another id by now drops it.
    if (identifier(*input) == id) {
        if (failure) {
            errorMessage.set(Architecture::AppError(failure).description());
        } else if (detail->tmdbID == id && !TextPatterns::trimmingWhitespace(detail->title).empty()) {
            verifiedID.set(id);
            verifiedTitle.set(detail->title);
        } else {
            errorMessage.set(LocalizedText::resolved("The show identity could not be verified."));
        }
    }
    // Lowered for a dropped answer as well, or both checks would go on refusing every action.
    isLookingUp.set(false);
}

Task<void> AdminRemoveShowViewModel::remove()
{
    if (!canRemove()) {
        co_return;
    }
    // Copied before the await, because an edit of the input during the deletion clears both fields
    // while the message still needs the title.
    const std::int64_t id = **verifiedID;
    const std::string title = **verifiedTitle;
    isRemoving.set(true);
    errorMessage.set(std::nullopt);
    std::exception_ptr failure;
    try {
        co_await adminUseCase_().deleteShow(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The verification is kept after a failure, so an unchanged input can be confirmed again
        // without a new lookup.
        errorMessage.set(Architecture::AppError(failure).description());
    } else {
        resultMessage.set(
            LocalizedText::formatted("%@ was removed from the catalog. Media files were not deleted.", {title}));
        verifiedID.set(std::nullopt);
        verifiedTitle.set(std::nullopt);
    }
    isRemoving.set(false);
}

} // namespace Vantrel

// The header declares this instantiation extern, so units that include it rely on the definition
// made here.
template class Architecture::ViewModel<Vantrel::AdminRemoveShowViewModel, Vantrel::AdminRemoveShowAction>;
