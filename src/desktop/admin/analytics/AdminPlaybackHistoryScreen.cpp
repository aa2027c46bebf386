/*
 * Shows playback history as cards and turns page calls on a card into events or routes. The role
 * table computes each card's texts from its history item, mostly through shared rule functions.
 * Calls come back with a card's id, which card() looks up in the model's current list before a
 * callback gets the event or route. An id that is not listed, a missing model or an empty callback
 * makes the call do nothing.
 */
#include "AdminPlaybackHistoryScreen.h"

#include "AdminActivityPageRules.h"
#include "AdminAnalyticsPageRules.h"
#include "AdminSessionPageRules.h"

#include "client/presentation/admin/analytics/AdminPlaybackStatsPresentation.h"

#include <QtCore/QVariantMap>

#include <algorithm>

namespace Vantrel::Desktop {

namespace {

namespace ActivityRules = AdminActivityPageRules;

QString playbackText(const std::string& text) { return QString::fromStdString(text); }

namespace SessionRules = AdminSessionPageRules;

// Goes from the card's quality event through its diagnostics to presentation rows, then to one
// video and one audio line. Nothing is cached, so the two roles each run the whole chain.
// openQualityEvent() picks its event by the same rule, which keeps the card's summary and the
// opened event in step.
SessionRules::QualityLines playbackQuality(const AdminPlaybackHistoryItem& item)
{
    return SessionRules::qualityLines(AdminPlaybackStatsPresentation::rows(SessionRules::qualityEvent(item).diagnostics));
}

} // namespace

// The title comes from the latest event but the video and audio lines from the quality event, so
// one card may describe two different reports.
std::vector<ListRole<AdminPlaybackHistoryItem>> playbackHistoryRoles()
{
    using Row = AdminPlaybackHistoryItem;
    return {
        {"attemptTitle", [](const Row& item) -> QVariant { return playbackText(AdminPlaybackStatsPresentation::title(item.latestEvent)); }},
        {"attemptSubtitle", [](const Row& item) -> QVariant { return playbackText(ActivityRules::playbackSubtitle(item)); }},
        {"facts", [](const Row& item) -> QVariant { return playbackText(ActivityRules::playbackFacts(item)); }},
        {"video", [](const Row& item) -> QVariant { return playbackText(playbackQuality(item).video); }},
        {"audio", [](const Row& item) -> QVariant { return playbackText(playbackQuality(item).audio); }},
        {"firstReported", [](const Row& item) -> QVariant { return playbackText(AdminAnalyticsPageRules::dateTime(item.firstObservedAt)); }},
        {"lastReported", [](const Row& item) -> QVariant { return playbackText(AdminAnalyticsPageRules::dateTime(item.lastObservedAt)); }},
        {"samples", [](const Row& item) -> QVariant { return playbackText(AdminAnalyticsPageRules::count(item.sampleCount)); }},
        {"endReport", [](const Row& item) -> QVariant { return playbackText(ActivityRules::endReport(item)); }},
        {"offersLatestReport", [](const Row& item) -> QVariant { return SessionRules::offersLatestReport(item); }},
    };
}

AdminPlaybackHistoryScreen::AdminPlaybackHistoryScreen(std::shared_ptr<AdminPlaybackHistoryViewModel> model,
                                                       ModelOwnership ownership, SelectEvent onSelectEvent,
                                                       Navigate onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onSelectEvent_(std::move(onSelectEvent)),
      onNavigate_(std::move(onNavigate))
{
}

// Keeps the order given by the rules. Without a model the list is empty.
QVariantList AdminPlaybackHistoryScreen::scope() const
{
    QVariantList rows;
    if (const AdminPlaybackHistoryViewModel* shown = model()) {
        for (const auto& row : SessionRules::scopeRows(shown->userID(), shown->sessionID(), shown->appSessionID())) {
            rows << QVariantMap{{QStringLiteral("id"), playbackText(row.id)},
                                {QStringLiteral("label"), playbackText(row.label)},
                                {QStringLiteral("value"), playbackText(row.value)}};
        }
    }
    return rows;
}

// The result points into the model's list and is valid only until that list changes, so callers
// use it at once and do not store it. Null means no match or no model.
const AdminPlaybackHistoryItem* AdminPlaybackHistoryScreen::card(const QString& itemId) const
{
    const AdminPlaybackHistoryViewModel* shown = model();
    if (!shown) {
        return nullptr;
    }
    const std::string key = itemId.toStdString();
    // Must stay a reference: the returned pointer would dangle if this were a local copy.
    const auto& items = *shown->list.items;
    const auto found = std::ranges::find_if(items, [&](const AdminPlaybackHistoryItem& item) {
        // Compares ids as text, so a malformed id needs no parsing and just matches nothing.
        return detail::keyText(item.id, 0) == key;
    });
    return found != items.end() ? &*found : nullptr;
}

void AdminPlaybackHistoryScreen::openQualityEvent(const QString& itemId)
{
    if (const AdminPlaybackHistoryItem* item = card(itemId); item && onSelectEvent_) {
        onSelectEvent_(SessionRules::qualityEvent(*item));
    }
}

void AdminPlaybackHistoryScreen::openLatestReport(const QString& itemId)
{
    // Applies the same rule as the "offersLatestReport" role, so a call for a card without that
    // offer has no effect. The item is tested before the rule dereferences it.
    if (const AdminPlaybackHistoryItem* item = card(itemId); item && onSelectEvent_ && SessionRules::offersLatestReport(*item)) {
        onSelectEvent_(item->latestEvent);
    }
}

void AdminPlaybackHistoryScreen::openPerson(const QString& itemId)
{
    if (const AdminPlaybackHistoryItem* item = card(itemId); item && onNavigate_) {
        // Takes the person from the card itself, not from the page's scope.
        onNavigate_(AdminNavigationRoute::analyticsUserDetail(item->userID));
    }
}

void AdminPlaybackHistoryScreen::openSession(const QString& itemId)
{
    if (const AdminPlaybackHistoryItem* item = card(itemId); item && onNavigate_) {
        onNavigate_(AdminNavigationRoute::analyticsUserSessionDetail(item->sessionID));
    }
}

} // namespace Vantrel::Desktop
