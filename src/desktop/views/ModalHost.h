#pragma once

#include "desktop/views/NavigationHost.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Vantrel::Desktop {

/// What `ModalSheet.qml` shows: the page of the route a `ModalCoordinator` presents (a sheet
/// and a full-screen cover are both a modal popup here; the cover fills the window), with its
/// properties and its adapter, which the host owns until the page is replaced or cleared. When
/// the popup closes (Esc, or the route cleared by the model) it reports `closed`: the route is
/// cleared if still set and the container's dismissal handler runs, once per presentation.
class ModalHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a screen's adapter.")
    Q_PROPERTY(bool presented READ presented NOTIFY presentationChanged FINAL)
    Q_PROPERTY(QUrl page READ page NOTIFY presentationChanged FINAL)
    Q_PROPERTY(QVariantMap properties READ properties NOTIFY presentationChanged FINAL)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY presentationChanged FINAL)

public:
    explicit ModalHost(QObject* parent = nullptr) : QObject(parent) {}

    /// Set up by `bindModalHost` (ModalHostBinding.h): `clear` clears the route if still set,
    /// `onDismiss` is the container's dismissal report.
    void configure(bool fullScreen, std::function<void()> clear, std::function<void()> onDismiss);
    /// Shows `page` (an empty URL: nothing presented).
    void show(NavigationPage page);

    bool presented() const noexcept { return !page_.isEmpty(); }
    QUrl page() const { return page_; }
    QVariantMap properties() const { return shown_.value.value(QStringLiteral("properties")).toMap(); }
    QObject* adapter() const { return shown_.adapter; }
    bool fullScreen() const noexcept { return fullScreen_; }

    /// The popup opened (a presentation began).
    Q_INVOKABLE void opened() { open_ = true; }
    /// The popup closed: clears the route if still set; the dismissal handler runs once.
    Q_INVOKABLE void closed();

    Q_SIGNAL void presentationChanged();

private:
    bool fullScreen_ = false;
    std::function<void()> clear_;
    std::function<void()> onDismiss_;
    QUrl page_;
    ShownPage shown_;
    bool open_ = false;
};

} // namespace Vantrel::Desktop
