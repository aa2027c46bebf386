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

void ModalHost::show(QUrl page)
{
    if (page == page_) {
        return;
    }
    page_ = std::move(page);
    Q_EMIT presentationChanged();
}

void ModalHost::closed()
{
    if (!open_) {
        return;
    }
    open_ = false;
    if (clear_) {
        clear_();
    }
    if (onDismiss_) {
        onDismiss_();
    }
}

} // namespace Vantrel::Desktop
