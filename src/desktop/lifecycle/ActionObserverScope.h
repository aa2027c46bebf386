#pragma once

#include "architecture/presentation/ViewModelActionObserving.h"

#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <memory>

namespace Vantrel::Desktop {

/// The subtree environment of screen-model action observation: every page below it (item
/// parents, then object parents) binds this observer when it appears. A page under no scope,
/// or under one without an observer, binds the no-op observer.
class ActionObserverScope : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ActionObserverScope(QQuickItem* parent = nullptr) : QQuickItem(parent) {}

    void setObserver(std::shared_ptr<Architecture::ViewModelActionObserving> observer) { observer_ = std::move(observer); }
    const std::shared_ptr<Architecture::ViewModelActionObserving>& observer() const noexcept { return observer_; }

    /// The observer of the nearest scope above `object` (itself included), or null.
    static std::shared_ptr<Architecture::ViewModelActionObserving> observerAbove(QObject* object);

private:
    std::shared_ptr<Architecture::ViewModelActionObserving> observer_;
};

} // namespace Vantrel::Desktop
