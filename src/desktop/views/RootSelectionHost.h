#pragma once

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Vantrel::Desktop {

/// What `RootSelection.qml` shows: the page of the route a `RootSelectionCoordinator` has
/// selected (set up with `bindRootSelectionHost`).
class RootSelectionHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by a screen's adapter.")
    Q_PROPERTY(QUrl page READ page NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap properties READ properties NOTIFY selectionChanged)

public:
    explicit RootSelectionHost(QObject* parent = nullptr) : QObject(parent) {}

    void show(QUrl page, QVariantMap properties)
    {
        page_ = std::move(page);
        properties_ = std::move(properties);
        Q_EMIT selectionChanged();
    }

    const QUrl& page() const noexcept { return page_; }
    const QVariantMap& properties() const noexcept { return properties_; }

    Q_SIGNAL void selectionChanged();

private:
    QUrl page_;
    QVariantMap properties_;
};

} // namespace Vantrel::Desktop
