/*
 * Sends one piece of movie feedback through the composed recommendations use case and checks both
 * ends of the exchange. The container must give the use case the same remote repository it
 * registers, and the request must carry the signed-in user's token and a minimal body.
 */
#include "shell/composition/AppEnvironment.h"

#include "client/app/RequestsDependencyKeys.h"
#include "client/data/remote/RemoteRecommendationsRepository.h"
#include "client/domain/entities/account/UserSession.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

TEST(RecommendationsWiringTest, TheUseCaseReachesTheServerAsTheSignedInUser)
{
    World world;
    // The path holds the movie id in upper-case hex, so it also pins the letter case the client
    // uses.
    world.server.on("POST", "/api/movies/0000000A-0000-0000-0000-000000000001/recommendation-feedback",
                    ScriptedReply::json(R"({"media_type":"movie","feedback":"interested","recorded_at":"2024-03-01T10:00:00.5Z"})"));
    const AppEnvironment environment = world.bootstrap();
    const auto repository = environment.container.resolve<RecommendationsRepositoryKey>();
    ASSERT_NE(std::dynamic_pointer_cast<RemoteRecommendationsRepository>(repository), nullptr);
    const RecommendationsUseCase useCase = environment.container.resolve<RecommendationsUseCaseKey>();
    EXPECT_EQ(useCase.repository(), repository);

    boost::uuids::uuid id{};
    id.data[0] = 0xC0;
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        UserSession(User(id, "ada@example.com", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt),
                    TokenEnvelope("A", std::nullopt), TokenEnvelope("R", std::nullopt)))));
    boost::uuids::uuid movie{};
    // Bytes 3 and 15 give the id in the scripted path: 0x0A ends the first group as "0000000A",
    // and 1 ends the last group.
    movie.data[3] = 0x0A;
    movie.data[15] = 1;
    const auto recorded = world.run(useCase.sendMovieFeedback(movie, RecommendationFeedbackValue::interested));
    // The scripted time has a fraction of a second (".5Z"), which the decoder must accept for this
    // value to be present.
    EXPECT_TRUE(recorded.recordedAt.has_value()); // the server decoder's date rule
    const auto sent =
        world.server.requests("POST", "/api/movies/0000000A-0000-0000-0000-000000000001/recommendation-feedback");
    ASSERT_EQ(sent.size(), 1u);
    const auto& request = sent[0];
    EXPECT_EQ(request.header("Authorization"), "Bearer A");
    // The whole body is compared, so an added field would fail the test as much as a missing one.
    EXPECT_EQ(request.body, R"({"feedback":"interested"})");
}

} // namespace
} // namespace Vantrel
