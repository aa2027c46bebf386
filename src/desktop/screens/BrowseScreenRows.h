#pragma once

// The rows the browse pages' lists show of the catalog's titles, and the texts they share.

#include "client/domain/entities/admin/LibraryStatus.h"
#include "client/domain/entities/movie/MovieListItem.h"
#include "client/domain/entities/show/ShowListItem.h"
#include "desktop/bridge/ScreenList.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

/// Observations of an adapter beyond its fields (a window selection, the session, a row's
/// count): they end when the adapter is retired or destroyed.
class ScreenWatches final : public FieldLinkBase {
public:
    template <class Adapter>
    explicit ScreenWatches(Adapter* adapter)
    {
        adapter->track(this);
    }
    ScreenWatches(const ScreenWatches&) = delete;
    ScreenWatches& operator=(const ScreenWatches&) = delete;

    void add(Architecture::Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }
    void cancel() noexcept override { subscriptions_.clear(); }

private:
    std::vector<Architecture::Subscription> subscriptions_;
};

/// A text from data, null when absent (an empty text stays a text).
QVariant optionalText(const std::optional<std::string>& text);
/// The identifier as text; empty for none.
QString identifierText(const std::optional<boost::uuids::uuid>& id);

/// A poster card of a movie: "title" (the name, else "Movie"), "posterPath" (empty for none),
/// "titleId" (empty without an identifier, so the card is disabled).
std::vector<ListRole<MovieListItem>> moviePosterRoles();
/// The same of a show, "Show" without a name.
std::vector<ListRole<ShowListItem>> showPosterRoles();

/// Each tile of the movies' (or the shows') library card as {id, label, value, valueText},
/// labels localized; none while the status is absent.
QVariantList movieLibraryMetricsValue(const std::optional<LibraryStatus>& status);
QVariantList showLibraryMetricsValue(const std::optional<LibraryStatus>& status);

} // namespace Vantrel::Desktop
