/*
 * Presents the detail page of a TMDB movie or show through one QObject, whichever of the two view
 * models it is given. The constructors differ only in the model type and the show flag; bind()
 * does the shared work, wrapping the model in a typed adapter and hiding that type behind send_.
 * Model changes pass through two local functions, one for the title's details and one for loading,
 * errors and the request box, which cache Qt values for QML. Clicks go back to the model as
 * actions.
 */
#include "desktop/screens/TMDBDetailScreen.h"

#include "client/presentation/detail/MacCastMember.h"
#include "client/presentation/detail/MediaRequestButtonRules.h"
#include "desktop/bridge/LocalizedText.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/bridge/RoutedNavigationEvents.h"
#include "desktop/components/DetailValues.h"
#include "desktop/components/TrailerRailModel.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <limits>
#include <utility>

namespace Vantrel::Desktop {

namespace {

// The movie model keeps its detail in an optional and the show model in a shared pointer. These
// two overloads reduce both to a pointer, null while nothing is loaded, so the templates below can
// treat them alike. The pointer is borrowed from the slot.
const TMDBMovieDetail* shownDetail(const std::optional<TMDBMovieDetail>& slot)
{
    return slot ? &*slot : nullptr;
}

const TMDBShowDetail* shownDetail(const std::shared_ptr<const TMDBShowDetail>& slot)
{
    return slot.get();
}

template <class Kind>
QVariantMap tmdbDetailContent(const TMDBDetailViewModel<Kind>& model, const typename Kind::Detail& detail)
{
    const std::optional<std::string> logo = model.requestAwareLogoPath(detail);
    // A missing backdrop or tagline becomes an empty text, while a missing logo stays a null value
    // that QML can tell apart.
    return {
        {QStringLiteral("title"), toQt(detail.title)},
        {QStringLiteral("backdropPath"), toQt(detail.backdropPath.value_or(std::string()))},
        {QStringLiteral("tagline"), toQt(detail.tagline.value_or(std::string()))},
        {QStringLiteral("logoPath"), logo ? QVariant(toQt(*logo)) : QVariant()},
        {QStringLiteral("overview"), optionalText(detail.overview)},
        {QStringLiteral("chips"), metadataItemsForQml(model.metadataItems(detail))},
        {QStringLiteral("sections"), detailSectionsForQml(model.infoSections(detail))},
    };
}

QVariantMap requestBoxForQml(const MediaRequestButtonRules::RequestBox& box)
{
    // primaryRequest() and removeRequest() read some of these keys back. If a key were renamed
    // here alone, their lookups would yield an invalid QVariant, and the primary request would
    // never be sent.
    return {
        {QStringLiteral("statusLine"), toQt(box.statusLine)},
        {QStringLiteral("primaryTitle"), toQt(box.primaryTitle)},
        {QStringLiteral("primarySymbol"), toQt(box.primarySymbol)},
        {QStringLiteral("isPrimaryEnabled"), box.isPrimaryEnabled},
        {QStringLiteral("isBusy"), box.isBusy},
        {QStringLiteral("removeTitle"), optionalText(box.removeTitle)},
        {QStringLiteral("isRemoving"), box.isRemoving},
        {QStringLiteral("error"), optionalText(box.error)},
    };
}

} // namespace

TMDBDetailScreen::TMDBDetailScreen(std::shared_ptr<TMDBMovieDetailViewModel> model, ModelOwnership ownership,
                                   Inputs inputs, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), cast_(new IdListModel<DetailCastRow>(detailCastRoles(), this)),
      trailers_(new TrailerRailModel(this))
{
    // Called from the body because bind() already uses inputs_, cast_ and trailers_.
    bind(std::move(model), ownership);
}

TMDBDetailScreen::TMDBDetailScreen(std::shared_ptr<TMDBShowDetailViewModel> model, ModelOwnership ownership,
                                   Inputs inputs, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), isShow_(true),
      cast_(new IdListModel<DetailCastRow>(detailCastRoles(), this)), trailers_(new TrailerRailModel(this))
{
    bind(std::move(model), ownership);
}

TMDBDetailScreen::~TMDBDetailScreen() = default;

template <class Kind>
void TMDBDetailScreen::bind(std::shared_ptr<TMDBDetailViewModel<Kind>> model, ModelOwnership ownership)
{
    using Model = TMDBDetailViewModel<Kind>;
    // The adapter is a child of this screen, so the raw pointer captured by the lambdas below
    // stays valid for as long as the screen exists.
    auto* adapter = new ScreenAdapter<Model>(std::move(model), ownership, this);
    adapter_ = adapter;
    adapter->setWindowRefresh(TMDBDetailAction::load());
    adapter->setPageRefresh(TMDBDetailAction::load());
    // Set before the early return below, because retry() calls send_ without checking it, with or
    // without a model.
    send_ = [adapter](TMDBDetailAction action) { adapter->send(std::move(action)); };
    trailers_->setOnPlay([onPlay = inputs_.onPlay](const MacPlaybackRequest& request) {
        if (onPlay) {
            onPlay(request, {});
        }
    });
    Model* shown = adapter->model();
    if (!shown) {
        return;
    }
    if (inputs_.onNavigate) {
        setNavigationHandler(*adapter, [onNavigate = inputs_.onNavigate](const DetailNavigationRoute& route) {
            onNavigate(MacContentRoute::detail(route));
        });
    }
    // Without a model this keeps the last values, whereas updateDetail clears its own.
    const auto updateState = [this, adapter] {
        const Model* current = adapter->model();
        if (!current) {
            return;
        }
        isLoading_ = current->isLoading.get();
        errorMessage_ = optionalText(current->errorMessage.get());
        const auto& summary = current->requestSummary.get();
        // The request box depends on whether a detail is loaded, not just on the request. The
        // summary is passed as a pointer into the model's value, or null without one, and is used
        // only during this call.
        const MediaRequestButtonRules::RequestBoxState state{shownDetail(current->detail.get()) != nullptr,
                                                            current->isSubmittingRequest.get(),
                                                            current->isRemovingRequest.get(),
                                                            summary ? &*summary : nullptr};
        requestBox_ = requestBoxForQml(MediaRequestButtonRules::requestBox(state, current->requestErrorMessage.get()));
        Q_EMIT stateChanged();
    };
    // Rebuilds everything taken from the title. With no detail loaded, the text, cast and trailers
    // are emptied together, so nothing of an earlier title stays behind.
    const auto updateDetail = [this, adapter] {
        const Model* current = adapter->model();
        const typename Kind::Detail* detail = current ? shownDetail(current->detail.get()) : nullptr;
        hasDetail_ = detail != nullptr;
        title_ = detail ? toQt(detail->title) : QString();
        content_ = detail ? tmdbDetailContent(*current, *detail) : QVariantMap();
        cast_->setRows(detail ? detailCastRows(MacCastMember::grouped(current->castMembers(
                                    *detail, std::numeric_limits<std::int64_t>::max())))
                              : std::vector<DetailCastRow>{});
        trailers_->setVideos(detail ? current->trailerVideos(*detail) : std::vector<VideoItem>{});
        Q_EMIT detailChanged();
    };
    auto* watches = new ScreenWatches(adapter);
    // Members are destroyed before the QObject base deletes its children, so the watches are
    // released while the adapter they were made with still exists.
    watchesOwner_.reset(watches);
    // A new detail also changes the request box, whose state starts with whether one is loaded, so
    // both functions run.
    watches->add(shown->detail.observe([updateDetail, updateState](const auto&) {
        updateDetail();
        updateState();
    }));
    watches->add(shown->requestSummary.observe([updateDetail, updateState](const auto&) {
        // The logo follows the request once the title is available.
        updateDetail();
        updateState();
    }));
    // These values feed only the state, so their changes do not rebuild the cast and trailer
    // lists.
    const auto changed = [updateState](const auto&) { updateState(); };
    watches->add(shown->isLoading.observe(changed));
    watches->add(shown->isSubmittingRequest.observe(changed));
    watches->add(shown->isRemovingRequest.observe(changed));
    watches->add(shown->errorMessage.observe(changed));
    watches->add(shown->requestErrorMessage.observe(changed));
    // The first fill, for whatever the model held before the observers were added.
    updateDetail();
    updateState();
}

QString TMDBDetailScreen::identifier() const
{
    return isShow_ ? QStringLiteral("mac.tmdb.show") : QStringLiteral("mac.tmdb.movie");
}

QString TMDBDetailScreen::pageTitle() const
{
    if (hasDetail_) {
        return title_;
    }
    return isShow_ ? localizedText("Show") : localizedText("Movie");
}

void TMDBDetailScreen::retry()
{
    send_(TMDBDetailAction::load());
}

void TMDBDetailScreen::primaryRequest()
{
    // Checks the same box that QML shows, so a click on a disabled button sends nothing. Before
    // the first update the map is empty and the missing value reads as false.
    if (requestBox_.value(QStringLiteral("isPrimaryEnabled")).toBool()) {
        send_(TMDBDetailAction::primaryRequestTapped());
    }
}

void TMDBDetailScreen::removeRequest()
{
    // A null title means that there is no request to remove, and a removal already running blocks
    // a second one.
    if (!requestBox_.value(QStringLiteral("removeTitle")).isNull() && !requestBox_.value(QStringLiteral("isRemoving")).toBool()) {
        send_(TMDBDetailAction::removeRequestTapped());
    }
}

void TMDBDetailScreen::openPerson(qint64 personID)
{
    // Ids start at 1, so a card that carries 0 for a missing id opens nothing. The route goes
    // through the model and comes back by the navigation handler set in bind().
    if (personID >= 1) {
        send_(TMDBDetailAction::detailRouteSelected(DetailNavigationRoute{DetailNavigationRoute::Person{personID}}));
    }
}

} // namespace Vantrel::Desktop
