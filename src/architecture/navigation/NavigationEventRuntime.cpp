/*
 * Reports a navigation queue overflow as one error record; being no template, it lives outside the
 * runtime's header, which therefore needs no logger include.
 */
#include "architecture/navigation/NavigationEventRuntime.h"

#include "architecture/logging/Logger.h"

namespace Architecture::presentation {

// `droppedCount` is the runtime's running total: after one earlier drop, replacing the queue with
// 5 events under a bound of 3 logs 3, not 2.
void logNavigationEventQueueOverflow(const std::string& owner, const char* policy, std::uint64_t droppedCount)
{
    currentLogger()->error("navigation_event_queue_overflow",
                           {.category = "navigation",
                            .metadata = {{"owner", LogMetadataValue::public_(owner)},
                                         {"policy", LogMetadataValue::public_(policy)},
                                         {"dropped_count", LogMetadataValue::public_(std::to_string(droppedCount))}}});
}

} // namespace Architecture::presentation
