/*
 * Turns a title's cast members into keyed rows for a list model and supplies the role readers that
 * convert each row's member to Qt values on request.
 */
#include "desktop/screens/DetailCastRail.h"

#include "desktop/bridge/QtValues.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <utility>

namespace Vantrel::Desktop {

std::vector<IdListModel<DetailCastRow>::Role> detailCastRoles()
{
    using Row = DetailCastRow;
    return {
        {"memberId", [](const Row& row) { return QVariant(static_cast<qint64>(row.member.id)); }},
        {"name", [](const Row& row) { return QVariant(toQt(row.member.name)); }},
        {"profilePath", [](const Row& row) { return QVariant(toQt(row.member.profilePath)); }},
        {"roles",
         [](const Row& row) {
             QStringList roles;
             for (const std::string& role : row.member.roles) {
                 roles << toQt(role);
             }
             return QVariant(roles.join(QStringLiteral(" \u00B7 ")));
         }},
        {"selectable", [](const Row& row) { return QVariant(row.member.isSelectable()); }},
    };
}

std::vector<DetailCastRow> detailCastRows(std::vector<MacCastMember> members)
{
    std::vector<DetailCastRow> rows;
    rows.reserve(members.size());
    for (std::size_t position = 0; position < members.size(); ++position) {
        // The key is built before the next statement moves the member away. A selectable member
        // with id 42 gets "42", while an unselectable one at index 3 gets "#3"; the "#" keeps it
        // apart from a person whose id is 3.
        std::string key = members[position].isSelectable() ? std::to_string(members[position].id)
                                                           : "#" + std::to_string(position);
        rows.push_back(DetailCastRow{std::move(key), std::move(members[position])});
    }
    return rows;
}

} // namespace Vantrel::Desktop
