#pragma once

// The bridge between one screen model and its QML page. A concrete adapter is
//
//     class SampleScreen : public VANTREL_SCREEN_ADAPTER(SampleViewModel) {
//         Q_OBJECT
//         QML_ELEMENT
//         VANTREL_FIELD(QString, title, title)                          // a data member
//         VANTREL_FIELD(qint64, total, totalValue)                      // or an accessor
//         VANTREL_PROJECTED_FIELD(bool, hasMore, paging, hasMorePages)  // shown through a function
//         VANTREL_EDITABLE_FIELD(QString, query, Query, query, SampleAction::setQuery)
//         VANTREL_ACTION(refresh, SampleAction::refresh())
//         VANTREL_ACTION1(select, SampleAction::select, boost::uuids::uuid)
//     public:
//         using ScreenAdapter::ScreenAdapter;
//     };
//
// Each field line yields the property, its NOTIFY signal and the subscription to the model's
// `Observable`. The value shown is converted once per change and read by reference. Action
// arguments from QML are converted and checked (`QtValues.h`): a value of the wrong kind is
// refused with a warning and nothing is submitted.
//
// Every property is FINAL: QML's compiler reads a property through an object only when nothing
// can redeclare it, and leaves a binding reading any other to the interpreter. A QML object of
// an adapter's type therefore cannot declare a property of the same name (it fails to load).

#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/views/AlertPresenter.h"
#include "shell/window/MacPageRefreshTarget.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include <QtCore/QVariant>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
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
/// lifecycle, the window's refresh, and the delivery of navigation events. In QML it is
/// `ScreenAdapter`, the type of the page base's `adapter`.
class AdapterBase : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScreenAdapter)
    QML_UNCREATABLE("Made with its screen model.")
    /// The alert the adapter declared (`VANTREL_ALERT`), or null; the page base shows it.
    Q_PROPERTY(Vantrel::Desktop::AlertPresenter* alert READ alert CONSTANT FINAL)

public:
    ~AdapterBase() override;

    /// Ends the adapter's use of its model: observations stop, the model's action runtime is
    /// shut down and the model released. Later calls from QML (writes, actions, lifecycle)
    /// do nothing. Also done on destruction.
    Q_INVOKABLE void retire();
    bool isRetired() const noexcept { return retired_; }

    /// `page` shows this adapter (the page base reports it; repeated reports count once). The
    /// adapter stays until every such page is destroyed once it is retired after its pages.
    Q_INVOKABLE void attach(QQuickItem* page);
    /// `page` loses its QML context (its `Component.onDestruction`, when a view lets it go)
    /// but is deleted later. Once no attached page keeps its context the adapter sends no
    /// signal: a binding of such a page that a change notification re-evaluated would run
    /// without its context (Qt 6.4 crashes there). A page attached later turns them on again.
    Q_INVOKABLE void detach(QQuickItem* page);
    /// Ends the adapter whose pages leave the view: on the next event-loop turn it is retired
    /// (the pages' last reports run first), and it is deleted once every attached page is
    /// destroyed. A page taken out of a view loses its QML context at once but is deleted
    /// later; its bindings read the adapter until then, so the adapter must not go first.
    void retireAfterPages();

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

    AlertPresenter* alert() const noexcept { return alert_; }
    /// Set once, by the alert declaration.
    void setAlert(AlertPresenter* presenter) { alert_ = presenter; }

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
    void deleteOncePagesAreGone();

    std::vector<FieldLinkBase*> links_;
    std::vector<PageBinding> bindings_;
    /// The pages attached and not yet destroyed.
    std::vector<QObject*> pages_;
    /// Those of them that keep their QML context.
    std::vector<QObject*> readingPages_;
    bool retiringAfterPages_ = false;
    std::function<std::unique_ptr<PageNavigation>()> makePageNavigation_;
    AlertPresenter* alert_ = nullptr;
    bool retired_ = false;
};

/// Who retires an adapter's model.
enum class ModelOwnership {
    /// The adapter made or was given the model for its page alone: retiring the adapter shuts
    /// the model's action runtime down.
    owned,
    /// Someone else keeps the model and retires it (the window's feature store): retiring the
    /// adapter only lets go of it, and the next page's adapter finds it working.
    shared,
};

/// Warns that the QML call `action` was refused: its argument `index` has the wrong kind.
void warnRefusedArgument(const char* adapter, const char* action, std::size_t index, const QVariant& value);

/// Adapter base for one screen model type. It holds the model strongly until retired or
/// destroyed (QML items go before adapters, adapters before models); the lifecycle bindings
/// hold it weakly.
template <class Model>
class ScreenAdapter : public AdapterBase {
public:
    using AdapterModel = Model;
    using Action = typename Model::Action;

    explicit ScreenAdapter(std::shared_ptr<Model> model, QObject* parent = nullptr) : ScreenAdapter(std::move(model), ModelOwnership::owned, parent) {}
    ScreenAdapter(std::shared_ptr<Model> model, ModelOwnership ownership, QObject* parent = nullptr)
        : AdapterBase(parent), model_(std::move(model)), ownership_(ownership)
    {
    }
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

    ModelOwnership ownership() const noexcept { return ownership_; }

    /// Submits `action` to the model's pipeline; nothing once retired.
    void send(Action action)
    {
        if (model_) {
            model_->submitAction(std::move(action));
        }
    }

    /// Converts the QML arguments to `Args` and submits `make(args…)`; refuses the call with a
    /// warning, submitting nothing, when an argument has the wrong kind.
    template <class... Args, class Make, class... Given>
    void sendConverted(const char* name, Make make, const Given&... given)
    {
        std::tuple<std::optional<Args>...> converted{fromQt<Args>(given)...};
        const std::array<const QVariant*, sizeof...(Given)> values{&given...};
        bool accepted = true;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            ((accepted = accepted && checkArgument(name, I, std::get<I>(converted), *values[I])), ...);
        }(std::index_sequence_for<Args...>{});
        if (accepted) {
            std::apply([&](auto&... value) { send(make(std::move(*value)...)); }, converted);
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
        if (model_ && ownership_ == ModelOwnership::owned) {
            model_->shutdownActionRuntime();
        }
        model_.reset();
    }

private:
    template <class T>
    bool checkArgument(const char* name, std::size_t index, const std::optional<T>& converted, const QVariant& given) const
    {
        if (!converted) {
            warnRefusedArgument(metaObject()->className(), name, index, given);
        }
        return converted.has_value();
    }

    static Architecture::Task<void> sendLifecycle(std::weak_ptr<Model> weak, Architecture::LifecycleEvent event)
    {
        // A model without lifecycle actions (a window's) hears nothing of its pages.
        if constexpr (Architecture::LifecycleAction<Action>) {
            if (auto model = weak.lock()) {
                co_await model->processActionInCurrentPipeline(Architecture::lifecycleAction<Action>(event),
                                                               Architecture::TelemetryActionOrigin::submitted);
            }
        }
        co_return;
    }

    std::shared_ptr<Model> model_;
    ModelOwnership ownership_;
    std::optional<Action> windowRefresh_;
    std::optional<Action> pageRefresh_;
};

/// How a field reaches its model's `Observable`: a data member or an accessor.
template <class Model, class Access>
using FieldObservable = std::remove_cvref_t<std::invoke_result_t<Access, const Model&>>;

/// The model value type of a field reached by `access`.
template <class Model, class Access>
using FieldValueType = std::remove_cvref_t<decltype(std::declval<const FieldObservable<Model, Access>&>().get())>;

/// What a `QObject` that only shows a model's fields (no actions, no pages) derives from, to
/// declare them with the field macros: it holds the model for the links.
template <class Model>
class FieldSource {
public:
    using AdapterModel = Model;
    explicit FieldSource(std::shared_ptr<Model> model) : fieldSource_(std::move(model)) {}
    const Model* model() const noexcept { return fieldSource_.get(); }
    /// The links end with their owner.
    void track(FieldLinkBase*) noexcept {}

private:
    std::shared_ptr<Model> fieldSource_;
};

/// One displayed field: the Qt value, converted once per change, and the model subscription.
/// Constructed in place as an adapter member (never moved: the subscription points at it).
template <class QtType>
class FieldLink final : public FieldLinkBase {
public:
    /// Shows `access(model)` through `project`.
    template <class Adapter, class Access, class Project>
    FieldLink(Adapter* adapter, Access access, std::function<void()> changed, Project project)
    {
        adapter->track(this);
        const auto* model = adapter->model();
        if (!model) {
            // No model: the value a default model value shows.
            using T = FieldValueType<typename Adapter::AdapterModel, Access>;
            if constexpr (std::is_default_constructible_v<T>) {
                value_ = shown(project, T{});
            }
            return;
        }
        const auto& observable = std::invoke(access, *model);
        using T = std::remove_cvref_t<decltype(observable.get())>;
        value_ = shown(project, observable.get());
        subscription_ = observable.observe([this, changed = std::move(changed), project](const T& value) {
            QtType next = shown(project, value);
            if (next == value_) {
                return;
            }
            value_ = std::move(next);
            changed();
        });
    }
    /// Shows `access(model)` converted by `toQt`.
    template <class Adapter, class Access>
    FieldLink(Adapter* adapter, Access access, std::function<void()> changed)
        : FieldLink(adapter, access, std::move(changed), [](const auto& value) -> const auto& { return value; })
    {
    }
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    const QtType& value() const noexcept { return value_; }
    void cancel() noexcept override { subscription_.cancel(); }

private:
    /// `project(value)` (a function or a member) as `QtType`, through `toQt` when it converts it.
    template <class Project, class T>
    static QtType shown(const Project& project, const T& value)
    {
        decltype(auto) projected = std::invoke(project, value);
        if constexpr (requires { toQt(projected); }) {
            return QtType(toQt(projected));
        } else {
            return QtType(projected);
        }
    }

    QtType value_{};
    Architecture::Subscription subscription_;
};

/// The alert of a screen: shows the model's `Observable<std::optional<AlertState<Action>>>`
/// (reached by `access`, writable) through an `AlertPresenter` the adapter owns, and sends the
/// answer of each alert to the model until the adapter is retired.
class AlertLink final : public FieldLinkBase {
public:
    template <class Adapter, class Access>
    AlertLink(Adapter* adapter, Access access)
    {
        using Action = typename Adapter::Action;
        using State = std::optional<Architecture::AlertState<Action>>;
        adapter->track(this);
        auto* presenter = new AlertPresenter(adapter);
        adapter->setAlert(presenter);
        if (!adapter->model()) {
            return;
        }
        // The presenter may report a close after the adapter has gone: check it first.
        QPointer<AdapterBase> guard(adapter);
        auto weak = adapter->weakModel();
        Architecture::AlertPresentationCoordinator<Action> coordinator(
            Architecture::Binding<State>(
                [weak, access]() -> State {
                    auto model = weak.lock();
                    return model ? std::invoke(access, *model).get() : State();
                },
                [weak, access, guard](State state) {
                    auto model = weak.lock();
                    if (model && guard && !guard->isRetired()) {
                        std::invoke(access, *model).set(std::move(state));
                    }
                }),
            [guard, adapter](Action action) {
                if (guard) {
                    adapter->send(std::move(action));
                }
            });
        subscription_ = presenter->bind(std::invoke(access, *adapter->model()), std::move(coordinator));
    }
    AlertLink(const AlertLink&) = delete;
    AlertLink& operator=(const AlertLink&) = delete;

    void cancel() noexcept override { subscription_.cancel(); }

private:
    Architecture::Subscription subscription_;
};

} // namespace Vantrel::Desktop

/// The base of a concrete adapter: `class XScreen : public VANTREL_SCREEN_ADAPTER(XModel)`.
/// Qt's type registrar cannot name a template base, and a screen whose base it cannot name is
/// a type of its own to QML's compiler, not a `ScreenAdapter` (nor a `QObject`), so every
/// binding handing it on (`adapter: page.screen`) ran in the interpreter. moc therefore sees
/// `AdapterBase` as the base: it is the meta-object the template has (the template declares
/// no `Q_OBJECT`), so the generated code is the same.
#ifdef Q_MOC_RUN
#define VANTREL_SCREEN_ADAPTER(Model) Vantrel::Desktop::AdapterBase
#else
#define VANTREL_SCREEN_ADAPTER(Model) Vantrel::Desktop::ScreenAdapter<Model>
#endif

/// A displayed field: `name` shows the model's `Observable` `modelField` (a data member or an
/// accessor) as `QtType`.
#define VANTREL_FIELD(QtType, name, modelField)                                                                          \
    Q_PROPERTY(QtType name READ name NOTIFY name##Changed FINAL)                                                         \
public:                                                                                                                  \
    const QtType& name() const { return name##Link_.value(); }                                                           \
    Q_SIGNAL void name##Changed();                                                                                       \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::FieldLink<QtType> name##Link_{this, &AdapterModel::modelField, [this] { Q_EMIT name##Changed(); }};

/// A displayed field shown through `projection`: a function of the model's value, or a member
/// of it, giving `QtType` or a value `toQt` converts.
#define VANTREL_PROJECTED_FIELD(QtType, name, modelField, projection)                                                    \
    Q_PROPERTY(QtType name READ name NOTIFY name##Changed FINAL)                                                         \
public:                                                                                                                  \
    const QtType& name() const { return name##Link_.value(); }                                                           \
    Q_SIGNAL void name##Changed();                                                                                       \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::FieldLink<QtType> name##Link_{this, &AdapterModel::modelField, [this] { Q_EMIT name##Changed(); },   \
                                                      projection};

/// An editable field: reads like `VANTREL_FIELD`; a write submits `makeAction(value)` and
/// changes nothing itself (the read shows the value once the model took it). A value that
/// does not convert is refused with a warning.
#define VANTREL_EDITABLE_FIELD(QtType, name, Name, modelField, makeAction)                                               \
    Q_PROPERTY(QtType name READ name WRITE set##Name NOTIFY name##Changed FINAL)                                         \
public:                                                                                                                  \
    const QtType& name() const { return name##Link_.value(); }                                                           \
    void set##Name(const QtType& value)                                                                                  \
    {                                                                                                                    \
        using Stored = ::Vantrel::Desktop::FieldValueType<AdapterModel, decltype(&AdapterModel::modelField)>;             \
        this->template sendConverted<Stored>(#name, [](Stored stored) { return makeAction(std::move(stored)); },        \
                                             QVariant::fromValue(value));                                                \
    }                                                                                                                    \
    Q_SIGNAL void name##Changed();                                                                                       \
                                                                                                                         \
private:                                                                                                                 \
    ::Vantrel::Desktop::FieldLink<QtType> name##Link_{this, &AdapterModel::modelField, [this] { Q_EMIT name##Changed(); }};

/// The screen's alert: the model's alert field `alertField`, shown by the page base.
#define VANTREL_ALERT(alertField)                                                                                        \
private:                                                                                                                 \
    ::Vantrel::Desktop::AlertLink alertLink_{this, &AdapterModel::alertField};

/// An action without arguments, as an invokable.
#define VANTREL_ACTION(name, action)                                                                                     \
public:                                                                                                                  \
    Q_INVOKABLE void name() { this->send(action); }                                                                     \
                                                                                                                         \
private:

/// An action with one argument: `name(value)` from QML submits `makeAction(T0)`, the value
/// converted and checked (`QtValues.h`).
#define VANTREL_ACTION1(name, makeAction, T0)                                                                            \
public:                                                                                                                  \
    Q_INVOKABLE void name(const QVariant& a0)                                                                            \
    {                                                                                                                    \
        this->template sendConverted<T0>(#name, [](T0 v0) { return makeAction(std::move(v0)); }, a0);                  \
    }                                                                                                                    \
                                                                                                                         \
private:

/// An action with two arguments, as `VANTREL_ACTION1`.
#define VANTREL_ACTION2(name, makeAction, T0, T1)                                                                        \
public:                                                                                                                  \
    Q_INVOKABLE void name(const QVariant& a0, const QVariant& a1)                                                        \
    {                                                                                                                    \
        this->template sendConverted<T0, T1>(#name, [](T0 v0, T1 v1) { return makeAction(std::move(v0), std::move(v1)); }, a0, a1); \
    }                                                                                                                    \
                                                                                                                         \
private:
