#include "desktop/app/LibraryWindowState.h"

#include "architecture/navigation/ModalCoordinator.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/views/NavigationHostBinding.h"
#include "desktop/views/RootSelectionHost.h"

namespace Vantrel::Desktop {

struct LibraryWindowState::Selection {
    std::shared_ptr<Architecture::RootSelectionCoordinator<AppRootDestination>> coordinator =
        std::make_shared<Architecture::RootSelectionCoordinator<AppRootDestination>>(AppRootDestination::home);
    RootSelectionHost host;
    Architecture::Subscription following;
    Architecture::Subscription notifying;
};

LibraryWindowState::LibraryWindowState(QObject* parent) : QObject(parent), selection_(std::make_unique<Selection>())
{
    selection_->following = bindRootSelectionHost<AppRootDestination>(selection_->host, selection_->coordinator, [](const AppRootDestination& destination) {
        return NavigationPage{QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/DestinationPlaceholder.qml")),
                              {{QStringLiteral("destination"), toQt(rawValue(destination))}, {QStringLiteral("title"), toQt(title(destination))}}};
    });
    selection_->notifying = selection_->coordinator->selectedRoute().observe([this](const AppRootDestination&) { Q_EMIT destinationChanged(); });
}

LibraryWindowState::~LibraryWindowState() = default;

RootSelectionHost* LibraryWindowState::destinationHost() const
{
    return &selection_->host;
}

QString LibraryWindowState::destination() const
{
    return toQt(rawValue(selection_->coordinator->selectedRoute().get()));
}

void LibraryWindowState::setNavigationText(const QString& text)
{
    if (text == navigationText_) {
        return;
    }
    navigationText_ = text;
    Q_EMIT navigationTextChanged();
}

MacFocusedLibraryWindow LibraryWindowState::published() const
{
    // The window model, its refresh and navigation controls and the selection come with the
    // window shell; until then the window is open, online, with nothing selected.
    return MacFocusedLibraryWindow{};
}

void LibraryWindowState::reveal(AppRootDestination destination)
{
    selection_->coordinator->select(destination);
}

void LibraryWindowState::toggleSidebar()
{
    sidebarVisible_ = !sidebarVisible_;
    Q_EMIT sidebarVisibleChanged();
}

} // namespace Vantrel::Desktop
