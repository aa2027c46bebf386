#include "shell/qualification/MacQualificationCatalog.h"

#include "network/client/NetworkClient.h"

#include <coroutine>
#include <stdexcept>

namespace Vantrel {

namespace {

Architecture::Task<std::int64_t> catalogNotAvailable()
{
    co_await std::suspend_never{};
    throw std::logic_error("the catalog check is not available in this build");
}

} // namespace

std::function<Architecture::Task<std::int64_t>()>
makeQualificationMovieCount(std::shared_ptr<VantrelNetwork::NetworkClient> /*client*/)
{
    return catalogNotAvailable;
}

} // namespace Vantrel
