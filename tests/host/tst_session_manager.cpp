#include "HeadlessProgramEnvironment.h"
#include "PrivateNetwork.h"
#include "TestMain.h"
#include "XsmpSessionManager.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace plovaxen::testing;

namespace {

// QSessionManager::RestartNever as X11 session management carries it (SmRestartNever).
constexpr int kRestartNever = 3;

}  // namespace

// The whole program with its window, on a virtual X server, under a desktop session manager of
// the test's own, alone in a network namespace of this test's own (a whole instance announces
// itself and scans). The session manager's SaveYourself learns that a desktop restoring the
// session must not start a copy of the program (starting at login is the autostart entry's);
// its Die ends the program as the user's quit does: the peers are told once, exit code 0.
class TestSessionManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("No X server to run the program with its window on");
        // The namespace has nothing but its loopback: nothing the program sends leaves it. The X
        // server outside stays reachable through its socket file.
        PRIVATE_NETWORK_REQUIRE();
    }

    // Die alone, and Die after the SaveYourself of a logout (everything saved before the shutdown).
    void sessionEndQuitsAsTheUserDoes_data() {
        QTest::addColumn<bool>("logout");
        QTest::newRow("die") << false;
        QTest::newRow("logout, then die") << true;
    }
    void sessionEndQuitsAsTheUserDoes() {
        QFETCH(bool, logout);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        XsmpSessionManager sessionManager(home.path());
        QVERIFY2(sessionManager.isListening(), qPrintable(sessionManager.errorString()));

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = headlessProgramEnvironment();
        environment.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
        environment.insert("SESSION_MANAGER", sessionManager.address());
        environment.insert("ICEAUTHORITY", sessionManager.authorityFile());
        environment.insert("XDG_DATA_HOME", home.filePath(QStringLiteral("data")));
        environment.insert("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
        environment.insert("XDG_RUNTIME_DIR", home.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PLOVAXEN_PROGRAM), {QStringLiteral("-v")});
        QVERIFY(program.waitForStarted(5000));
        QString output;
        const auto read = [&] {
            output += QString::fromUtf8(program.readAllStandardOutput());
            return output;
        };
        const auto ended = [&] { return program.state() == QProcess::NotRunning; };

        // Registered, it answers the SaveYourself that follows at once.
        QTRY_VERIFY_WITH_TIMEOUT(sessionManager.clientRegistered() || ended(), 20000);
        QVERIFY2(sessionManager.clientRegistered(), qPrintable(read()));
        QTRY_VERIFY_WITH_TIMEOUT(!sessionManager.saveYourselfDone().isEmpty() || ended(), 10000);
        QCOMPARE(sessionManager.saveYourselfDone(), QList<bool>{true});
        QCOMPARE(sessionManager.restartStyleHint().value_or(-1), kRestartNever);  // -1: not set

        // The rest once its interface runs (the line that follows its start).
        QTRY_VERIFY_WITH_TIMEOUT(read().contains("[Init] Event dispatcher: ") || ended(), 20000);
        QVERIFY2(!ended(), qPrintable(output));
        if (logout) {
            sessionManager.saveYourselfToShutDown();
            QTRY_VERIFY_WITH_TIMEOUT(sessionManager.saveYourselfDone().size() == 2 || ended(), 10000);
            QCOMPARE(sessionManager.saveYourselfDone(), (QList<bool>{true, true}));
            QVERIFY2(!read().contains("[UDP] Exit announcement"), qPrintable(output));
        }
        sessionManager.die();
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 10000);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(read().count("[UDP] Exit announcement to ") == 1, qPrintable(output));
        QTRY_VERIFY(sessionManager.clientClosed());
    }
};

PLOVAXEN_TEST(TestSessionManager)
#include "tst_session_manager.moc"
