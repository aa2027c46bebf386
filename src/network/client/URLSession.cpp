/*
 * Default transfers built on `data`: each waits for the complete answer, then checks the body's
 * size or hands the body to a sink.
 */
#include "network/client/URLSession.h"

#include "network/core/URLError.h"

namespace VantrelNetwork {

Architecture::Task<TransportResponse> URLSession::boundedData(const URLRequest& request, std::int64_t maximumBodyBytes)
{
    TransportResponse answer = co_await data(request);
    // An answer that is not HTTP gives null here, counts as unsuccessful and loses its body.
    const auto* http = dynamic_cast<const HTTPURLResponse*>(answer.response.get());
    const bool successful = http && http->statusCode() >= 200 && http->statusCode() <= 299;
    if (!successful) {
        answer.data = Data();
        co_return answer;
    }
    // The negative test must come first, since the cast would turn -1 into a huge limit. A body of
    // exactly the limit passes.
    if (maximumBodyBytes < 0 || answer.data.size() > static_cast<std::uint64_t>(maximumBodyBytes)) {
        throw URLError(URLError::Code::dataLengthExceedsMaximum, "the body is larger than allowed");
    }
    co_return answer;
}

Architecture::Task<TransportResponse> URLSession::streamData(const URLRequest& request,
                                                           std::shared_ptr<ResponseBodySink> sink)
{
    TransportResponse answer = co_await data(request);
    if (const auto* http = dynamic_cast<const HTTPURLResponse*>(answer.response.get())) {
        if (std::exception_ptr failure = sink->receiveHead(*http)) {
            std::rethrow_exception(failure);
        }
        // The whole body arrives in one call, even when it is empty.
        if (std::exception_ptr failure = sink->receiveBody(answer.data.bytes())) {
            std::rethrow_exception(failure);
        }
    }
    answer.data = Data();
    co_return answer;
}

} // namespace VantrelNetwork
