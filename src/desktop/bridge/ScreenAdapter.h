#pragma once

// The bridge between one screen model and its QML page. A concrete adapter is
//
//     class SampleScreen : public Vantrel::Desktop::ScreenAdapter<SampleViewModel> {
//         Q_OBJECT
//         QML_ELEMENT
//         VANTREL_FIELD(QString, title, title)                          // read-only
//         VANTREL_EDITABLE_FIELD(QString, query, Query, query, SampleAction::setQuery)
//         VANTREL_ACTION(refresh, SampleAction::refresh())
//     public:
//         using ScreenAdapter::ScreenAdapter;
//     };
//
// Each field line yields the property, its NOTIFY signal and the subscription to the model's
// `Observable`. The value shown is converted once per change and read by reference.

#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "desktop/bridge/QtValues.h"
#include "shell/window/MacPageRefreshTarget.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QQuickItem;

namespace Vantrel::Desktop {

/// What a page does with its screen model's navigation events while it is shown
/// (`RoutedNavigationEvents.h`).
class PageNavigation {
public:
    virtual ~PageNavigation() = default;
    virtual void appear() = 0;
    virtual void disappear() = 0;
};

class FieldLinkBase {
public:
    virtual ~FieldLinkBase() = default;
    virtual void cancel() noexcept = 0;
};

/// The Qt side of every adapter: retirement, and one binding per page shown: the page's
/// lifecycle, the window's refresh, and the delivery of navigation events.
class AdapterBase : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    ~AdapterBase() override;

    /// Ends the adapter's use of its model: observations stop, the model's action runtime is
    /// shut down and the model released. Later calls from QML (writes, actions, lifecycle)
    /// do nothing. Also done on destruction.
    Q_INVOKABLE void retire();
    bool isRetired() const noexcept { return retired_; }

    /// The page `page` was activated (`StackView.onActivated`) or deactivated. Each page
    /// instance is one view identity: its first activation loads the model, each activation
    /// appears and each deactivation disappears. The action observer is the one of the
    /// nearest enclosing `ActionObserverScope` (none: the no-op observer).
    ///
    /// From its first report until it is destroyed, a page also follows the window's refresh
    /// sequence (`ViewEnvironment::refreshSequence`, the nearest writer above the page at that
    /// report): each later change of the value submits the adapter's window refresh action
    /// once; the value the page found at its first report never does. While the page is shown
    /// (between an activation and the next deactivation) the model's navigation events go to
    /// the adapter's navigation handler, when it has one (`setNavigationHandler`).
    Q_INVOKABLE void appeared(QQuickItem* page);
    Q_INVOKABLE void disappeared(QQuickItem* page);

    void track(FieldLinkBase* link) { links_.push_back(link); }

    /// How each page bound from now on delivers navigation events (see `setNavigationHandler`).
    void setPageNavigation(std::function<std::unique_ptr<PageNavigation>()> make) { makePageNavigation_ = std::move(make); }

    /// The refresh target a page of this adapter publishes (`PageRefreshControl.qml`): the
    /// adapter's page refresh action (`setPageRefresh`) for its model, held weakly. None once
    /// retired or without that action.
    virtual std::optional<MacPageRefreshTarget> pageRefreshTarget(MacPageRefreshTarget::Kind kind, bool isEnabled) const = 0;

    /// The adapter was retired (also emitted on destruction).
    Q_SIGNAL void retiredChanged();

protected:
    explicit AdapterBase(QObject* parent) : QObject(parent) {}
    virtual Architecture::ViewLifecycleBinding makeLifecycleBinding() = 0;
    virtual void releaseModel() noexcept = 0;
    /// Submits the window refresh action, when the adapter declared one.
    virtual void submitWindowRefresh() = 0;
    void forgetFieldLinks() noexcept { links_.clear(); }

private:
    struct PageBinding {
        PageBinding(QQuickItem* page, Architecture::ViewLifecycleBinding binding);
        PageBinding(PageBinding&&) noexcept;
        PageBinding& operator=(PageBinding&&) noexcept;
        ~PageBinding();

        QPointer<QQuickItem> page;
        Architecture::ViewLifecycleBinding binding;
        QMetaObject::Connection refreshWatch;
        std::unique_ptr<PageNavigation> navigation;
    };
    PageBinding* bindingFor(QQuickItem* page);

    std::vector<FieldLinkBase*> links_;
    std::vector<PageBinding> bindings_;
    std::function<std::unique_ptr<PageNavigation>()> makePageNavigation_;
    bool retired_ = false;
};

/// Adapter base for one screen model type. It holds the model strongly until retired or
/// destroyed (QML items go before adapters, adapters before models); the lifecycle bindings
/// hold it weakly.
template <class Model>
class ScreenAdapter : public AdapterBase {
public:
    using AdapterModel = Model;
    using Action = typename Model::Action;

    explicit ScreenAdapter(std::shared_ptr<Model> model, QObject* parent = nullptr) : AdapterBase(parent), model_(std::move(model)) {}
    ~ScreenAdapter() override
    {
        // The concrete adapter's field links are gone already, their observations ended.
        forgetFieldLinks();
        retire();
    }

    /// The model, or null once retired.
    Model* model() const noexcept { return model_.get(); }
    std::weak_ptr<Model> weakModel() const noexcept { return model_; }

    /// The action each page of this adapter submits when the window refreshes (none: pages
    /// ignore the window's refresh).
    void setWindowRefresh(Action action) { windowRefresh_ = std::move(action); }
    /// The action a page refresh control of this adapter's page submits.
    void setPageRefresh(Action action) { pageRefresh_ = std::move(action); }

    std::optional<MacPageRefreshTarget> pageRefreshTarget(MacPageRefreshTarget::Kind kind, bool isEnabled) const override
    {
        if (!model_ || !pageRefresh_) {
            return std::nullopt;
        }
        return MacPageRefreshTarget::make(model_, *pageRefresh_, kind, isEnabled);
    }

    /// Submits `action` to the model's pipeline; nothing once retired.
    void send(Action action)
    {
        if (model_) {
            model_->submitAction(std::move(action));
        }
    }

protected:
    Architecture::ViewLifecycleBinding makeLifecycleBinding() override
    {
        std::weak_ptr<Model> weak = model_;
        auto send = [weak](Architecture::LifecycleEvent event) -> Architecture::ViewLifecycleBinding::Closure {
            return [weak, event] { return sendLifecycle(weak, event); };
        };
        return Architecture::ViewLifecycleBinding(
            send(Architecture::LifecycleEvent::load), send(Architecture::LifecycleEvent::appear),
            send(Architecture::LifecycleEvent::disappear),
            [weak](std::shared_ptr<Architecture::ViewModelActionObserving> observer) {
                if (auto model = weak.lock()) {
                    model->bindActionObserver(std::move(observer));
                }
            });
    }

    void submitWindowRefresh() override
    {
        if (windowRefresh_) {
            send(*windowRefresh_);
        }
    }

    void releaseModel() noexcept override
    {
        if (model_) {
            model_->shutdownActionRuntime();
            model_.reset();
        }
    }

private:
    static Architecture::Task<void> sendLifecycle(std::weak_ptr<Model> weak, Architecture::LifecycleEvent event)
    {
        if (auto model = weak.lock()) {
            co_await model->processActionInCurrentPipeline(Architecture::lifecycleAction<Action>(event),
                                                           Architecture::TelemetryActionOrigin::submitted);
        }
    }

    std::shared_ptr<Model> model_;
    std::optional<Action> windowRefresh_;
    std::optional<Action> pageRefresh_;
};

/// One displayed field: the Qt value, converted once per change, and the model subscription.
/// Constructed in place as an adapter member (never moved: the subscription points at it).
template <class QtType>
class FieldLink final : public FieldLinkBase {
public:
    template <class Adapter, class T>
    FieldLink(Adapter* adapter, const Architecture::Observable<T> Adapter::AdapterModel::*field, std::function<void()> changed)
    {
        adapter->track(this);
        const auto* model = adapter->model();
        if (!model) {
            return;
        }
        const Architecture::Observable<T>& observable = model->*field;
        value_ = toQt(observable.get());
        subscription_ = observable.observe([this, changed = std::move(changed)](const T& value) {
            QtType next = toQt(value);
            if (next == value_) {
                return;
            }
            value_ = std::move(next);
            changed();
        });
    }
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    const QtType& value() const noexcept { return value_; }
    void cancel() noexcept override { subscription_.cancel(); }

private:
    QtType value_{};
    Architecture::Subscription subscription_;
};

template <class Model, class T>
T fieldValueType(const Architecture::Observable<T> Model::*);

} // namespace Vantrel::Desktop

/// A displayed field: `name` shows the model's `Observable` `modelField` as `QtType`.
#define VANTREL_FIELD(QtType, name, modelField)                                                                          \
    Q_PROPERTY(QtType name READ name NOTIFY name##Changed)                                                               \
public:                                                                                                                  \
    const QtType& name() const { return name##Link_.value(); }                                                           \
    Q_SIGNAL void name##Changed();                                                                                       \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::FieldLink<QtType> name##Link_{this, &AdapterModel::modelField, [this] { Q_EMIT name##Changed(); }};

/// An editable field: reads like `VANTREL_FIELD`; a write submits `makeAction(value)` and
/// changes nothing itself (the read shows the value once the model took it).
#define VANTREL_EDITABLE_FIELD(QtType, name, Name, modelField, makeAction)                                               \
    Q_PROPERTY(QtType name READ name WRITE set##Name NOTIFY name##Changed)                                               \
public:                                                                                                                  \
    const QtType& name() const { return name##Link_.value(); }                                                           \
    void set##Name(const QtType& value)                                                                                  \
    {                                                                                                                    \
        using Stored = decltype(::Vantrel::Desktop::fieldValueType(&AdapterModel::modelField));                          \
        this->send(makeAction(::Vantrel::Desktop::fromQt<Stored>(value)));                                              \
    }                                                                                                                    \
    Q_SIGNAL void name##Changed();                                                                                       \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::FieldLink<QtType> name##Link_{this, &AdapterModel::modelField, [this] { Q_EMIT name##Changed(); }};

/// An action without arguments, as an invokable.
#define VANTREL_ACTION(name, action)                                                                                     \
public:                                                                                                                  \
    Q_INVOKABLE void name() { this->send(action); }                                                                     \
                                                                                                                         \
private:
