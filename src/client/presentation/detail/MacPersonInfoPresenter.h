#pragma once

// The "Person Info" block of a person's page: the quick facts (known for, born, died, place of
// birth, popularity, other names) and the links (homepage, IMDb, Instagram, X, Facebook and
// the movie database), with the person's calendar dates in the user's locale. Labels are
// localized; values are the person's own texts, trimmed. Pure; any thread.

#include "client/presentation/detail/DetailInfoValues.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

struct PersonDetail;

namespace MacPersonInfoPresenter {

/// "quick-facts" when at least one fact is known, then "links", which always holds at least
/// the movie database's page of the person.
std::vector<DetailInfoSection> sections(const PersonDetail& person, std::string_view locale);

/// A birthday or death day "yyyy-MM-dd" as the locale writes a day with its full month name
/// ("March 5, 1970"); other texts as `calendarDay` leaves them.
std::optional<std::string> formattedCalendarDate(const std::optional<std::string>& text, std::string_view locale);

/// A day written "yyyy-MM-dd" (leading zeros and all) in the locale's pattern for `skeleton`,
/// formatted in GMT so the day shown is the day written whatever the user's time zone. Any
/// other text comes back trimmed; none for a missing or blank one.
std::optional<std::string> calendarDay(const std::optional<std::string>& text, std::string_view skeleton,
                                       std::string_view locale);

/// The address of a profile on a site: the prefix ("https://x.com/") followed by the handle
/// (server text, trimmed). None for a blank handle, for one that is not a single path segment
/// ("/", "\\", "?" or "#" in it, or "." or ".."), and for an address that is not http(s) on the
/// prefix's own host, so a handle can never lead to another site or elsewhere on the site.
std::optional<VantrelNetwork::URL> profileLink(std::string_view prefix, std::string_view handle);

/// The popularity with one digit after a decimal point, in every locale ("12.3", "0.0").
std::string popularityText(double popularity);

} // namespace MacPersonInfoPresenter

} // namespace Vantrel
