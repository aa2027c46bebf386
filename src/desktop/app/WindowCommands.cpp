/*
 * Turns the state of the focused library window and of the application into an enabled flag per
 * menu command, and carries out a command given by name. Each added window has its state, focused
 * values and popups connected to update(), which gathers inputs(), asks MacWindowCommands about
 * each item and publishes only the flags that differ. The application state is pulled through a
 * callback and has no signal here, so update() has to be called when it changes. perform() works
 * from fresh inputs, not from the published flags.
 */
#include "desktop/app/WindowCommands.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "desktop/app/LibraryWindowState.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/window/FocusedWindowValues.h"
#include "shell/window/MacWindowControls.h"
#include "shell/window/MacWindowModel.h"

#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <algorithm>

namespace Vantrel::Desktop {

// The names must stay distinct: itemNamed() finds an item by them and they are the keys of the
// enabled map. The switch has no default, so compilers can warn about an enumerator left out.
QString commandName(MacWindowCommand command)
{
    switch (command) {
    case MacWindowCommand::toggleSidebar: return QStringLiteral("toggleSidebar");
    case MacWindowCommand::refresh: return QStringLiteral("refresh");
    case MacWindowCommand::showDetails: return QStringLiteral("showDetails");
    case MacWindowCommand::back: return QStringLiteral("back");
    case MacWindowCommand::forward: return QStringLiteral("forward");
    case MacWindowCommand::revealHome: return QStringLiteral("revealHome");
    case MacWindowCommand::revealMovies: return QStringLiteral("revealMovies");
    case MacWindowCommand::revealShows: return QStringLiteral("revealShows");
    case MacWindowCommand::revealLiveTV: return QStringLiteral("revealLiveTV");
    case MacWindowCommand::revealMyVantrel: return QStringLiteral("revealMyVantrel");
    case MacWindowCommand::revealSearch: return QStringLiteral("revealSearch");
    case MacWindowCommand::focusSearch: return QStringLiteral("focusSearch");
    }
    return {};
}

namespace {

// Gives null for an unknown name. The pointer refers into the items of MacWindowCommands, so
// callers depend on those staying in place.
const MacWindowCommandItem* itemNamed(const QString& command)
{
    for (const MacWindowCommandItem& item : MacWindowCommands::items()) {
        if (commandName(item.command) == command) {
            return &item;
        }
    }
    return nullptr;
}

/// The focused values' controls: Back and Forward, and Refresh.
MacWindowNavigationControls navigationControls(const FocusedWindowValues& values)
{
    return MacWindowNavigationControls(values.window(), values.admin());
}

MacWindowRefreshControls refreshControls(const FocusedWindowValues& values)
{
    return MacWindowRefreshControls(values.window(), values.admin(), values.adminRefresh(), values.pageRefresh());
}

// Takes the controls by value so that they live in the coroutine's frame; a reference would dangle
// once perform() has returned and the task is still suspended.
Architecture::Task<void> goBack(MacWindowNavigationControls controls)
{
    co_await controls.back();
}

Architecture::Task<void> goForward(MacWindowNavigationControls controls)
{
    co_await controls.forward();
}

} // namespace

WindowCommands::WindowCommands(std::function<ApplicationState()> applicationState, QObject* parent)
    : QObject(parent), applicationState_(std::move(applicationState)), enabledMap_(new QQmlPropertyMap(this))
{
    // Needs the application object to exist already. Focus moving between windows changes which
    // model the commands act on.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &WindowCommands::update);
    // Fills the map before any window is added, so that QML finds a property for each command from
    // the start.
    update();
}

void WindowCommands::addLibraryWindow(QQuickWindow* window, LibraryWindowState* state)
{
    // Entries of destroyed windows are dropped here, when the next window arrives; until then
    // focused() skips them. Add a window once only, as a second call would repeat its entry and
    // connections.
    std::erase_if(windows_, [](const Window& entry) { return entry.window.isNull(); });
    windows_.push_back(Window{window, state});
    // Comes before the closing update(), which reads the model from the window's focused values.
    state->publishIn(window);
    connect(state, &LibraryWindowState::publishedChanged, this, &WindowCommands::update);
    connect(FocusedWindowValues::of(window), &FocusedWindowValues::changed, this, &WindowCommands::update);
    followPopups(*window);
    update();
}

QVariantList WindowCommands::items() const
{
    QVariantList list;
    for (const MacWindowCommandItem& item : MacWindowCommands::items()) {
        // This name is the handle QML passes back to title(), shortcut() and perform().
        list.append(QVariantMap{{QStringLiteral("command"), commandName(item.command)},
                                {QStringLiteral("menu"), toQt(item.menu)},
                                {QStringLiteral("title"), toQt(item.title)},
                                {QStringLiteral("shortcut"), toQt(item.shortcut)},
                                {QStringLiteral("dividerBefore"), item.dividerBefore}});
    }
    return list;
}

QString WindowCommands::title(const QString& command) const
{
    const MacWindowCommandItem* item = itemNamed(command);
    return item ? toQt(item->title) : QString();
}

QString WindowCommands::shortcut(const QString& command) const
{
    const MacWindowCommandItem* item = itemNamed(command);
    return item ? toQt(item->shortcut) : QString();
}

const WindowCommands::Window* WindowCommands::focused() const
{
    QWindow* focus = QGuiApplication::focusWindow();
    const auto found = std::find_if(windows_.begin(), windows_.end(), [focus](const Window& entry) {
        // Checking the state here lets callers use it without a test of their own. The focus
        // window is null when no window of the application has focus, and then no entry matches.
        return entry.state && focus && entry.window.data() == focus;
    });
    // Points into windows_, so it must not be kept across addLibraryWindow(), which can move the
    // entries.
    return found == windows_.end() ? nullptr : &*found;
}

bool WindowCommands::hasModalPopup(QQuickWindow& window)
{
    // Open popups put their item into the window's overlay, a layer of its root item.
    QQuickItem* root = window.contentItem();
    if (!root) {
        return false;
    }
    for (QQuickItem* layer : root->childItems()) {
        for (QQuickItem* child : layer->childItems()) {
            QObject* popup = child->parent();
            // The item's QObject parent is the popup itself. Its class is matched by name because
            // Qt keeps it in private headers. Visibility counts because a closed popup can leave
            // its item behind, and popups that are not modal block nothing.
            if (child->isVisible() && popup && popup->inherits("QQuickPopup") && popup->property("modal").toBool()) {
                return true;
            }
        }
    }
    return false;
}

void WindowCommands::followPopups(QQuickWindow& window)
{
    // The overlay is made when the first popup opens, and a popup's item stays in it while
    // hidden: follow the root's layers, their children, and each child's visibility.
    QQuickItem* root = window.contentItem();
    if (!root) {
        return;
    }
    // Holds the root as a bare pointer, so it may run only while the root lives; followLayers()
    // drops entries with a dead root before calling it.
    auto follow = [this, root] {
        for (QQuickItem* layer : root->childItems()) {
            // The function runs again on each change of children, and the unique connection keeps
            // known layers from being connected twice. Qt supports that check for member functions
            // but not for lambdas, so the slots here are methods.
            connect(layer, &QQuickItem::childrenChanged, this, &WindowCommands::followLayers, Qt::UniqueConnection);
            for (QQuickItem* child : layer->childItems()) {
                connect(child, &QQuickItem::visibleChanged, this, &WindowCommands::update, Qt::UniqueConnection);
            }
        }
    };
    layerFollowers_.push_back({root, follow});
    // Catches layers added later, such as the overlay at the first popup.
    connect(root, &QQuickItem::childrenChanged, this, &WindowCommands::followLayers, Qt::UniqueConnection);
    follow();
}

void WindowCommands::followLayers()
{
    std::erase_if(layerFollowers_, [](const LayerFollower& entry) { return entry.root.isNull(); });
    for (const LayerFollower& entry : layerFollowers_) {
        entry.follow();
    }
    // An item joining or leaving a layer can open or close a modal popup without a visibility
    // signal seen here.
    update();
}

MacWindowCommandInputs WindowCommands::inputs() const
{
    MacWindowCommandInputs inputs;
    const ApplicationState application = applicationState_ ? applicationState_() : ApplicationState{};
    inputs.isAuthenticated = application.isAuthenticated;
    inputs.isBusy = application.isBusy;
    const Window* window = focused();
    const FocusedWindowValues* values = window ? FocusedWindowValues::find(window->window) : nullptr;
    // Without a focused library window that has a published model, the window and modal inputs
    // keep their defaults.
    if (values && values->window()) {
        const MacWindowModel& model = *values->window();
        const MacWindowNavigationControls navigation = navigationControls(*values);
        inputs.window = MacFocusedLibraryWindow{
            .isClosed = model.isClosed(),
            .isOffline = model.isOffline(),
            .hasSelectedMovie = model.selectedMovie().has_value(),
            .canRefresh = refreshControls(*values).canRefresh(),
            .canGoBack = navigation.canBack(),
            .canGoForward = navigation.canForward(),
        };
        // A window whose destructor has already passed the QQuickWindow stage fails this cast, and
        // its items are then left alone.
        auto* quickWindow = qobject_cast<QQuickWindow*>(window->window.data());
        inputs.modalOpen = quickWindow && hasModalPopup(*quickWindow);
    }
    return inputs;
}

void WindowCommands::update()
{
    const MacWindowCommandInputs now = inputs();
    QVariantMap enabled;
    for (const MacWindowCommandItem& item : MacWindowCommands::items()) {
        enabled.insert(commandName(item.command), MacWindowCommands::isEnabled(item.command, now));
    }
    // Many signals lead here, and most change no flag; this keeps them from reaching QML.
    if (enabled == enabled_) {
        return;
    }
    for (auto entry = enabled.cbegin(); entry != enabled.cend(); ++entry) {
        // On the first run enabled_ is empty, and the invalid variant it returns differs from both
        // true and false, so each command is inserted. Later, if only back turns from false to
        // true, only back is written.
        if (enabled_.value(entry.key()) != entry.value()) {
            enabledMap_->insert(entry.key(), entry.value());
        }
    }
    // Replaced after the loop, which still needs the old flags, and before the signal, whose
    // listeners may read enabled().
    enabled_ = std::move(enabled);
    Q_EMIT enabledChanged();
}

void WindowCommands::perform(const QString& command)
{
    const MacWindowCommandItem* item = itemNamed(command);
    // Computed anew because the published flags can lag behind the application state.
    if (!item || !MacWindowCommands::isEnabled(item->command, inputs())) {
        return;
    }
    const Window* window = focused();
    if (!window) {
        return;
    }
    // Handled before the model is looked up, since the sidebar belongs to the window state and
    // needs no model.
    if (item->command == MacWindowCommand::toggleSidebar) {
        window->state->toggleSidebar();
        return;
    }
    const FocusedWindowValues* values = FocusedWindowValues::find(window->window);
    if (!values || !values->window()) {
        return;
    }
    const std::shared_ptr<MacWindowModel>& model = values->window();
    using Action = MacWindowAction;
    // Items that carry a destination are handled by that data alone, so they need no case in the
    // switch below.
    if (item->destination) {
        model->submitAction(Action{Action::RevealDestination{*item->destination, std::nullopt}});
        return;
    }
    switch (item->command) {
    case MacWindowCommand::refresh: refreshControls(*values).perform(); break;
    case MacWindowCommand::showDetails: model->submitAction(Action{Action::ShowDetails{}}); break;
    // Going back is asynchronous: the task runs on the main executor with its own controls, and
    // perform() does not wait for it.
    case MacWindowCommand::back: Architecture::spawn(goBack(navigationControls(*values)), &Architecture::mainExecutor()); break;
    case MacWindowCommand::forward: Architecture::spawn(goForward(navigationControls(*values)), &Architecture::mainExecutor()); break;
    case MacWindowCommand::focusSearch:
        // The window reveals the search destination at its root and raises its search focus
        // sequence, which the search page follows to focus its field.
        model->submitAction(Action{Action::FocusSearch{model->application()->generation().get()}});
        break;
    // Commands that reach this point without a case do nothing; the sidebar and the destinations
    // have returned above.
    default: break;
    }
}

} // namespace Vantrel::Desktop
