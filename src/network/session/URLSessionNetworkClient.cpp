#include "network/session/URLSessionNetworkClient.h"

#include "architecture/runtime/Sleep.h"
#include "network/auth/AuthTokenInterceptor.h"
#include "network/client/ConditionalResponsePolicy.h"
#include "network/client/CredentialRequestPolicy.h"
#include "network/client/ReplayRequestPolicy.h"
#include "network/coding/CodingError.h"
#include "network/core/APIErrorMapper.h"
#include "network/core/HTTPStatus.h"
#include "network/core/NetworkError.h"
#include "network/logging/URLRedaction.h"
#include "network/mock/NetworkEnvironment.h"
#include "network/retry/RetryDecisions.h"

namespace VantrelNetwork {

using Architecture::CancellationError;
using Architecture::Task;

namespace {

Date wallClockNow() { return std::chrono::system_clock::now(); }

Task<void> sleepOnContinuousClock(Duration delay) { co_await Architecture::sleepFor(delay); }

/// A transfer as the coalescer runs it: a coroutine with parameters, so that what it needs
/// lives in its own frame for as long as it runs.
Task<TransportResponse> transferOn(std::shared_ptr<URLSession> session, std::shared_ptr<const URLRequest> request)
{
    co_return co_await session->data(*request);
}

/// The failure of an attempt seen as a cancellation (the rule applied before any retry or log).
bool failureRepresentsCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkError& error) {
        if (error.isTransport() || error.isDecoding() || error.isInterceptor()) {
            return representsCancellation(error.wrappedError());
        }
        return false;
    } catch (...) {
        return representsCancellation(failure);
    }
}

/// The attempt's failure as the `NetworkError` the caller receives.
NetworkError classified(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const NetworkError& error) {
        return error;
    } catch (...) {
        return NetworkError::transport(failure);
    }
}

bool isNotModified(const NetworkError& error)
{
    return (error.isBadStatus() || error.isAPI()) && error.statusCode() == 304;
}

std::string attemptLogMessage(std::int64_t transferCount, const std::string& method, const std::string& url)
{
    return "Request attempt #" + std::to_string(transferCount) + " -> " + method + " " + url;
}

} // namespace

URLSessionNetworkClient::URLSessionNetworkClient(URL baseURL, std::shared_ptr<URLSession> session,
                                                 RequestInterceptors requestInterceptors,
                                                 ResponseInterceptors responseInterceptors,
                                                 std::optional<RetryPolicy> retryPolicy,
                                                 std::shared_ptr<const Logger> logger, HTTPHeaders defaultHeaders,
                                                 std::shared_ptr<InFlightRequestCoalescer> inFlightRequestCoalescer,
                                                 std::string coalescingContractVersion)
    : URLSessionNetworkClient(std::move(baseURL), std::move(session), std::move(requestInterceptors),
                              std::move(responseInterceptors), std::move(retryPolicy), std::move(logger),
                              std::move(defaultHeaders), std::move(inFlightRequestCoalescer),
                              std::move(coalescingContractVersion), NowProvider(), Sleeper())
{
}

URLSessionNetworkClient::URLSessionNetworkClient(const NetworkConfiguration& configuration,
                                                 std::shared_ptr<URLSession> session,
                                                 RequestInterceptors requestInterceptors,
                                                 ResponseInterceptors responseInterceptors,
                                                 std::optional<RetryPolicy> retryPolicy,
                                                 std::shared_ptr<const Logger> logger,
                                                 std::shared_ptr<InFlightRequestCoalescer> inFlightRequestCoalescer,
                                                 std::string coalescingContractVersion)
    : URLSessionNetworkClient(configuration.baseURL(), std::move(session), std::move(requestInterceptors),
                              std::move(responseInterceptors), std::move(retryPolicy), std::move(logger),
                              configuration.defaultHeaders(), std::move(inFlightRequestCoalescer),
                              std::move(coalescingContractVersion), NowProvider(), Sleeper())
{
}

URLSessionNetworkClient::URLSessionNetworkClient(const NetworkEnvironment& environment,
                                                 std::shared_ptr<URLSession> session,
                                                 RequestInterceptors requestInterceptors,
                                                 ResponseInterceptors responseInterceptors,
                                                 std::optional<RetryPolicy> retryPolicy,
                                                 std::shared_ptr<const Logger> logger)
    : URLSessionNetworkClient(environment.baseURL(), std::move(session), std::move(requestInterceptors),
                              std::move(responseInterceptors), std::move(retryPolicy), std::move(logger), HTTPHeaders(),
                              nullptr, "1", NowProvider(), Sleeper())
{
}

URLSessionNetworkClient::URLSessionNetworkClient(URL baseURL, std::shared_ptr<URLSession> session,
                                                 RequestInterceptors requestInterceptors,
                                                 ResponseInterceptors responseInterceptors,
                                                 std::optional<RetryPolicy> retryPolicy,
                                                 std::shared_ptr<const Logger> logger, HTTPHeaders defaultHeaders,
                                                 std::shared_ptr<InFlightRequestCoalescer> inFlightRequestCoalescer,
                                                 std::string coalescingContractVersion, NowProvider nowProvider,
                                                 Sleeper sleeper, std::uint64_t maximumReplyBytes)
    : baseURL_(std::move(baseURL)),
      session_(std::move(session)),
      requestInterceptors_(std::move(requestInterceptors)),
      responseInterceptors_(std::move(responseInterceptors)),
      retryPolicy_(std::move(retryPolicy)),
      logger_(logger ? std::move(logger) : std::make_shared<const NullLogger>()),
      defaultHeaders_(std::move(defaultHeaders)),
      inFlightRequestCoalescer_(std::move(inFlightRequestCoalescer)),
      coalescingContractVersion_(std::move(coalescingContractVersion)),
      nowProvider_(nowProvider ? std::move(nowProvider) : NowProvider(&wallClockNow)),
      sleeper_(sleeper ? std::move(sleeper) : Sleeper(&sleepOnContinuousClock)),
      maximumReplyBytes_(maximumReplyBytes)
{
}

void URLSessionNetworkClient::applyDefaultHeaders(URLRequest& request) const
{
    if (defaultHeaders_.empty()) {
        return; // a request without header fields keeps none
    }
    const HTTPHeaders own = request.allHTTPHeaderFields().value_or(HTTPHeaders());
    request.setAllHTTPHeaderFields(defaultHeaders_.mergingCaseInsensitive(own));
}

std::exception_ptr URLSessionNetworkClient::normalizedInterceptorError(std::exception_ptr error)
{
    if (Architecture::isCurrentTaskCancelled() || representsCancellation(error)) {
        return std::make_exception_ptr(CancellationError());
    }
    try {
        std::rethrow_exception(error);
    } catch (const NetworkError&) {
        return error;
    } catch (...) {
        return std::make_exception_ptr(NetworkError::interceptor(error));
    }
}

Task<std::optional<URLRequest>> URLSessionNetworkClient::recoverFromUnauthorized(const URLRequest& originalRequest,
                                                                                 const Data& data,
                                                                                 const HTTPURLResponse& response) const
{
    for (const auto& interceptor : requestInterceptors_) {
        const auto* recovering = dynamic_cast<const UnauthorizedRequestInterceptor*>(interceptor.get());
        if (!recovering) {
            continue;
        }
        std::optional<URLRequest> replay;
        std::exception_ptr failure;
        try {
            replay = co_await recovering->retryRequest(response, data, originalRequest, baseURL_, session_);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            std::rethrow_exception(normalizedInterceptorError(failure));
        }
        if (replay) {
            co_return replay;
        }
    }
    co_return std::nullopt;
}

Task<TransportResponse> URLSessionNetworkClient::transfer(const URLRequest& request) const
{
    if (!session_) {
        throw NetworkError::unknown();
    }
    if (inFlightRequestCoalescer_) {
        InFlightRequestCoalescer::Operation operation = [session = session_,
                                                         shared = std::make_shared<const URLRequest>(request)] {
            return transferOn(session, shared);
        };
        co_return co_await inFlightRequestCoalescer_->response(request, coalescingContractVersion_, session_,
                                                                std::move(operation));
    }
    co_return co_await session_->data(request);
}

Task<NetworkResponse> URLSessionNetworkClient::sendRequest(const URLRequestConvertible& requestValue,
                                                           ResponseBodyReader readBody)
{
    Architecture::checkCancellation();
    // The value's own error (for instance an invalid URL) leaves the call unchanged and unlogged.
    URLRequest baseRequest = requestValue.asURLRequest(baseURL_);
    const Date startTime = nowProvider_();
    const bool allowsAutomaticReplay = requestValue.allowsAutomaticReplay();
    const bool handlesNotModifiedResponse = requestValue.handlesNotModifiedResponse();
    const bool carriesCredential = requestValue.carriesCredential();

    URLRequest working = baseRequest;
    std::int64_t retryCount = 0;
    std::int64_t transferCount = 0;
    bool recovered = false;
    bool startsWithDecoration = false; // a replay begins at the default headers

    while (true) {
        std::optional<Duration> suggestedDelay;
        std::optional<NetworkResponse> result;
        bool replay = false;
        std::exception_ptr failure;
        try {
            if (!startsWithDecoration) {
                Architecture::checkCancellation();
            }
            startsWithDecoration = false;
            applyDefaultHeaders(working);

            for (const auto& interceptor : requestInterceptors_) {
                std::exception_ptr interceptorFailure;
                try {
                    co_await interceptor->intercept(working);
                } catch (...) {
                    interceptorFailure = std::current_exception();
                }
                if (interceptorFailure) {
                    std::rethrow_exception(normalizedInterceptorError(interceptorFailure));
                }
                // Later attempts start from the base request; they keep the credential it went out with.
                AuthTokenInterceptor::preserveCredential(working, baseRequest);
                Architecture::checkCancellation();
            }

            ConditionalResponsePolicy::configure(working, handlesNotModifiedResponse);
            CredentialRequestPolicy::configure(working, carriesCredential);
            ReplayRequestPolicy::configure(working, allowsAutomaticReplay);

            ++transferCount;
            // Redacted only if the line is written.
            logger_->log([transferCount, method = working.httpMethod(), url = working.url()] {
                return attemptLogMessage(transferCount, method.value_or(""),
                                         url ? redactedForLogging(*url) : std::string("<nil>"));
            });
            TransportResponse transport = co_await transfer(working);
            Architecture::checkCancellation();

            std::shared_ptr<const HTTPURLResponse> response =
                std::dynamic_pointer_cast<const HTTPURLResponse>(transport.response);
            if (!response) {
                throw NetworkError::unknown();
            }
            Data body = std::move(transport.data);
            for (const auto& interceptor : responseInterceptors_) {
                std::exception_ptr interceptorFailure;
                try {
                    co_await interceptor->intercept(body, response);
                } catch (...) {
                    interceptorFailure = std::current_exception();
                }
                if (interceptorFailure) {
                    std::rethrow_exception(normalizedInterceptorError(interceptorFailure));
                }
                if (!response) {
                    throw NetworkError::unknown(); // an interceptor took the answer away
                }
                Architecture::checkCancellation();
            }

            const int status = response->statusCode();
            if (status == 401 && allowsAutomaticReplay && !recovered) {
                std::optional<URLRequest> replayRequest = co_await recoverFromUnauthorized(working, body, *response);
                if (replayRequest) {
                    baseRequest = std::move(*replayRequest);
                    working = baseRequest;
                    Architecture::checkCancellation();
                    recovered = true;
                    replay = true;
                }
            }
            if (!replay) {
                if (!HTTPStatus(status).isSuccess()) {
                    suggestedDelay = RetryDecisions::retryAfterDelay(*response, nowProvider_());
                    NetworkError error = APIErrorMapper::map(status, body);
                    if (const NetworkError::API* api = error.asAPI(); api && suggestedDelay) {
                        // The header's delay wins over whatever the body said.
                        APIErrorPayload payload = api->payload;
                        payload.retryAfterSeconds = secondsValue(*suggestedDelay);
                        error = NetworkError::api(status, std::move(payload));
                    }
                    throw error;
                }
                if (recovered) {
                    logger_->log([transferCount, context = RetryDecisions::requestLogContext(working)] {
                        return RetryDecisions::unauthorizedRecoverySucceededLogMessage(transferCount, context);
                    });
                }
                if (readBody) {
                    if (body.size() > maximumReplyBytes_) {
                        // Refused before decoding: what a decode allocates grows with the reply.
                        throw NetworkError::decoding(std::make_exception_ptr(DecodingError(
                            DecodingError::Kind::dataCorrupted, "",
                            "The reply of " + std::to_string(body.size()) + " bytes is larger than the " +
                                std::to_string(maximumReplyBytes_) + " bytes the client decodes at most.")));
                    }
                    readBody(body);
                }
                Architecture::checkCancellation();
                result = NetworkResponse{std::move(body), std::move(response)};
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (result) {
            co_return std::move(*result);
        }
        if (replay) {
            startsWithDecoration = true;
            continue;
        }

        // A cancellation is never wrapped, retried or logged.
        if (Architecture::isCurrentTaskCancelled() || failureRepresentsCancellation(failure)) {
            throw CancellationError();
        }
        const NetworkError error = classified(failure);

        if (isNotModified(error) && ConditionalResponsePolicy::handlesNotModifiedResponse(working)) {
            logger_->log([context = RetryDecisions::requestLogContext(working)] {
                return RetryDecisions::notModifiedLogMessage(context);
            });
            throw error;
        }

        auto failedRequest = std::make_shared<const URLRequest>(working);
        if (allowsAutomaticReplay && retryPolicy_ && retryPolicy_->shouldRetry(retryCount, error)) {
            if (RetryDecisions::requestSupportsRetry(working)) {
                const Duration delay = RetryDecisions::resolvedRetryDelay(*retryPolicy_, retryCount, suggestedDelay);
                logger_->log([failedRequest, error, retryCount, delay] {
                    return RetryDecisions::retryScheduledLogMessage(*failedRequest, error, retryCount, delay);
                });
                // The sleeper's failure (a cancellation during the wait) leaves the call as it is.
                co_await sleeper_(delay);
                ++retryCount;
                working = baseRequest;
                continue;
            }
            logger_->log([failedRequest, error, retryCount] {
                return RetryDecisions::retrySkippedNonIdempotentLogMessage(*failedRequest, error, retryCount);
            });
        }

        if (retryPolicy_ && retryCount != 0 && retryCount >= retryPolicy_->maxRetries() &&
            retryPolicy_->isRetriable(error, retryCount)) {
            const double elapsed = secondsValue(std::chrono::duration_cast<Duration>(nowProvider_() - startTime));
            logger_->logError([failedRequest, error, retryCount, elapsed] {
                return RetryDecisions::retryLimitReachedLogMessage(*failedRequest, error, retryCount, elapsed);
            });
            throw error;
        }
        logger_->logError([failedRequest, error, retryCount] {
            return RetryDecisions::terminalFailureLogMessage(*failedRequest, error, retryCount);
        });
        throw error;
    }
}

} // namespace VantrelNetwork
