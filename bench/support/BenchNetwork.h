#pragma once

#include "BenchProcess.h"
#include "NetnsHarness.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace plovaxen::bench {

// The private network of a benchmark that floods: two hosts made by tools/netns/netns-harness,
// host 0 under test, host 1 the load, with `extraAddresses` more addresses on host 1's interface
// (the hosts' /24 from .10 on, at most 240) for the load to come from. Nothing in it reaches a
// real network.
//
// A load from thousands of forged addresses sends from 10.232.0.0/16 with `forgedSources`: host 1
// sends from any of them without holding them (forgedSender), so a connection to one goes
// unanswered, as it does to a sender whose address was forged. Host 0 holds an address of that
// subnet (so they count as on its local subnet) and routes it through host 1, which drops what
// comes for them: one neighbour entry rather than one per address, since the kernel's neighbour
// table (about a thousand entries) is shared by every namespace of the machine.
class BenchNetwork {
public:
    static constexpr int kMaxExtraAddresses = 240;
    static constexpr int kMaxForgedAddresses = 60'000;

    explicit BenchNetwork(int extraAddresses, bool forgedSources = false) {
        if (qEnvironmentVariableIsEmpty("PLOVAXEN_SOURCE_DIR")) qputenv("PLOVAXEN_SOURCE_DIR", PLOVAXEN_SOURCE_TREE);
        net_ = std::make_unique<testing::NetnsHarness>(testing::NetnsHarness::Options{.hosts = 2});
        if (net_->state() != testing::NetnsHarness::State::Up) {
            error_ = net_->message();
            return;
        }
        QTemporaryDir scratch;
        QFile batch(scratch.filePath(QStringLiteral("addresses")));
        if (!batch.open(QIODevice::WriteOnly)) {
            error_ = QStringLiteral("cannot write the address list");
            return;
        }
        for (int i = 0; i < extraAddresses; ++i) batch.write(QStringLiteral("addr add %1/24 dev eth0\n").arg(extraAddress(i)).toLatin1());
        batch.close();
        const auto added = net_->run(1, QStringLiteral("ip"), {"-batch", batch.fileName()});
        if (added.exitCode != 0) {
            error_ = QStringLiteral("cannot add the load's addresses: ") + added.errors;
            return;
        }
        if (!forgedSources) return;
        const QString router = hostAddress(1);
        const std::pair<int, QStringList> steps[] = {
            {0, {"ip", "addr", "add", "10.232.0.1/16", "dev", "eth0"}},
            {0, {"ip", "route", "add", "10.232.0.0/17", "via", router}},
            {0, {"ip", "route", "add", "10.232.128.0/17", "via", router}},
        };
        for (const auto& [host, command] : steps) {
            const auto done = net_->run(host, command.front(), command.mid(1));
            if (done.exitCode != 0) {
                error_ = QStringLiteral("cannot set up the forged addresses (%1): %2").arg(command.join(' '), done.errors);
                return;
            }
        }
    }

    // Why the network is not up; empty when it is.
    const QString& error() const { return error_; }
    testing::NetnsHarness& net() { return *net_; }
    QString hostAddress(int host) const { return net_->hostAddress(host); }
    QString extraAddress(int index) const {
        return QStringLiteral("%1.%2").arg(net_->hostAddress(0).section(QLatin1Char('.'), 0, 2)).arg(10 + index);
    }
    static QString forgedAddress(int index) { return QStringLiteral("10.232.%1.%2").arg(1 + index / 250).arg(1 + index % 250); }

    // A UDP socket that sends from `address` although this host does not hold it (IP_TRANSPARENT:
    // root only); none when the system refuses.
    static std::unique_ptr<QUdpSocket> forgedSender(const QHostAddress& address) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return nullptr;
        const int on = 1;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(address.toIPv4Address());
        auto socket = std::make_unique<QUdpSocket>();
        if (::setsockopt(fd, SOL_IP, IP_TRANSPARENT, &on, sizeof on) != 0 ||
            ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
            !socket->setSocketDescriptor(fd, QAbstractSocket::BoundState, QIODevice::ReadWrite)) {
            ::close(fd);
            return nullptr;
        }
        return socket;
    }

    // Starts `command` (program first) in `host`, optionally under an open-file limit as
    // `ulimit -n` sets it (soft and hard), and waits for its first line, which must start with
    // `ready`; none when it does not come.
    std::optional<QByteArray> startReady(int host, QStringList command, int openFiles, const QByteArray& ready,
                                         QProcess** started) {
        if (openFiles > 0) command = QStringList{"prlimit", QStringLiteral("--nofile=%1:%1").arg(openFiles)} + command;
        QProcess* process = net_->start(host, command.takeFirst(), command);
        *started = process;
        QByteArray said;
        spinUntil([&] {
            said += process->readAllStandardOutput();
            return said.contains('\n') || process->state() == QProcess::NotRunning;
        }, 120'000);
        if (!said.startsWith(ready)) {
            error_ = QString::fromLocal8Bit(said + process->readAllStandardError());
            return std::nullopt;
        }
        return said.left(said.indexOf('\n'));
    }

    // Writes `line` to a started process's standard input now, not once some event loop gets to
    // it: a driver that then only waits would leave it unsent.
    static void tell(QProcess* process, const QByteArray& line) {
        process->write(line + '\n');
        process->waitForBytesWritten(10'000);
    }

private:
    std::unique_ptr<testing::NetnsHarness> net_;
    QString error_;
};

}  // namespace plovaxen::bench
