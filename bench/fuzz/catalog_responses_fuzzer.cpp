// libFuzzer target over every body the remote catalog repository decodes. The first byte picks
// the type: eleven server replies read with the snake-case decoder, each of which must encode
// and decode again, and three movie-database responses read with the plain decoder and then
// mapped (details under no locale, "es_MX" and "zh-Hant-TW"). Only a decoding error may leave a
// decode; anything else escaping, or a decoded value that does not read back equal, is a finding.

#include "client/data/remote/TMDBMovieResponse.h"
#include "client/data/remote/TMDBPersonSearchResponse.h"
#include "client/data/remote/TMDBShowResponse.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace Vantrel;
using VantrelNetwork::DecodingError;
using VantrelNetwork::JSONCoder;
using VantrelNetwork::KeyDecodingStrategy;

const VantrelNetwork::JSONDecoder& serverDecoder()
{
    static const auto* decoder =
        new VantrelNetwork::JSONDecoder(JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase));
    return *decoder;
}

const VantrelNetwork::JSONDecoder& plainDecoder()
{
    static const auto* decoder =
        new VantrelNetwork::JSONDecoder(JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::useDefaultKeys));
    return *decoder;
}

const VantrelNetwork::JSONEncoder& encoder()
{
    static const auto* encoder = new VantrelNetwork::JSONEncoder(JSONCoder::encoder(
        VantrelNetwork::DateEncodingStrategy::secondsSince1970(), VantrelNetwork::KeyEncodingStrategy::useDefaultKeys));
    return *encoder;
}

/// A decoded server value is written with its own keys and must read back with the plain decoder
/// as an equal value (stores compare what they wrote with what they read). Types without `==`
/// are compared by what they write: the value read back must write the same bytes.
template <class T>
void serverRoundTrip(std::string_view body)
{
    std::optional<T> value;
    try {
        value.emplace(serverDecoder().decode<T>(body));
    } catch (const DecodingError&) {
        return;
    }
    const VantrelNetwork::Data written = encoder().encode(*value);
    std::optional<T> readBack;
    try {
        readBack.emplace(plainDecoder().decode<T>(written));
    } catch (const DecodingError&) {
        std::abort();
    }
    if constexpr (std::equality_comparable<T>) {
        if (!(*readBack == *value)) {
            std::abort();
        }
    }
    if (encoder().encode(*readBack).view() != written.view()) {
        std::abort();
    }
}

template <class Response>
void movieDatabaseDetail(std::string_view body)
{
    std::optional<Response> response;
    try {
        response.emplace(plainDecoder().decode<Response>(body));
    } catch (const DecodingError&) {
        return;
    }
    for (const std::optional<std::string>& locale :
         {std::optional<std::string>(), std::optional<std::string>("es_MX"), std::optional<std::string>("zh-Hant-TW")}) {
        (void)response->detail(locale);
    }
}

void personSearch(std::string_view body)
{
    try {
        (void)plainDecoder().decode<TMDBPersonSearchResponse>(body).searchResults();
    } catch (const DecodingError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 14) {
    case 0: serverRoundTrip<MovieListPage>(body); break;
    case 1: serverRoundTrip<Movie>(body); break;
    case 2: serverRoundTrip<PersonDetail>(body); break;
    case 3: serverRoundTrip<PersonFilmographyPage>(body); break;
    case 4: serverRoundTrip<TMDBMovieDetail>(body); break;
    case 5: serverRoundTrip<ShowListPage>(body); break;
    case 6: serverRoundTrip<RecentEpisodesPage>(body); break;
    case 7: serverRoundTrip<Show>(body); break;
    case 8: serverRoundTrip<TMDBShowDetail>(body); break;
    case 9: serverRoundTrip<SearchResponse>(body); break;
    case 10: serverRoundTrip<LibraryStatus>(body); break;
    case 11: movieDatabaseDetail<TMDBMovieDetailResponse>(body); break;
    case 12: movieDatabaseDetail<TMDBShowDetailResponse>(body); break;
    default: personSearch(body); break;
    }
    return 0;
}
