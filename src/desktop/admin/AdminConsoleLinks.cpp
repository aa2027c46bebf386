/*
 * Lists the directory rows of a console section and opens the routes behind them. A fixed table
 * per section supplies both what QML shows and what a click opens, so the row index is the only
 * link between the two. Navigation goes to the console screen together with the context ID stored
 * at construction. Once that screen is destroyed, opening and going back do nothing.
 */
#include "desktop/admin/AdminConsoleLinks.h"

#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/bridge/QtValues.h"

#include <QtCore/QCoreApplication>

namespace Vantrel::Desktop {

// Builds a fresh table on each call. Titles, subtitles and symbols point at string literals, so
// the rows stay valid after the section argument is gone. QT_TRANSLATE_NOOP only marks a text for
// extraction and leaves it in English; entries() does the translating.
std::vector<AdminDirectoryEntry> adminDirectoryEntries(std::string_view section)
{
    using R = AdminNavigationRoute;
    if (section == "library") {
        return {
            {QT_TRANSLATE_NOOP("AdminDirectory", "Downloads"), QT_TRANSLATE_NOOP("AdminDirectory", "Current jobs and acquisition history"),
             "arrow.down.circle", R::downloads()},
            {QT_TRANSLATE_NOOP("AdminDirectory", "Requests"), QT_TRANSLATE_NOOP("AdminDirectory", "Availability, acquisition and requesters"),
             "tray", R::requests()},
            {QT_TRANSLATE_NOOP("AdminDirectory", "Managed Shows"), QT_TRANSLATE_NOOP("AdminDirectory", "Automatic episode acquisition"),
             "tv.badge.wifi", R::autoDownloads()},
            {QT_TRANSLATE_NOOP("AdminDirectory", "Missing Episodes"),
             QT_TRANSLATE_NOOP("AdminDirectory", "Released episodes and recovery status"), "exclamationmark.triangle",
             R::missingReleasedEpisodes()},
            {QT_TRANSLATE_NOOP("AdminDirectory", "Catalog insights"), QT_TRANSLATE_NOOP("AdminDirectory", "Movie and show viewing activity"),
             "chart.bar.xaxis", R::analyticsContent()},
            // The release source's own name.
            {"LAT-TEAM", QT_TRANSLATE_NOOP("AdminDirectory", "Source releases and downloads"), "shippingbox", R::rorAravItems()},
        };
    }
    // The match is exact and case-sensitive, so "Activity" would fall through to the empty list.
    if (section == "activity") {
        return {
            {QT_TRANSLATE_NOOP("AdminDirectory", "Playback history"),
             QT_TRANSLATE_NOOP("AdminDirectory", "Titles, devices and last reported playback quality"), "play.rectangle",
             R::analyticsPlaybacks(std::nullopt)},
            {QT_TRANSLATE_NOOP("AdminDirectory", "Issues"), QT_TRANSLATE_NOOP("AdminDirectory", "Captured errors and diagnostics"),
             "exclamationmark.bubble", R::analyticsErrors()},
            {QT_TRANSLATE_NOOP("AdminDirectory", "Session history"),
             QT_TRANSLATE_NOOP("AdminDirectory", "Historical sessions, app runs and timelines"), "clock.arrow.circlepath",
             R::analyticsUserSessions()},
            {QT_TRANSLATE_NOOP("AdminDirectory", "Activity Feed"), QT_TRANSLATE_NOOP("AdminDirectory", "Playback, live TV and downloads"),
             "waveform.path.ecg", R::analyticsActivity()},
            {QT_TRANSLATE_NOOP("AdminDirectory", "Usage overview"), QT_TRANSLATE_NOOP("AdminDirectory", "People and viewing activity counts"),
             "chart.bar", R::analytics()},
        };
    }
    return {};
}

// The console is held through a QPointer, which clears itself when the screen is destroyed; these
// links do not own it.
AdminConsoleLinks::AdminConsoleLinks(AdminConsoleScreen* console, boost::uuids::uuid contextID, QString section,
                                     bool canReturn, QObject* parent)
    : QObject(parent), console_(console), contextID_(contextID), section_(std::move(section)), canReturn_(canReturn)
{
}

QVariantList AdminConsoleLinks::entries() const
{
    QVariantList rows;
    // Rows keep the table's order, because QML passes a row's position back to open().
    for (const AdminDirectoryEntry& entry : adminDirectoryEntries(section_.toStdString())) {
        // A source name is shown as written rather than looked up. The text compared here has to
        // stay identical to the title in the library table, or the name would go through
        // translation like the other titles.
        const bool sourceName = std::string_view(entry.title) == "LAT-TEAM";
        rows.push_back(QVariantMap{
            {QStringLiteral("title"), sourceName ? QString::fromUtf8(entry.title)
                                                 : QCoreApplication::translate("AdminDirectory", entry.title)},
            {QStringLiteral("subtitle"), QCoreApplication::translate("AdminDirectory", entry.subtitle)},
            {QStringLiteral("symbol"), toQt(entry.symbol)},
            {QStringLiteral("route"), toQt(entry.route.id())},
        });
    }
    return rows;
}

// Rebuilds the same table that entries() lists, so index 0 of "library" is the downloads route.
// The route comes from the table itself and is not parsed back from the identifier given to QML.
void AdminConsoleLinks::open(int index)
{
    const std::vector<AdminDirectoryEntry> rows = adminDirectoryEntries(section_.toStdString());
    // The sign is checked before the cast, since a negative index would turn into a huge unsigned
    // number. An index outside the table opens nothing.
    if (console_ && index >= 0 && static_cast<std::size_t>(index) < rows.size()) {
        console_->navigate(rows[static_cast<std::size_t>(index)].route, contextID_);
    }
}

// Does nothing for a page made without a way back, whatever QML calls.
void AdminConsoleLinks::goBack()
{
    if (console_ && canReturn_) {
        console_->returnToParent(contextID_);
    }
}

} // namespace Vantrel::Desktop
