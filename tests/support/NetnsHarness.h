#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace plovaxen::testing {

// What NetnsHarness brings up.
struct NetnsHarnessOptions {
    int hosts = 2;
    bool avahi = false;  // a private system bus and avahi-daemon on every host
    QString prefix = QStringLiteral("10.231.7");  // host i gets prefix.(i+1)/24
};

// A private network of hosts for end-to-end tests, made by tools/netns/netns-harness: every
// host has a network namespace of its own on one bridged /24 with multicast, and nothing in it
// reaches a real network. Construction brings the network up, destruction ends every process
// started in it and removes it. Tests start with NETNS_HARNESS_REQUIRE(harness) so that they
// skip where namespaces cannot be made and fail where bringing them up went wrong.
class NetnsHarness {
public:
    using Options = NetnsHarnessOptions;

    // Runs `netns-harness up`; see state() for the outcome.
    explicit NetnsHarness(Options options = {});
    // Ends the processes started here, then runs `netns-harness down`.
    ~NetnsHarness();

    NetnsHarness(const NetnsHarness&) = delete;
    NetnsHarness& operator=(const NetnsHarness&) = delete;

    enum class State { Up, Unavailable, Failed };
    State state() const { return state_; }
    // Why the network is not up: the harness script's own words.
    const QString& message() const { return message_; }

    const QString& runId() const { return runId_; }
    int hostCount() const { return int(addresses_.size()); }
    QString hostAddress(int host) const;

    // Starts `program` inside host `host`; the process id is the program's own. The harness
    // owns the process and ends it at the latest when the harness goes.
    QProcess* start(int host, const QString& program, const QStringList& arguments = {});

    struct Finished {
        int exitCode = -1;  // -1 when it crashed or did not end in time
        QString output;
        QString errors;
    };
    // Runs `program` inside host `host` to its end, for at most `timeoutMs`.
    Finished run(int host, const QString& program, const QStringList& arguments = {}, int timeoutMs = 30000);

    // The harness script in the source tree.
    static QString scriptPath();

private:
    State state_ = State::Failed;
    QString message_;
    QString runId_;
    QStringList addresses_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

}  // namespace plovaxen::testing

// Skips the calling test when this machine cannot make network namespaces; fails it when the
// harness could not bring its network up.
#define NETNS_HARNESS_REQUIRE(harness)                                                          \
    do {                                                                                        \
        if ((harness).state() == ::plovaxen::testing::NetnsHarness::State::Unavailable)        \
            QSKIP(qPrintable((harness).message()));                                             \
        QVERIFY2((harness).state() == ::plovaxen::testing::NetnsHarness::State::Up,            \
                 qPrintable((harness).message()));                                              \
    } while (false)
