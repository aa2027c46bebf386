#pragma once

#include "desktop/views/RootSelectionHost.h"
#include "shell/launch/MacWindowCommands.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>

namespace Vantrel::Desktop {

/// One library window's state as the menus see it, until the window model of the window
/// shell takes its place: the root destination shown (a root selection over the destinations'
/// raw values), the sidebar, and the window's navigation text kept under
/// "mac.window.navigation.v1" (empty by default). It publishes what the commands read.
class LibraryWindowState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its window.")
    Q_PROPERTY(Vantrel::Desktop::RootSelectionHost* destinationHost READ destinationHost CONSTANT)
    Q_PROPERTY(QString destination READ destination NOTIFY destinationChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(QString navigationText READ navigationText WRITE setNavigationText NOTIFY navigationTextChanged)

public:
    static constexpr const char* navigationStorageKey = "mac.window.navigation.v1";

    explicit LibraryWindowState(QObject* parent = nullptr);
    ~LibraryWindowState() override;

    RootSelectionHost* destinationHost() const;
    QString destination() const;
    bool sidebarVisible() const noexcept { return sidebarVisible_; }
    const QString& navigationText() const noexcept { return navigationText_; }
    void setNavigationText(const QString& text);

    /// What the commands read of this window.
    MacFocusedLibraryWindow published() const;

    /// Shows the root destination `destination`.
    void reveal(AppRootDestination destination);
    void toggleSidebar();

    Q_SIGNAL void destinationChanged();
    Q_SIGNAL void sidebarVisibleChanged();
    Q_SIGNAL void navigationTextChanged();
    /// A published value changed.
    Q_SIGNAL void publishedChanged();

private:
    struct Selection;
    std::unique_ptr<Selection> selection_;
    bool sidebarVisible_ = true;
    QString navigationText_;
};

} // namespace Vantrel::Desktop
