/*
 * Runs the built program as a child process and checks its exit code and standard output for
 * starts that must end early: unusable settings end it with 1, an instance already running ends it
 * with 0. Each test prepares a temporary folder with the obstacle in it and passes it in through
 * XDG_DATA_HOME and XDG_RUNTIME_DIR, so neither the user's settings nor a running instance is
 * involved.
 */
#include "HeadlessProgramEnvironment.h"
#include "TestMain.h"
#include "shell/InstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace plovaxen;

// The program itself, ending before it starts anything of the network: how a start that cannot
// or need not go on ends. No display, no buses of the user's.
class TestAppEntry : public QObject {
    Q_OBJECT

private:
    struct Ended {
        // Stays at -1 when the program timed out or crashed. The tests expect 0 or 1, so such a
        // run fails their first comparison.
        int exitCode = -1;
        QString output;
    };

    static Ended runProgram(const QString& dataHome, const QString& runtime) {
        QProcess program;
        QProcessEnvironment environment = testing::headlessProgramEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome);
        environment.insert("XDG_RUNTIME_DIR", runtime);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(PLOVAXEN_PROGRAM), {});
        // A program that goes on running instead of ending would block the test, so it gets 20 s.
        // It is then killed and waited for, so that no child outlives the test or keeps using the
        // temporary folder.
        if (!program.waitForFinished(20000) || program.exitStatus() != QProcess::NormalExit) {
            program.kill();
            program.waitForFinished(5000);
            return {};
        }
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput())};
    }

private Q_SLOTS:
    void settingsThatCannotBeOpenedEndItWithAnError() {
        QTemporaryDir home;
        // A plain file stands where the data folder should be, so no folder can be created beneath
        // it. Unlike missing permissions, this also stops a test run as root.
        QFile blocker(home.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const Ended ended = runProgram(blocker.fileName(), home.path());
        QCOMPARE(ended.exitCode, 1);
        QVERIFY2(ended.output.contains(
                     "[SEVERE] [Init] Start-up failed\nCannot open the settings: Cannot create the folder"),
                 qPrintable(ended.output));
    }

    // A settings file that cannot be read is named in the error and left as it is.
    void settingsThatCannotBeReadEndItUntouched() {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("data/plovaxen/shared_preferences.json"));
        // Creates a folder under the settings file's own name: the path exists but cannot be read
        // as a file.
        QVERIFY(QDir().mkpath(file));
        const Ended ended = runProgram(home.filePath(QStringLiteral("data")), home.path());
        QCOMPARE(ended.exitCode, 1);
        QVERIFY2(ended.output.contains("[SEVERE] [Init] Start-up failed\nCannot open the settings: " + file +
                                       " is a folder, not the settings file"),
                 qPrintable(ended.output));
        QVERIFY(QFileInfo(file).isDir());
        // The folder must hold this one entry and nothing else, which rules out a backup or a new
        // settings file written beside it.
        QCOMPARE(QDir(home.filePath(QStringLiteral("data/plovaxen"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("shared_preferences.json")});
    }

    void aSecondStartEndsQuietly() {
        QTemporaryDir home;
        // The test process itself holds the lock, in the folder the child gets as its runtime
        // folder. It has to stay in scope until the child has ended, and its process id is the one
        // the warning names.
        const InstanceLock running = InstanceLock::acquire(home.path());
        const Ended ended = runProgram(home.filePath(QStringLiteral("data")), home.path());
        QCOMPARE(ended.exitCode, 0);
        QVERIFY2(ended.output.contains("[WARNING] [Init] Plovaxen already runs (process " +
                                       QString::number(QCoreApplication::applicationPid()) + ")"),
                 qPrintable(ended.output));
        // The second start must end before it creates any settings, since the first instance may
        // be using that file.
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("data/plovaxen/shared_preferences.json"))));
    }
};

PLOVAXEN_TEST(TestAppEntry)
#include "tst_app_entry.moc"
