#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace plovaxen::testing {

// A D-Bus session bus of the test's own (never the user's): a dbus-daemon listening in a
// temporary folder, ended with the fixture.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        if (!dir_.isValid()) {
            error_ = "cannot create a temporary folder";
            return;
        }
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1",
                                      "--address=unix:dir=" + dir_.path()});
        if (!daemon_.waitForStarted(5000)) {
            error_ = "dbus-daemon cannot be started: " + daemon_.errorString();
            return;
        }
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        if (address_.isEmpty()) error_ = "dbus-daemon printed no address: " + QString::fromUtf8(daemon_.readAllStandardError());
    }
    ~PrivateSessionBus() {
        for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(3000)) daemon_.kill();
            daemon_.waitForFinished(3000);
        }
    }

    bool isRunning() const { return !address_.isEmpty(); }
    // For the processes a test starts on the bus (DBUS_SESSION_BUS_ADDRESS).
    QString address() const { return address_; }
    QString error() const { return error_; }

    // A new connection to the bus under a name of the test's choice.
    QDBusConnection connect(const QString& name) {
        connections_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QString error_;
    QStringList connections_;
};

}  // namespace plovaxen::testing
