/*
 * Both ends of the channel that passes a link between two starts of the program. The sender writes
 * the URL and disconnects; the receiver gathers chunks until the disconnect, which is the only
 * end-of-message mark, and then emits `received`. Both sides apply the same size limit.
 */
#include "desktop/window/IncomingLinks.h"

#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

namespace Vantrel::Desktop {

IncomingLinks::IncomingLinks(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Several connections may be waiting by the time the signal is handled, so the queue is
        // emptied.
        while (QLocalSocket* connection = server_->nextPendingConnection()) {
            take(connection);
        }
    });
}

IncomingLinks::~IncomingLinks() = default;

std::optional<QString> IncomingLinks::socketPath(const EnvironmentLookup& environment)
{
    const std::optional<std::string> runtime = environment ? environment("XDG_RUNTIME_DIR") : std::nullopt;
    if (!runtime || runtime->empty() || runtime->front() != '/') {
        return std::nullopt;
    }
    const std::string folder = *runtime + "/vantrel";
    // An existing folder is accepted here and judged by the checks below.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    // Ours, a folder, and only ours to enter: anything else is not used.
    struct stat status {};
    // `lstat` does not follow a symbolic link, so a link named "vantrel" fails the folder test
    // even when it points to a folder.
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        return std::nullopt;
    }
    // A folder left at 0755, for example, is narrowed to 0700; if that fails, there is no path.
    if ((status.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        return std::nullopt;
    }
    return QString::fromStdString(folder + "/links");
}

bool IncomingLinks::handOver(const QString& path, const QByteArray& url, int timeoutMilliseconds)
{
    if (url.isEmpty() || url.size() > maximumURLBytes) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(path, QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMilliseconds)) {
        return false;
    }
    if (socket.write(url) != url.size()) {
        return false;
    }
    // The timeout applies to each wait, so a slow transfer can take longer than
    // `timeoutMilliseconds` in total.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMilliseconds)) {
            return false;
        }
    }
    // The receiver acts on the disconnect. By now the bytes are written, so a timeout here does
    // not change the result.
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMilliseconds);
    }
    return true;
}

bool IncomingLinks::listen(const QString& path)
{
    // Someone answers there: another start is running. (Qt makes a socket with access options
    // aside and renames it into place, so listening alone would take over a live one.)
    QLocalSocket probe;
    // The probe sends nothing, and `take` emits no link for an empty message, so the running
    // application is not disturbed.
    probe.connectToServer(path, QIODevice::WriteOnly);
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    // A socket nobody answers on was left by a process that ended.
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

void IncomingLinks::take(QLocalSocket* connection)
{
    connection->setParent(this);
    // Shared by the two handlers below, which outlive this call.
    auto bytes = std::make_shared<QByteArray>();
    auto overlong = std::make_shared<bool>(false);
    connect(connection, &QLocalSocket::readyRead, connection, [connection, bytes, overlong] {
        const QByteArray chunk = connection->readAll();
        // With 4000 bytes held, a chunk of 200 would make 4200, over 4096: the whole message is
        // dropped, and the flag keeps later chunks from starting a new one.
        if (*overlong || bytes->size() + chunk.size() > maximumURLBytes) {
            *overlong = true;
            bytes->clear();
            return;
        }
        bytes->append(chunk);
    });
    connect(connection, &QLocalSocket::disconnected, this, [this, connection, bytes, overlong] {
        // Picks up bytes that arrived with the disconnect and were not yet read.
        const QByteArray rest = connection->readAll();
        if (!*overlong && bytes->size() + rest.size() <= maximumURLBytes) {
            bytes->append(rest);
            if (!bytes->isEmpty()) {
                Q_EMIT received(QString::fromUtf8(*bytes));
            }
        }
        // Deferred because the socket is still emitting the signal being handled.
        connection->deleteLater();
    });
}

} // namespace Vantrel::Desktop
