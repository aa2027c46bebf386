/*
 * Turns a title's public credits into rail entries, one for each identified person. Both overloads
 * run the same template, which makes one entry per credit with at most one role, and then pass the
 * list to the merge step, which folds entries with equal ids. Input order is kept throughout, so
 * the first credit of a person decides where that person appears.
 */
#include "client/presentation/detail/MacCastMember.h"

#include "client/presentation/detail/DetailPresentationFormatter.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace Vantrel {

namespace {

/// The credit's role: the character of a cast credit, the job of a crew credit.
template <class Credit>
std::vector<std::string> castCreditRoles(const Credit& credit)
{
    const std::optional<std::string>& text = credit.isCast ? credit.character : credit.job;
    std::optional<std::string> role = DetailPresentationFormatter::trimmedNonEmpty(text);
    // A blank role gives an empty list, not an empty string; the person still gets an entry.
    return role ? std::vector<std::string>{std::move(*role)} : std::vector<std::string>{};
}

template <class PublicCredit>
std::vector<MacCastMember> groupedCastCredits(const std::vector<PublicCredit>& credits)
{
    std::vector<MacCastMember> members;
    members.reserve(credits.size());
    for (const PublicCredit& credit : credits) {
        // A credit without a person has no id or name to show, so it is skipped.
        if (!credit.person) {
            continue;
        }
        members.push_back(MacCastMember{credit.person->tmdbPersonID, credit.person->name, credit.person->profilePath,
                                        castCreditRoles(credit.credit)});
    }
    return MacCastMember::merge(std::move(members));
}

} // namespace

std::vector<MacCastMember> MacCastMember::grouped(const std::vector<MoviePublicCredit>& credits)
{
    return groupedCastCredits(credits);
}

std::vector<MacCastMember> MacCastMember::grouped(const std::vector<ShowPublicCredit>& credits)
{
    return groupedCastCredits(credits);
}

std::vector<MacCastMember> MacCastMember::merge(std::vector<MacCastMember> members)
{
    std::vector<MacCastMember> merged;
    merged.reserve(members.size());
    std::unordered_map<std::int64_t, std::size_t> positions;
    for (MacCastMember& member : members) {
        // Entries without a usable id never enter the map; otherwise everyone with id 0 would
        // collapse into one person.
        if (!member.isSelectable()) {
            merged.push_back(std::move(member));
            continue;
        }
        // The current size is the index the entry takes if it is new; for a known id the stored
        // index stays. Ids 5, 0, 5 give two entries, the third adding its roles to the first.
        const auto [found, inserted] = positions.try_emplace(member.id, merged.size());
        if (inserted) {
            merged.push_back(std::move(member));
            continue;
        }
        std::vector<std::string>& roles = merged[found->second].roles;
        for (std::string& role : member.roles) {
            if (std::find(roles.begin(), roles.end(), role) == roles.end()) {
                roles.push_back(std::move(role));
            }
        }
    }
    return merged;
}

} // namespace Vantrel
