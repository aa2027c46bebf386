/*
 * Turns the optional analytics overview into the cards, chart entries and last-activity text that
 * the page shows, and carries a card's button press back out as a navigation route. The free
 * functions depend only on the overview they are given and the current locale. Each card holds its
 * route as a plain name; navigate maps such a name to an AdminNavigationRoute and passes it to the
 * callback given at construction. The names written in overviewCards and compared in navigate must
 * therefore stay identical.
 */
#include "AdminAnalyticsOverviewScreen.h"

#include "AdminAnalyticsPageRules.h"

#include "client/text/LocalizedText.h"

#include <QtCore/QVariantMap>

namespace Vantrel::Desktop {

namespace {

QString overviewText(const char* key) { return QString::fromStdString(LocalizedText::resolved(key)); }

QVariantMap overviewCountRow(const char* label, std::int64_t value)
{
    return {{QStringLiteral("label"), overviewText(label)},
            {QStringLiteral("value"), QString::fromStdString(AdminAnalyticsPageRules::count(value))}};
}

// Keeps the value numeric because a chart scales by it, while overviewCountRow gives finished
// display text. A double holds whole counts exactly up to 2^53.
QVariantMap overviewBar(const char* label, std::int64_t value)
{
    return {{QStringLiteral("label"), overviewText(label)}, {QStringLiteral("value"), static_cast<double>(value)}};
}

// Key and route are identifiers and pass through untranslated; title and link are string-table
// keys looked up here. A translated route would no longer match any name in navigate.
QVariantMap overviewCard(const char* key, const char* title, const char* link, const char* route, QVariantList rows,
                         QVariantList charts)
{
    return {{QStringLiteral("key"), QString::fromLatin1(key)},  {QStringLiteral("title"), overviewText(title)},
            {QStringLiteral("link"), overviewText(link)},       {QStringLiteral("route"), QString::fromLatin1(route)},
            {QStringLiteral("rows"), rows},                     {QStringLiteral("charts"), charts}};
}

} // namespace

QVariantList overviewCards(const std::optional<AdminAnalyticsOverview>& overview)
{
    if (!overview) {
        return {};
    }
    const AdminAnalyticsOverview& o = *overview;
    // The activity card splits its four counts into two charts so that each pair is drawn on its
    // own scale. The issues card has a single count and passes an empty chart list.
    return {
        overviewCard("people", "People", "People", "analyticsUsers",
                     {overviewCountRow("Total users", o.totalUsers),
                      overviewCountRow("Active users \u00B7 24 hours", o.activeUsers24h),
                      overviewCountRow("Active users \u00B7 7 days", o.activeUsers7d)},
                     // Active users against all users: the chart's scale is its largest value.
                     // One chart: a one-element braced list would copy the inner list instead.
                     {QVariant(QVariantList{overviewBar("Total users", o.totalUsers),
                                            overviewBar("Active users \u00B7 24 hours", o.activeUsers24h),
                                            overviewBar("Active users \u00B7 7 days", o.activeUsers7d)})}),
        overviewCard("activity", "Viewing activity", "Catalog insights", "analyticsContent",
                     {overviewCountRow("Movie progress", o.totalMovieProgress),
                      overviewCountRow("Episode progress", o.totalShowProgress),
                      overviewCountRow("Movies with progress", o.totalMoviesWithProgress),
                      overviewCountRow("Episodes with progress", o.totalEpisodesWithProgress)},
                     {QVariantList{overviewBar("Movie progress", o.totalMovieProgress),
                                   overviewBar("Episode progress", o.totalShowProgress)},
                      QVariantList{overviewBar("Movies with progress", o.totalMoviesWithProgress),
                                   overviewBar("Episodes with progress", o.totalEpisodesWithProgress)}}),
        overviewCard("issues", "Issues", "Issues", "analyticsErrors", {overviewCountRow("Total errors", o.totalErrors)}, {}),
    };
}

QString overviewLastActivity(const std::optional<AdminAnalyticsOverview>& overview)
{
    // A missing overview and an overview without a last activity give the same empty text, so this
    // value alone does not tell them apart.
    if (!overview || !overview->lastActivityAt) {
        return {};
    }
    return QString::fromStdString(AdminAnalyticsPageRules::dateTime(*overview->lastActivityAt));
}

AdminAnalyticsOverviewScreen::AdminAnalyticsOverviewScreen(std::shared_ptr<AdminAnalyticsOverviewViewModel> model,
                                                           ModelOwnership ownership, Navigate onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onNavigate_(std::move(onNavigate))
{
}

void AdminAnalyticsOverviewScreen::navigate(const QString& route)
{
    // Calling an empty std::function throws std::bad_function_call, so a screen made without a
    // callback ignores the press instead.
    if (!onNavigate_) {
        return;
    }
    // The comparison is exact and case-sensitive.
    if (route == QLatin1String("analyticsUsers")) {
        onNavigate_(AdminNavigationRoute::analyticsUsers());
    } else if (route == QLatin1String("analyticsContent")) {
        onNavigate_(AdminNavigationRoute::analyticsContent());
    } else if (route == QLatin1String("analyticsErrors")) {
        onNavigate_(AdminNavigationRoute::analyticsErrors());
    }
}

} // namespace Vantrel::Desktop
