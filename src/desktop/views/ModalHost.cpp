/*
 * Keeps the one modal page on show, replacing it on request, and turns the popup's closing into
 * the two configured callbacks.
 */
#include "desktop/views/ModalHost.h"

#include <utility>

namespace Vantrel::Desktop {

void ModalHost::configure(bool fullScreen, std::function<void()> clear, std::function<void()> onDismiss)
{
    fullScreen_ = fullScreen;
    clear_ = std::move(clear);
    onDismiss_ = std::move(onDismiss);
    Q_EMIT presentationChanged();
}

void ModalHost::show(NavigationPage page)
{
    // An adapter always forces a replacement, since this host must take it over.
    if (page.url == page_ && !page.adapter && page.properties == properties()) {
        return;
    }
    page_ = page.url;
    ShownPage gone = std::exchange(shown_, page_.isEmpty() ? ShownPage() : ShownPage::adopt(std::move(page), this));
    Q_EMIT presentationChanged();
    gone.discard();
}

void ModalHost::closed()
{
    if (!open_) {
        return;
    }
    // Reset before the callbacks, so a nested call returns at once.
    open_ = false;
    if (clear_) {
        clear_();
    }
    if (onDismiss_) {
        onDismiss_();
    }
}

} // namespace Vantrel::Desktop
