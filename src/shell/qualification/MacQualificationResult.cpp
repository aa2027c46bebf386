/*
 * Carries a self-test result to JSON and back. `encodedSummary` runs `encode` through a JSON
 * encoder and adds the line feed, and the stream operator prints the same text without it.
 * `encode` and `decode` must agree on the keys and on which fields may be absent. Enumerations
 * travel as names, which `rawValue` writes and the lookup functions read back, refusing unknown
 * text.
 */
#include "shell/qualification/MacQualificationResult.h"

#include "network/coding/JSONCoder.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <array>
#include <ostream>

namespace Vantrel {

namespace {

using Stage = MacQualificationResult::Stage;

// The order must match the enumerators of `Stage`, whose values serve as indexes here: `catalog`
// is 3, and entry 3 is "catalog". A new stage needs its name at the same position and a larger
// array.
constexpr std::array<std::string_view, 5> stageNames{"input", "keychain", "profile", "catalog", "complete"};

/// The value of a raw-value field: `parse` must know the text.
template <class Value, class Parse>
Value decodeRawValue(const VantrelNetwork::JsonReader& reader, Parse parse)
{
    const std::string text = reader.readString();
    if (const std::optional<Value> value = parse(text)) {
        return *value;
    }
    // No return statement follows, so this call must not come back to the caller.
    reader.failDataCorrupted("Cannot initialize from invalid raw value " + text);
}

template <class Value, class Parse>
std::optional<Value> decodeRawValueIfPresent(const VantrelNetwork::JsonReader& reader, std::string_view key,
                                             Parse parse)
{
    // A missing key and an explicit null both give an empty optional. Text that is present but
    // unknown still fails in `decodeRawValue`.
    if (!reader.contains(key) || reader.decodeNil(key)) {
        return std::nullopt;
    }
    return decodeRawValue<Value>(reader.nested(key), parse);
}

std::optional<Stage> stageFromRawValue(std::string_view text)
{
    for (std::size_t index = 0; index < stageNames.size(); ++index) {
        if (stageNames[index] == text) {
            // The position is the enumerator's value: "profile" is found at index 2 and becomes
            // `Stage::profile`.
            return static_cast<Stage>(index);
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view rawValue(MacQualificationResult::Stage stage) noexcept
{
    // There is no range check, so `stage` must be one of the declared enumerators.
    return stageNames[static_cast<std::size_t>(stage)];
}

void MacQualificationResult::record(const MacQualificationFailure& failure)
{
    // Stage, flags and `success` are left alone, so they keep the state in which the failure found
    // them.
    failureCode = failure.failureCode();
    systemCode = failure.systemCode();
}

std::string MacQualificationResult::encodedSummary() const
{
    // The keys must come out exactly as `encode` spells them, because `decode` looks for
    // "movieCount" and not a converted form. The result holds no date, so the date strategy has no
    // effect.
    const VantrelNetwork::JSONEncoder encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    return encoder.encode(*this).bytes() + "\n";
}

MacQualificationResult MacQualificationResult::decode(const VantrelNetwork::JsonReader& reader)
{
    MacQualificationResult result;
    result.version = reader.decode<std::int64_t>("version");
    result.success = reader.decode<bool>("success");
    result.stage = decodeRawValue<Stage>(reader.nested("stage"), stageFromRawValue);
    result.endpoint = decodeRawValueIfPresent<MacQualificationEndpoint>(reader, "endpoint", qualificationEndpoint);
    result.keychainVerified = reader.decode<bool>("keychainVerified");
    result.identityVerified = reader.decode<bool>("identityVerified");
    result.movieCount = reader.decodeIfPresent<std::int64_t>("movieCount");
    result.failureCode =
        decodeRawValueIfPresent<MacQualificationFailure::Code>(reader, "failureCode", qualificationFailureCode);
    result.systemCode = reader.decodeIfPresent<std::int64_t>("systemCode");
    return result;
}

void MacQualificationResult::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("version", version);
    writer.encode("success", success);
    // Writing the name instead of the number keeps the output independent of the enumerators'
    // order.
    writer.nested("stage").writeString(rawValue(stage));
    if (endpoint) {
        writer.nested("endpoint").writeString(rawValue(*endpoint));
    }
    writer.encode("keychainVerified", keychainVerified);
    writer.encode("identityVerified", identityVerified);
    writer.encodeIfPresent("movieCount", movieCount);
    if (failureCode) {
        writer.nested("failureCode").writeString(rawValue(*failureCode));
    }
    writer.encodeIfPresent("systemCode", systemCode);
}

std::ostream& operator<<(std::ostream& out, const MacQualificationResult& result)
{
    std::string line = result.encodedSummary();
    // `encodedSummary` ends with a line feed, so the string is not empty here and only that
    // character is removed.
    line.pop_back();
    return out << line;
}

} // namespace Vantrel
