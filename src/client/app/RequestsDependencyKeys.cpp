#include "client/app/RequestsDependencyKeys.h"

#include "architecture/core/AppError.h"
#include "client/app/AppDependencyKeys.h"
#include "client/domain/repositories/RequestsRepository.h"
#include "client/domain/repositories/ShareLinkRepository.h"
#include "client/domain/repositories/StatusRepository.h"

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

/// Sends nothing: every call fails before anything leaves the process.
class UnavailableShareLinkRepository final : public ShareLinkRepository {
public:
    Task<SharePagePreparation> prepare(ShareMediaType, std::int64_t, std::string, Text, Text, Text, Text,
                                       Text) override
    {
        refuse();
        co_return SharePagePreparation();
    }
    Task<ShareResolution> resolve(ShareMediaType, std::int64_t) override
    {
        refuse();
        co_return ShareResolution();
    }

private:
    [[noreturn]] static void refuse()
    {
        throw Architecture::AppError::network("Share-link repository is unavailable.");
    }
};

/// Sends nothing: every check fails before anything leaves the process.
class UnavailableStatusRepository final : public StatusRepository {
public:
    Task<void> checkServerStatus() override
    {
        throw Architecture::AppError::network("Status repository is unavailable.");
        co_return;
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

ShareLinkRepositoryKey::Value ShareLinkRepositoryKey::defaultValue()
{
    return std::make_shared<UnavailableShareLinkRepository>();
}

ShareLinkUseCaseKey::Value ShareLinkUseCaseKey::defaultValue()
{
    return ShareLinkUseCase(Architecture::detail::sharedDefaultValue<ShareLinkRepositoryKey>(),
                            makeUseCaseDefaultLogger());
}

StatusRepositoryKey::Value StatusRepositoryKey::defaultValue()
{
    return std::make_shared<UnavailableStatusRepository>();
}

StatusUseCaseKey::Value StatusUseCaseKey::defaultValue()
{
    return StatusUseCase(Architecture::detail::sharedDefaultValue<StatusRepositoryKey>(), makeUseCaseDefaultLogger());
}

} // namespace Vantrel
