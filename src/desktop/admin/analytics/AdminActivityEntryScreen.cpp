/*
 * Works out each display value of one activity entry once, in the constructor, so the getters just
 * hand back stored members. The wording, symbols, tints, rows and links come from the page rules.
 * The entry itself is kept too, since `openLink` derives the related links from it again and turns
 * the matching one into a route for the navigation callback.
 */
#include "AdminActivityEntryScreen.h"

#include "AdminActivityFeedScreen.h"
#include "AdminActivityPageRules.h"
#include "AdminSessionTelemetry.h"

#include "desktop/admin/AdminDiagnosticsFormat.h"

#include <QtCore/QVariantMap>

namespace Vantrel::Desktop {

namespace {

namespace ActivityRules = AdminActivityPageRules;

QString entryText(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// `item_` has to stay the first member declared: the parameter is moved into it, and the title,
// symbol and tint initializers after it read `item_`.
AdminActivityEntryScreen::AdminActivityEntryScreen(AdminActivityItem item, Navigate onNavigate, QObject* parent)
    : QObject(parent), item_(std::move(item)), onNavigate_(std::move(onNavigate)),
      title_(entryText(ActivityRules::title(item_))), typeTitle_(entryText(ActivityRules::typeTitle(item_.type))),
      symbol_(QString::fromLatin1(ActivityRules::symbol(item_.type).data())),
      lightTint_(activityTintColor(ActivityRules::tint(item_), false)), darkTint_(activityTintColor(ActivityRules::tint(item_), true))
{
    for (const ActivityRules::Row& row : ActivityRules::detailRows(item_)) {
        rows_ << QVariantMap{{QStringLiteral("id"), entryText(row.id)},
                             {QStringLiteral("label"), entryText(row.label)},
                             {QStringLiteral("value"), entryText(row.value)}};
    }
    if (item_.errorMessage) {
        errorMessage_ = entryText(*item_.errorMessage);
    }
    for (const ActivityRules::Link& link : ActivityRules::relatedLinks(item_)) {
        links_ << QVariantMap{{QStringLiteral("key"), entryText(link.key)}, {QStringLiteral("title"), entryText(link.title)}};
    }
    if (item_.diagnostics) {
        telemetry_ = adminSessionTelemetry(item_.diagnostics);
    }
    // An entry that cannot be formatted gives the text "null", so the record is still valid JSON.
    record_ = entryText(AdminDiagnosticsFormat::formatted(item_).value_or("null"));
}

void AdminActivityEntryScreen::openLink(const QString& key)
{
    if (!onNavigate_) {
        return;
    }
    // The maps in `links_` carry only key and title, so the target's id is looked up here from the
    // entry.
    for (const ActivityRules::Link& link : ActivityRules::relatedLinks(item_)) {
        if (key.toStdString() != link.key) {
            continue;
        }
        if (link.key == "person") {
            onNavigate_(AdminNavigationRoute::analyticsUserDetail(link.id));
        } else if (link.key == "movie") {
            onNavigate_(AdminNavigationRoute::analyticsMovieDetail(link.id));
        } else if (link.key == "show") {
            onNavigate_(AdminNavigationRoute::analyticsShowDetail(link.id));
        } else if (link.key == "error") {
            onNavigate_(AdminNavigationRoute::analyticsErrorDetail(link.id));
        }
        return;
    }
}

} // namespace Vantrel::Desktop
