#pragma once

#include "shell/window/MacPageRefreshTarget.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>
#include <optional>

class QWindow;

namespace Vantrel {
class MacAdminNavigationModeling;
class MacAdminRefreshing;
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The values a window's views publish for the menu commands while that window has focus:
/// the window model, the admin console's navigation and refresh target (none until the
/// console exists) and the refresh target of the page on screen. One per window, made on
/// first use as a child of the window.
class FocusedWindowValues : public QObject {
    Q_OBJECT

public:
    /// The values of `window` (made when it has none yet); null for a null window.
    static FocusedWindowValues* of(QWindow* window);
    /// The values of `window` when it has some, else null.
    static FocusedWindowValues* find(QWindow* window);

    const std::shared_ptr<MacWindowModel>& window() const noexcept { return window_; }
    void setWindow(std::shared_ptr<MacWindowModel> window);
    /// The console's navigation model while a console page publishes it (held weakly).
    std::shared_ptr<MacAdminNavigationModeling> admin() const { return admin_.lock(); }
    const std::shared_ptr<MacAdminRefreshing>& adminRefresh() const noexcept { return adminRefresh_; }
    const std::optional<MacPageRefreshTarget>& pageRefresh() const noexcept { return pageRefresh_; }

    /// `publisher` shows `target` now; it replaces what another publisher showed.
    void publishPageRefresh(QObject* publisher, MacPageRefreshTarget target);
    /// `publisher` is no longer on screen: its target goes, another publisher's stays.
    void withdrawPageRefresh(QObject* publisher);

    /// `publisher` (the console page) shows `admin`'s pages now, and `refresh` is the refresh
    /// of the console page on screen (none when refused); it replaces another publisher's.
    /// Publishing what is already published (the same publisher, model and target object)
    /// notifies nobody.
    void publishAdmin(QObject* publisher, std::weak_ptr<MacAdminNavigationModeling> admin,
                      std::shared_ptr<MacAdminRefreshing> refresh);
    /// `publisher` is no longer on screen: the console's values go, another publisher's stay.
    void withdrawAdmin(QObject* publisher);

    /// A value changed.
    Q_SIGNAL void changed();

private:
    explicit FocusedWindowValues(QWindow* window);

    std::shared_ptr<MacWindowModel> window_;
    std::weak_ptr<MacAdminNavigationModeling> admin_;
    std::shared_ptr<MacAdminRefreshing> adminRefresh_;
    QPointer<QObject> adminPublisher_;
    std::optional<MacPageRefreshTarget> pageRefresh_;
    QPointer<QObject> pagePublisher_;
};

} // namespace Vantrel::Desktop
