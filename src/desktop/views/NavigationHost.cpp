#include "desktop/views/NavigationHost.h"

#include <utility>

namespace Vantrel::Desktop {

NavigationHost::~NavigationHost()
{
    release();
}

void NavigationHost::setEventDelivery(std::function<void()> appear, std::function<void()> disappear, std::shared_ptr<void> owner)
{
    release();
    appear_ = std::move(appear);
    disappear_ = std::move(disappear);
    delivery_ = std::move(owner);
    if (shown_ && appear_) {
        appear_();
    }
}

void NavigationHost::release()
{
    if (shown_ && disappear_) {
        disappear_();
    }
    appear_ = nullptr;
    disappear_ = nullptr;
    delivery_.reset();
}

void NavigationHost::show(int keep, QVariantList pages)
{
    kept_ = keep;
    pages_ = std::move(pages);
    Q_EMIT pathChanged();
}

void NavigationHost::back()
{
    if (back_ && !pages_.isEmpty()) {
        back_();
    }
}

void NavigationHost::appeared()
{
    if (shown_) {
        return;
    }
    shown_ = true;
    if (appear_) {
        appear_();
    }
}

void NavigationHost::disappeared()
{
    if (!shown_) {
        return;
    }
    shown_ = false;
    if (disappear_) {
        disappear_();
    }
}

} // namespace Vantrel::Desktop
