/*
 * Decides which poster path to show and whether a load must run for it. Setters, changes in the
 * surrounding environment and the application's state all lead to `reconsider`, which works out
 * the displayed path first and then starts, keeps or cancels the load. A finished load comes back
 * on the main executor through `answered`, which stores the result and calls `reconsider` again to
 * show it. `generation_` ties an answer to the load that asked for it, so late answers are
 * dropped.
 */
#include "desktop/admin/AdminPosterLoad.h"

#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/Cancellation.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/presentation/admin/posters/AdminPosterCatalogLookup.h"
#include "client/presentation/admin/posters/AdminPosterLoader.h"
#include "desktop/admin/AdminConsoleRules.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/components/MacComponents.h"
#include "desktop/lifecycle/ItemAncestry.h"

#include <boost/uuid/string_generator.hpp>

#include <QtGui/QGuiApplication>

#include <charconv>

namespace Vantrel::Desktop {

namespace ConsoleRules = AdminConsoleRules;
using Architecture::Task;

/// What the poster holds: the request its answer is for, and the answer.
struct AdminPosterLoad::Held {
    // What the inputs ask for now, worked out anew by each `reconsider`; none in snapshot runs or
    // without an item.
    std::optional<AdminPosterRequest> request;
    std::optional<AdminPosterRequest> loadedRequest;
    // None together with a set `loadedRequest` means the answer was "no poster", which differs
    // from not having asked.
    std::optional<std::string> loadedPath;
    /// The request the running load is for.
    std::optional<AdminPosterRequest> loadingFor;
};

namespace {

// QML passes an empty string for "no path"; the display rules take that as none.
std::optional<std::string> posterText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
}

/// Asks the loader until it answers: after a refusal for too many pending requests, again once
/// there is room. Ends with the answer, or throws `CancellationError`.
Task<AdminPosterLoader::Path> posterAnswer(AdminPosterRequest request, std::shared_ptr<CatalogRepository> repository)
{
    const std::shared_ptr<AdminPosterLoader>& loader = AdminPosterLoader::shared();
    const AdminPosterCatalogLookup lookup{std::move(repository)};
    // The lookup is captured by value and holds the repository, so the fetch does not depend on
    // this object or the item.
    const AdminPosterLoader::Fetch fetch = [lookup](const AdminPosterRequest& asked) { return lookup.posterPath(asked); };
    for (;;) {
        try {
            co_return co_await loader->posterPath(request, fetch);
        } catch (const AdminPosterLoadError&) {
        }
        // Awaited after the handler because C++ does not allow `co_await` inside a catch block.
        co_await loader->nextVacancy();
    }
}

} // namespace

AdminPosterLoad::AdminPosterLoad(QObject* parent) : QObject(parent), held_(std::make_unique<Held>())
{
    // The signal reports changes alone, so the starting state has to be read here.
    applicationActive_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        applicationActive_ = state == Qt::ApplicationActive;
        reconsider();
    });
}

AdminPosterLoad::~AdminPosterLoad()
{
    // Members are destroyed before the QObject base drops its connections, so the watches are cut
    // while `reconsider` still has its state.
    for (const QMetaObject::Connection& watch : environmentWatches_) {
        disconnect(watch);
    }
    loadTask_.cancel();
}

void AdminPosterLoad::setItem(QQuickItem* item)
{
    if (item != item_) {
        item_ = item;
        // The watches must follow the new item's ancestors before `reconsider` reads the
        // environment through it.
        followEnvironment();
        Q_EMIT inputsChanged();
        reconsider();
    }
}

void AdminPosterLoad::setSourceKind(const QString& kind)
{
    if (kind != sourceKind_) {
        sourceKind_ = kind;
        Q_EMIT inputsChanged();
        reconsider();
    }
}

void AdminPosterLoad::setSourceId(const QString& id)
{
    if (id != sourceId_) {
        sourceId_ = id;
        Q_EMIT inputsChanged();
        reconsider();
    }
}

void AdminPosterLoad::setPosterPath(const QString& path)
{
    if (path != posterPath_) {
        posterPath_ = path;
        Q_EMIT inputsChanged();
        reconsider();
    }
}

void AdminPosterLoad::setActive(bool active)
{
    if (active != active_) {
        active_ = active;
        Q_EMIT inputsChanged();
        reconsider();
    }
}

void AdminPosterLoad::setFixturePaths(const QVariantMap& paths)
{
    if (paths != fixturePaths_) {
        fixturePaths_ = paths;
        Q_EMIT inputsChanged();
        reconsider();
    }
}

std::optional<AdminPosterSource> AdminPosterLoad::sourceOf(const QString& kind, const QString& id)
{
    const std::string text = id.trimmed().toStdString();
    if (kind == QLatin1String("tmdbMovie") || kind == QLatin1String("tmdbShow")) {
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole trimmed text must be a number: " 603 " gives 603, while "603a" stops early, an
        // empty text does not parse and a number beyond 64 bits reports an error.
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
            return std::nullopt;
        }
        return kind == QLatin1String("tmdbMovie") ? AdminPosterSource::tmdbMovie(number) : AdminPosterSource::tmdbShow(number);
    }
    if (kind == QLatin1String("libraryMovie") || kind == QLatin1String("libraryShow")) {
        // Boost's generator also takes other spellings, such as braces or no hyphens; the length
        // check keeps to the hyphenated form of 36 characters.
        if (text.size() != 36) {
            return std::nullopt;
        }
        try {
            const boost::uuids::uuid uuid = boost::uuids::string_generator()(text);
            return kind == QLatin1String("libraryMovie") ? AdminPosterSource::libraryMovie(uuid)
                                                         : AdminPosterSource::libraryShow(uuid);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void AdminPosterLoad::followEnvironment()
{
    // This runs again after each move in the tree, so without the cut every change would be
    // answered several times.
    for (const QMetaObject::Connection& watch : environmentWatches_) {
        disconnect(watch);
    }
    environmentWatches_.clear();
    visitAncestry(item_.data(), [this](QObject* candidate) {
        if (auto* scope = qobject_cast<ViewEnvironment*>(candidate)) {
            environmentWatches_.push_back(connect(scope, &ViewEnvironment::valuesChanged, this, [this] { reconsider(); }));
        }
        if (auto* item = qobject_cast<QQuickItem*>(candidate)) {
            // A new parent at any level replaces all the ancestors above it, so the whole chain is
            // watched afresh and not just this link.
            environmentWatches_.push_back(connect(item, &QQuickItem::parentChanged, this, [this] {
                followEnvironment();
                reconsider();
            }));
        }
        return false;
    });
}

// Can be called at any time and repeatedly: with unchanged inputs it emits nothing and leaves a
// running load alone.
void AdminPosterLoad::reconsider()
{
    const std::optional<AdminPosterSource> source = sourceOf(sourceKind_, sourceId_);
    const bool snapshot = MacComponents::snapshotTesting();
    std::optional<std::string> shown;
    if (snapshot) {
        std::map<std::string, std::string> fixtures;
        for (auto entry = fixturePaths_.constBegin(); entry != fixturePaths_.constEnd(); ++entry) {
            fixtures.emplace(entry.key().toStdString(), entry.value().toString().toStdString());
        }
        shown = ConsoleRules::snapshotPath(posterText(posterPath_), source, fixtures);
        // Without a request, a snapshot run has nothing to load.
        held_->request.reset();
    } else {
        // The stored answer is handed over with the request it belongs to, so that it can be
        // matched against the request in force now.
        held_->request = item_ ? ConsoleRules::posterRequest(source, ViewEnvironment::apiConfiguration(item_)) : std::nullopt;
        shown = ConsoleRules::displayedPath(posterText(posterPath_), held_->request, held_->loadedRequest, held_->loadedPath);
    }
    const QString displayed = shown ? QString::fromStdString(*shown) : QString();
    if (displayed != displayedPath_) {
        displayedPath_ = displayed;
        Q_EMIT displayedPathChanged();
    }

    // The load's identity: the request while it is wanted.
    std::optional<AdminPosterRequest> wanted;
    // A path already on show, a hidden poster or an inactive application leaves `wanted` empty,
    // which cancels a running load below.
    if (!snapshot && active_ && applicationActive_ && !shown && held_->request) {
        wanted = held_->request;
    }
    // An answer of "no poster" for this request leaves it as it is until the request changes.
    if (wanted && held_->loadedRequest == wanted) {
        wanted.reset();
    }
    // The running load already serves this request. Replacing `fixturePaths`, for example, comes
    // through here without restarting it.
    if (wanted == held_->loadingFor && loadTask_.valid() && !loadTask_.isFinished()) {
        return;
    }
    cancelLoad();
    if (!wanted) {
        return;
    }
    // Without an admin context there is no catalogue to ask. The watches lead back here when the
    // environment changes.
    const std::shared_ptr<const Architecture::DependencyContext> context = ViewEnvironment::adminContext(item_);
    if (!context) {
        return;
    }
    held_->loadingFor = wanted;
    // The first load gets 1. If the request changes, `cancelLoad` moves the counter to 2 and the
    // next load gets 3, so an answer still carrying 1 no longer matches.
    const std::uint64_t generation = ++generation_;
    QPointer<AdminPosterLoad> self(this);
    // Everything comes in as parameters, which the coroutine frame keeps; captures would end with
    // this local lambda while the load is still running.
    auto load = [](QPointer<AdminPosterLoad> self, std::uint64_t generation, AdminPosterRequest request,
                   std::shared_ptr<CatalogRepository> repository) -> Task<void> {
        try {
            const AdminPosterLoader::Path path = co_await posterAnswer(request, std::move(repository));
            // Back to the main executor before `self` is looked at, since the answer changes this
            // object and emits its signals.
            co_await Architecture::hopTo(Architecture::mainExecutor());
            if (!Architecture::isCurrentTaskCancelled() && self) {
                self->answered(generation, request, path);
            }
        } catch (const Architecture::CancellationError&) {
        }
    };
    loadTask_ = Architecture::spawn(load(self, generation, *wanted, context->resolve<CatalogRepositoryKey>()),
                                    &Architecture::mainExecutor());
    Q_EMIT loadingChanged();
}

// Does nothing visible when no load is held, so `reconsider` can call it before every start.
void AdminPosterLoad::cancelLoad()
{
    held_->loadingFor.reset();
    if (loadTask_.valid()) {
        loadTask_.cancel();
        loadTask_ = {};
        // Makes any answer from the dropped load stale for `answered`.
        ++generation_;
        Q_EMIT loadingChanged();
    }
}

void AdminPosterLoad::answered(std::uint64_t generation, const AdminPosterRequest& request,
                               const std::optional<std::string>& path)
{
    if (generation != generation_) {
        return;
    }
    held_->loadedRequest = request;
    // Stored even when none: `reconsider` then sees that this request has been answered and does
    // not ask again.
    held_->loadedPath = path;
    held_->loadingFor.reset();
    // Cleared before the signal, because `loading` reads this handle and the task calling here has
    // not finished yet.
    loadTask_ = {};
    Q_EMIT loadingChanged();
    // The displayed path is derived from the stored answer, so it changes here and not before.
    reconsider();
}

} // namespace Vantrel::Desktop
