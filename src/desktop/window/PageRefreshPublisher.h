#pragma once

#include "shell/window/MacPageRefreshTarget.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <optional>
#include <vector>

namespace Vantrel::Desktop {

class AdapterBase;

/// The working part of `PageRefreshControl.qml`: builds the page's refresh target from its
/// screen adapter, kind ("downloads", "profile" or "liveTV") and enabled flag, and publishes it
/// in its window's focused values while the item is visible in a window (withdrawn when hidden
/// or destroyed). `hasLibraryToolbar` follows the view environment above the item.
class PageRefreshPublisher : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Vantrel::Desktop::AdapterBase* screen READ screen WRITE setScreen NOTIFY targetChanged FINAL)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY targetChanged FINAL)
    Q_PROPERTY(bool refreshEnabled READ refreshEnabled WRITE setRefreshEnabled NOTIFY targetChanged FINAL)
    Q_PROPERTY(bool available READ available NOTIFY targetChanged FINAL)
    Q_PROPERTY(bool hasLibraryToolbar READ hasLibraryToolbar NOTIFY hasLibraryToolbarChanged FINAL)

public:
    explicit PageRefreshPublisher(QQuickItem* parent = nullptr);
    ~PageRefreshPublisher() override;

    AdapterBase* screen() const { return screen_; }
    void setScreen(AdapterBase* screen);
    const QString& kind() const noexcept { return kind_; }
    void setKind(const QString& kind);
    bool refreshEnabled() const noexcept { return refreshEnabled_; }
    void setRefreshEnabled(bool enabled);
    /// The target is enabled and its model still exists.
    bool available() const;
    bool hasLibraryToolbar() const noexcept { return hasLibraryToolbar_; }

    /// The target, when the screen, kind and action make one.
    const std::optional<MacPageRefreshTarget>& target() const noexcept { return target_; }
    /// Performs the target when it is available; whether the action was sent.
    Q_INVOKABLE bool perform();

    Q_SIGNAL void targetChanged();
    Q_SIGNAL void hasLibraryToolbarChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void rebuild();
    void publish();
    void withdraw();
    void followEnvironment();
    void readEnvironment();

    QPointer<AdapterBase> screen_;
    QMetaObject::Connection screenRetired_;
    QString kind_;
    bool refreshEnabled_ = true;
    bool hasLibraryToolbar_ = false;
    std::optional<MacPageRefreshTarget> target_;
    QPointer<QWindow> publishedIn_;
    std::vector<QMetaObject::Connection> environmentWatches_;
};

} // namespace Vantrel::Desktop
