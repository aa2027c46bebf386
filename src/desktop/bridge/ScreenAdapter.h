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

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class QQuickItem;

namespace Vantrel::Desktop {

class FieldLinkBase {
public:
    virtual ~FieldLinkBase() = default;
    virtual void cancel() noexcept = 0;
};

/// The Qt side of every adapter: retirement, and one lifecycle binding per page shown.
class AdapterBase : public QObject {
    Q_OBJECT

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
    Q_INVOKABLE void appeared(QQuickItem* page);
    Q_INVOKABLE void disappeared(QQuickItem* page);

    void track(FieldLinkBase* link) { links_.push_back(link); }

protected:
    explicit AdapterBase(QObject* parent) : QObject(parent) {}
    virtual Architecture::ViewLifecycleBinding makeLifecycleBinding() = 0;
    virtual void releaseModel() noexcept = 0;
    void forgetFieldLinks() noexcept { links_.clear(); }

private:
    struct PageBinding {
        QPointer<QQuickItem> page;
        Architecture::ViewLifecycleBinding binding;
    };
    PageBinding* bindingFor(QQuickItem* page);

    std::vector<FieldLinkBase*> links_;
    std::vector<PageBinding> bindings_;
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
