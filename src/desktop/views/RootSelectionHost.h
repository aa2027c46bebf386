#pragma once

#include "desktop/views/NavigationHost.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <utility>

namespace Vantrel::Desktop {

/// What `RootSelection.qml` shows: the page of the route a `RootSelectionCoordinator` has
/// selected (set up with `bindRootSelectionHost`). It owns the shown page's adapter until
/// another page replaces it.
class RootSelectionHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a screen's adapter.")
    Q_PROPERTY(QUrl page READ page NOTIFY selectionChanged FINAL)
    Q_PROPERTY(QVariantMap properties READ properties NOTIFY selectionChanged FINAL)

public:
    explicit RootSelectionHost(QObject* parent = nullptr) : QObject(parent) {}

    void show(NavigationPage page)
    {
        ShownPage gone = std::exchange(shown_, ShownPage::adopt(std::move(page), this));
        Q_EMIT selectionChanged();
        gone.discard();
    }

    QUrl page() const { return shown_.value.value(QStringLiteral("url")).toUrl(); }
    QVariantMap properties() const { return shown_.value.value(QStringLiteral("properties")).toMap(); }
    QObject* adapter() const { return shown_.adapter; }

    Q_SIGNAL void selectionChanged();

private:
    ShownPage shown_;
};

} // namespace Vantrel::Desktop
