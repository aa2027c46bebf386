/*
 * Resolves values scoped to a part of the item tree by walking up from an object to the nearest
 * ViewEnvironment that wrote the value asked for, and falls back to a default where none did.
 * Setters store into their own scope, and those whose values QML can read signal valuesChanged. An
 * EnvironmentValues listens to every scope above its target, rebuilds a snapshot through the
 * static lookups on each signal, and passes the signal on only when the snapshot differs. Moving
 * an item above the target makes it rebuild its connections first, because the set of scopes above
 * may have changed.
 */
#include "desktop/app/ViewEnvironment.h"

#include "client/session/SessionStore.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "desktop/lifecycle/ItemAncestry.h"
#include "shell/window/MacScrollPositionStore.h"

namespace Vantrel::Desktop {

namespace {

/// The scope nearest above `item` (itself included) for which `written` holds, or null.
template <class Written>
ViewEnvironment* nearestWriter(QObject* item, Written written)
{
    ViewEnvironment* found = nullptr;
    visitAncestry(item, [&](QObject* candidate) {
        auto* scope = qobject_cast<ViewEnvironment*>(candidate);
        if (scope && written(*scope)) {
            found = scope;
        }
        // True ends the walk, so the first match going upwards wins and outer scopes cannot
        // override it.
        return found != nullptr;
    });
    return found;
}

/// The value `member` of the nearest scope above `item` that wrote one, else `fallback`.
template <class Value>
Value nearestValue(QObject* item, std::optional<Value> ViewEnvironment::*member, Value fallback)
{
    // Tests whether the value was written, not what it is: an inner scope that wrote false under
    // an outer one that wrote true yields false, and a written null also stops the search.
    ViewEnvironment* scope = nearestWriter(item, [member](const ViewEnvironment& candidate) { return (candidate.*member).has_value(); });
    return scope ? *(scope->*member) : std::move(fallback);
}

template <class Value>
void write(ViewEnvironment& scope, std::optional<Value>& slot, Value value)
{
    // Stored before the signal, since directly connected listeners read the value back at once.
    // Equal values signal too; EnvironmentValues::update drops such repeats.
    slot = std::move(value);
    Q_EMIT scope.valuesChanged();
}

} // namespace

EnvironmentValues::EnvironmentValues(QObject* target) : QObject(target), target_(target)
{
    follow();
}

EnvironmentValues::~EnvironmentValues()
{
    // Ends the watches while the members they use still exist; the QObject destructor would drop
    // them only after watches_ and values_ are gone.
    for (const QMetaObject::Connection& watch : watches_) {
        disconnect(watch);
    }
}

void EnvironmentValues::follow()
{
    // Without this, each move would add a second set of connections, and scopes no longer above
    // the target would still trigger updates.
    for (const QMetaObject::Connection& watch : watches_) {
        disconnect(watch);
    }
    watches_.clear();
    visitAncestry(target_, [this](QObject* candidate) {
        if (auto* scope = qobject_cast<ViewEnvironment*>(candidate)) {
            watches_.push_back(connect(scope, &ViewEnvironment::valuesChanged, this, &EnvironmentValues::update));
        }
        if (auto* item = qobject_cast<QQuickItem*>(candidate)) {
            // Moved elsewhere: what is above has changed.
            watches_.push_back(connect(item, &QQuickItem::parentChanged, this, [this] {
                follow();
            }));
        }
        // False keeps the walk going to the top: a value the nearest scope did not write may come
        // from a farther one, and a move of any ancestor matters.
        return false;
    });
    update();
}

void EnvironmentValues::update()
{
    Values next;
    next.refreshSequence = static_cast<qint64>(ViewEnvironment::refreshSequence(target_));
    next.primaryPlaybackActive = ViewEnvironment::primaryPlaybackActive(target_);
    next.requestsNetworkAvailable = ViewEnvironment::requestsNetworkAvailable(target_);
    next.hasLibraryToolbar = ViewEnvironment::hasLibraryToolbar(target_);
    // An empty function written by a scope compares equal to nullptr, so a scope can switch
    // signing out off for its subtree.
    next.canSignOut = ViewEnvironment::signOutAction(target_) != nullptr;
    if (const std::optional<MacContentRoute> route = ViewEnvironment::scrollPositionRoute(target_)) {
        next.scrollPositionRoute = QString::fromUtf8(kindName(route->kind()).data(), static_cast<qsizetype>(kindName(route->kind()).size()));
    }
    if (next == values_) {
        return;
    }
    values_ = std::move(next);
    Q_EMIT valuesChanged();
}

void EnvironmentValues::signOut()
{
    // Holds its own copy, so the action may replace the scope's action, or delete the scope, while
    // it runs.
    if (std::function<void()> action = ViewEnvironment::signOutAction(target_)) {
        action();
    }
}

ViewEnvironment::ViewEnvironment(QQuickItem* parent) : QQuickItem(parent) {}
ViewEnvironment::~ViewEnvironment()
{
    // Items below this one look up their environment while they go (a parent change on their way
    // out): they must find it whole, not a QObject half way through its own destruction.
    while (!children().isEmpty()) {
        // Deleting a child takes it out of children(), which is why the loop asks for the first
        // one afresh each time instead of iterating over a changing list.
        delete children().constFirst();
    }
}

void ViewEnvironment::setSessionTelemetryReporter(std::shared_ptr<SessionTelemetryReporting> reporter)
{
    sessionTelemetryReporter_ = std::move(reporter);
}

void ViewEnvironment::setRefreshSequence(std::uint64_t sequence)
{
    // Both flags must be taken before the assignment. Writing 5, 5, 6 to a new scope gives
    // valuesChanged alone, then nothing, then both signals.
    const bool first = !refreshSequence_;
    const bool changed = refreshSequence_ && *refreshSequence_ != sequence;
    refreshSequence_ = sequence;
    if (changed) {
        Q_EMIT refreshSequenceChanged();
    }
    // The first write changes what the subtree reads, though it refreshes nothing.
    if (changed || first) {
        Q_EMIT valuesChanged();
    }
}

void ViewEnvironment::setApiConfiguration(APIConfiguration configuration)
{
    write(*this, apiConfiguration_, std::move(configuration));
}
void ViewEnvironment::setAdminContext(std::shared_ptr<const Architecture::DependencyContext> context)
{
    write(*this, adminContext_, std::move(context));
}
void ViewEnvironment::setPrimaryPlaybackActive(bool active) { write(*this, primaryPlaybackActive_, active); }
void ViewEnvironment::setSignOutAction(std::function<void()> action) { write(*this, signOutAction_, std::move(action)); }
void ViewEnvironment::setScrollPositions(std::shared_ptr<MacScrollPositionStore> store) { write(*this, scrollPositions_, std::move(store)); }
void ViewEnvironment::setRequestsNetworkAvailable(bool available) { write(*this, requestsNetworkAvailable_, available); }
void ViewEnvironment::setHasLibraryToolbar(bool value) { write(*this, hasLibraryToolbar_, value); }
// The slot is an optional inside an optional: writing none fills the outer one, so the lookup
// stops here instead of passing on to the scope above.
void ViewEnvironment::setScrollPositionRoute(std::optional<MacContentRoute> route) { write(*this, scrollPositionRoute_, std::move(route)); }

void ViewEnvironment::writeScrollPositionRoute(const QVariant& route)
{
    // The exact type match is what makes the cast of the raw data valid; an undefined or
    // differently typed value from QML takes the other branch.
    if (route.metaType() == QMetaType::fromType<MacContentRoute>()) {
        setScrollPositionRoute(*static_cast<const MacContentRoute*>(route.constData()));
    } else {
        setScrollPositionRoute(std::nullopt);
    }
}

APIConfiguration ViewEnvironment::apiConfiguration(QObject* item)
{
    static const APIConfiguration development = APIConfiguration::development();
    return nearestValue(item, &ViewEnvironment::apiConfiguration_, development);
}

std::shared_ptr<SessionStore> ViewEnvironment::sessionStore(QObject* item)
{
    // The type is spelled out because nullptr alone would deduce a different Value than the member
    // does.
    return nearestValue<std::shared_ptr<SessionStore>>(item, &ViewEnvironment::sessionStore_, nullptr);
}

std::shared_ptr<SessionTelemetryReporting> ViewEnvironment::sessionTelemetryReporter(QObject* item)
{
    // The reporter is a plain pointer without a written state, so unlike the other values a null
    // one does not stop the search.
    ViewEnvironment* scope = nearestWriter(item, [](const ViewEnvironment& candidate) { return candidate.sessionTelemetryReporter_ != nullptr; });
    return scope ? scope->sessionTelemetryReporter_ : SessionTelemetryReporterKey::defaultValue();
}

std::uint64_t ViewEnvironment::refreshSequence(QObject* item)
{
    return nearestValue<std::uint64_t>(item, &ViewEnvironment::refreshSequence_, 0);
}

bool ViewEnvironment::primaryPlaybackActive(QObject* item) { return nearestValue(item, &ViewEnvironment::primaryPlaybackActive_, false); }

std::function<void()> ViewEnvironment::signOutAction(QObject* item)
{
    return nearestValue<std::function<void()>>(item, &ViewEnvironment::signOutAction_, nullptr);
}

std::shared_ptr<const Architecture::DependencyContext> ViewEnvironment::adminContext(QObject* item)
{
    return nearestValue<std::shared_ptr<const Architecture::DependencyContext>>(item, &ViewEnvironment::adminContext_, nullptr);
}

std::shared_ptr<MacScrollPositionStore> ViewEnvironment::scrollPositions(QObject* item)
{
    return nearestValue<std::shared_ptr<MacScrollPositionStore>>(item, &ViewEnvironment::scrollPositions_, nullptr);
}

bool ViewEnvironment::requestsNetworkAvailable(QObject* item) { return nearestValue(item, &ViewEnvironment::requestsNetworkAvailable_, true); }
bool ViewEnvironment::hasLibraryToolbar(QObject* item) { return nearestValue(item, &ViewEnvironment::hasLibraryToolbar_, false); }

std::optional<MacContentRoute> ViewEnvironment::scrollPositionRoute(QObject* item)
{
    return nearestValue<std::optional<MacContentRoute>>(item, &ViewEnvironment::scrollPositionRoute_, std::nullopt);
}

ViewEnvironment* ViewEnvironment::refreshSequenceWriter(QObject* item)
{
    // Gives the scope itself, so a caller can connect to its refreshSequenceChanged; scopes that
    // wrote only other values are passed over.
    return nearestWriter(item, [](const ViewEnvironment& candidate) { return candidate.refreshSequence_.has_value(); });
}

} // namespace Vantrel::Desktop
