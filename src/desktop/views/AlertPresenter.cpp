#include "desktop/views/AlertPresenter.h"

#include <utility>

namespace Vantrel::Desktop {

void AlertPresenter::show(std::optional<Shown> shown)
{
    shown_ = std::move(shown);
    chosen_.reset();
    Q_EMIT alertChanged();
}

void AlertPresenter::choose(const QString& buttonId)
{
    if (shown_ && !chosen_) {
        chosen_ = buttonId.toStdString();
    }
}

void AlertPresenter::closed()
{
    if (!shown_) {
        return;
    }
    // Taken out first: the report may change the alert (and this presenter) at once.
    auto close = std::exchange(shown_->close, nullptr);
    std::optional<std::string> chosen = std::exchange(chosen_, std::nullopt);
    if (close) {
        close(chosen);
    }
}

} // namespace Vantrel::Desktop
