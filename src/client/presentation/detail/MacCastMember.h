#pragma once

#include "client/domain/entities/movie/MovieCredit.h"
#include "client/domain/entities/show/ShowCredit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// One person on a title's "Cast & Crew" rail, with every role that person has on the title.
/// Pure values; any thread.
struct MacCastMember {
    /// The movie-database person id; the entry's identity on the rail when it is 1 or more.
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> profilePath;
    /// Trimmed, never empty, without repeats (letter case counts), in order of first appearance.
    std::vector<std::string> roles;

    /// Only a person with a movie-database id (1 or more) opens a person page.
    bool isSelectable() const noexcept { return id >= 1; }

    /// One entry per credit that names a person, in the given order (the providers sort): the
    /// role is the character of a cast credit and the job of a crew credit (the other one is
    /// never used), trimmed, none when blank; then `merge`.
    static std::vector<MacCastMember> grouped(const std::vector<MoviePublicCredit>& credits);
    static std::vector<MacCastMember> grouped(const std::vector<ShowPublicCredit>& credits);
    /// Folds the entries of one id into the first of them, which keeps its place, name and photo
    /// and gains the later entries' roles it lacks. Entries without a movie-database id (below
    /// 1) are different people the catalog could not identify: each stays an entry of its own.
    static std::vector<MacCastMember> merge(std::vector<MacCastMember> members);

    friend bool operator==(const MacCastMember&, const MacCastMember&) = default;
};

} // namespace Vantrel
