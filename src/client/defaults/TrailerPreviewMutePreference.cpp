/*
 * Keeps one observable mute choice per defaults object, read at construction and written back on
 * every set.
 */
#include "client/defaults/TrailerPreviewMutePreference.h"

#include <map>
#include <variant>

namespace Vantrel {

// The last initializer reads the member, since the parameter has been moved from. That needs
// defaults_ declared before isMuted_, and defaults must not be null.
TrailerPreviewMutePreference::TrailerPreviewMutePreference(std::shared_ptr<UserDefaults> defaults,
                                                           std::shared_ptr<Architecture::Logger> logger)
    : defaults_(std::move(defaults)), logger_(std::move(logger)), isMuted_(storedChoice(*defaults_))
{
}

std::shared_ptr<TrailerPreviewMutePreference> TrailerPreviewMutePreference::shared(
    const std::shared_ptr<UserDefaults>& defaults, std::shared_ptr<Architecture::Logger> logger)
{
    // Main executor only, like the preference itself.
    static std::map<const UserDefaults*, std::weak_ptr<TrailerPreviewMutePreference>> preferences;
    // The weak slot does not keep the preference alive. A live preference owns its defaults, so
    // their address cannot be reused while the slot is valid.
    std::weak_ptr<TrailerPreviewMutePreference>& slot = preferences[defaults.get()];
    if (std::shared_ptr<TrailerPreviewMutePreference> existing = slot.lock()) {
        return existing;
    }
    auto made = std::make_shared<TrailerPreviewMutePreference>(defaults, std::move(logger));
    slot = made;
    return made;
}

bool TrailerPreviewMutePreference::storedChoice(const UserDefaults& defaults)
{
    const std::optional<DefaultsValue> stored = defaults.value(key);
    const bool* flag = stored ? std::get_if<bool>(&*stored) : nullptr;
    // A stored integer 0 still means muted here, although UserDefaults::boolean would read it as
    // false.
    return flag ? *flag : true;
}

void TrailerPreviewMutePreference::set(bool muted)
{
    isMuted_.set(muted);
    // The flag flips only after a failed write, even when there is no logger.
    if (!defaults_->setBoolean(key, muted) && !std::exchange(reportedWriteFailure_, true) && logger_) {
        logger_->log(Architecture::LogLevel::error, "Trailer preview sound choice could not be saved; it is kept until the application quits",
                     {.subsystem = "Vantrel2", .category = "MacTrailerPreview"});
    }
}

} // namespace Vantrel
