#pragma once

// The machine's sleep and wake for the playback coordinator, from logind on the system bus
// (`org.freedesktop.login1.Manager`): `PrepareForSleep(true)` before sleeping and
// `PrepareForSleep(false)` after waking. While asked to delay sleep it holds a "delay" sleep
// inhibitor, handed back right after the sleep handler has run on the main executor (so
// progress is saved before the machine sleeps) and taken again after wake. The bus is spoken to
// from a thread of its own; without a system bus or logind nothing is observed. GIO stays inside
// the .cpp.

#include "client/playback/coordinator/MacPlaybackCoordinator.h"

#include <functional>
#include <memory>
#include <thread>

namespace Vantrel {

class LinuxPlaybackSleepObserver final : public MacPlaybackSleepObserving {
public:
    /// Both handlers run on the main executor of the constructing thread.
    LinuxPlaybackSleepObserver(std::function<void()> onSleep, std::function<void()> onWake);
    ~LinuxPlaybackSleepObserver() override;
    LinuxPlaybackSleepObserver(const LinuxPlaybackSleepObserver&) = delete;
    LinuxPlaybackSleepObserver& operator=(const LinuxPlaybackSleepObserver&) = delete;

    void setDelaysSleep(bool delays) override;
    void stop() override;

    /// Waits until the bus thread has subscribed and applied the last delay asked for (tests).
    void settle() const;
    /// Whether a sleep inhibitor is held now (tests).
    bool holdsInhibitor() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread worker_;
};

} // namespace Vantrel
