#pragma once

// Keeps the screen awake through the desktop's screen saver service on the session bus
// (`org.freedesktop.ScreenSaver`: `Inhibit` gives a cookie, `UnInhibit` hands it back). The bus
// is spoken to from a thread of its own, so the caller never waits; without a session bus or
// the service nothing happens. GIO stays inside the .cpp.

#include "platform/playback/DisplaySleepInhibiting.h"

#include <memory>
#include <thread>

namespace Vantrel {

class LinuxScreenSaverInhibitor final : public DisplaySleepInhibiting {
public:
    LinuxScreenSaverInhibitor();
    /// Its thread hands back an inhibition it holds and ends, without being waited for.
    ~LinuxScreenSaverInhibitor() override;
    LinuxScreenSaverInhibitor(const LinuxScreenSaverInhibitor&) = delete;
    LinuxScreenSaverInhibitor& operator=(const LinuxScreenSaverInhibitor&) = delete;

    void setInhibited(bool inhibited) override;
    /// Waits until the bus has been told the last value set (tests).
    void settle() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread worker_;
};

} // namespace Vantrel
