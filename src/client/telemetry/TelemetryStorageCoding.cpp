/*
 * Builds the JSON encoder and decoder for stored telemetry; their date and key strategies must be
 * changed together, or entries already written may no longer be readable.
 */
#include "client/telemetry/TelemetryStorageCoding.h"

namespace Vantrel {

VantrelNetwork::JSONEncoder telemetryStorageEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

VantrelNetwork::JSONDecoder telemetryStorageDecoder()
{
    return VantrelNetwork::JSONCoder::decoder(VantrelNetwork::DateDecodingStrategy::iso8601(),
                                              VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
}

} // namespace Vantrel
