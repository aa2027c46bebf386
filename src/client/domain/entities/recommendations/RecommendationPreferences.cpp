/*
 * Converts a member's recommendation preferences to and from JSON, along with the people and
 * example titles nested in them. The payload reads its lists through the element types' own decode
 * methods, so one bad person or example fails the whole payload. It is always sent and read
 * complete, while a person's identifier is the one value that may be left out. Hashes are given
 * for the two element types only.
 */
#include "client/domain/entities/recommendations/RecommendationPreferences.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/ValueHasher.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

// A person can be known by name alone: the identifier is optional, while name and role are
// required. The role is kept as plain text and is not compared with a list of known roles.
RecommendationPersonPreference RecommendationPersonPreference::decode(const JsonReader& reader)
{
    const auto tmdbPersonID = reader.decodeIfPresent<std::int64_t>("tmdbPersonID");
    auto name = reader.decode<std::string>("name");
    auto role = reader.decode<std::string>("role");
    return RecommendationPersonPreference(tmdbPersonID, std::move(name), std::move(role));
}

void RecommendationPersonPreference::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("tmdbPersonID", tmdbPersonID);
    writer.encode("name", name);
    writer.encode("role", role);
}

RecommendationExampleReference RecommendationExampleReference::decode(const JsonReader& reader)
{
    // Read into a local before the id, so a bad type is reported first whatever order the compiler
    // evaluates arguments in.
    const auto type = reader.decode<RecommendationMediaType>("type");
    return RecommendationExampleReference(type, CatalogCoding::decodeUUID(reader, "id"));
}

void RecommendationExampleReference::encode(JsonWriter& writer) const
{
    writer.encode("type", type);
    CatalogCoding::encodeUUID(writer, "id", id);
}

// Takes each list and text by value and moves it into its member, so a caller that passes
// temporaries or moved values pays for no deep copy. Inside the parentheses a name means the
// parameter, which is left moved-from, so code added to the body should read the members through
// `this`. Many neighbours share a type: swapping favoriteGenres and avoidGenres at a call still
// compiles and turns likes into dislikes.
RecommendationPreferencesPayload::RecommendationPreferencesPayload(
    std::vector<std::string> favoriteGenres, std::vector<std::string> avoidGenres,
    std::vector<std::string> favoriteTopics, std::vector<std::string> avoidTopics,
    std::vector<RecommendationPersonPreference> favoritePeople, std::vector<RecommendationPersonPreference> avoidPeople,
    std::vector<std::string> preferredOriginalLanguages, std::vector<std::string> avoidOriginalLanguages,
    std::vector<std::int64_t> preferredDecades, std::vector<RecommendationMovieRuntimeBucket> movieRuntimeBuckets,
    std::vector<RecommendationShowLengthPreference> showLengthPreference, bool allowAdult,
    std::vector<std::string> moodPreferences, std::string freeformLikes, std::string freeformDislikes,
    std::vector<RecommendationExampleReference> likedExamples,
    std::vector<RecommendationExampleReference> dislikedExamples)
    : favoriteGenres(std::move(favoriteGenres)), avoidGenres(std::move(avoidGenres)),
      favoriteTopics(std::move(favoriteTopics)), avoidTopics(std::move(avoidTopics)),
      favoritePeople(std::move(favoritePeople)), avoidPeople(std::move(avoidPeople)),
      preferredOriginalLanguages(std::move(preferredOriginalLanguages)),
      avoidOriginalLanguages(std::move(avoidOriginalLanguages)), preferredDecades(std::move(preferredDecades)),
      movieRuntimeBuckets(std::move(movieRuntimeBuckets)), showLengthPreference(std::move(showLengthPreference)),
      allowAdult(allowAdult), moodPreferences(std::move(moodPreferences)), freeformLikes(std::move(freeformLikes)),
      freeformDislikes(std::move(freeformDislikes)), likedExamples(std::move(likedExamples)),
      dislikedExamples(std::move(dislikedExamples))
{
}

// One shared value with empty lists and texts and adult titles off. It is built on the first call,
// and C++ guarantees that this happens once even when threads race to it.
const RecommendationPreferencesPayload& RecommendationPreferencesPayload::empty()
{
    // Allocated and never deleted on purpose, so the reference stays valid even for code that runs
    // while static objects are destroyed at exit. The arguments go by position: eleven empty lists
    // come before `false`, which is allowAdult.
    static const auto* const value =
        new RecommendationPreferencesPayload({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, false, {}, "", "", {}, {});
    return *value;
}

// Each of the seventeen keys is read with decode rather than decodeIfPresent, so a list with
// nothing in it still has to be present as []. A new field needs a place here, in encode and in
// the constructor, at the same position in the argument list.
RecommendationPreferencesPayload RecommendationPreferencesPayload::decode(const JsonReader& reader)
{
    using Texts = std::vector<std::string>;
    using People = std::vector<RecommendationPersonPreference>;
    using Examples = std::vector<RecommendationExampleReference>;
    // Read in declaration order, so the first failing key is the one reported.
    auto favoriteGenres = reader.decode<Texts>("favoriteGenres");
    auto avoidGenres = reader.decode<Texts>("avoidGenres");
    auto favoriteTopics = reader.decode<Texts>("favoriteTopics");
    auto avoidTopics = reader.decode<Texts>("avoidTopics");
    auto favoritePeople = reader.decode<People>("favoritePeople");
    auto avoidPeople = reader.decode<People>("avoidPeople");
    auto preferredOriginalLanguages = reader.decode<Texts>("preferredOriginalLanguages");
    auto avoidOriginalLanguages = reader.decode<Texts>("avoidOriginalLanguages");
    // Plain numbers with no range or rounding check: 1990 and 1994 are both kept as they come.
    auto preferredDecades = reader.decode<std::vector<std::int64_t>>("preferredDecades");
    auto movieRuntimeBuckets = reader.decode<std::vector<RecommendationMovieRuntimeBucket>>("movieRuntimeBuckets");
    auto showLengthPreference =
        reader.decode<std::vector<RecommendationShowLengthPreference>>("showLengthPreference");
    const bool allowAdult = reader.decode<bool>("allowAdult");
    auto moodPreferences = reader.decode<Texts>("moodPreferences");
    auto freeformLikes = reader.decode<std::string>("freeformLikes");
    auto freeformDislikes = reader.decode<std::string>("freeformDislikes");
    auto likedExamples = reader.decode<Examples>("likedExamples");
    auto dislikedExamples = reader.decode<Examples>("dislikedExamples");
    // Everything is already in locals, so the order in which these arguments are evaluated cannot
    // change which key is reported as failing. They must follow the constructor's parameter order,
    // not merely match its types.
    return RecommendationPreferencesPayload(
        std::move(favoriteGenres), std::move(avoidGenres), std::move(favoriteTopics), std::move(avoidTopics),
        std::move(favoritePeople), std::move(avoidPeople), std::move(preferredOriginalLanguages),
        std::move(avoidOriginalLanguages), std::move(preferredDecades), std::move(movieRuntimeBuckets),
        std::move(showLengthPreference), allowAdult, std::move(moodPreferences), std::move(freeformLikes),
        std::move(freeformDislikes), std::move(likedExamples), std::move(dislikedExamples));
}

// Writes each key unconditionally, including empty lists and texts, because decode requires them
// all. The payload from empty() therefore survives a round trip.
void RecommendationPreferencesPayload::encode(JsonWriter& writer) const
{
    writer.encode("favoriteGenres", favoriteGenres);
    writer.encode("avoidGenres", avoidGenres);
    writer.encode("favoriteTopics", favoriteTopics);
    writer.encode("avoidTopics", avoidTopics);
    writer.encode("favoritePeople", favoritePeople);
    writer.encode("avoidPeople", avoidPeople);
    writer.encode("preferredOriginalLanguages", preferredOriginalLanguages);
    writer.encode("avoidOriginalLanguages", avoidOriginalLanguages);
    writer.encode("preferredDecades", preferredDecades);
    writer.encode("movieRuntimeBuckets", movieRuntimeBuckets);
    writer.encode("showLengthPreference", showLengthPreference);
    writer.encode("allowAdult", allowAdult);
    writer.encode("moodPreferences", moodPreferences);
    writer.encode("freeformLikes", freeformLikes);
    writer.encode("freeformDislikes", freeformDislikes);
    writer.encode("likedExamples", likedExamples);
    writer.encode("dislikedExamples", dislikedExamples);
}

} // namespace Vantrel

std::size_t std::hash<Vantrel::RecommendationPersonPreference>::operator()(
    const Vantrel::RecommendationPersonPreference& person) const noexcept
{
    // The name goes in exactly as written, so "Ann" and "ann" are different input, and so are a
    // person with an identifier and the same person without one.
    return Vantrel::ValueHasher().add(person.tmdbPersonID).add(person.name).add(person.role).value();
}

std::size_t std::hash<Vantrel::RecommendationExampleReference>::operator()(
    const Vantrel::RecommendationExampleReference& example) const noexcept
{
    // Hashes the type by its raw text instead of its enum number, so reordering the enumerators
    // together with their texts leaves the input unchanged. With the type included, a movie and a
    // show that share an id do not feed the hasher the same input.
    return Vantrel::ValueHasher()
        .add(std::string(Vantrel::RawValueCoding::rawValue(example.type)))
        .add(example.id)
        .value();
}
