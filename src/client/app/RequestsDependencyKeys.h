#pragma once

// The dependency keys of media requests: the repository and its use case. As with the other
// keys of the application (AppDependencyKeys.h), the use-case default is built over the
// repository key's default object and a console logger of its own.

#include "architecture/di/DependencyValues.h"
#include "client/usecases/RequestsUseCase.h"

#include <memory>

namespace Vantrel {

class RequestsRepository;

/// Default: a repository that sends nothing and fails every call with
/// `AppError::network("Requests repository is unavailable.")`.
struct RequestsRepositoryKey {
    using Value = std::shared_ptr<RequestsRepository>;
    static Value defaultValue();
};

/// Default: made over the default of `RequestsRepositoryKey`; it never knows an active member.
struct RequestsUseCaseKey {
    using Value = RequestsUseCase;
    static Value defaultValue();
};

using RequestsValues = Architecture::DependencyValues;
inline RequestsRepositoryKey::Value requestsRepository(const RequestsValues& v) { return v.get<RequestsRepositoryKey>(); }
inline void setRequestsRepository(RequestsValues& v, RequestsRepositoryKey::Value value) { v.set<RequestsRepositoryKey>(std::move(value)); }
inline RequestsUseCaseKey::Value requestsUseCase(const RequestsValues& v) { return v.get<RequestsUseCaseKey>(); }
inline void setRequestsUseCase(RequestsValues& v, RequestsUseCaseKey::Value value) { v.set<RequestsUseCaseKey>(std::move(value)); }

} // namespace Vantrel
