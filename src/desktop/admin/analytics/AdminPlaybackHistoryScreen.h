#pragma once

#include "client/presentation/admin/analytics/AdminPlaybackHistoryViewModel.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "desktop/admin/analytics/AdminAnalyticsScreenLinks.h"
#include "desktop/admin/analytics/AdminAnalyticsCatalogScreen.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace Vantrel::Desktop {

/// A card's roles: "attemptTitle", "attemptSubtitle", "facts", "video" and "audio" (the quality summary of the
/// card's quality event), "firstReported", "lastReported", "samples", "endReport" and
/// "offersLatestReport".
std::vector<ListRole<AdminPlaybackHistoryItem>> playbackHistoryRoles();

inline const auto& playbackHistoryItems(const AdminPlaybackHistoryViewModel& m) { return m.list.items; }
inline const auto& playbackHistoryLoading(const AdminPlaybackHistoryViewModel& m) { return m.list.isLoading; }
inline const auto& playbackHistoryError(const AdminPlaybackHistoryViewModel& m) { return m.list.errorMessage; }

/// The playback history's adapter, over the model the console's store keeps for the route's
/// scope: the scope rows, the cards (keyed by id), the status and "Load more". A card's row and
/// "Latest report" hand an event to the console, which keeps it and opens its page.
class AdminPlaybackHistoryScreen : public VANTREL_SCREEN_ADAPTER(AdminPlaybackHistoryViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    VANTREL_NESTED_LIST(items, AdminPlaybackHistoryItem, &playbackHistoryItems, playbackHistoryRoles())
    VANTREL_NESTED_FIELD(bool, isLoading, &playbackHistoryLoading, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(QVariant, errorMessage, &playbackHistoryError, &optionalText)
    VANTREL_FIELD(bool, hasMore, hasMore)
    VANTREL_ACTION(refresh, AdminPlaybackHistoryAction::refresh())
    VANTREL_ACTION(loadMore, AdminPlaybackHistoryAction::loadMore())
    VANTREL_ACTION(retry, AdminPlaybackHistoryAction::retry())
    /// Maps of "id", "label" and "value".
    Q_PROPERTY(QVariantList scope READ scope CONSTANT FINAL)

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;
    using SelectEvent = std::function<void(const AdminUserSessionTimelineEvent&)>;

    AdminPlaybackHistoryScreen(std::shared_ptr<AdminPlaybackHistoryViewModel> model, ModelOwnership ownership,
                               SelectEvent onSelectEvent, Navigate onNavigate, QObject* parent = nullptr);

    QVariantList scope() const;

    /// The card `itemId`'s quality event.
    Q_INVOKABLE void openQualityEvent(const QString& itemId);
    /// The card `itemId`'s latest report.
    Q_INVOKABLE void openLatestReport(const QString& itemId);
    /// The card `itemId`'s person.
    Q_INVOKABLE void openPerson(const QString& itemId);
    /// The card `itemId`'s sign-in session.
    Q_INVOKABLE void openSession(const QString& itemId);

private:
    const AdminPlaybackHistoryItem* card(const QString& itemId) const;

    SelectEvent onSelectEvent_;
    Navigate onNavigate_;
};

} // namespace Vantrel::Desktop
