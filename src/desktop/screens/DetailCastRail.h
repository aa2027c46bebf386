#pragma once

#include "client/presentation/detail/MacCastMember.h"
#include "desktop/bridge/IdListModel.h"

#include <string>
#include <vector>

namespace Vantrel::Desktop {

/// A card of a title page's "Cast & Crew" rail: keyed by the person's id, or "#<position>" for a
/// person without a movie-database id (such people are never folded together).
struct DetailCastRow {
    std::string id;
    MacCastMember member;
    friend bool operator==(const DetailCastRow&, const DetailCastRow&) = default;
};

/// Roles: `memberId`, `name`, `profilePath` (empty for none), `roles` (joined with " · ", empty
/// for none), `selectable` (the card opens the person).
std::vector<IdListModel<DetailCastRow>::Role> detailCastRoles();
/// The rail's cards of the grouped members, in order.
std::vector<DetailCastRow> detailCastRows(std::vector<MacCastMember> members);

} // namespace Vantrel::Desktop
