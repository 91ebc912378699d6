/*
 * Starts an openssl server whose standard output is a named pipe that is never read, then lets a
 * test wait until it accepts connections.
 */
#include "StalledTlsPeer.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plovaxen::testing {

StalledTlsPeer::StalledTlsPeer(const TestIdentity& identity) {
    {
        // Binding to port 0 lets the system pick a free port; the scope closes this server again
        // so that openssl can bind the same number.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port_ = probe.serverPort();
    }
    const auto pipePath = folder_.filePath("received");
    ::mkfifo(qPrintable(pipePath), 0600);
    // Held open and never read, so that the peer's writes block once the pipe is full.
    pipeReadEnd_ = ::open(qPrintable(pipePath), O_RDONLY | O_NONBLOCK);
    // Opening a pipe for writing blocks until a reader exists, so the non-blocking read end has to
    // be opened first.
    pipeWriteEnd_ = ::open(qPrintable(pipePath), O_WRONLY);
    process_.setChildProcessModifier([fd = pipeWriteEnd_] { ::dup2(fd, STDOUT_FILENO); });
    process_.start(QStringLiteral("openssl"), {"s_server", "-quiet", "-accept", "127.0.0.1:" + QString::number(port_),
                                               "-cert", identity.certificateFile(), "-key", identity.keyFile()});
}

StalledTlsPeer::~StalledTlsPeer() {
    process_.kill();
    process_.waitForFinished();
    for (const int fd : {pipeReadEnd_, pipeWriteEnd_}) {
        if (fd >= 0) ::close(fd);
    }
}

bool StalledTlsPeer::waitUntilListening() {
    // A failed start or pipe gives up at once; otherwise connections are retried for up to ten
    // seconds.
    if (!process_.waitForStarted() || pipeReadEnd_ < 0 || pipeWriteEnd_ < 0) return false;
    for (QDeadlineTimer deadline(10'000); !deadline.hasExpired();) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        if (socket.waitForConnected(200)) return true;
        QThread::msleep(50);
    }
    return false;
}

}  // namespace plovaxen::testing
