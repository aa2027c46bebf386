/*
 * Answers share page calls from stored values and logs each call on the main executor. Both
 * operations record first and test the error second, so failed calls appear in the records as
 * well.
 */
#include "client/data/stubs/StubShareLinkRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/domain/entities/share/ShareLinkURL.h"

#include <boost/uuid/string_generator.hpp>

namespace Vantrel {

namespace {

// The link builder may yield no URL; the placeholder then carries an empty string instead of
// failing construction.
std::string placeholderShareURL()
{
    const std::optional<VantrelNetwork::URL> url = ShareLinkURL{ShareContentType::movie, 278}.canonicalWebURL();
    return url ? url->absoluteString() : std::string();
}

} // namespace

// Each absent argument is replaced on its own, so a given preparation can sit beside the
// placeholder resolution.
StubShareLinkRepository::StubShareLinkRepository(std::optional<SharePagePreparation> preparation,
                                                 std::optional<ShareResolution> resolution, std::exception_ptr error)
    : preparation(preparation ? std::move(*preparation)
                              : SharePagePreparation{placeholderShareURL(), ShareMediaType::movie, 278}),
      resolution(resolution ? std::move(*resolution)
                            : ShareResolution{ShareMediaType::movie, 278, true,
                                              boost::uuids::string_generator()("00000000-0000-0000-0000-000000000001"),
                                              placeholderShareURL()}),
      error(std::move(error))
{
}

Architecture::Task<SharePagePreparation> StubShareLinkRepository::prepare(ShareMediaType mediaType, std::int64_t tmdbID,
                                                                          std::string title, Text, Text, Text, Text,
                                                                          Text)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    // The title is kept with the type and id, while the five text arguments are dropped. With an
    // error set, preparing movie 278 adds one entry and then throws.
    preparedRequests_.push_back(PreparedRequest{mediaType, tmdbID, std::move(title)});
    if (error) {
        std::rethrow_exception(error);
    }
    co_return preparation;
}

Architecture::Task<ShareResolution> StubShareLinkRepository::resolve(ShareMediaType mediaType, std::int64_t tmdbID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    resolvedRequests_.push_back(ResolvedRequest{mediaType, tmdbID});
    if (error) {
        std::rethrow_exception(error);
    }
    co_return resolution;
}

} // namespace Vantrel
