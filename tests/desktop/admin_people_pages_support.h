#pragma once

// What the people pages' tests share: an admin use case over the remote admin repository on a
// loopback admin server (`AdminAPIServer`, the client's token an administrator's), a dependency
// context holding it, and a page host that loads one page over its adapter offscreen.

#include "support/quick/QuickHarness.h"

#include "architecture/di/DependencyContext.h"
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/defaults/UserDefaults.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/SessionStore.h"
#include "client/session/session_test_support.h"
#include "client/usecases/AdminUseCase.h"
#include "network/coding/JSONCoder.h"
#include "support/AdminAPIServer.h"
#include "support/ScopedEnvironmentVariable.h"

#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <memory>
#include <string>

namespace Vantrel::AdminPeopleTesting {

inline const QUrl peoplePagesHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/BrowseHost.qml"));

/// The loopback admin server and the dependency context whose admin use case reaches it.
struct AdminBackend {
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    Architecture::DependencyContext context;

    AdminBackend()
    {
        admin.allowAdministratorToken("stored-active");
        auto repository = std::make_shared<RemoteAdminRepository>(
            api.authenticatedClient(),
            VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                               VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
            AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [] { return true; });
        context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            values.setLogger(logger);
            setAdminUseCase(values, AdminUseCase(repository, logger));
        });
    }

    template <class Model, class Factory>
    std::shared_ptr<Model> make(Factory&& factory)
    {
        return context.scopeOnMainActor(std::forward<Factory>(factory));
    }
    std::size_t count(const std::string& method, const std::string& path) const { return api.server.count(method, path); }
};

/// A session store kept in memory, signed out.
inline std::shared_ptr<SessionStore> peopleMemorySessionStore()
{
    std::shared_ptr<SessionStorage> storage = SessionStorage::make(
        SessionPersistence(std::make_shared<InMemoryUserDefaults>(),
                           std::make_shared<SessionTestSupport::ScriptedTokenStore>(), std::nullopt, {},
                           SessionPersistence::CredentialStorage::atomicSnapshot),
        {}, SessionStorage::StreamAuthorization{});
    return SessionStore::make(storage, std::make_shared<AccountTesting::RecordingLogger>());
}

/// Loads `page` over `screen` in the test host, `width` wide, and waits for the item `identifier`.
inline QQuickItem* loadPeoplePage(QuickTest::QuickHarness& harness, const QUrl& page, QObject* screen,
                                  const QString& identifier, int width = 900, int height = 1200)
{
    harness.view().resize(width, height);
    QQuickItem* host = harness.load(peoplePagesHost, {{QStringLiteral("pageUrl"), page},
                                                      {QStringLiteral("screen"), QVariant::fromValue(screen)}});
    host->setSize(QSizeF(width, height));
    host->setProperty("ready", true);
    QuickTest::waitFor([&] { return harness.findItem(identifier) != nullptr; });
    QuickTest::pumpEvents();
    return host;
}

} // namespace Vantrel::AdminPeopleTesting
