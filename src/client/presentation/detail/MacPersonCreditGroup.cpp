/*
 * Collects a person's credits into one group per title and turns a group into the card shown for
 * it. Grouping makes a single pass that maps each title key to its position in the result, so
 * groups and their entries keep the input order. A card takes its title, poster, date and library
 * state from one representative entry, but its roles and overview from all entries of the group.
 */
#include "client/presentation/detail/MacPersonCreditGroup.h"

#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/MacPersonInfoPresenter.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace Vantrel {

namespace {

// The media type is part of the key because a movie and a show can carry the same number:
// "movie:550" and "show:550" remain separate groups.
std::string creditGroupKey(const PersonCreditReference& credit)
{
    std::string key(rawValue(credit.mediaType));
    key += ':';
    key += credit.tmdbID > 0 ? std::to_string(credit.tmdbID) : credit.id;
    return key;
}

/// The present texts trimmed, blank ones and exact repeats dropped, in order.
std::vector<std::string> uniqueCreditTexts(const std::vector<PersonCreditReference>& entries,
                                           std::optional<std::string> PersonCreditReference::*field)
{
    std::vector<std::string> kept;
    for (const PersonCreditReference& entry : entries) {
        std::optional<std::string> text = DetailPresentationFormatter::trimmedNonEmpty(entry.*field);
        // The comparison is made after trimming, so "Producer" and " Producer " count as one text.
        if (text && std::find(kept.begin(), kept.end(), *text) == kept.end()) {
            kept.push_back(std::move(*text));
        }
    }
    return kept;
}

std::optional<std::string> joinedCreditTexts(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string joined;
    for (const std::string& text : texts) {
        // An empty result marks the first text, which holds because the texts passed in are never
        // blank. An empty list ends as an empty string, which the final trim turns into none.
        if (!joined.empty()) {
            joined += separator;
        }
        joined += text;
    }
    return DetailPresentationFormatter::trimmedNonEmpty(std::string_view(joined));
}

} // namespace

const PersonCreditReference& MacPersonCreditGroup::representative() const
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [](const PersonCreditReference& entry) { return entry.canRouteToLibraryDetail(); });
    // Falling back to the first entry requires a non-empty group; grouping guarantees this by
    // creating each group with a credit already in it.
    return found != entries.end() ? *found : entries.front();
}

std::vector<std::string> MacPersonCreditGroup::roles() const
{
    return uniqueCreditTexts(entries, &PersonCreditReference::role);
}

std::vector<std::string> MacPersonCreditGroup::overviews() const
{
    return uniqueCreditTexts(entries, &PersonCreditReference::overview);
}

std::vector<MacPersonCreditGroup> MacPersonCreditGroup::grouped(const std::vector<PersonCreditReference>& credits)
{
    std::vector<MacPersonCreditGroup> groups;
    std::unordered_map<std::string, std::size_t> positions;
    for (const PersonCreditReference& credit : credits) {
        std::string key = creditGroupKey(credit);
        // The map receives its own copy of the key, so the key can still be moved into the new
        // group below. The size passed is the index that group will take.
        const auto [found, isNew] = positions.try_emplace(key, groups.size());
        if (isNew) {
            groups.push_back(MacPersonCreditGroup{std::move(key), {credit}});
        } else {
            groups[found->second].entries.push_back(credit);
        }
    }
    return groups;
}

std::optional<std::string> MacPersonCreditGroup::localizedReleaseDate(const std::optional<std::string>& text,
                                                                      std::string_view locale)
{
    return MacPersonInfoPresenter::calendarDay(text, "yMMMd", locale);
}

MacPersonCreditCard MacPersonCreditCard::make(const MacPersonCreditGroup& group, std::string_view locale)
{
    // A reference into the group, not a copy, so the group must outlive it; the card's fields are
    // filled before the call returns.
    const PersonCreditReference& credit = group.representative();
    return MacPersonCreditCard{
        credit.id,
        credit.title,
        credit.posterPath,
        joinedCreditTexts(group.roles(), " \u00B7 "),
        joinedCreditTexts(group.overviews(), "\n\n"),
        credit.isAvailableInLibrary,
        MacPersonCreditGroup::localizedReleaseDate(credit.releaseDate, locale),
        credit.canRouteToLibraryDetail() || credit.tmdbID >= 1,
    };
}

} // namespace Vantrel
