/*
 * Keeps one binding per page, found or made on the page's first report, and passes the page's
 * appearances and disappearances to the model's lifecycle and then to the navigation delivery.
 * Retirement ends these bindings and the field links before the model is released, and later
 * reports are ignored. Attached pages are tracked separately, because they decide when the adapter
 * may emit signals and when it may be deleted.
 */
#include "desktop/bridge/ScreenAdapter.h"

#include "desktop/app/ViewEnvironment.h"
#include "desktop/lifecycle/ActionObserverScope.h"

#include <QtQuick/QQuickItem>

#include <algorithm>

namespace Vantrel::Desktop {

void warnRefusedArgument(const char* adapter, const char* action, std::size_t index, const QVariant& value)
{
    // The index counts from zero, so index 0 is reported as argument 1.
    qWarning("%s.%s: refused, argument %zu has the wrong kind (%s)", adapter, action, index + 1,
             value.isValid() ? value.metaType().name() : "undefined");
}

AdapterBase::~AdapterBase() = default;

AdapterBase::PageBinding::PageBinding(QQuickItem* page, Architecture::ViewLifecycleBinding binding)
    : page(page), binding(std::move(binding))
{
}
AdapterBase::PageBinding::PageBinding(PageBinding&&) noexcept = default;
AdapterBase::PageBinding& AdapterBase::PageBinding::operator=(PageBinding&&) noexcept = default;
AdapterBase::PageBinding::~PageBinding()
{
    // The watch's context is the page, yet its lambda captures the adapter, so it must end with
    // the binding. A moved-from connection is empty, so moving bindings within the vector
    // disconnects nothing.
    QObject::disconnect(refreshWatch);
}

void AdapterBase::retire()
{
    if (retired_) {
        return;
    }
    // Set first, so that a nested or repeated call, such as the destructor's, returns early.
    retired_ = true;
    for (FieldLinkBase* link : links_) {
        link->cancel();
    }
    bindings_.clear();
    makePageNavigation_ = nullptr;
    releaseModel();
    Q_EMIT retiredChanged();
}

void AdapterBase::attach(QQuickItem* page)
{
    if (!page || std::ranges::find(pages_, page) != pages_.end()) {
        return;
    }
    pages_.push_back(page);
    readingPages_.push_back(page);
    blockSignals(false);
    // The page is already being destroyed here, so only its address is used, as a key.
    connect(page, &QObject::destroyed, this, [this](QObject* gone) {
        std::erase(pages_, gone);
        std::erase(readingPages_, gone);
        deleteOncePagesAreGone();
    });
}

void AdapterBase::detach(QQuickItem* page)
{
    // A repeated detach erases nothing and so leaves the signals as they are.
    if (std::erase(readingPages_, page) > 0 && readingPages_.empty()) {
        blockSignals(true);
    }
}

void AdapterBase::retireAfterPages()
{
    if (retiringAfterPages_) {
        return;
    }
    retiringAfterPages_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            retire();
            // If the last page was destroyed before this turn, no later `destroyed` would trigger
            // the deletion.
            deleteOncePagesAreGone();
        },
        Qt::QueuedConnection);
}

void AdapterBase::deleteOncePagesAreGone()
{
    if (retiringAfterPages_ && retired_ && pages_.empty()) {
        deleteLater();
    }
}

AdapterBase::PageBinding* AdapterBase::bindingFor(QQuickItem* page)
{
    // Pages gone since their last report leave their bindings behind; drop them here.
    std::erase_if(bindings_, [](const PageBinding& entry) { return entry.page.isNull(); });
    const auto found = std::find_if(bindings_.begin(), bindings_.end(), [page](const PageBinding& entry) { return entry.page == page; });
    if (found != bindings_.end()) {
        return &*found;
    }
    // Growth may move the entries, so a returned pointer holds only until the next call.
    PageBinding& binding = bindings_.emplace_back(page, makeLifecycleBinding());
    if (ViewEnvironment* environment = ViewEnvironment::refreshSequenceWriter(page)) {
        // The page is the context: the watch ends with it, and with the binding.
        binding.refreshWatch = connect(environment, &ViewEnvironment::refreshSequenceChanged, page, [this] {
            if (!retired_) {
                submitWindowRefresh();
            }
        });
    }
    if (makePageNavigation_) {
        binding.navigation = makePageNavigation_();
    }
    return &binding;
}

void AdapterBase::appeared(QQuickItem* page)
{
    if (retired_ || !page) {
        return;
    }
    PageBinding* binding = bindingFor(page);
    binding->binding.appear(ActionObserverScope::observerAbove(page));
    if (binding->navigation) {
        binding->navigation->appear();
    }
}

void AdapterBase::disappeared(QQuickItem* page)
{
    if (retired_ || !page) {
        return;
    }
    PageBinding* binding = bindingFor(page);
    binding->binding.disappear();
    if (binding->navigation) {
        binding->navigation->disappear();
    }
}

} // namespace Vantrel::Desktop
