/*
 * Keeps the mute choice in memory and mirrors it to the user defaults: construction reads the
 * stored value once, and each later change goes to memory first and then to the defaults.
 */
#include "client/trailers/TrailerPreviewMutePreference.h"

#include <variant>

namespace Vantrel {

TrailerPreviewMutePreference::TrailerPreviewMutePreference(std::shared_ptr<UserDefaults> defaults,
                                                           std::shared_ptr<Architecture::Logger> logger)
    : defaults_(std::move(defaults)), logger_(std::move(logger)), isMuted_(storedChoice(*defaults_))
{
}

bool TrailerPreviewMutePreference::storedChoice(const UserDefaults& defaults)
{
    const std::optional<DefaultsValue> stored = defaults.value(key);
    const bool* flag = stored ? std::get_if<bool>(&*stored) : nullptr;
    // A missing value, or one stored as another type, counts as muted.
    return flag ? *flag : true;
}

void TrailerPreviewMutePreference::set(bool muted)
{
    isMuted_.set(muted);
    // The exchange sets the flag on the first failed write, so later failures log nothing more
    // from this object.
    if (!defaults_->setBoolean(key, muted) && !std::exchange(reportedWriteFailure_, true) && logger_) {
        logger_->log(Architecture::LogLevel::error, "Trailer preview sound choice could not be saved; it is kept until the application quits",
                     {.subsystem = "Vantrel2", .category = "MacTrailerPreview"});
    }
}

} // namespace Vantrel
