// libFuzzer target over the recommendation replies. The first byte picks the record, the rest is
// the reply, read with the server's snake-case rule (selectors 0 to 5) or with keys as written (6
// to 11): the taste profile, both recommended lists, the query answer, the feedback answer and the
// query body. A decoded value is written with its own keys and must read back with the plain
// decoder, and that reading must write the very same bytes again. Only a decoding error may leave
// a decode; anything else escaping, or a value that does not read back stably, is a finding.
// Query items also compute their identity, which must never fail.

#include "client/domain/entities/recommendations/RecommendationFeedback.h"
#include "client/domain/entities/recommendations/RecommendationPreferences.h"
#include "client/domain/entities/recommendations/RecommendationQuery.h"
#include "client/domain/entities/recommendations/RecommendedTitles.h"
#include "fuzz_coding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace Vantrel;

void identifiesItems(std::string_view body, VantrelNetwork::KeyDecodingStrategy keys)
{
    try {
        const auto response = FuzzCoding::decoder(keys).decode<RecommendationQueryResponse>(body);
        for (const RecommendationQueryItem& item : response.items) {
            if (item.id().empty() || item.supportsLibraryActions() != item.resourceID().has_value()) {
                std::abort();
            }
        }
    } catch (const VantrelNetwork::DecodingError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using VantrelNetwork::KeyDecodingStrategy;
    if (size == 0) {
        return 0;
    }
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto keys = data[0] % 12 < 6 ? KeyDecodingStrategy::convertFromSnakeCase : KeyDecodingStrategy::useDefaultKeys;
    switch (data[0] % 6) {
    case 0:
        FuzzCoding::decodesAndReadsBack<RecommendationPreferencesPayload>(body, keys);
        break;
    case 1:
        FuzzCoding::decodesAndReadsBack<MovieRecommendationResponse>(body, keys);
        break;
    case 2:
        FuzzCoding::decodesAndReadsBack<ShowRecommendationResponse>(body, keys);
        break;
    case 3:
        FuzzCoding::decodesAndReadsBack<RecommendationQueryResponse>(body, keys);
        identifiesItems(body, keys);
        break;
    case 4:
        FuzzCoding::decodesAndReadsBack<RecommendationFeedbackResponse>(body, keys);
        break;
    default:
        FuzzCoding::decodesAndReadsBack<RecommendationQueryRequest>(body, keys);
        break;
    }
    return 0;
}
