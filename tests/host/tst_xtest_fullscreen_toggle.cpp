#include "EnvironmentOverride.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "platform/linux/FullScreenKeyTable.h"
#include "platform/linux/XTestFullScreenToggle.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "X11Fixture.h"

Q_DECLARE_METATYPE(plovaxen::ActionOutcome)

using namespace plovaxen;
using Reaction = testing::X11Fixture::Reaction;
using testing::EnvironmentOverride;

namespace {

// A running process whose executable file has the given name: a copy of sleep.
class NamedProcess {
public:
    explicit NamedProcess(const QString& name) {
        const QString path = dir_.filePath(name);
        QFile::copy("/bin/sleep", path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process_.start(path, {"60"});
        process_.waitForStarted(5000);
    }
    ~NamedProcess() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    quint32 pid() const { return quint32(process_.processId()); }
    // Replaces the program file while it runs, as a package update does.
    void removeFile() { QFile::remove(dir_.filePath(QFileInfo(process_.program()).fileName())); }

private:
    QTemporaryDir dir_;
    QProcess process_;
};

}  // namespace

class TestXTestFullScreenToggle : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::X11Fixture> x11_;
    XTestFullScreenToggle toggle_{systemClock()};

    ActionOutcome toggle() { return testing::waitForTask(toggle_.toggleForeground()); }

private Q_SLOTS:
    void programNamesChooseTheKey_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("key");
        QTest::newRow("mpv") << "mpv" << int(FullScreenKey::F);
        QTest::newRow("vlc") << "vlc" << int(FullScreenKey::F);
        QTest::newRow("celluloid") << "celluloid" << int(FullScreenKey::F);
        QTest::newRow("smplayer") << "smplayer" << int(FullScreenKey::F);
        QTest::newRow("totem") << "totem" << int(FullScreenKey::F11);
        QTest::newRow("firefox") << "firefox-esr" << int(FullScreenKey::FThenF11);
        QTest::newRow("chromium") << "chromium" << int(FullScreenKey::FThenF11);
        QTest::newRow("chrome") << "chrome" << int(FullScreenKey::FThenF11);
        QTest::newRow("brave") << "brave" << int(FullScreenKey::FThenF11);
        QTest::newRow("unknown") << "gedit" << int(FullScreenKey::F11);
        QTest::newRow("unreadable") << "" << int(FullScreenKey::F11);
    }
    void programNamesChooseTheKey() {
        QFETCH(QString, program);
        QFETCH(int, key);
        QCOMPARE(int(fullScreenKeyFor(program)), key);
    }

    void processNamesComeFromTheExecutable() {
        NamedProcess upper("VLC");
        QCOMPARE(programNameOfProcess(upper.pid()), QString("vlc"));
        NamedProcess updated("firefox-esr");
        updated.removeFile();
        QCOMPARE(programNameOfProcess(updated.pid()), QString("firefox-esr"));
        QCOMPARE(programNameOfProcess(0), QString());
    }

    void init() {
        x11_ = std::make_unique<testing::X11Fixture>();
        if (!x11_->isValid()) QSKIP("No X display to inject keys into (run under with-xvfb.sh)");
    }
    void cleanup() { x11_.reset(); }

    void foregroundProgramGetsItsKey_data() {
        QTest::addColumn<QString>("program");  // empty: the window names no process
        QTest::addColumn<Reaction>("reaction");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("mpv") << "mpv" << Reaction::Nothing << QStringList{"f"};
        QTest::newRow("vlc in capitals") << "VLC" << Reaction::Nothing << QStringList{"f"};
        QTest::newRow("totem") << "totem" << Reaction::Nothing << QStringList{"F11"};
        QTest::newRow("unknown program") << "gedit" << Reaction::Nothing << QStringList{"F11"};
        QTest::newRow("no process") << "" << Reaction::Nothing << QStringList{"F11"};
        QTest::newRow("browser plays video full screen") << "firefox" << Reaction::EnterFullScreen << QStringList{"f"};
        QTest::newRow("browser window moved") << "chromium" << Reaction::Move3 << QStringList{"f"};
        QTest::newRow("browser hardly moved") << "chromium" << Reaction::Move1 << QStringList{"f", "F11"};
        QTest::newRow("browser ignores f") << "brave" << Reaction::Nothing << QStringList{"f", "F11"};
    }
    void foregroundProgramGetsItsKey() {
        QFETCH(QString, program);
        QFETCH(Reaction, reaction);
        QFETCH(QStringList, keys);
        const auto window = x11_->createWindow(QRect(100, 100, 320, 200), true, true);
        x11_->setWindows(x11_->root(), "_NET_ACTIVE_WINDOW", {window});
        std::unique_ptr<NamedProcess> owner;
        if (!program.isEmpty()) {
            owner = std::make_unique<NamedProcess>(program);
            x11_->setCardinal(window, "_NET_WM_PID", long(owner->pid()));
        }
        x11_->setReaction(reaction);
        QCOMPARE(toggle(), ActionOutcome::done());
        QTRY_COMPARE(x11_->keys, keys);
        // Nothing else arrives later.
        QTest::qWait(50);
        QCOMPARE(x11_->keys, keys);
    }

    void withoutActiveWindowF11GoesToTheFocus() {
        x11_->createWindow(QRect(0, 0, 100, 100), true, true);
        x11_->deleteRootProperty("_NET_ACTIVE_WINDOW");
        QCOMPARE(toggle(), ActionOutcome::done());
        QTRY_COMPARE(x11_->keys, QStringList{"F11"});
    }

    void vanishedActiveWindowIsHarmless() {
        x11_->setWindows(x11_->root(), "_NET_ACTIVE_WINDOW", {0x3ffffe});
        x11_->createWindow(QRect(0, 0, 100, 100), true, true);
        QCOMPARE(toggle(), ActionOutcome::done());
        QTRY_COMPARE(x11_->keys, QStringList{"F11"});
    }

    void sessionsWithoutKeyInjection_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<ActionOutcome>("outcome");
        QTest::newRow("Wayland display") << QByteArray("WAYLAND_DISPLAY") << QByteArray("wayland-0") << ActionOutcome::unsupported();
        QTest::newRow("Wayland session") << QByteArray("XDG_SESSION_TYPE") << QByteArray("wayland") << ActionOutcome::unsupported();
        QTest::newRow("no display") << QByteArray("DISPLAY") << QByteArray() << ActionOutcome::unsupported();
        QTest::newRow("unreachable display")
            << QByteArray("DISPLAY") << QByteArray(":4242")
            << ActionOutcome::failed("XTest failed: cannot open the X display \":4242\"");
    }
    void sessionsWithoutKeyInjection() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(ActionOutcome, outcome);
        x11_->createWindow(QRect(0, 0, 100, 100), true, true);
        {
            EnvironmentOverride session(variable.constData(), value);
            QCOMPARE(toggle(), outcome);
        }
        QTest::qWait(50);
        QCOMPARE(x11_->keys, QStringList{});
    }
};


PLOVAXEN_TEST(TestXTestFullScreenToggle)
#include "tst_xtest_fullscreen_toggle.moc"
