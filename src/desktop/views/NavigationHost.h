#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace Vantrel::Desktop {

/// A page of a navigation stack, a root selection or a sheet: the QML file, the properties it
/// is created with, and its screen adapter, if any. The host that shows the page owns the
/// adapter from then on and hands it to the page as its `screen` property; it lets go of the
/// adapter once the page is gone from what it shows (`ShownPage::discard`).
struct NavigationPage {
    NavigationPage(QUrl url = {}, QVariantMap properties = {}, std::unique_ptr<QObject> adapter = {});
    NavigationPage(NavigationPage&&) noexcept;
    NavigationPage& operator=(NavigationPage&&) noexcept;
    ~NavigationPage();

    QUrl url;
    QVariantMap properties;
    std::unique_ptr<QObject> adapter;
};

/// A page taken over by its host: the map `NavigationStack.qml` reads (`url`, `properties`
/// with the adapter as `screen`) and the adapter, now a child of the host.
struct ShownPage {
    QVariantMap value;
    QPointer<QObject> adapter;

    static ShownPage adopt(NavigationPage page, QObject* host);
    /// Lets go of the adapter: a screen adapter is retired once the events in flight (the
    /// page's last reports) have run and deleted once its pages are destroyed
    /// (`AdapterBase::retireAfterPages`); any other object is deleted after those events.
    void discard();
};

/// What `NavigationStack.qml` shows: a root page, then one page per route of a
/// `NavigationCoordinator`'s path (root first). The stack follows the path; it never changes
/// itself: Back writes the shortened path through the coordinator's navigation binding, where
/// the coordinator's guards apply. While the stack is shown, the screen model's navigation
/// events are delivered to the coordinator (see `bindNavigationEvents`).
class NavigationHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a screen's adapter.")
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged FINAL)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pathChanged FINAL)

public:
    explicit NavigationHost(QObject* parent = nullptr) : QObject(parent) {}
    ~NavigationHost() override;

    /// Set up by `bindNavigationHost`: `back` writes the path without its last route.
    void configure(std::function<void()> back) { back_ = std::move(back); }
    /// Set up by `bindNavigationEvents`: run while the stack is shown. `owner` keeps the
    /// delivery for as long as this host (or until `release`).
    void setEventDelivery(std::function<void()> appear, std::function<void()> disappear, std::shared_ptr<void> owner);
    /// Stops and drops the event delivery.
    void release();

    /// The path changed: the first `keep` pages stay (their items and adapters too), `added`
    /// replace the others.
    void show(int keep, std::vector<NavigationPage> added);

    int depth() const { return static_cast<int>(shown_.size()); }
    /// One map per route of the path, root first: `url` and `properties`.
    QVariantList pages() const;
    /// The adapter of the page at `index` of the path, if any.
    QObject* adapterAt(int index) const;
    /// How many pages stayed at the last change (the stack pops down to them, then pushes).
    Q_INVOKABLE int kept() const noexcept { return kept_; }

    /// The user went back (button or shortcut).
    Q_INVOKABLE void back();
    /// The stack became shown or stopped being shown; repeated reports count once.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    bool isShown() const noexcept { return isShown_; }

    Q_SIGNAL void pathChanged();

private:
    std::function<void()> back_;
    std::function<void()> appear_;
    std::function<void()> disappear_;
    std::shared_ptr<void> delivery_;
    std::vector<ShownPage> shown_;
    int kept_ = 0;
    bool isShown_ = false;
};

} // namespace Vantrel::Desktop
