#pragma once

#include "client/domain/entities/movie/PersonCreditReference.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The credits of one title on a person's page: a person often has several (actor and producer
/// of one movie, several roles in one show), and the page shows one card per title. Pure
/// values; any thread.
struct MacPersonCreditGroup {
    /// "movie:<tmdbID>" or "show:<tmdbID>"; a credit without a movie-database id (below 1) is
    /// keyed by its own id instead ("movie:<id>"). Unique within one `grouped` result.
    std::string id;
    /// The title's credits in their order; never empty.
    std::vector<PersonCreditReference> entries;

    /// The first entry that opens the library's page of the title, else the first entry.
    const PersonCreditReference& representative() const;
    /// The entries' roles, trimmed, blank ones and exact repeats (letter case counts) dropped,
    /// in entry order.
    std::vector<std::string> roles() const;
    /// The entries' overviews by the same rule.
    std::vector<std::string> overviews() const;

    /// One group per key in order of the key's first credit; nothing sorted, nothing cut.
    static std::vector<MacPersonCreditGroup> grouped(const std::vector<PersonCreditReference>& credits);

    /// A release date "yyyy-MM-dd" as the locale writes a day with its abbreviated month
    /// ("Mar 5, 1970"), formatted in GMT so the day shown is the day written. Any other text
    /// (a bare year, "1970-3-5", a word) comes back trimmed; none for a missing or blank one.
    static std::optional<std::string> localizedReleaseDate(const std::optional<std::string>& text,
                                                           std::string_view locale);

    friend bool operator==(const MacPersonCreditGroup&, const MacPersonCreditGroup&) = default;
};

/// What a person's credit card shows of its group.
struct MacPersonCreditCard {
    /// The representative credit's id (the card's accessibility identifier ends with it).
    std::string creditID;
    std::string title;
    std::optional<std::string> posterPath;
    /// The roles joined with " · "; none when there are none.
    std::optional<std::string> rolesLine;
    /// The overviews joined with an empty line; none when there are none.
    std::optional<std::string> overview;
    bool isAvailableInLibrary = false;
    std::optional<std::string> releaseDate;
    /// Whether the card opens anything: the library's page of the title, or its movie-database
    /// page, which needs a movie-database id of 1 or more.
    bool isSelectable = false;

    static MacPersonCreditCard make(const MacPersonCreditGroup& group, std::string_view locale);

    friend bool operator==(const MacPersonCreditCard&, const MacPersonCreditCard&) = default;
};

} // namespace Vantrel
