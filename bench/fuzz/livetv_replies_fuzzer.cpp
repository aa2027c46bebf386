// libFuzzer target over the live-TV replies: country, category-group and channel pages, the
// category, favourite and slot lists, a slot-action error and a channel's availability. The first
// byte picks the type (byte / 2 % 8) and the key rule (even: snake-case keys, odd: keys as
// written). A decoded value is written with its own keys and must read back equal with the plain
// decoder, writing the very same bytes again; what the repository cleans (countries, categories,
// channels, favourites, groups) is cleaned too, which must never fail. Only a decoding error may
// leave a decode; anything else escaping, or a value that does not read back stably, is a finding.

#include "client/data/remote/LiveTVCatalogCleaning.h"
#include "client/domain/entities/livetv/LiveTVSlot.h"
#include "fuzz_coding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace Vantrel;
namespace Cleaning = LiveTVCatalogCleaning;

void clean(const LiveTVCountryPage& page)
{
    for (const LiveTVCountry& country : page.items) {
        (void)Cleaning::sanitizeCountryEntry(country);
    }
}
void clean(const std::vector<LiveTVCategory>& categories)
{
    for (const LiveTVCategory& category : categories) {
        (void)Cleaning::sanitizeCategory(category);
    }
}
void clean(const LiveTVCountryCategoryPage& page)
{
    for (const LiveTVCountryCategoryBucket& bucket : page.items) {
        (void)Cleaning::sanitizeBucket(bucket);
    }
}
void clean(const LiveTVChannelPage& page)
{
    for (const LiveTVChannel& channel : page.items) {
        (void)Cleaning::sanitizeChannel(channel);
    }
}
void clean(const std::vector<LiveTVFavoriteChannel>& favorites)
{
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        (void)Cleaning::sanitizeFavorite(favorite);
    }
}
template <class T>
void clean(const T&)
{
}

template <class T>
void check(std::string_view body, VantrelNetwork::KeyDecodingStrategy keys)
{
    std::optional<T> value;
    try {
        value.emplace(FuzzCoding::decoder(keys).decode<T>(body));
    } catch (const VantrelNetwork::DecodingError&) {
        return;
    }
    clean(*value);
    FuzzCoding::decodesAndReadsBack<T>(body, keys);
    const T again = FuzzCoding::decoder(VantrelNetwork::KeyDecodingStrategy::useDefaultKeys)
                        .decode<T>(FuzzCoding::encoder().encode(*value));
    if (!(again == *value)) {
        std::abort();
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
    const KeyDecodingStrategy keys =
        data[0] % 2 ? KeyDecodingStrategy::useDefaultKeys : KeyDecodingStrategy::convertFromSnakeCase;
    switch (data[0] / 2 % 8) {
    case 0:
        check<LiveTVCountryPage>(body, keys);
        break;
    case 1:
        check<std::vector<LiveTVCategory>>(body, keys);
        break;
    case 2:
        check<LiveTVCountryCategoryPage>(body, keys);
        break;
    case 3:
        check<LiveTVChannelPage>(body, keys);
        break;
    case 4:
        check<std::vector<LiveTVFavoriteChannel>>(body, keys);
        break;
    case 5:
        check<std::vector<LiveTVSlot>>(body, keys);
        break;
    case 6:
        check<LiveTVSlotActionError>(body, keys);
        break;
    default:
        check<LiveTVChannelAvailability>(body, keys);
        break;
    }
    return 0;
}
