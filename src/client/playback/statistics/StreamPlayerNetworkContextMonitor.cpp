/*
 * Turns the reports of an injected watch into a current context and a change callback. `start`
 * hands the watch a handler that carries a weak anchor and a generation number; the handler posts
 * each report, and `receive` takes it only if its generation is still current.
 */
#include "client/playback/statistics/StreamPlayerNetworkContextMonitor.h"

#include "architecture/runtime/Executor.h"

#include <utility>

namespace Vantrel {

StreamPlayerNetworkContextMonitor::StreamPlayerNetworkContextMonitor(StartMonitoring startMonitoring)
    : startMonitoring_(std::move(startMonitoring)), anchor_(std::make_shared<Anchor>(Anchor{this}))
{
}

StreamPlayerNetworkContextMonitor::~StreamPlayerNetworkContextMonitor()
{
    poster_.close();
    if (cancelMonitoring_) {
        std::exchange(cancelMonitoring_, nullptr)();
    }
}

void StreamPlayerNetworkContextMonitor::start()
{
    stop();
    // Set before the watch starts, so a report made during the start call already carries the
    // current number.
    generation_ = ++lastGeneration_;
    if (!startMonitoring_) {
        return;
    }
    const std::weak_ptr<Anchor> anchor = anchor_;
    const std::uint64_t generation = generation_;
    cancelMonitoring_ = startMonitoring_([anchor, generation, poster = poster_.handle()](StreamPlayerNetworkContext context) {
        poster.post([anchor, generation, context] {
            if (const auto held = anchor.lock()) {
                held->monitor->receive(context, generation);
            }
        });
    });
}

void StreamPlayerNetworkContextMonitor::stop()
{
    generation_ = 0;
    if (cancelMonitoring_) {
        std::exchange(cancelMonitoring_, nullptr)();
    }
    context_ = StreamPlayerNetworkContext::unknown;
}

void StreamPlayerNetworkContextMonitor::receive(StreamPlayerNetworkContext context, std::uint64_t generation)
{
    if (generation == 0 || generation != generation_ || context == context_) {
        return;
    }
    // Stored before the callback, so `context()` returns the new value inside `onChange`.
    context_ = context;
    if (onChange) {
        onChange(context);
    }
}

} // namespace Vantrel
