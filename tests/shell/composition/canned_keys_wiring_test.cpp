/*
 * Signs in on a bootstrapped composition, then visits the keys listed in CannedDefaultKeys and
 * checks that each holds a real, registered value. The console output is searched afterwards for
 * notices of unregistered keys, which covers lookups made anywhere in the composition.
 */
#include "shell/composition/AppEnvironment.h"

#include "client/app/AppDependencyKeys.h"
#include "client/app/CannedDependencyKeys.h"
#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "shell/composition/composition_world.h"

#include <gtest/gtest.h>

#include <string>

namespace Vantrel {
namespace {

using CompositionTesting::World;
using Testing::ScriptedReply;

TEST(CannedKeysWiringTest, TheCompositionRegistersARealValueForEveryKeyWithACannedDefault)
{
    World world;
    world.server.on("POST", "/api/users/login",
                    ScriptedReply::json(
                        R"({"user":{"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com"},)"
                        R"("access_token":{"token":"A"},"refresh_token":{"token":"R"}})"));
    const AppEnvironment environment = world.bootstrap();
    const AuthUseCase auth = environment.container.resolve<AuthUseCaseKey>();
    ASSERT_TRUE(world.run(environment.sessionStorage->setSession(
        world.run(auth.login(LoginRequest("ada@example.com", "pw", std::nullopt, std::nullopt))))));

    const Architecture::DependencyValues& values = environment.container.values();
    ASSERT_TRUE(values.isComposed());
    // A fatal assertion here leaves only the lambda, so the remaining keys are still checked, and
    // the trace names the key that failed.
    CannedDefaultKeys::forEach([&]<class Key>() {
        SCOPED_TRACE(std::string(Architecture::detail::keyName<Key>()));
        const auto value = values.get<Key>();
        ASSERT_NE(value, nullptr);
        EXPECT_NE(value, Architecture::detail::sharedDefaultValue<Key>());
        EXPECT_NE(value, Architecture::detail::sharedComposedFallbackValue<Key>()) << "not registered";
        // The pointer comparisons catch only the shared fallback instances; the cast also catches
        // a canned repository created separately and registered.
        EXPECT_EQ(dynamic_cast<const CannedRepository*>(value.get()), nullptr);
    });
    // Every key was registered, so nothing fell back.
    for (const std::string& line : world.console->snapshot()) {
        EXPECT_EQ(line.find("is not registered in the composed values"), std::string::npos) << line;
    }
}

} // namespace
} // namespace Vantrel
