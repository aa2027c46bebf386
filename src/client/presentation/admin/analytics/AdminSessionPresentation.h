#pragma once

// The texts and orders of the console's session pages: the duration of a sign-in session or an
// app run, the readable target of a timeline event, how an app run ended, and the order in
// which app runs and timeline events are listed.

#include "client/domain/entities/analytics/AdminUserSessionActivity.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

namespace AdminSessionDurationText {
/// "Less than 1 min" below a minute (negative counts included), else days, hours and minutes
/// ("%d d %d h %d min", zero parts left out), each format localized and filled with the
/// locale's digits. Seconds past the last whole minute are dropped.
std::string formattedDuration(std::int64_t seconds);
} // namespace AdminSessionDurationText

namespace AdminEpisodeTitleText {
/// The localized "%@ - S%02dE%02d" filled with the title and the two numbers.
std::string episodeTitle(std::string_view title, std::int64_t seasonNumber, std::int64_t episodeNumber);
} // namespace AdminEpisodeTitleText

namespace AdminUserSessionTimelineEventPresentation {
/// The display title (with "S01E02" when both numbers are known) when it is not blank; else the
/// raw target, trimmed, with "_", "-" and "." as spaces and each word capitalized; else none.
std::optional<std::string> targetText(const std::optional<std::string>& rawTarget,
                                      const std::optional<AdminUserSessionTimelineTargetDisplay>& display);
} // namespace AdminUserSessionTimelineEventPresentation

namespace AdminClientAppSessionClosurePresentation {
enum class Status { active, backgrounded, ended, endedInferred };

/// The reported state decides alone; `isOpen`, then an inferred end, decide only when the state
/// is absent or one this client does not know.
Status status(const AdminClientAppSessionSummary& run);
/// "Active", "Backgrounded", "Ended", "Ended (inferred)", localized.
std::string title(Status status);
} // namespace AdminClientAppSessionClosurePresentation

namespace AdminSessionTimelineOrder {
using UUID = boost::uuids::uuid;
/// Seconds since 1970 of each listed app run's opening (the first entry of an identifier counts).
using OpenedAtMap = std::map<UUID, double>;

/// Seconds since 1970 of a date, as a floating-point number.
double secondsSince1970(VantrelNetwork::Date date);

/// Latest opened first; equal openings by the identifiers' text, ascending.
void sortAppSessions(std::vector<AdminClientAppSessionSummary>& runs);
OpenedAtMap openedAtMap(const std::vector<AdminClientAppSessionSummary>& runs);

/// Whether `lhs` is listed before `rhs`: the later reference time (its run's opening, else its
/// occurrence minus its offset), then the larger offset, the larger sequence, the larger
/// identifier text. Computed in floating-point seconds, so no offset overflows.
bool isMoreRecent(const AdminUserSessionTimelineEvent& lhs, const AdminUserSessionTimelineEvent& rhs,
                  const OpenedAtMap& appOpenedAt);
void sortEvents(std::vector<AdminUserSessionTimelineEvent>& events, const OpenedAtMap& appOpenedAt);
} // namespace AdminSessionTimelineOrder

} // namespace Vantrel
