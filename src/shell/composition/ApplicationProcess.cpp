#include "shell/composition/ApplicationProcess.h"

#include "client/config/Bundle.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "platform/CurlApplicationURLSession.h"
#include "platform/DeploymentSettings.h"
#include "platform/FileUserDefaults.h"
#include "platform/playback/StreamOutcomeFanout.h"
#include "platform/streaming/LoopbackStreamProxy.h"

namespace Vantrel {

void installApplicationProcessServices()
{
    // Without a home folder the settings have nowhere private to live: this throws, before
    // anything else is set up.
    (void)FileUserDefaults::standard();
    Bundle::installMain(loadMainBundle());
    ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker());
    // Idle until the first stream is authorized: `configure` starts it. What it answers the
    // player reaches the player drivers through the fan-out.
    LoopbackStreamProxy::Configuration proxy;
    proxy.observer = StreamOutcomeFanout::shared().observer();
    // A token the server refused is renewed by the signed-in composition's refresher.
    proxy.refreshToken = &StreamingAuthorizationURLProtocol::refreshedToken;
    StreamingAuthorizationURLProtocol::installProxyService(
        std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(), std::move(proxy)));
}

} // namespace Vantrel
