/*
 * Derives the idempotency key of a progress update from what the update says. The movie and show
 * methods list the identifying parts in a fixed order, and make joins and hashes them, so equal
 * updates give equal keys. Changing the order, letter case or number format of a part changes the
 * resulting keys.
 */
#include "client/data/remote/PersonalizationProgressIdempotencyKey.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/support/SHA256.h"
#include "network/coding/DateFormats.h"
#include "network/support/Text.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <string_view>

namespace Vantrel {

namespace {

std::string lowerUUID(const boost::uuids::uuid& id)
{
    // uuidText gives upper case, as paths and headers use it, but the hashed text takes lower
    // case.
    return VantrelNetwork::Text::asciiLowercased(AccountCoding::uuidText(id));
}

std::string ownerComponent(const std::optional<boost::uuids::uuid>& owner)
{
    return owner ? lowerUUID(*owner) : std::string("anonymous");
}

std::string minuteComponent(const ProgressUpdateRequest& request)
{
    // Negative minutes count as 0, so -3 and 0 share a key.
    return std::to_string(std::max<std::int64_t>(0, request.runtimeMinute));
}

/// No component holds "|", so joining needs no escaping.
std::string make(std::initializer_list<std::string> components)
{
    std::string joined;
    for (const std::string& component : components) {
        if (!joined.empty()) {
            joined += '|';
        }
        joined += component;
    }
    // For a movie at minute 12 without an owner, the hashed text is "movie|anonymous|", the movie
    // id, then "|12".
    return "progress-" + sha256Hex(joined);
}

} // namespace

std::string PersonalizationProgressIdempotencyKey::shortestSecondsText(double seconds)
{
    char buffer[64];
    // This overload writes the shortest text that reads back as the same double, which fits well
    // within 64 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    std::string text(buffer, result.ptr);
    // Whole numbers gain a fraction, so 5 becomes "5.0" while 1.5 stays as it is. The "n" keeps
    // "inf" and "nan" without a suffix.
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string PersonalizationProgressIdempotencyKey::movie(const boost::uuids::uuid& movieID,
                                                         const ProgressUpdateRequest& request,
                                                         const std::optional<boost::uuids::uuid>& ownerUserID)
{
    return make({"movie", ownerComponent(ownerUserID), lowerUUID(movieID), minuteComponent(request)});
}

std::string PersonalizationProgressIdempotencyKey::show(const boost::uuids::uuid& showID,
                                                        const boost::uuids::uuid& episodeID,
                                                        const ProgressUpdateRequest& request,
                                                        const std::optional<boost::uuids::uuid>& ownerUserID)
{
    const bool isResume = request.isNextEpisodeResumeMarker.value_or(false);
    // The creation time counts only for a resume marker, so two markers at the same minute but
    // created at different times get different keys.
    if (isResume && request.resumeMarkerCreatedAt) {
        const double seconds = VantrelNetwork::detail::secondsSince1970(*request.resumeMarkerCreatedAt);
        return make({"show", ownerComponent(ownerUserID), lowerUUID(showID), lowerUUID(episodeID),
                     minuteComponent(request), "resume", "created:" + shortestSecondsText(seconds)});
    }
    // A resume marker without a creation time ends in "resume"; for any other update a creation
    // time is ignored.
    return make({"show", ownerComponent(ownerUserID), lowerUUID(showID), lowerUUID(episodeID),
                 minuteComponent(request), isResume ? "resume" : "progress"});
}

} // namespace Vantrel
