/*
 * Supplies the wording and the ordering of the console's session pages. The text helpers turn
 * durations, event targets and run states into localized strings, each from its arguments alone.
 * For ordering, openedAtMap first records when each app run opened, and sortEvents then uses that
 * map to group events by the opening of their run, estimating the opening from the event itself
 * when the run is not in the map. The playback statistics page shares the episode title format.
 */
#include "client/presentation/admin/analytics/AdminSessionPresentation.h"

#include "client/presentation/admin/analytics/AdminAnalyticsText.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <chrono>

namespace Vantrel {

namespace AdminSessionDurationText {

std::string formattedDuration(std::int64_t seconds)
{
    using AdminAnalyticsText::formatted;
    // Negative input also ends here, so the divisions and remainders below work on 60 or more.
    if (seconds < 60) {
        return LocalizedText::resolved("Less than 1 min");
    }
    // Splits the total into parts: 93780 seconds is 1563 minutes, which leaves 3 minutes, 2 hours
    // (123 minutes past the day) and 1 day, shown with the "%d d %d h %d min" format.
    const std::int64_t minutes = (seconds / 60) % 60;
    const std::int64_t hours = ((seconds / 60) % 1440) / 60;
    const std::int64_t days = seconds / 86400;
    if (seconds < 86400) {
        // The minutes cannot be 0 here, since at least 60 seconds and less than one hour remain.
        if (hours == 0) {
            return formatted("%d min", {minutes});
        }
        return minutes > 0 ? formatted("%d h %d min", {hours, minutes}) : formatted("%d h", {hours});
    }
    if (hours > 0) {
        return minutes > 0 ? formatted("%d d %d h %d min", {days, hours, minutes}) : formatted("%d d %d h", {days, hours});
    }
    return minutes > 0 ? formatted("%d d %d min", {days, minutes}) : formatted("%d d", {days});
}

} // namespace AdminSessionDurationText

namespace AdminEpisodeTitleText {

std::string episodeTitle(std::string_view title, std::int64_t seasonNumber, std::int64_t episodeNumber)
{
    return AdminAnalyticsText::formatted("%@ - S%02dE%02d", {title, seasonNumber, episodeNumber});
}

} // namespace AdminEpisodeTitleText

namespace AdminUserSessionTimelineEventPresentation {
namespace {

// Makes blank text equal to missing text, so targetText can fall back with one test.
std::optional<std::string> normalizedTimelineText(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

} // namespace

std::optional<std::string> targetText(const std::optional<std::string>& rawTarget,
                                      const std::optional<AdminUserSessionTimelineTargetDisplay>& display)
{
    if (display) {
        // A display whose title is blank does not end the search; the raw target is still tried
        // below.
        if (const std::optional<std::string> title = normalizedTimelineText(display->title)) {
            if (!display->seasonNumber || !display->episodeNumber) {
                return title;
            }
            return AdminEpisodeTitleText::episodeTitle(*title, *display->seasonNumber, *display->episodeNumber);
        }
    }
    std::optional<std::string> raw = normalizedTimelineText(rawTarget);
    if (!raw) {
        return std::nullopt;
    }
    // Separators are replaced before capitalizing, so the parts become separate words:
    // "play_button-tap" is first turned into "play button tap".
    for (const char separator : {'_', '-', '.'}) {
        std::replace(raw->begin(), raw->end(), separator, ' ');
    }
    return AdminAnalyticsText::capitalizedWords(*raw);
}

} // namespace AdminUserSessionTimelineEventPresentation

namespace AdminClientAppSessionClosurePresentation {

Status status(const AdminClientAppSessionSummary& run)
{
    switch (run.resolvedState().value()) {
    case AdminClientAppSessionStateCase::active:
        return Status::active;
    case AdminClientAppSessionStateCase::backgrounded:
        return Status::backgrounded;
    case AdminClientAppSessionStateCase::terminated:
        return Status::ended;
    case AdminClientAppSessionStateCase::inferredEnded:
        return Status::endedInferred;
    // Leaves the switch instead of returning, so that the open flag and the end accuracy decide
    // below.
    case AdminClientAppSessionStateCase::unknown:
        break;
    }
    if (run.isOpen) {
        return Status::active;
    }
    // A missing end accuracy counts as not inferred, which gives the plain ended status.
    const bool inferred = run.endAccuracy && run.endAccuracy->value() == AdminClientAppSessionEndAccuracyCase::inferred;
    return inferred ? Status::endedInferred : Status::ended;
}

std::string title(Status status)
{
    switch (status) {
    case Status::active:
        return LocalizedText::resolved("Active");
    case Status::backgrounded:
        return LocalizedText::resolved("Backgrounded");
    case Status::ended:
        return LocalizedText::resolved("Ended");
    case Status::endedInferred:
        return LocalizedText::resolved("Ended (inferred)");
    }
    // Reached only if the value matches none of the enumerators, which a cast could produce.
    return LocalizedText::resolved("Ended");
}

} // namespace AdminClientAppSessionClosurePresentation

namespace AdminSessionTimelineOrder {

double secondsSince1970(VantrelNetwork::Date date)
{
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

// Runs that share both opening and identifier keep their incoming order, because the sort is
// stable; duplicates are not removed.
void sortAppSessions(std::vector<AdminClientAppSessionSummary>& runs)
{
    // Canonical identifier texts are fixed-width hexadecimal, so their order is the bytes' order.
    std::stable_sort(runs.begin(), runs.end(), [](const AdminClientAppSessionSummary& lhs, const AdminClientAppSessionSummary& rhs) {
        if (lhs.openedAt != rhs.openedAt) {
            return lhs.openedAt > rhs.openedAt;
        }
        return lhs.id < rhs.id;
    });
}

OpenedAtMap openedAtMap(const std::vector<AdminClientAppSessionSummary>& runs)
{
    OpenedAtMap map;
    for (const AdminClientAppSessionSummary& run : runs) {
        // emplace does not replace an existing key. If the runs were sorted by sortAppSessions
        // first, the opening kept for a repeated identifier is therefore its latest.
        map.emplace(run.id, secondsSince1970(run.openedAt));
    }
    return map;
}

namespace {

// A listed run gives all its events exactly the same time, which keeps them together. Otherwise
// the opening is estimated: an event at 1000 s with an offset of 250000 ms gives 750 s.
double referenceTime(const AdminUserSessionTimelineEvent& event, const OpenedAtMap& appOpenedAt)
{
    if (const auto found = appOpenedAt.find(event.appSessionID); found != appOpenedAt.end()) {
        return found->second;
    }
    return secondsSince1970(event.occurredAt) - static_cast<double>(event.monotonicOffsetMilliseconds) / 1000.0;
}

} // namespace

// Each reference time depends on one event and the map, not on the event it is compared with,
// which keeps the order consistent for sorting. Two events of a listed run tie on it, so an offset
// of 5000 ms is listed before one of 3000 ms.
bool isMoreRecent(const AdminUserSessionTimelineEvent& lhs, const AdminUserSessionTimelineEvent& rhs,
                  const OpenedAtMap& appOpenedAt)
{
    const double left = referenceTime(lhs, appOpenedAt);
    const double right = referenceTime(rhs, appOpenedAt);
    if (left != right) {
        return left > right;
    }
    if (lhs.monotonicOffsetMilliseconds != rhs.monotonicOffsetMilliseconds) {
        return lhs.monotonicOffsetMilliseconds > rhs.monotonicOffsetMilliseconds;
    }
    if (lhs.sequence != rhs.sequence) {
        return lhs.sequence > rhs.sequence;
    }
    // The operands are swapped to put the larger identifier first, the opposite of the tie-break
    // in sortAppSessions.
    return rhs.id < lhs.id;
}

void sortEvents(std::vector<AdminUserSessionTimelineEvent>& events, const OpenedAtMap& appOpenedAt)
{
    std::stable_sort(events.begin(), events.end(),
                     [&](const AdminUserSessionTimelineEvent& lhs, const AdminUserSessionTimelineEvent& rhs) {
                         return isMoreRecent(lhs, rhs, appOpenedAt);
                     });
}

} // namespace AdminSessionTimelineOrder

} // namespace Vantrel
