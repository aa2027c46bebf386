#pragma once

#include "architecture/core/Clock.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/config/APIConfiguration.h"
#include "shell/model/MacConnectionChecking.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace VantrelNetwork {
class URLSession;
} // namespace VantrelNetwork

namespace Vantrel {

/// Can the server of a configuration be reached now? One health probe, bounded to 3 seconds; a
/// probe that ran out of time is tried once more within 10 seconds, unless the check keeps an
/// available state. The outcome and the moment it landed are observable; the model keeps no
/// error detail.
///
/// Main thread only. The check runs as one main-executor task; its probe and timer run on the
/// pool. A check superseded by a newer one or by `cancel`, or whose model is gone, writes
/// nothing. Hold it through `std::shared_ptr` (`make`).
class MacConnectionCheckModel final : public MacConnectionChecking,
                                      public std::enable_shared_from_this<MacConnectionCheckModel> {
public:
    using State = MacConnectionCheckState;
    /// The probe: returns when the server answered as reachable, throws otherwise.
    using Operation = std::function<Architecture::Task<void>(APIConfiguration)>;
    /// Waits out an attempt's time limit; safe to call from any thread.
    using Sleep = std::function<Architecture::Task<void>(Architecture::Duration)>;
    using Now = std::function<Architecture::Date()>;

    static constexpr Architecture::Duration firstAttemptLimit = std::chrono::seconds(3);
    static constexpr Architecture::Duration retryLimit = std::chrono::seconds(10);

    /// Defaults: `checkServer`, a sleep on the continuous clock, the system clock's date.
    static std::shared_ptr<MacConnectionCheckModel> make(Operation operation = nullptr, Sleep sleep = nullptr,
                                                         Now now = nullptr);
    ~MacConnectionCheckModel() override;
    MacConnectionCheckModel(const MacConnectionCheckModel&) = delete;
    MacConnectionCheckModel& operator=(const MacConnectionCheckModel&) = delete;

    const Architecture::Observable<State>& stateField() const noexcept { return state_; }
    const Architecture::Observable<bool>& isCheckingField() const noexcept { return isChecking_; }
    const Architecture::Observable<std::optional<Architecture::Date>>& completedAtField() const noexcept
    {
        return completedAt_;
    }

    State state() const override { return state_.get(); }
    bool isChecking() const override { return isChecking_.get(); }
    std::optional<Architecture::Date> completedAt() const override { return completedAt_.get(); }
    void check(const APIConfiguration& configuration, bool preservingAvailableState) override;
    void cancel() override;
    Architecture::Subscription observe(std::function<void()> changed) override;

    /// GET "/health" at the root of the configuration's base URL (any path of the base URL is
    /// replaced) over a session of its own, made for this probe and torn down after it: no
    /// shared connection, cookie or cache. Only a final 200 counts; anything else throws
    /// `URLError` (`badServerResponse` for another status, `badURL` when no URL can be formed,
    /// the transport's own failure otherwise).
    static Architecture::Task<void> checkServer(APIConfiguration configuration);
    /// The same probe over `session`, with no header of ours and a 10-second time-out.
    static Architecture::Task<void> checkServer(APIConfiguration configuration, VantrelNetwork::URLSession& session);

private:
    MacConnectionCheckModel(Operation operation, Sleep sleep, Now now);

    static Architecture::Task<void> run(std::weak_ptr<MacConnectionCheckModel> model, std::uint64_t revision,
                                        Operation operation, Sleep sleep, bool keepsAvailable,
                                        APIConfiguration configuration);
    void land(bool reachable);

    Architecture::Observable<State> state_{State::idle};
    Architecture::Observable<bool> isChecking_{false};
    Architecture::Observable<std::optional<Architecture::Date>> completedAt_;
    Operation operation_;
    Sleep sleep_;
    Now now_;
    Architecture::TaskHandle<void> task_;
    std::uint64_t revision_ = 0;
    Architecture::Observable<std::uint64_t> changes_{0};
    std::vector<Architecture::Subscription> forwarding_;
};

} // namespace Vantrel
