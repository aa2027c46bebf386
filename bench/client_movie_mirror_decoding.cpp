// Decoding a library movie with a full movie-database mirror (60 credits with their people,
// 80 images, 30 videos, 40 releases, 20 related movies, 2 collections; about 300 KB) through the
// server's snake-case decoder, beside Boost.JSON parsing the same bytes into a monotonic arena.
// Goal: at most 1.5x the bare parse.
#include "client/domain/entities/movie/Movie.h"
#include "network/coding/JSONCoder.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <string>

using namespace Vantrel;
using namespace VantrelNetwork;

namespace {

// Puts group in the first eight hex digits and index in the last twelve: group 5 with index 10
// gives 00000005-0000-4000-8000-00000000000a.
std::string uuidText(int group, int index)
{
    // The text needs 36 characters and a terminating zero, so 40 leaves a little room, and
    // snprintf would cut the text rather than write past the end.
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", group, index);
    return text;
}

// Joins the results of body(0) to body(count - 1) into a JSON array: a count of 2 gives [a,b] and
// a count of 0 gives []. Each result is taken as it stands, so body must return one complete JSON
// value.
template <class Body>
std::string list(int count, Body body)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            json += ',';
        }
        json += body(i);
    }
    return json + "]";
}

// Even indexes make posters and odd ones backdrops, and the index also serves as the vote count
// and as part of the path: image 7 is a backdrop with 7 votes at /images/7abcdefghijklmnop.jpg.
std::string image(int group, int i)
{
    const std::string n = std::to_string(i);
    return R"({"id":")" + uuidText(group, i) + R"(","kind":")" + (i % 2 ? "backdrop" : "poster") +
           R"(","file_path":"/images/)" + n + R"(abcdefghijklmnop.jpg","iso_639_1":"en","width":2000,"height":3000,)"
           R"("vote_average":5.318,"vote_count":)" +
           n + R"(,"aspect_ratio":0.667,"created_at":"2024-05-01T12:30:45.123Z"})";
}

// Works from the inside out: each section becomes a finished JSON text of its own, the sections
// are joined into the mirror, and the mirror goes into the movie under "tmdb". Texts are inserted
// without escaping, so whatever is put in must already be valid inside a JSON string.
std::string makeDocument()
{
    // Shared by the core and each of the 65 locales, so this array appears 66 times in the
    // document.
    const std::string genres =
        R"([{"id":28,"name":"Action"},{"id":878,"name":"Science Fiction"},{"id":53,"name":"Thriller"}])";
    // The creation time is ISO 8601 text with milliseconds and the update time a count of seconds,
    // 1714566645, which is the same moment without the fraction. Both forms have to decode for the
    // movie to load.
    const std::string core =
        R"({"id":")" + uuidText(1, 0) +
        R"(","tmdbID":603,"imdbID":"tt0133093","original_language":"en","runtime":136,"budget":63000000,)"
        R"("revenue":463517383,"status":"Released","release_date":"1999-03-30T00:00:00Z","popularity":83.9,)"
        R"("vote_average":8.2,"vote_count":25000,"adult":false,"belongsToCollectionJSON":{"id":2344,"name":"The Matrix Collection"},)"
        R"("productionCompaniesJSON":[{"id":79,"name":"Village Roadshow Pictures","origin_country":"US"}],)"
        R"("productionCountriesJSON":[{"iso_3166_1":"US","name":"United States of America"}],)"
        R"("spokenLanguagesJSON":[{"iso_639_1":"en","name":"English"}],"genresJSON":)" +
        genres +
        R"(,"homepage":"https://example.invalid/matrix","backdrop_path":"/backdrop.jpg","poster_path":"/poster.jpg",)"
        R"("created_at":"2024-05-01T12:30:45.123Z","updated_at":1714566645})";
    // Texts in 65 locales, each with the translation data the server passes on: the part of a
    // popular movie's mirror that makes up most of its size.
    const std::string paragraph =
        "Set in the 22nd century, The Matrix tells the story of a computer hacker who joins a group of "
        "underground insurgents fighting the vast and powerful computers who now rule the earth. Thomas "
        "Anderson leads a double life: by day a programmer for a respectable software company, by night a "
        "hacker known as Neo. When a mysterious woman finds him, he is drawn into a rebellion against the "
        "machines, and learns that the world he knows is a simulation built to keep humanity under control. "
        "Guided by Morpheus, he must decide whether to take the red pill and see how deep the rabbit hole "
        "goes, knowing that once he wakes there is no way back to the comfortable illusion he left behind.";
    // The doubled backslashes leave the two-character escape \n in the JSON text, because a raw
    // line break is not allowed inside a JSON string. Each overview therefore also makes the
    // parser unescape it.
    const std::string overview = paragraph + "\\n\\n" + paragraph;
    // Each locale holds the overview twice, once directly and once in its translation data, which
    // makes 130 overviews or 260 copies of the paragraph. The lambda captures by reference, which
    // is fine because list calls it before returning and keeps nothing.
    const std::string locales = list(65, [&](int i) {
        const std::string locale = "l" + std::to_string(i) + "-XX";
        return R"({"id":")" + uuidText(2, i) + R"(","locale":")" + locale +
               R"(","title":"The Matrix","overview":")" + overview +
               R"(","tagline":"Welcome to the Real World.","homepage":"https://example.invalid/matrix",)"
               R"("genresLocalizedJSON":)" + genres + R"(,"translationJSON":{"iso_3166_1":"XX","iso_639_1":")" +
               locale + R"(","name":"Language","english_name":"Language","data":{"title":"The Matrix","overview":")" +
               overview + R"(","homepage":"","tagline":"Welcome to the Real World.","runtime":136}},)"
               R"("created_at":"2024-05-01T12:30:45.123Z","updated_at":1714566645})";
    });
    const std::string videos = list(30, [](int i) {
        return R"({"id":")" + uuidText(3, i) + R"(","site":"YouTube","key":"vKQi3bBA1y)" + std::to_string(i) +
               R"(","type":"Trailer","name":"Official Trailer )" + std::to_string(i) +
               R"(","official":true,"published_at":"2021-09-09T16:00:12.000Z","iso_639_1":"en","iso_3166_1":"US","size":1080})";
    });
    // These carry a nested playback object with variants and audio tracks of its own, so the
    // decoder goes several levels down for each trailer.
    const std::string trailers = list(2, [](int i) {
        return R"({"site":"YouTube","key":"vKQi3bBA1y","locale":"en-US","playback":{"kind":"trailer","trailerAssetID":")" +
               uuidText(4, i) +
               R"(","stream_identifier":"trailer-603","video_variants":[{"name":"1080p","details":"H.264","has_hdr":false}],)"
               R"("audio_tracks":[{"identifier":"eng","details":"AAC","language":"en","channels":"2.0"}]}})";
    });
    const std::string credits = list(60, [](int i) {
        const std::string n = std::to_string(i);
        // Credits 0 to 39 are cast with a character and an order, and 40 to 59 are crew with a
        // department and a job. Each kind lacks the other's keys, so the decoder also has to cope
        // with absent fields.
        const std::string credit = i < 40 ? R"("isCast":true,"character":"Character )" + n + R"(","order":)" + n
                                          : R"("isCast":false,"department":"Production","job":"Producer")";
        // Credit and person are separate objects side by side, and each credit brings a person of
        // its own, numbered from 6384 up, so no person repeats among the 60.
        return R"({"credit":{"id":")" + uuidText(5, i) + R"(",)" + credit + R"(,"creditID":"52fe425bc3a36847f8017)" +
               n + R"(","created_at":"2024-05-01T12:30:45.123Z"},"person":{"id":")" + uuidText(6, i) +
               R"(","tmdbPersonID":)" + std::to_string(6384 + i) + R"(,"name":"Person )" + n +
               R"(","original_name":"Person )" + n + R"(","gender":2,"profile_path":"/profile)" + n +
               R"(.jpg","created_at":"2024-05-01T12:30:45.123Z","updated_at":1714566645}})";
    });
    const std::string altTitles = list(12, [](int i) {
        return R"({"id":")" + uuidText(7, i) + R"(","iso_3166_1":"DE","title":"Matrix )" + std::to_string(i) +
               R"(","type":"working title"})";
    });
    // The release date here has milliseconds, whereas the one in the core has none.
    const std::string releases = list(40, [](int i) {
        return R"({"id":")" + uuidText(8, i) +
               R"(","iso_3166_1":"US","certification":"R","release_date":"1999-03-30T00:00:00.000Z","type":3,)"
               R"("note":"Premiere","descriptorsJSON":["violence","language"]})";
    });
    const std::string keywords = list(10, [](int i) {
        return R"({"id":")" + uuidText(9, i) + R"(","tmdbKeywordID":)" + std::to_string(100 + i) +
               R"(,"name":"simulated reality"})";
    });
    // The release date is a bare day, 2003-05-15, unlike the full timestamps elsewhere in the
    // document.
    const std::string related = list(20, [](int i) {
        return R"({"id":")" + uuidText(10, i) + R"(","relatedTmdbID":)" + std::to_string(604 + i) +
               R"(,"relation":"recommendation","locale":"en-US","title":"The Matrix Reloaded",)"
               R"("original_title":"The Matrix Reloaded","release_date":"2003-05-15","poster_path":"/reloaded.jpg",)"
               R"("vote_average":7.0,"vote_count":10000,"popularity":45.5})";
    });
    // Each collection nests four images of its own. These 8 come on top of the mirror's 80 and do
    // not count towards the image check in decodeMovie. The inner lambda copies c, since it needs
    // the collection's number beside the image's.
    const std::string collections = list(2, [](int c) {
        return R"({"collection":{"id":")" + uuidText(11, c) +
               R"(","tmdbID":2344,"poster_path":"/c.jpg","backdrop_path":"/cb.jpg","created_at":1714566645},)"
               R"("locales":[{"locale":"en-US","name":"The Matrix Collection","overview":"The complete trilogy.",)"
               R"("translationJSON":{"title":"The Matrix Collection","homepage":""}}],"images":)" +
               list(4, [c](int i) { return image(12 + c, i); }) + "}";
    });
    // The sections go in without quotes around them because each is already a complete array or
    // object; quoting one would turn it into a plain string.
    const std::string mirror = R"({"core":)" + core + R"(,"locales":)" + locales + R"(,"images":)" +
                               list(80, [](int i) { return image(13, i); }) + R"(,"videos":)" + videos +
                               R"(,"localTrailers":)" + trailers + R"(,"credits":)" + credits +
                               R"(,"altTitles":)" + altTitles + R"(,"releases":)" + releases +
                               R"(,"keywords":)" + keywords + R"(,"related":)" + related +
                               R"(,"collections":)" + collections + "}";
    return R"({"id":")" + uuidText(14, 0) +
           R"(","title":"The Matrix","year":1999,"tmdbID":603,"source_format":"mkv","hls_root":"/hls/matrix",)"
           R"("segment_duration":6.0,"created_at":"2024-05-01T12:30:45.123Z",)"
           R"("video_variants":[{"name":"UHD","details":"2160p HDR","has_hdr":true}],)"
           R"("audio_tracks":[{"identifier":"eng","details":"lossless","channels":"5.1"}],)"
           R"("subtitles":[{"identifier":"eng","label":"English","filename":"eng.srt"}],"tmdb":)" +
           mirror + "}";
}

const std::string& document()
{
    // Built on the first call and not deleted, so both benchmarks read the very same bytes and the
    // reference stays valid until the process ends.
    static const std::string* const bytes = new std::string(makeDocument());
    return *bytes;
}

void decodeMovie(benchmark::State& state)
{
    // Made once outside the loop, so setting up the decoder is not part of the measured time.
    const JSONDecoder decoder = JSONCoder::decoder(std::nullopt, KeyDecodingStrategy::convertFromSnakeCase);
    const Movie movie = decoder.decode<Movie>(document());
    // A trial decode before timing starts: a decoder that dropped or shortened the mirror would
    // look fast while doing less work. The presence of the mirror is tested first, because reading
    // through an empty one is undefined. The counts repeat those given to list in makeDocument, so
    // both places must change together.
    if (!movie.tmdb || movie.tmdb->credits.size() != 60 || movie.tmdb->images.size() != 80) {
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // return.
        state.SkipWithError("the document does not decode to the full mirror");
        return;
    }
    for (auto _ : state) {
        // The movie is built and destroyed within the statement, so freeing its many strings and
        // lists counts towards the time.
        benchmark::DoNotOptimize(decoder.decode<Movie>(document()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
    // A plain counter, shown as the size of one document and not multiplied by the iterations,
    // unlike the byte total above.
    state.counters["bytes"] = static_cast<double>(document().size());
}
BENCHMARK(decodeMovie)->Unit(benchmark::kMicrosecond);

// Reference: the same bytes parsed into a DOM in an arena, and nothing more.
void parseOnlyMonotonic(benchmark::State& state)
{
    for (auto _ : state) {
        // A new arena for each pass keeps memory from piling up, since a monotonic resource frees
        // nothing until it is released or destroyed. It must outlive the parsed value, which is a
        // temporary of the next statement.
        boost::json::monotonic_resource resource;
        benchmark::DoNotOptimize(boost::json::parse(document(), &resource));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(parseOnlyMonotonic)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Both names must match the registered functions. The limit of 1.5 means that a parse of 200
    // microseconds leaves the whole decode, with its own parsing included, 300.
    return BenchSupport::runWithRatios(argc, argv, {{"decodeMovie", "parseOnlyMonotonic", 1.5}});
}
