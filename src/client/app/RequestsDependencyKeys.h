#pragma once

// The dependency keys of media requests, share links and the server status check: the
// repositories and their use cases, and the share content builder. As with the other keys of
// the application (AppDependencyKeys.h), a use-case default is built over its repository key's
// default object and a console logger of its own.

#include "architecture/di/DependencyValues.h"
#include "client/usecases/RecommendationsUseCase.h"
#include "client/usecases/RequestsUseCase.h"
#include "client/usecases/ShareContentUseCase.h"
#include "client/usecases/ShareLinkUseCase.h"
#include "client/usecases/StatusUseCase.h"

#include <memory>

namespace Vantrel {

class RecommendationsRepository;
class RequestsRepository;
class ShareLinkRepository;
class StatusRepository;

/// Default: one `StubRequestsRepository` with an empty discovery answer, placeholder lookup and
/// created answers and no requests of the member, made on first use and shared by every reader
/// of the default (its records add up over all of them).
struct RequestsRepositoryKey {
    using Value = std::shared_ptr<RequestsRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: a repository that sends
    /// nothing and fails every call with `AppError::network("Requests repository is
    /// unavailable.")`, never the default.
    static Value composedFallbackValue();
};

/// Default: made over the default of `RequestsRepositoryKey`; it never knows an active member.
struct RequestsUseCaseKey {
    using Value = RequestsUseCase;
    static Value defaultValue();
    /// Made over `RequestsRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: one `StubShareLinkRepository` with its fixtures and no error, made on first use and
/// shared by every reader of the default (its records add up over all of them).
struct ShareLinkRepositoryKey {
    using Value = std::shared_ptr<ShareLinkRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: the refusing repository
    /// described above, never the default.
    static Value composedFallbackValue();
};

/// Default: made over the default of `ShareLinkRepositoryKey`.
struct ShareLinkUseCaseKey {
    using Value = ShareLinkUseCase;
    static Value defaultValue();
    /// Made over `ShareLinkRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: one `StubStatusRepository` made with no error, made on first use and shared by every
/// reader of the default.
struct StatusRepositoryKey {
    using Value = std::shared_ptr<StatusRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: the refusing repository
    /// described above, never the default.
    static Value composedFallbackValue();
};

/// Default: made over the default of `StatusRepositoryKey`.
struct StatusUseCaseKey {
    using Value = StatusUseCase;
    static Value defaultValue();
    /// Made over `StatusRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: `ShareContentUseCase()`, which the composition keeps.
struct ShareContentUseCaseKey {
    using Value = ShareContentUseCase;
    static Value defaultValue() { return ShareContentUseCase(); }
};

/// Default: one `StubRecommendationsRepository` with its fixtures and no error, made on first
/// use and shared by every reader of the default.
struct RecommendationsRepositoryKey {
    using Value = std::shared_ptr<RecommendationsRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: a repository that sends nothing
    /// and fails every call with `AppError::network("Recommendations repository is
    /// unavailable.")`, never the default.
    static Value composedFallbackValue();
};

/// Default: made over the default of `RecommendationsRepositoryKey`.
struct RecommendationsUseCaseKey {
    using Value = RecommendationsUseCase;
    static Value defaultValue();
    /// Made over `RecommendationsRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

using RequestsValues = Architecture::DependencyValues;
inline RequestsRepositoryKey::Value requestsRepository(const RequestsValues& v) { return v.get<RequestsRepositoryKey>(); }
inline void setRequestsRepository(RequestsValues& v, RequestsRepositoryKey::Value value) { v.set<RequestsRepositoryKey>(std::move(value)); }
inline RequestsUseCaseKey::Value requestsUseCase(const RequestsValues& v) { return v.get<RequestsUseCaseKey>(); }
inline void setRequestsUseCase(RequestsValues& v, RequestsUseCaseKey::Value value) { v.set<RequestsUseCaseKey>(std::move(value)); }
inline ShareLinkRepositoryKey::Value shareLinkRepository(const RequestsValues& v) { return v.get<ShareLinkRepositoryKey>(); }
inline void setShareLinkRepository(RequestsValues& v, ShareLinkRepositoryKey::Value value) { v.set<ShareLinkRepositoryKey>(std::move(value)); }
inline ShareLinkUseCaseKey::Value shareLinkUseCase(const RequestsValues& v) { return v.get<ShareLinkUseCaseKey>(); }
inline void setShareLinkUseCase(RequestsValues& v, ShareLinkUseCaseKey::Value value) { v.set<ShareLinkUseCaseKey>(std::move(value)); }
inline StatusRepositoryKey::Value statusRepository(const RequestsValues& v) { return v.get<StatusRepositoryKey>(); }
inline void setStatusRepository(RequestsValues& v, StatusRepositoryKey::Value value) { v.set<StatusRepositoryKey>(std::move(value)); }
inline StatusUseCaseKey::Value statusUseCase(const RequestsValues& v) { return v.get<StatusUseCaseKey>(); }
inline void setStatusUseCase(RequestsValues& v, StatusUseCaseKey::Value value) { v.set<StatusUseCaseKey>(std::move(value)); }
inline ShareContentUseCaseKey::Value shareContentUseCase(const RequestsValues& v) { return v.get<ShareContentUseCaseKey>(); }
inline void setShareContentUseCase(RequestsValues& v, ShareContentUseCaseKey::Value value) { v.set<ShareContentUseCaseKey>(std::move(value)); }
inline RecommendationsRepositoryKey::Value recommendationsRepository(const RequestsValues& v) { return v.get<RecommendationsRepositoryKey>(); }
inline void setRecommendationsRepository(RequestsValues& v, RecommendationsRepositoryKey::Value value) { v.set<RecommendationsRepositoryKey>(std::move(value)); }
inline RecommendationsUseCaseKey::Value recommendationsUseCase(const RequestsValues& v) { return v.get<RecommendationsUseCaseKey>(); }
inline void setRecommendationsUseCase(RequestsValues& v, RecommendationsUseCaseKey::Value value) { v.set<RecommendationsUseCaseKey>(std::move(value)); }

} // namespace Vantrel
