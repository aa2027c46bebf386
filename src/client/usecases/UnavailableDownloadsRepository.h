#pragma once

#include <memory>

namespace Vantrel {

class DownloadsRepository;

/// The downloads repository of a composition without a server side: fails every call with
/// `AppError::network("Downloads repository is unavailable.")`; discarding transfer data, which
/// never fails, does nothing. The downloads repository key's default and the use case's
/// repository when it is given none.
std::shared_ptr<DownloadsRepository> unavailableDownloadsRepository();

} // namespace Vantrel
