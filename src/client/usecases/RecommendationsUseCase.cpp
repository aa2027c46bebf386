/*
 * Passes recommendation preferences, recommended lists, free-text queries and feedback on to the
 * repository, with log lines around each call. The operations are coroutines that build their log
 * texts and a repository closure and await `CatalogUseCaseShape::run` with them. Lists have their
 * locale normalised first, while a query goes through `normalizedQueryRequest` and two checks
 * before `run` is reached, so a refused query never gets to the repository. The logged text and
 * the sent request come from the same normalised values. No results are kept between calls.
 */
#include "client/usecases/RecommendationsUseCase.h"

#include "architecture/core/AppError.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/TextPatterns.h"
#include "client/usecases/CatalogUseCaseShape.h"
#include "network/support/Text.h"

#include <algorithm>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
using CatalogUseCaseShape::constantText;
using RawValueCoding::rawValue;

namespace {

// Shared by the two refusals and the normal run of a query, so all their log lines carry the same
// function label.
constexpr const char* queryFunction = "queryRecommendations(_:)";

std::string optionalText(const std::optional<std::int64_t>& value)
{
    // Tests presence and not the number, so a limit of 0 gives "0" and only an absent one gives
    // "-".
    return value ? std::to_string(*value) : "-";
}

const char* flagText(bool value) { return value ? "true" : "false"; }

/// "limit=… locale=… includeReasons=… refresh=…" of a recommended list's start line.
std::string listArguments(const std::optional<std::int64_t>& limit, const std::optional<std::string>& locale,
                          bool includeReasons, bool refresh)
{
    // A limit of 20 without a locale, with reasons and without refresh, reads "limit=20 locale=-
    // includeReasons=true refresh=false".
    return "limit=" + optionalText(limit) + " locale=" + locale.value_or("-") +
           " includeReasons=" + flagText(includeReasons) + " refresh=" + flagText(refresh);
}

} // namespace

RecommendationsUseCase::RecommendationsUseCase(std::shared_ptr<RecommendationsRepository> repository,
                                               std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<RecommendationPreferencesPayload> RecommendationsUseCase::fetchPreferences() const
{
    // The coroutine frame holds the `this` pointer and no copy of the object, so the use case has
    // to exist whenever the body reads `log_` or `repository_`. The repository closure has its own
    // shared pointer and does not depend on `this`.
    co_return co_await CatalogUseCaseShape::run(
        log_, "fetchPreferences()", "Fetching recommendation preferences",
        [repository = repository_] { return repository->fetchPreferences(); },
        [](const RecommendationPreferencesPayload&) { return std::string("Fetched recommendation preferences"); },
        "Fetching recommendation preferences cancelled",
        constantText("Failed fetching recommendation preferences: "));
}

Task<RecommendationPreferencesPayload> RecommendationsUseCase::savePreferences(
    RecommendationPreferencesPayload preferences) const
{
    // The payload is moved into the closure, which then owns it. The log lines say only that
    // preferences are saved, not what they contain.
    co_return co_await CatalogUseCaseShape::run(
        log_, "savePreferences(_:)", "Saving recommendation preferences",
        [repository = repository_, preferences = std::move(preferences)] {
            // The lambda is not `mutable`, so `preferences` is const here and is passed on as an
            // lvalue; the closure's payload stays intact.
            return repository->savePreferences(preferences);
        },
        [](const RecommendationPreferencesPayload&) { return std::string("Saved recommendation preferences"); },
        "Saving recommendation preferences cancelled",
        constantText("Failed saving recommendation preferences: "));
}

Task<void> RecommendationsUseCase::clearPreferences() const
{
    // There is no value to hand back, so the body just awaits, and the success line can be fixed
    // text instead of a function of the result.
    co_await CatalogUseCaseShape::run(log_, "clearPreferences()", "Clearing recommendation preferences",
                                      [repository = repository_] { return repository->clearPreferences(); },
                                      "Cleared recommendation preferences",
                                      "Clearing recommendation preferences cancelled",
                                      constantText("Failed clearing recommendation preferences: "));
}

Task<MovieRecommendationResponse> RecommendationsUseCase::fetchRecommendedMovies(std::optional<std::int64_t> limit,
                                                                                 std::optional<std::string> locale,
                                                                                 bool includeReasons,
                                                                                 bool refresh) const
{
    // Computed once and used for both the start line and the request, so the log shows the locale
    // that is really sent. The limit is not held to a range here as it is for a query: 45 is
    // passed on as 45.
    const std::optional<std::string> normalized = normalizedRecommendationLocale(locale);
    co_return co_await CatalogUseCaseShape::run(
        log_, "fetchRecommendedMovies(limit:locale:includeReasons:refresh:)",
        [=] { return "Fetching recommended movies " + listArguments(limit, normalized, includeReasons, refresh); },
        [=, repository = repository_] {
            return repository->fetchRecommendedMovies(limit, normalized, includeReasons, refresh);
        },
        [](const MovieRecommendationResponse& response) {
            return "Fetched " + std::to_string(response.items.size()) + " recommended movies";
        },
        "Fetching recommended movies cancelled", constantText("Failed fetching recommended movies: "));
}

Task<ShowRecommendationResponse> RecommendationsUseCase::fetchRecommendedShows(std::optional<std::int64_t> limit,
                                                                               std::optional<std::string> locale,
                                                                               bool includeReasons,
                                                                               bool refresh) const
{
    // Same rule as for movies: log line and request share this one value, so a change to the
    // locale handling belongs in both list methods.
    const std::optional<std::string> normalized = normalizedRecommendationLocale(locale);
    co_return co_await CatalogUseCaseShape::run(
        log_, "fetchRecommendedShows(limit:locale:includeReasons:refresh:)",
        [=] { return "Fetching recommended shows " + listArguments(limit, normalized, includeReasons, refresh); },
        [=, repository = repository_] {
            return repository->fetchRecommendedShows(limit, normalized, includeReasons, refresh);
        },
        [](const ShowRecommendationResponse& response) {
            return "Fetched " + std::to_string(response.items.size()) + " recommended shows";
        },
        "Fetching recommended shows cancelled", constantText("Failed fetching recommended shows: "));
}

// Works on the request alone, with no logging and no refusal: a blank query simply comes out
// empty, and `queryRecommendations` does the rejecting.
RecommendationQueryRequest RecommendationsUseCase::normalizedQueryRequest(RecommendationQueryRequest request)
{
    using Preference = RecommendationQueryMediaPreference;
    std::optional<std::int64_t> limit;
    if (request.limit) {
        // Both ends are included: 0 and -5 become 1, 45 becomes 30, and 12 stays 12. An absent
        // limit is left absent rather than given a default.
        limit = std::clamp<std::int64_t>(*request.limit, 1, 30);
    }
    std::optional<Preference> preference = request.mediaPreference;
    // An empty optional never equals a value, so an absent preference passes through unchanged and
    // "mixed" ends up the same as absent.
    if (preference == Preference::mixed) {
        preference.reset();
    }
    const auto keptWhen = [](const std::optional<bool>& flag, bool kept) {
        // Compares the optional with a plain bool, which holds only if a value is present and
        // equal. With `kept` false, a flag of false survives, while true and absent both become
        // absent. Writing `if (flag)` instead would test presence and mix up false with absent.
        return flag == kept ? flag : std::nullopt;
    };
    // `includeReasons` is kept for the opposite value from the other two flags. A request with all
    // three set to true therefore leaves with `includeReasons` absent and the others true.
    return RecommendationQueryRequest(std::string(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(request.query)),
                                      limit, normalizedRecommendationLocale(request.locale), preference,
                                      keptWhen(request.includeReasons, false), keptWhen(request.allowRewatch, true),
                                      keptWhen(request.includeWatchlist, true));
}

Task<RecommendationQueryResponse> RecommendationsUseCase::queryRecommendations(RecommendationQueryRequest request) const
{
    // Has to come before the checks, which look at the trimmed query: one of spaces and newlines
    // counts as empty, and surrounding blanks do not use up the length limit.
    RecommendationQueryRequest normalized = normalizedQueryRequest(std::move(request));
    if (normalized.query.empty()) {
        // Thrown inside a coroutine body, so the error goes to the task's promise. No start line
        // has been written yet, as that is left to `run` below.
        throw log_.failure(queryFunction, "Recommendation query failed: ",
                           AppError::validation("Query must not be empty"));
    }
    // Counts characters as the user sees them; `size()` would count bytes and refuse accented text
    // too early. Exactly 500 passes, 501 is refused.
    if (TextPatterns::characterCount(normalized.query) > maximumQueryLength) {
        // The message spells out the number, so it must be changed together with
        // `maximumQueryLength`.
        throw log_.failure(queryFunction, "Recommendation query failed: ",
                           AppError::validation("Query must be 500 characters or fewer"));
    }
    // Both closures copy `normalized`, so a limit given as 45 is logged and sent as 30. The flags
    // are sent too but do not appear in the start line.
    co_return co_await CatalogUseCaseShape::run(
        log_, queryFunction,
        [=] {
            return "Running recommendation query query=\"" + normalized.query + "\" limit=" +
                   optionalText(normalized.limit) + " locale=" + normalized.locale.value_or("-") +
                   " mediaPreference=" +
                   (normalized.mediaPreference ? std::string(rawValue(*normalized.mediaPreference)) : "-");
        },
        [=, repository = repository_] { return repository->queryRecommendations(normalized); },
        [](const RecommendationQueryResponse& response) {
            return "Recommendation query returned " + std::to_string(response.items.size()) + " items";
        },
        "Recommendation query cancelled", constantText("Recommendation query failed: "));
}

Task<RecommendationFeedbackResponse> RecommendationsUseCase::sendMovieFeedback(boost::uuids::uuid movieID,
                                                                               RecommendationFeedbackValue feedback) const
{
    // The text form is for the log lines only; the repository gets the UUID itself. Start, success
    // and cancellation lines all carry it, which ties them to one movie.
    const std::string id = AccountCoding::uuidText(movieID);
    co_return co_await CatalogUseCaseShape::run(
        log_, "sendMovieFeedback(movieID:feedback:)",
        constantText("Sending movie recommendation feedback movieID=" + id +
                           " feedback=" + std::string(rawValue(feedback))),
        [=, repository = repository_] { return repository->sendMovieFeedback(movieID, feedback); },
        [=](const RecommendationFeedbackResponse&) { return "Sent movie recommendation feedback movieID=" + id; },
        constantText("Sending movie recommendation feedback cancelled movieID=" + id),
        constantText("Failed sending movie recommendation feedback: "));
}

Task<RecommendationFeedbackResponse> RecommendationsUseCase::sendShowFeedback(boost::uuids::uuid showID,
                                                                              RecommendationFeedbackValue feedback) const
{
    const std::string id = AccountCoding::uuidText(showID);
    // These texts are assembled before `run` is called, as the id and the feedback value are
    // already known. Only the success line is a closure of its own, since it must accept the
    // response, which it ignores.
    co_return co_await CatalogUseCaseShape::run(
        log_, "sendShowFeedback(showID:feedback:)",
        constantText("Sending show recommendation feedback showID=" + id +
                           " feedback=" + std::string(rawValue(feedback))),
        [=, repository = repository_] { return repository->sendShowFeedback(showID, feedback); },
        [=](const RecommendationFeedbackResponse&) { return "Sent show recommendation feedback showID=" + id; },
        constantText("Sending show recommendation feedback cancelled showID=" + id),
        constantText("Failed sending show recommendation feedback: "));
}

Task<RecommendationQueryResponse> RecommendationsUseCase::callAsFunction(RecommendationQueryRequest request)
{
    // Goes through the same normalisation and checks as a direct call, so a blank or overlong
    // query is refused here too.
    return queryRecommendations(std::move(request));
}

} // namespace Vantrel
