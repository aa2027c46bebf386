#pragma once

#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <vector>

namespace Vantrel::Desktop {

class PageEnvironment;

/// The page values in force at one QML object: `PageEnvironment.viewport` (the usable page
/// size, 1200 × 800 outside any page) and `PageEnvironment.pageIdentifier` (empty outside any
/// page), from the nearest `PageEnvironment` above the object. They follow a move of the object
/// or of anything above it.
class PageEnvironmentValues : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QSizeF viewport READ viewport NOTIFY valuesChanged FINAL)
    Q_PROPERTY(QString pageIdentifier READ pageIdentifier NOTIFY valuesChanged FINAL)

public:
    explicit PageEnvironmentValues(QObject* target);
    ~PageEnvironmentValues() override;

    QSizeF viewport() const noexcept { return viewport_; }
    const QString& pageIdentifier() const noexcept { return pageIdentifier_; }

    Q_SIGNAL void valuesChanged();

private:
    void follow();
    void update();

    QObject* target_;
    std::vector<QMetaObject::Connection> watches_;
    QSizeF viewport_;
    QString pageIdentifier_;
};

/// What a page tells its content (`MacPage` writes it): the viewport — the page's width less
/// its gutters by its height — and the page's identifier, under which rails inside keep their
/// own scroll offsets.
class PageEnvironment : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(Vantrel::Desktop::PageEnvironmentValues)
    Q_PROPERTY(QSizeF viewport READ viewport WRITE setViewport NOTIFY valuesChanged FINAL)
    Q_PROPERTY(QString pageIdentifier READ pageIdentifier WRITE setPageIdentifier NOTIFY valuesChanged FINAL)

public:
    static constexpr double defaultViewportWidth = 1200;
    static constexpr double defaultViewportHeight = 800;

    explicit PageEnvironment(QQuickItem* parent = nullptr);

    static PageEnvironmentValues* qmlAttachedProperties(QObject* object) { return new PageEnvironmentValues(object); }

    QSizeF viewport() const noexcept { return viewport_; }
    void setViewport(QSizeF viewport);
    const QString& pageIdentifier() const noexcept { return pageIdentifier_; }
    void setPageIdentifier(const QString& identifier);

    /// The nearest page environment above `object` (itself included), or null.
    static PageEnvironment* nearest(QObject* object);

    Q_SIGNAL void valuesChanged();

private:
    QSizeF viewport_{defaultViewportWidth, defaultViewportHeight};
    QString pageIdentifier_;
};

} // namespace Vantrel::Desktop
