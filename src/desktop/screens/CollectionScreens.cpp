/*
 * Adapts the movie and show grid models to collection pages in QML. The work common to both sits
 * in a template of static helpers, and each screen supplies its model type, identifier prefix and
 * route factory. Paging state flows from the model through watches into a cached hasMore flag,
 * which signals on change. Opening a title skips the model and calls the navigation callback
 * directly.
 */
#include "desktop/screens/CollectionScreens.h"

#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"

#include <utility>

namespace Vantrel::Desktop {

namespace {

/// What both collection adapters do with their grid model.
template <class Model>
struct CollectionGrid {
    static QString identifier(const Model* model, const char* prefix)
    {
        // Without a model the result is empty, not the bare prefix. With one, an accessibility
        // identifier of "drama" gives "mac.movieCollection.drama" for movies.
        return model ? QString::fromLatin1(prefix) + QString::fromStdString(model->accessibilityIdentifier()) : QString();
    }
    static QString title(const Model* model)
    {
        return model ? localizedText(model->titleKey()) : QString();
    }
    /// Opens the title `titleID` through `onNavigate` with `route` of its identifier.
    static void open(const QString& titleID, const std::function<void(const MacContentRoute&)>& onNavigate,
                     MacContentRoute (*route)(const boost::uuids::uuid&))
    {
        // An id that does not parse as a UUID, the empty one included, or an empty callback ends
        // the call with no effect.
        if (const auto id = fromQt<boost::uuids::uuid>(QVariant(titleID)); id && onNavigate) {
            onNavigate(route(*id));
        }
    }
    /// Follows the model's paging flag through the changes of its items and loading flags.
    template <class Adapter>
    static void watchPaging(Adapter* adapter, const Model* model, ScreenWatches& watches, void (Adapter::*update)())
    {
        if (!model) {
            return;
        }
        // The callbacks hold the adapter as a raw pointer, so the watches passed in must be the
        // adapter's own, which drop their subscriptions when cancelled or destroyed.
        watches.add(model->items().observe([adapter, update](const auto&) { (adapter->*update)(); }));
        watches.add(model->isLoadingFirstPage().observe([adapter, update](const bool&) { (adapter->*update)(); }));
        watches.add(model->isLoadingMore().observe([adapter, update](const bool&) { (adapter->*update)(); }));
    }
};

} // namespace

QVariant collectionTotal(const std::optional<PageMetadata>& metadata)
{
    // A loaded page with a total of 0 gives 0 and not null, which keeps an empty collection
    // distinct from a total that is still unknown.
    return metadata ? QVariant(static_cast<qint64>(metadata->total)) : QVariant();
}

bool collectionHasLoadedPage(const std::optional<PageMetadata>& metadata)
{
    return metadata.has_value();
}

MovieCollectionScreen::MovieCollectionScreen(std::shared_ptr<MovieGenreViewModel> model, ModelOwnership ownership,
                                             std::function<void(const MacContentRoute&)> onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onNavigate_(std::move(onNavigate))
{
    setWindowRefresh(GenreGridAction::refresh());
    setPageRefresh(GenreGridAction::refresh());
    // Without a model the flag becomes false, replacing the member's initial true, so the page
    // does not expect titles that cannot arrive.
    hasMore_ = this->model() ? this->model()->hasMorePages() : false;
    CollectionGrid<MovieGenreViewModel>::watchPaging(this, this->model(), watches_, &MovieCollectionScreen::updateHasMore);
}

QString MovieCollectionScreen::identifier() const
{
    return CollectionGrid<MovieGenreViewModel>::identifier(model(), "mac.movieCollection.");
}

QString MovieCollectionScreen::title() const
{
    return CollectionGrid<MovieGenreViewModel>::title(model());
}

void MovieCollectionScreen::open(const QString& titleID)
{
    // This path sends no action through the adapter, so it has to check for retirement itself; a
    // late click on a retired page then opens nothing.
    if (!isRetired()) {
        CollectionGrid<MovieGenreViewModel>::open(titleID, onNavigate_, &MacContentRoute::movie);
    }
}

void MovieCollectionScreen::updateHasMore()
{
    // Three watches lead here and can fire for the same page load, so the signal is held back
    // unless the value differs from the cached one.
    if (model() && model()->hasMorePages() != hasMore_) {
        hasMore_ = model()->hasMorePages();
        Q_EMIT hasMoreChanged();
    }
}

ShowCollectionScreen::ShowCollectionScreen(std::shared_ptr<ShowGenreViewModel> model, ModelOwnership ownership,
                                           std::function<void(const MacContentRoute&)> onNavigate, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), onNavigate_(std::move(onNavigate))
{
    setWindowRefresh(GenreGridAction::refresh());
    setPageRefresh(GenreGridAction::refresh());
    // Read before the watches are added, so later notifications are compared with the model's
    // state at construction.
    hasMore_ = this->model() ? this->model()->hasMorePages() : false;
    CollectionGrid<ShowGenreViewModel>::watchPaging(this, this->model(), watches_, &ShowCollectionScreen::updateHasMore);
}

QString ShowCollectionScreen::identifier() const
{
    return CollectionGrid<ShowGenreViewModel>::identifier(model(), "mac.showCollection.");
}

QString ShowCollectionScreen::title() const
{
    return CollectionGrid<ShowGenreViewModel>::title(model());
}

void ShowCollectionScreen::open(const QString& titleID)
{
    if (!isRetired()) {
        // The route factory is what makes the shared helper open a show page here rather than a
        // movie page.
        CollectionGrid<ShowGenreViewModel>::open(titleID, onNavigate_, &MacContentRoute::show);
    }
}

void ShowCollectionScreen::updateHasMore()
{
    // The model is tested first because the adapter can exist without one, in which case the flag
    // keeps its last value.
    if (model() && model()->hasMorePages() != hasMore_) {
        hasMore_ = model()->hasMorePages();
        Q_EMIT hasMoreChanged();
    }
}

} // namespace Vantrel::Desktop
