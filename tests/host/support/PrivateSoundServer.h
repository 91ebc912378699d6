/*
 * Runs a pulseaudio process out of a temporary folder and talks to it through pactl. The
 * constructor lays out the folders, points PULSE_SERVER at the socket and calls start(), which
 * returns true once a probe has been answered. A failure is kept in error_, which isRunning()
 * reads together with the process state. The daemon's socket argument, the probe and pactl() take
 * their address from the same path under dir_, so they cannot disagree.
 */
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

namespace plovaxen::testing {

// A PulseAudio server of the test's own with one null sink as the default output, in a private
// runtime folder (never the user's server). PULSE_SERVER points this process at it.
class PrivateSoundServer {
public:
    static constexpr auto kSink = "plovaxen_test_sink";

    PrivateSoundServer() {
        if (!dir_.isValid()) {
            error_ = "cannot create a temporary folder";
            return;
        }
        QDir(dir_.path()).mkpath("run/pulse");
        QDir(dir_.path()).mkpath("home");
        qputenv("PULSE_SERVER", server().toUtf8());
        start();
    }
    ~PrivateSoundServer() { stop(); }

    QString server() const { return "unix:" + socketPath(); }
    bool isRunning() const { return error_.isEmpty() && daemon_.state() == QProcess::Running; }
    QString error() const { return error_; }

    bool start() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", dir_.filePath("home"));
        environment.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
        environment.insert("XDG_CONFIG_HOME", dir_.filePath("home/.config"));
        environment.insert("PULSE_RUNTIME_PATH", dir_.filePath("run/pulse"));
        // The inherited environment already holds the address the constructor set. The daemon is
        // the server at that address, not a client of it.
        environment.remove("PULSE_SERVER");
        daemon_.setProcessEnvironment(environment);
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        // -n: no default configuration; the server runs as root here, which it allows with a
        // warning outside of system mode.
        daemon_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                     "--use-pid-file=no", "--disable-shm",
                                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socketPath(),
                                     QString("--load=module-null-sink sink_name=") + kSink});
        if (!daemon_.waitForStarted(5000)) {
            error_ = "pulseaudio cannot be started: " + daemon_.errorString();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        // A started process is not yet a listening one, so pactl is tried until it succeeds. The
        // limit is checked only between probes: one begun at 14.9 s may still take its own 5 s.
        while (waited.elapsed() < 15000) {
            if (daemon_.state() != QProcess::Running) break;
            QProcess probe;
            probe.start("pactl", {"--server", server(), "info"});
            if (probe.waitForFinished(5000) && probe.exitCode() == 0) {
                // isRunning() needs an empty error_, so a start() that works after a failed one
                // has to clear the old message.
                error_.clear();
                return true;
            }
            QThread::msleep(50);
        }
        error_ = "pulseaudio did not come up: " + QString::fromUtf8(daemon_.readAll());
        return false;
    }

    void stop() {
        if (daemon_.state() == QProcess::NotRunning) return;
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) daemon_.kill();
        // Collects the process after kill(); if terminate() was enough, this returns at once.
        daemon_.waitForFinished(5000);
    }

    // Runs pactl against this server; its output, or nothing when it failed.
    std::optional<QString> pactl(const QStringList& arguments) const {
        QProcess process;
        process.start("pactl", QStringList{"--server", server()} + arguments);
        // A pactl that could not be started fails here too. Success without output gives an empty
        // string, not nullopt.
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private:
    QString socketPath() const { return dir_.filePath("run/pulse/native"); }

    // Declared before daemon_ and so destroyed after it: the folder outlives the process that uses
    // it.
    QTemporaryDir dir_;
    QProcess daemon_;
    QString error_;
};

}  // namespace plovaxen::testing
