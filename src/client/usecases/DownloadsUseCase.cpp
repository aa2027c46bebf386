#include "client/usecases/DownloadsUseCase.h"

namespace Vantrel {

Architecture::Task<std::vector<MediaDownload>> DownloadsUseCase::downloads()
{
    co_return std::vector<MediaDownload>{};
}

} // namespace Vantrel
