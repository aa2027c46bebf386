/*
 * Answers requests from a handler closure, then treats the outcome in a fixed order: handler
 * failures are sorted by kind, a missing response or a failed status throws, and only after that
 * does the body reader run.
 */
#include "network/mock/MockNetworkClient.h"

#include "network/core/APIErrorMapper.h"
#include "network/core/HTTPStatus.h"
#include "network/core/NetworkError.h"

namespace VantrelNetwork {

Architecture::Task<NetworkResponse> MockNetworkClient::sendRequest(const URLRequestConvertible& requestValue,
                                                                   ResponseBodyReader readBody)
{
    // Kept in the coroutine frame, so the reference given to the handler outlives the await; built
    // before the `try`, so its errors leave unmapped.
    const URLRequest request = requestValue.asURLRequest(baseURL_);
    NetworkResponse answer;
    std::exception_ptr failure;
    try {
        answer = co_await handler_(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const NetworkError&) {
            throw;
        } catch (...) {
            if (representsCancellation(failure)) {
                throw Architecture::CancellationError();
            }
            throw NetworkError::transport(failure);
        }
    }
    if (!answer.response) {
        throw NetworkError::unknown(); // a handler that gave no answer
    }
    const int status = answer.response->statusCode();
    if (!HTTPStatus(status).isSuccess()) {
        throw APIErrorMapper::map(status, answer.data);
    }
    if (readBody) {
        readBody(answer.data);
    }
    co_return answer;
}

} // namespace VantrelNetwork
