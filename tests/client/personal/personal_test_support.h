/*
 * Builds a signed-in client in one constructor, so a test only has to script the server.
 * Construction already drives asynchronous work: the sessions are stored through run, which pumps
 * the world's own loop, so the loop and its executor scope must exist before the body starts. The
 * factory comes last because it takes the filled storage and the server's base URL.
 */
#pragma once

// The loopback world of the personal-state tests: a scripted server, a main loop driven on the
// test's thread, and the network factory's authenticated client over a session storage where
// user 1 ("a1") is signed in and user 2 ("a2") is stored.

#include "client/networking/NetworkFactory.h"
#include "client/networking/loopback_application_session.h"
#include "client/defaults/UserDefaults.h"
#include "client/session/SessionStorage.h"
#include "client/session/session_test_support.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "network/logging/Logger.h"

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::PersonalTesting {

struct LoopbackWorld {
    Testing::FakeServer server;
    Architecture::RunLoop loop;
    // Declared after the loop it refers to, and so destroyed before it.
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<SessionTestSupport::ScriptedTokenStore> keychain =
        std::make_shared<SessionTestSupport::ScriptedTokenStore>();
    std::shared_ptr<SessionStorage> storage;
    // Optional because it cannot be built until the constructor body has filled the storage.
    std::optional<NetworkFactory> factory;

    LoopbackWorld()
    {
        storage = SessionStorage::make(SessionPersistence(defaults, keychain, std::string("ns"), {},
                                                          SessionPersistence::CredentialStorage::atomicSnapshot),
                                       {}, SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const VantrelNetwork::URL&) {}});
        // The order matters: user 2 goes in first, so that the second call leaves user 1 as the
        // current one.
        run(storage->setSession(SessionTestSupport::makeSession(2, "a2", "r2")));
        run(storage->setSession(SessionTestSupport::makeSession(1, "a1", "r1")));
        NetworkFactory::Dependencies dependencies;
        dependencies.sessionStorage = storage;
        dependencies.applicationTransport = std::make_shared<ApplicationURLSessionTransport>(
            std::make_shared<Testing::LoopbackSession>(), [] { return std::make_shared<Testing::LoopbackSession>(); },
            [] { return std::make_shared<Testing::LoopbackSession>(); });
        dependencies.networkLogger = std::make_shared<VantrelNetwork::NullLogger>();
        factory.emplace(APIConfiguration(VantrelNetwork::URL(server.baseURL())), std::move(dependencies));
    }

    // An error of the task has to come out of this call as an exception, since failure relies on
    // catching it.
    template <class T>
    T run(Architecture::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return Architecture::runUntilComplete(loop, std::move(task), timeout);
    }

    /// The error the operation fails with; a test failure when it succeeds.
    template <class T>
    std::exception_ptr failure(Architecture::Task<T> operation)
    {
        try {
            run(std::move(operation));
        } catch (...) {
            return std::current_exception();
        }
        // ADD_FAILURE records the failure without leaving the function, so the caller gets a null
        // pointer, which must not be rethrown.
        ADD_FAILURE() << "the operation succeeded";
        return nullptr;
    }
};

} // namespace Vantrel::PersonalTesting
