#include "shell/composition/ApplicationProcess.h"

#include "client/app/Bundle.h"
#include "client/networking/ApplicationURLSession.h"
#include "platform/CurlApplicationURLSession.h"
#include "platform/DeploymentSettings.h"

namespace Vantrel {

void installApplicationProcessServices()
{
    Bundle::installMain(loadMainBundle());
    ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker());
}

} // namespace Vantrel
