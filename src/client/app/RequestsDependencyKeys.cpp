#include "client/app/RequestsDependencyKeys.h"

#include "architecture/core/AppError.h"
#include "client/app/AppDependencyKeys.h"
#include "client/domain/repositories/RequestsRepository.h"

namespace Vantrel {

namespace {

using Architecture::Task;

/// Sends nothing: every call fails before anything leaves the process.
class UnavailableRequestsRepository final : public RequestsRepository {
public:
    Task<MediaRequestDiscoveryResponse> discover(std::string, std::int64_t, std::int64_t, Locale,
                                                 std::vector<MediaRequestMediaType>) override
    {
        refuse();
        co_return MediaRequestDiscoveryResponse();
    }
    Task<MediaRequestSummary> lookup(MediaRequestMediaType, std::int64_t, Locale) override
    {
        refuse();
        co_return MediaRequestSummary();
    }
    Task<MediaRequestSummary> create(CreateMediaRequest, Locale) override
    {
        refuse();
        co_return MediaRequestSummary();
    }
    Task<std::vector<MediaRequestSummary>> fetchMine(Locale) override
    {
        refuse();
        co_return std::vector<MediaRequestSummary>();
    }
    Task<void> deleteRequest(boost::uuids::uuid) override
    {
        refuse();
        co_return;
    }

private:
    [[noreturn]] static void refuse()
    {
        throw Architecture::AppError::network("Requests repository is unavailable.");
    }
};

} // namespace

RequestsRepositoryKey::Value RequestsRepositoryKey::defaultValue()
{
    return std::make_shared<UnavailableRequestsRepository>();
}

RequestsUseCaseKey::Value RequestsUseCaseKey::defaultValue()
{
    return RequestsUseCase(Architecture::detail::sharedDefaultValue<RequestsRepositoryKey>(),
                           makeUseCaseDefaultLogger());
}

} // namespace Vantrel
