#pragma once

#include "desktop/app/ViewEnvironment.h"
#include "desktop/views/RootSelectionHost.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>

class QWindow;

namespace Vantrel {
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// One library window over its window model (`MacWindowModel`): the root destination shown
/// (a root selection following the model's navigation), the sidebar, the window values written
/// into the content's view environment, and the window's navigation text kept under
/// "mac.window.navigation.v1" (empty by default, in memory: Linux has no scene restoration).
/// Every navigation change is saved there as the window's restoration snapshot; the first time
/// the window is signed in, idle and not restoring in a generation of the application, a
/// snapshot of the same user and server comes back. Without a window model (an application
/// access that makes none) the window shows home and publishes nothing.
class LibraryWindowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its window.")
    Q_PROPERTY(Vantrel::Desktop::RootSelectionHost* destinationHost READ destinationHost CONSTANT)
    Q_PROPERTY(QString destination READ destination NOTIFY destinationChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(QString navigationText READ navigationText WRITE setNavigationText NOTIFY navigationTextChanged)
    Q_PROPERTY(double searchFocusSequence READ searchFocusSequence NOTIFY searchFocusSequenceChanged)

public:
    static constexpr const char* navigationStorageKey = "mac.window.navigation.v1";

    explicit LibraryWindowState(std::shared_ptr<MacWindowModel> window, QObject* parent = nullptr);
    ~LibraryWindowState() override;

    const std::shared_ptr<MacWindowModel>& window() const noexcept;
    RootSelectionHost* destinationHost() const;
    QString destination() const;
    bool sidebarVisible() const noexcept { return sidebarVisible_; }
    const QString& navigationText() const noexcept { return navigationText_; }
    void setNavigationText(const QString& text);
    /// Raised by each accepted Search command (Ctrl+F); the search page focuses its field on
    /// every change.
    double searchFocusSequence() const;

    /// Publishes the window model in `window`'s focused values for the menu commands.
    void publishIn(QWindow* window);
    /// Writes the window values into the content's environment and keeps them current.
    Q_INVOKABLE void attachEnvironment(Vantrel::Desktop::ViewEnvironment* environment);
    /// The application changed (session, generation, busy, restoring): restores the window's
    /// navigation when this generation has not tried yet and the window can take it.
    void applicationChanged();

    void toggleSidebar();

    Q_SIGNAL void destinationChanged();
    Q_SIGNAL void sidebarVisibleChanged();
    Q_SIGNAL void navigationTextChanged();
    Q_SIGNAL void searchFocusSequenceChanged();
    /// Something the commands read of this window changed.
    Q_SIGNAL void publishedChanged();

private:
    struct Model;
    void writeWindowValues();
    void saveNavigation();
    void restoreNavigation();

    std::unique_ptr<Model> model_;
    bool sidebarVisible_ = true;
    QString navigationText_;
};

} // namespace Vantrel::Desktop
