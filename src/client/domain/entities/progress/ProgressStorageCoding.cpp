#include "client/domain/entities/progress/ProgressStorageCoding.h"

#include <cmath>

namespace Vantrel {

namespace {

using VantrelNetwork::Date;

void writeSecondsSinceReference(Date date, VantrelNetwork::JsonWriter& writer)
{
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(date.time_since_epoch()).count() -
                       progressStorageReferenceOffset * 1'000'000;
    // Microseconds are exact in a double; one division gives the double nearest the decimal value.
    writer.writeDouble(static_cast<double>(micro) / 1e6);
}

Date readSecondsSinceReference(const VantrelNetwork::JsonReader& reader)
{
    // Rounded to whole microseconds before the (whole, exact) offset is added.
    const double micro = std::round(reader.readDouble() * 1e6);
    const double sinceEpoch = micro + static_cast<double>(progressStorageReferenceOffset) * 1e6;
    // A date holds 64 bits of nanoseconds: about 9.2e15 microseconds either side of 1970.
    if (!(std::fabs(sinceEpoch) < 9.2e15)) {
        reader.failDataCorrupted("Date out of range.");
    }
    const auto whole = static_cast<std::int64_t>(micro) + progressStorageReferenceOffset * 1'000'000;
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::microseconds(whole)));
}

} // namespace

VantrelNetwork::JSONEncoder progressStorageEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::custom(writeSecondsSinceReference),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

VantrelNetwork::JSONDecoder progressStorageDecoder()
{
    return VantrelNetwork::JSONCoder::decoder(VantrelNetwork::DateDecodingStrategy::custom(readSecondsSinceReference),
                                              VantrelNetwork::KeyDecodingStrategy::useDefaultKeys);
}

} // namespace Vantrel
