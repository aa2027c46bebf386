#pragma once

#include "client/networking/ApplicationURLSession.h"

#include <memory>

namespace Vantrel {

class CurlURLSession;

/// An application URL session over `CurlURLSession`: the configuration's resource time-out
/// bounds every transfer, its request time-out stands in for a request that carries the
/// default one, and the task observer hears of every task. No response cache of any kind.
class CurlApplicationURLSession final : public InvalidatableURLSession {
public:
    CurlApplicationURLSession(const URLSessionConfiguration& configuration,
                              std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer);
    ~CurlApplicationURLSession() override;

    Architecture::Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override;
    Architecture::Task<VantrelNetwork::TransportResponse> boundedData(const VantrelNetwork::URLRequest& request,
                                                                      std::int64_t maximumBodyBytes) override;
    Architecture::Task<VantrelNetwork::TransportResponse>
    streamData(const VantrelNetwork::URLRequest& request, std::shared_ptr<VantrelNetwork::ResponseBodySink> sink) override;
    void invalidateAndCancel() override;

    /// The maker the composition root installs with `ApplicationURLSession::installSessionMaker`.
    static URLSessionMaker maker();

private:
    /// The request with the configuration's request time-out when it carries the default one
    /// (copies share their fields, so the copy is cheap).
    VantrelNetwork::URLRequest withSessionTimeout(const VantrelNetwork::URLRequest& request) const;

    const double timeoutIntervalForRequest_;
    std::unique_ptr<CurlURLSession> session_;
};

} // namespace Vantrel
