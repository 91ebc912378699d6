#pragma once

#include "TestIdentities.h"

#include <QProcess>
#include <QTemporaryDir>

namespace plovaxen::testing {

// A TLS peer on 127.0.0.1 that completes handshakes and then stops reading: `openssl s_server`
// writing what it receives into a pipe that nobody empties. Once the pipe and the socket
// buffers are full, a client cannot send any more.
class StalledTlsPeer {
public:
    explicit StalledTlsPeer(const TestIdentity& identity);
    ~StalledTlsPeer();
    StalledTlsPeer(const StalledTlsPeer&) = delete;
    StalledTlsPeer& operator=(const StalledTlsPeer&) = delete;

    // Waits until the peer accepts connections.
    bool waitUntilListening();
    quint16 port() const { return port_; }

private:
    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
    int pipeReadEnd_ = -1;
    int pipeWriteEnd_ = -1;
};

}  // namespace plovaxen::testing
