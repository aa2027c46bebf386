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
    void invalidateAndCancel() override;

    /// The maker the composition root installs with `ApplicationURLSession::installSessionMaker`.
    static URLSessionMaker maker();

private:
    const double timeoutIntervalForRequest_;
    std::unique_ptr<CurlURLSession> session_;
};

} // namespace Vantrel
