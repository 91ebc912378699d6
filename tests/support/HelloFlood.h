#pragma once

#include "TestIdentities.h"
#include "TlsTestClient.h"

#include <QHostAddress>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace plovaxen::testing {

// CLOCK_MONOTONIC in nanoseconds: one clock for every process and network namespace of the
// machine, so that a driver can set the times a load recorded against its own.
qint64 monotonicNs();

struct HelloFloodOptions {
    QHostAddress server = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 41286;
    const TestIdentity* peer = nullptr;
    int connections = 4;
    QString prefix = QStringLiteral("Flooding peer");
};

// The rounds of a flood (below) answered in full, in order, and what they tell of the name the
// server keeps: it may handle the hellos of a round in any order, so once a round is answered
// the name it keeps is any of the round's, at least the round's first.
struct HelloRounds {
    struct Round {
        qint64 first;  // n of the first name it carried
        qint64 last;
        qint64 answeredNs;  // monotonicNs() once its last answer was read
    };
    std::vector<Round> rounds;

    // The least name the server must keep once everything answered by `ns` is stored; 0 when
    // nothing was answered by then.
    qint64 answeredBy(qint64 ns) const;
    // The least name the server keeps once everything answered is stored.
    qint64 lastAnswered() const { return rounds.empty() ? 0 : rounds.back().first; }
    // When the first round that a server keeping the name `stored` has not stored was answered;
    // none when it stored every round.
    std::optional<qint64> oldestUnstored(qint64 stored) const;
};

// A paired peer saying hello again and again to a server, renaming itself every time
// ("<prefix> <n>", n counting from 1), over kept-alive TLS connections that carry its
// certificate. It goes in rounds: one hello on each connection, then their answers.
class HelloFlood {
public:
    using Options = HelloFloodOptions;
    explicit HelloFlood(Options options);

    // Opens the connections, trying again for `timeoutMs` while the server is not up yet.
    bool connect(int timeoutMs = 30'000);
    // Says hello on every connection in turn until `stop` says so or a connection fails (the
    // server ended). Whether it ended by `stop`.
    bool run(const std::function<bool()>& stop);

    // The rounds answered in full.
    const HelloRounds& answers() const { return answers_; }
    // How many hellos were answered with 200.
    qint64 answered() const { return answered_; }
    // Answers other than 200.
    int refused() const { return refused_; }

    // The n of a name this flood gave the peer, none for another name.
    std::optional<qint64> renameIn(const QString& alias) const;
    // The n of the name the program's store file at `path` keeps for the peer (its only paired
    // device); none when it cannot be read or keeps another name.
    std::optional<qint64> storedRename(const QString& path) const;

    // The program's store file before its first start: `peer` paired under a name of no flood,
    // nothing that scans the network.
    static QByteArray storeWithPeer(const TestIdentity& peer);

private:
    QByteArray hello(qint64 rename) const;

    Options options_;
    std::vector<std::unique_ptr<TlsTestClient>> clients_;
    HelloRounds answers_;
    qint64 answered_ = 0;
    qint64 sent_ = 0;
    int refused_ = 0;
};

}  // namespace plovaxen::testing
