#pragma once

#include "shell/model/MacContentRoute.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class MacScrollPositionStore;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// A page's vertical offset in the window's scroll memory, keyed by the page identifier and
/// the route in force at the page. `restore()` reads the key where the page is now (the scroll
/// memory and route of the view environment above `page`) and keeps it, so `save()` files the
/// offset under the same key even while the page is being taken down.
class PageScrollMemory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* page READ page WRITE setPage NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString identifier READ identifier WRITE setIdentifier NOTIFY identifierChanged FINAL)
    /// Keys the offset by the identifier alone, whatever route is in force (the admin console
    /// gives each of its routes a store of its own).
    Q_PROPERTY(bool routeless MEMBER routeless_ NOTIFY routelessChanged FINAL)

public:
    explicit PageScrollMemory(QObject* parent = nullptr);
    ~PageScrollMemory() override;

    QObject* page() const noexcept { return page_; }
    void setPage(QObject* page);
    const QString& identifier() const noexcept { return identifier_; }
    void setIdentifier(const QString& identifier);

    /// The remembered offset (0 when none is kept); -1 when there is no scroll memory.
    Q_INVOKABLE double restore();
    /// Remembers the offset under the key of the last `restore()` (or the current one).
    Q_INVOKABLE void save(double offset);

    Q_SIGNAL void pageChanged();
    Q_SIGNAL void identifierChanged();
    Q_SIGNAL void routelessChanged();

private:
    bool readKey();

    QObject* page_ = nullptr;
    QString identifier_;
    std::weak_ptr<MacScrollPositionStore> store_;
    std::optional<MacContentRoute> route_;
    bool hasKey_ = false;
    bool routeless_ = false;
};

} // namespace Vantrel::Desktop
