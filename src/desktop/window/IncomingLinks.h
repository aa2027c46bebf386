#pragma once

#include "client/config/ProcessEnvironment.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace Vantrel::Desktop {

/// The user's one running application takes the links other programs open with it: a second
/// start with a link hands it over a local socket and ends. The socket is
/// "$XDG_RUNTIME_DIR/vantrel/links" in a folder only the user may enter (0700); without
/// XDG_RUNTIME_DIR there is no channel and each start handles its own link. A message is one
/// URL of at most `maximumURLBytes` bytes, sent as the connection's whole content; a longer one
/// is dropped.
class IncomingLinks : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maximumURLBytes = 4096;

    explicit IncomingLinks(QObject* parent = nullptr);
    ~IncomingLinks() override;

    /// The socket's path (its folder made 0700 on the way), or none.
    static std::optional<QString> socketPath(const EnvironmentLookup& environment = processEnvironment());
    /// Hands `url` to the process listening at `path`: true once it was written whole.
    static bool handOver(const QString& path, const QByteArray& url, int timeoutMilliseconds = 2000);

    /// Listens at `path`, in place of a stale socket a process that ended left there; false
    /// when another process answers there or the socket cannot be made.
    bool listen(const QString& path);

    /// A link another start handed over.
    Q_SIGNAL void received(const QString& url);

private:
    void take(QLocalSocket* connection);

    QLocalServer* server_;
};

} // namespace Vantrel::Desktop
