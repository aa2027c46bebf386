#include "desktop/bridge/ScreenAdapter.h"

#include "desktop/lifecycle/ActionObserverScope.h"

#include <QtQuick/QQuickItem>

#include <algorithm>

namespace Vantrel::Desktop {

AdapterBase::~AdapterBase() = default;

void AdapterBase::retire()
{
    if (retired_) {
        return;
    }
    retired_ = true;
    for (FieldLinkBase* link : links_) {
        link->cancel();
    }
    bindings_.clear();
    releaseModel();
}

AdapterBase::PageBinding* AdapterBase::bindingFor(QQuickItem* page)
{
    // Pages gone since their last report leave their bindings behind; drop them here.
    std::erase_if(bindings_, [](const PageBinding& entry) { return entry.page.isNull(); });
    const auto found = std::find_if(bindings_.begin(), bindings_.end(), [page](const PageBinding& entry) { return entry.page == page; });
    if (found != bindings_.end()) {
        return &*found;
    }
    bindings_.push_back(PageBinding{page, makeLifecycleBinding()});
    return &bindings_.back();
}

void AdapterBase::appeared(QQuickItem* page)
{
    if (retired_ || !page) {
        return;
    }
    bindingFor(page)->binding.appear(ActionObserverScope::observerAbove(page));
}

void AdapterBase::disappeared(QQuickItem* page)
{
    if (retired_ || !page) {
        return;
    }
    bindingFor(page)->binding.disappear();
}

} // namespace Vantrel::Desktop
