#include "desktop/app/LibraryWindowState.h"

#include "architecture/navigation/ModalCoordinator.h"
#include "desktop/views/NavigationHostBinding.h"
#include "desktop/views/RootSelectionHost.h"

namespace Vantrel::Desktop {

struct LibraryWindowState::Selection {
    std::shared_ptr<Architecture::RootSelectionCoordinator<std::string>> coordinator =
        std::make_shared<Architecture::RootSelectionCoordinator<std::string>>("home");
    RootSelectionHost host;
    Architecture::Subscription following;
    Architecture::Subscription notifying;
};

LibraryWindowState::LibraryWindowState(QObject* parent) : QObject(parent), selection_(std::make_unique<Selection>())
{
    selection_->following = bindRootSelectionHost<std::string>(selection_->host, selection_->coordinator, [](const std::string& destination) {
        QString title = QString::fromStdString(destination);
        for (const MacWindowCommandItem& item : MacWindowCommands::items()) {
            if (item.destination == destination) {
                title = QString::fromUtf8(item.title.data(), static_cast<qsizetype>(item.title.size()));
            }
        }
        return NavigationPage{QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/DestinationPlaceholder.qml")),
                              {{QStringLiteral("destination"), QString::fromStdString(destination)}, {QStringLiteral("title"), title}}};
    });
    selection_->notifying = selection_->coordinator->selectedRoute().observe([this](const std::string&) { Q_EMIT destinationChanged(); });
}

LibraryWindowState::~LibraryWindowState() = default;

RootSelectionHost* LibraryWindowState::destinationHost() const
{
    return &selection_->host;
}

QString LibraryWindowState::destination() const
{
    return QString::fromStdString(selection_->coordinator->selectedRoute().get());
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

void LibraryWindowState::reveal(const std::string& destination)
{
    selection_->coordinator->select(destination);
}

void LibraryWindowState::toggleSidebar()
{
    sidebarVisible_ = !sidebarVisible_;
    Q_EMIT sidebarVisibleChanged();
}

} // namespace Vantrel::Desktop
