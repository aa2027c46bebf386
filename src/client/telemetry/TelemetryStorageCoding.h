#pragma once

#include "network/coding/JSONCoder.h"

namespace Vantrel {

/// The JSON coders of both telemetry channels' stored queues (and of the session telemetry batch
/// size): ISO 8601 dates in whole seconds, keys unchanged; the encoder writes compact, sorted.
VantrelNetwork::JSONEncoder telemetryStorageEncoder();
VantrelNetwork::JSONDecoder telemetryStorageDecoder();

} // namespace Vantrel
