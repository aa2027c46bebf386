#pragma once

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Vantrel::Desktop {

/// A page of a navigation stack: the QML file and the properties it is created with.
struct NavigationPage {
    QUrl url;
    QVariantMap properties;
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
    Q_PROPERTY(int depth READ depth NOTIFY pathChanged)
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pathChanged)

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

    /// The path changed: the first `keep` pages stay, the rest of `pages` replace the others.
    void show(int keep, QVariantList pages);

    int depth() const { return static_cast<int>(pages_.size()); }
    /// One map per route of the path, root first: `url` and `properties`.
    const QVariantList& pages() const noexcept { return pages_; }
    /// How many pages stayed at the last change (the stack pops down to them, then pushes).
    Q_INVOKABLE int kept() const noexcept { return kept_; }

    /// The user went back (button or shortcut).
    Q_INVOKABLE void back();
    /// The stack became shown or stopped being shown; repeated reports count once.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void disappeared();
    bool isShown() const noexcept { return shown_; }

    Q_SIGNAL void pathChanged();

private:
    std::function<void()> back_;
    std::function<void()> appear_;
    std::function<void()> disappear_;
    std::shared_ptr<void> delivery_;
    QVariantList pages_;
    int kept_ = 0;
    bool shown_ = false;
};

} // namespace Vantrel::Desktop
