#pragma once

#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/views/RootSelectionHost.h"
#include "shell/window/MacWindowModel.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

class QWindow;

namespace Vantrel::Desktop {

/// One library window over its window model (`MacWindowModel`): the root destination shown
/// (a root selection following the model's navigation), the sidebar, the window values written
/// into the content's view environment, and the window's navigation text kept under
/// "mac.window.navigation.v1" (empty by default, in memory: Linux has no scene restoration).
/// Every navigation change is saved there as the window's restoration snapshot; the first time
/// the window is signed in, idle and not restoring in a generation of the application, a
/// snapshot of the same user and server comes back. Without a window model (an application
/// access that makes none) the window shows home and publishes nothing.
class LibraryWindowState : public ScreenAdapter<MacWindowModel> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its window.")
    Q_PROPERTY(Vantrel::Desktop::RootSelectionHost* destinationHost READ destinationHost CONSTANT)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(QString navigationText READ navigationText WRITE setNavigationText NOTIFY navigationTextChanged)
    /// The root destination shown ("home" without a window model).
    VANTREL_PROJECTED_FIELD(QString, destination, navigation, destinationName)
    /// Raised by each accepted Search command (Ctrl+F); the search page focuses its field on
    /// every change.
    VANTREL_FIELD(qint64, searchFocusSequence, searchFocusSequence)

public:
    static constexpr const char* navigationStorageKey = "mac.window.navigation.v1";

    explicit LibraryWindowState(std::shared_ptr<MacWindowModel> window, QObject* parent = nullptr);
    ~LibraryWindowState() override;

    const std::shared_ptr<MacWindowModel>& window() const noexcept;
    RootSelectionHost* destinationHost() const;
    bool sidebarVisible() const noexcept { return sidebarVisible_; }
    const QString& navigationText() const noexcept { return navigationText_; }
    void setNavigationText(const QString& text);

    /// Publishes the window model in `window`'s focused values for the menu commands.
    void publishIn(QWindow* window);
    /// Writes the window values into the content's environment and keeps them current.
    Q_INVOKABLE void attachEnvironment(Vantrel::Desktop::ViewEnvironment* environment);
    /// The application changed (session, generation, busy, restoring): restores the window's
    /// navigation when this generation has not tried yet and the window can take it.
    void applicationChanged();

    void toggleSidebar();

    Q_SIGNAL void sidebarVisibleChanged();
    Q_SIGNAL void navigationTextChanged();
    /// Something the commands read of this window changed.
    Q_SIGNAL void publishedChanged();

private:
    struct State;
    static QString destinationName(const MacNavigationState& navigation);
    void writeWindowValues();
    void saveNavigation();
    void restoreNavigation();

    std::unique_ptr<State> state_;
    bool sidebarVisible_ = true;
    QString navigationText_;
};

} // namespace Vantrel::Desktop
