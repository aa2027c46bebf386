#pragma once

#include "client/presentation/admin/console/AdminAnalyticsOverviewViewModel.h"
#include "client/presentation/admin/console/AdminNavigationRoute.h"
#include "desktop/bridge/ScreenAdapter.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

/// The usage overview's cards: maps of "key", "title", "link" (the button's text), "route" (the
/// route's kind name), "rows" (maps of "label" and "value", the count grouped) and "charts"
/// (lists of bar chart entries). Empty without an overview.
QVariantList overviewCards(const std::optional<AdminAnalyticsOverview>& overview);
/// The last activity in the locale's numeric date and short time; empty without one.
QString overviewLastActivity(const std::optional<AdminAnalyticsOverview>& overview);

/// The usage overview page's adapter, over the model the console's store keeps.
class AdminAnalyticsOverviewScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsOverviewViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the console's pages.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_FIELD(QString, errorMessage, errorMessage)
    VANTREL_PROJECTED_FIELD(QVariantList, cards, overview, overviewCards)
    VANTREL_PROJECTED_FIELD(QString, lastActivity, overview, overviewLastActivity)
    VANTREL_ACTION(load, AdminAnalyticsOverviewAction::load())
    VANTREL_ACTION(refresh, AdminAnalyticsOverviewAction::refresh())

public:
    using Navigate = std::function<void(const AdminNavigationRoute&)>;

    AdminAnalyticsOverviewScreen(std::shared_ptr<AdminAnalyticsOverviewViewModel> model, ModelOwnership ownership,
                                 Navigate onNavigate, QObject* parent = nullptr);

    /// Opens a card's route: "analyticsUsers", "analyticsContent" or "analyticsErrors"; any
    /// other text does nothing.
    Q_INVOKABLE void navigate(const QString& route);

private:
    Navigate onNavigate_;
};

} // namespace Vantrel::Desktop
