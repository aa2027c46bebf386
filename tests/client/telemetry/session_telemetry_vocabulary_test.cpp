/*
 * Pins the texts, the case order and the encoded forms of the telemetry vocabulary, so that a
 * changed or added case shows up as a failure. A shared template checks the mapping between cases
 * and raw texts for six enums, and the tests after it cover chosen texts, genre names, encoded
 * targets and JSON. Matching is exact throughout: a different letter case, separator or trailing
 * space gives no value.
 */
#include "client/telemetry/SessionTelemetryVocabulary.h"

#include "network/coding/CodingError.h"
#include "network/coding/JSONCoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Vantrel;

namespace {

// Checks one enum in both directions: each text leads back to its own case, while the same text
// with a capital first letter, or an empty text, leads to none. The caller passes the count as a
// fixed number, so a new case fails until that number is updated.
template <class E>
void expectExactTexts(std::size_t count)
{
    const auto cases = allCases<E>();
    // A failed ASSERT leaves only this function, so the caller still goes on to the next enum.
    ASSERT_EQ(cases.size(), count);
    std::set<std::string_view> texts;
    for (const E value : cases) {
        EXPECT_EQ(fromRawValue<E>(rawValue(value)), value) << rawValue(value);
        texts.insert(rawValue(value));
        std::string upper(rawValue(value));
        // Moves an ASCII lower-case letter to upper case: 's' is 115, and 115 - 97 + 65 = 83 is
        // 'S', so "session_started" becomes "Session_started". The text must begin with such a
        // letter.
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        EXPECT_EQ(fromRawValue<E>(upper), std::nullopt) << upper;
    }
    // A set keeps equal texts once, so a smaller size would mean that two cases share a text.
    EXPECT_EQ(texts.size(), count);
    EXPECT_EQ(fromRawValue<E>(""), std::nullopt);
}

TEST(SessionTelemetryVocabulary, CasesTextsAndOrder)
{
    expectExactTexts<ClientSessionEventKind>(3);
    expectExactTexts<ClientSessionLifecycleEvent>(5);
    expectExactTexts<SessionTelemetryScreen>(44);
    expectExactTexts<SessionTelemetryAction>(33);
    expectExactTexts<SessionTelemetrySemanticTarget>(28);
    expectExactTexts<SessionTelemetryCatalogTarget>(39);

    EXPECT_EQ(fromRawValue<ClientSessionLifecycleEvent>("session_started"),
              ClientSessionLifecycleEvent::sessionStarted);
    EXPECT_EQ(fromRawValue<ClientSessionLifecycleEvent>("session-started"), std::nullopt);
    // This text cannot be derived from the case name, so it is pinned by hand.
    EXPECT_EQ(rawValue(SessionTelemetryScreen::adminRorAravDetail), "admin_lat_team_detail");
    EXPECT_EQ(rawValue(SessionTelemetryScreen::liveTVProgramPanel), "live_tv_program_panel");
    // A screen and a semantic target may share a text, unlike the semantic and catalog targets
    // compared at the end of this test.
    EXPECT_EQ(rawValue(SessionTelemetryScreen::myVantrel), rawValue(SessionTelemetrySemanticTarget::myVantrel));
    EXPECT_EQ(rawValue(SessionTelemetryScreen::myVantrel), "my_vantrel");
    EXPECT_EQ(allCases<SessionTelemetryScreen>().back(), SessionTelemetryScreen::userPicker);

    // Declaration order is not alphabetical everywhere.
    const auto actions = allCases<SessionTelemetryAction>();
    EXPECT_EQ((std::vector(actions.begin(), actions.begin() + 4)),
              (std::vector{SessionTelemetryAction::appVersionTapped,
                           SessionTelemetryAction::avoidRecommendationGenreSelected, SessionTelemetryAction::backTapped,
                           SessionTelemetryAction::closeTapped}));
    // By text, index 7 would sort before index 6, since "delete_confirma" comes before
    // "delete_confirme".
    EXPECT_EQ(actions[6], SessionTelemetryAction::deleteConfirmed);
    EXPECT_EQ(rawValue(actions[7]), "delete_confirmation_presented");
    const auto semantic = allCases<SessionTelemetrySemanticTarget>();
    EXPECT_EQ(rawValue(semantic[2]), "downloads");
    EXPECT_EQ(rawValue(semantic[3]), "devices");
    EXPECT_EQ(rawValue(semantic[14]), "photo_source_menu");
    EXPECT_EQ(fromRawValue<SessionTelemetryCatalogTarget>("all-movies-a-z"),
              SessionTelemetryCatalogTarget::allMoviesAlphabetical);
    EXPECT_EQ(rawValue(SessionTelemetryCatalogTarget::sciFiFantasy), "sci-fi-fantasy");

    // A semantic target and a catalog target never share a text.
    for (const auto s : semantic) {
        // A target's encoded value is the bare text without its kind, so a shared text would make
        // the two kinds impossible to tell apart.
        EXPECT_EQ(fromRawValue<SessionTelemetryCatalogTarget>(rawValue(s)), std::nullopt) << rawValue(s);
    }
}

TEST(SessionTelemetryVocabulary, RecommendationGenreNames)
{
    for (const auto target : allCases<SessionTelemetryCatalogTarget>()) {
        // No catalog text is a genre name.
        EXPECT_EQ(catalogTargetFromRecommendationGenre(rawValue(target)), std::nullopt) << rawValue(target);
    }
    struct Case {
        std::string_view name;
        std::optional<SessionTelemetryCatalogTarget> target;
    };
    // The names are display texts, matched character by character: "Science Fiction" is found, but
    // the hyphenated, lower-case and space-ended variants are not.
    for (const Case& c : {Case{"Sci-Fi & Fantasy", SessionTelemetryCatalogTarget::sciFiFantasy},
                          Case{"Science Fiction", SessionTelemetryCatalogTarget::scienceFiction},
                          Case{"TV Movie", SessionTelemetryCatalogTarget::tvMovie},
                          Case{"War & Politics", SessionTelemetryCatalogTarget::warPolitics},
                          Case{"Action", SessionTelemetryCatalogTarget::action},
                          Case{"sci-fi & fantasy", std::nullopt}, Case{"Science-Fiction", std::nullopt},
                          Case{"science fiction", std::nullopt}, Case{"Action ", std::nullopt},
                          Case{"", std::nullopt}}) {
        EXPECT_EQ(catalogTargetFromRecommendationGenre(c.name), c.target) << c.name;
    }
    // 27 genres; the twelve collections have no name.
    std::set<SessionTelemetryCatalogTarget> named;
    for (const std::string_view name :
         {"Action", "Action & Adventure", "Adventure", "Animation", "Comedy", "Crime", "Documentary", "Drama",
          "Family", "Fantasy", "History", "Horror", "Kids", "Music", "Mystery", "News", "Reality", "Romance",
          "Science Fiction", "Sci-Fi & Fantasy", "Soap", "Talk", "Thriller", "TV Movie", "War", "War & Politics",
          "Western"}) {
        const auto target = catalogTargetFromRecommendationGenre(name);
        // Must stop the test here, because the next line dereferences the target.
        ASSERT_TRUE(target) << name;
        named.insert(*target);
    }
    // Two names leading to one target would make this smaller than 27. With the 39 catalog cases
    // counted above, 12 are left without a name.
    EXPECT_EQ(named.size(), 27u);
    EXPECT_EQ(named.count(SessionTelemetryCatalogTarget::allMoviesAlphabetical), 0u);
}

TEST(SessionTelemetryVocabulary, TargetEncodedValues)
{
    // Sixteen different, ascending bytes, so a swapped or misplaced byte shows in the expected
    // text.
    const boost::uuids::uuid id = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                   0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
    struct Case {
        SessionTelemetryTarget target;
        std::string text;
    };
    // INT64_MIN is the one value whose positive counterpart does not fit the type, so formatting
    // that negates first would break on it.
    for (const Case& c : {Case{SessionTelemetryTarget::integer(-5), "-5"},
                          Case{SessionTelemetryTarget::integer(INT64_MIN), "-9223372036854775808"},
                          Case{SessionTelemetryTarget::boolean(false), "false"},
                          Case{SessionTelemetryTarget::boolean(true), "true"},
                          Case{SessionTelemetryTarget::semantic(SessionTelemetrySemanticTarget::liveTV), "live_tv"},
                          Case{SessionTelemetryTarget::catalog(SessionTelemetryCatalogTarget::tvMovie), "tv-movie"},
                          Case{SessionTelemetryTarget::uuid(id), "a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf"}}) {
        EXPECT_EQ(c.target.encodedValue(), c.text);
    }
    // The kind takes part in equality, so 1 and true stay different targets.
    EXPECT_NE(SessionTelemetryTarget::integer(1), SessionTelemetryTarget::boolean(true));
    EXPECT_EQ(SessionTelemetryTarget::integer(1), SessionTelemetryTarget::integer(1));
}

TEST(SessionTelemetryVocabulary, KindsAndLifecycleStepsInJSON)
{
    const VantrelNetwork::JSONDecoder decoder;
    EXPECT_EQ(decoder.decode<ClientSessionLifecycleEvent>(R"("app_heartbeat")"),
              ClientSessionLifecycleEvent::appHeartbeat);
    EXPECT_EQ(decoder.decode<ClientSessionEventKind>(R"("screen")"), ClientSessionEventKind::screen);
    // Wrong case, an extra letter, an empty text, a number and null must all throw; none may fall
    // back to a default kind.
    for (const char* json : {R"("Screen")", R"("screens")", R"("")", "1", "null"}) {
        EXPECT_THROW(decoder.decode<ClientSessionEventKind>(json), VantrelNetwork::DecodingError) << json;
    }
    const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::iso8601(),
                                                            VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    // A case is written as its raw text. The date and key strategies have no effect here, as the
    // value holds neither dates nor keys.
    EXPECT_EQ(encoder.encode(std::vector{ClientSessionLifecycleEvent::sessionEnded}).view(), R"(["session_ended"])");
}

} // namespace
