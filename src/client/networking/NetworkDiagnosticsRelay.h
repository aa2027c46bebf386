#pragma once

#include "architecture/logging/Logger.h"
#include "network/logging/Logger.h"

#include <memory>
#include <mutex>

namespace Vantrel {

/// The HTTP client layer's logger over the application's loggers. Ordinary lines always go to
/// the base logger at info. Failure lines go to the terminal logger while one is installed (the
/// composition root installs its reporting logger once the error reporter exists), else to the
/// base logger at error. Any thread may log, install or uninstall at once; no logger runs under
/// the lock, and a failure message is built once, before the lock is taken.
///
/// Every operation is `const`: the relay is shared by reference between every client of a
/// factory, and the lock makes its one changing field safe to touch from any of them.
class NetworkDiagnosticsRelay final : public VantrelNetwork::Logger {
public:
    explicit NetworkDiagnosticsRelay(std::shared_ptr<Architecture::Logger> base);

    /// Sets the terminal logger, replacing any installed one.
    void install(std::shared_ptr<Architecture::Logger> logger) const;
    /// Removes the terminal logger; true when one was installed.
    bool uninstall() const;

    void log(VantrelNetwork::LogMessage message) const override;
    void logError(VantrelNetwork::LogMessage message) const override;

private:
    std::shared_ptr<Architecture::Logger> base_;
    mutable std::mutex lock_;
    mutable std::shared_ptr<Architecture::Logger> terminalLogger_;
};

/// The HTTP client layer's logger over one application logger: ordinary lines at info, failure
/// lines at error. The network factory's own when it is given no network logger.
class AppNetworkLogger final : public VantrelNetwork::Logger {
public:
    explicit AppNetworkLogger(std::shared_ptr<Architecture::Logger> logger);

    void log(VantrelNetwork::LogMessage message) const override;
    void logError(VantrelNetwork::LogMessage message) const override;

private:
    std::shared_ptr<Architecture::Logger> logger_;
};

} // namespace Vantrel
