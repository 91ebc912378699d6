/*
 * Presses full-screen keys through a real X display and checks which of them arrive at the
 * fixture's windows. The window cases create a window, name it in the root's active-window
 * property, start a process under a chosen program name, and then compare the recorded keys with
 * an expected list. The focus query handed to the toggle is a lambda in the test object, so a case
 * sets its answer beforehand and reads the asked process ids afterwards. init() has to run before
 * a case, because it rebuilds the fixture and clears the focus record; without a display it skips
 * the case.
 */
#include "EnvironmentOverride.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "platform/linux/FullScreenKeyTable.h"
#include "platform/linux/XTestFullScreenToggle.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "X11Fixture.h"

// Lets an outcome travel through a test data column, where values are stored as QVariant.
Q_DECLARE_METATYPE(plovaxen::ActionOutcome)

using namespace plovaxen;
using Reaction = testing::X11Fixture::Reaction;
using testing::EnvironmentOverride;

namespace {

// A running process whose executable file has the given name: a copy of sleep.
class NamedProcess {
public:
    // A symbolic link would not do here: Linux reports the resolved file of a running process, so
    // a link would show up as sleep and not under the given name.
    explicit NamedProcess(const QString& name) {
        const QString path = dir_.filePath(name);
        QFile::copy("/bin/sleep", path);
        // The owner's execute right is what allows the copy to be started.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process_.start(path, {"60"});
        // processId() is 0 until the process has started, so pid() is useful only after this wait.
        // The sixty seconds of sleep only have to outlast a case, since the destructor kills the
        // process earlier.
        process_.waitForStarted(5000);
    }
    ~NamedProcess() {
        // kill() only sends the signal. The wait lets QProcess see the end, so that it is not
        // destroyed with a child still running.
        process_.kill();
        process_.waitForFinished(5000);
    }
    quint32 pid() const { return quint32(process_.processId()); }
    // Replaces the program file while it runs, as a package update does.
    void removeFile() { QFile::remove(dir_.filePath(QFileInfo(process_.program()).fileName())); }

private:
    // Declared before process_ and therefore destroyed after it: the folder with the executable
    // goes away only once the process has ended.
    QTemporaryDir dir_;
    QProcess process_;
};

}  // namespace

// One object runs every row, so its members outlive a single case. init() resets what a previous
// row may have changed, while toggle_ stays the same throughout.
class TestXTestFullScreenToggle : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::X11Fixture> x11_;
    // The focus query the toggle asks: the process ids it was asked about, and its answer.
    QList<quint32> focusAsked_;
    // Read by the lambda below when it is called, not when it is made, so a case can still set it
    // just before toggling.
    bool focusInText_ = false;
    XTestFullScreenToggle toggle_{systemClock(), [this](quint32 processId) -> QCoro::Task<bool> {
                                      focusAsked_.append(processId);
                                      co_return focusInText_;
                                  }};

    // Drives the coroutine to its end and returns its outcome. The keys it sent may still be on
    // their way then, which is why cases poll for them.
    ActionOutcome toggle() { return testing::waitForTask(toggle_.toggleForeground()); }

private Q_SLOTS:
    // The key is stored as an int and cast back nowhere; a mismatch shows up as two numbers. F11
    // is the answer for an unknown program and also for an empty name.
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
        // The file is called VLC but the expected name is vlc, so the lookup has to lower the case
        // before the key table is asked.
        NamedProcess upper("VLC");
        QCOMPARE(programNameOfProcess(upper.pid()), QString("vlc"));
        NamedProcess updated("firefox-esr");
        // Once the file of a running program is gone, Linux adds a deleted mark to the path it
        // reports. The name must come out without it, or an updated browser would be treated as an
        // unknown program.
        updated.removeFile();
        QCOMPARE(programNameOfProcess(updated.pid()), QString("firefox-esr"));
        // Process id 0 gives an empty name, and an empty name leads to F11 in the key table.
        QCOMPARE(programNameOfProcess(0), QString());
    }

    void init() {
        focusAsked_.clear();
        focusInText_ = false;
        x11_ = std::make_unique<testing::X11Fixture>();
        // A skip in init() also keeps the test function from running, so cases may use x11_
        // without checking it again.
        if (!x11_->isValid()) QSKIP("No X display to inject keys into (run under with-xvfb.sh)");
    }
    void cleanup() { x11_.reset(); }

    // A player's or browser's own key is pressed only while no text field has the focus; programs
    // that take F11 anyway are not asked about their focus.
    void foregroundProgramGetsItsKey_data() {
        QTest::addColumn<QString>("program");  // empty: the window names no process
        QTest::addColumn<Reaction>("reaction");
        QTest::addColumn<bool>("focusInText");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("focusAsked");
        QTest::newRow("mpv") << "mpv" << Reaction::Nothing << false << QStringList{"f"} << true;
        // With a text field in focus, f would be typed as a letter. The query is therefore still
        // made, but its answer turns the key into F11.
        QTest::newRow("mpv typing in its search box") << "mpv" << Reaction::Nothing << true << QStringList{"F11"} << true;
        QTest::newRow("vlc in capitals") << "VLC" << Reaction::Nothing << false << QStringList{"f"} << true;
        // The focus answer is true here and must not matter: this program takes F11 anyway, so the
        // expected list of queries is empty.
        QTest::newRow("totem") << "totem" << Reaction::Nothing << true << QStringList{"F11"} << false;
        QTest::newRow("unknown program") << "gedit" << Reaction::Nothing << true << QStringList{"F11"} << false;
        QTest::newRow("no process") << "" << Reaction::Nothing << false << QStringList{"F11"} << false;
        QTest::newRow("browser plays video full screen")
            << "firefox" << Reaction::EnterFullScreen << false << QStringList{"f"} << true;
        // These browser rows show when the second key follows. After f, going full screen or the
        // Move3 reaction counts as an answer and ends the matter; Move1 or no reaction at all lets
        // F11 follow.
        QTest::newRow("browser window moved") << "chromium" << Reaction::Move3 << false << QStringList{"f"} << true;
        QTest::newRow("browser hardly moved") << "chromium" << Reaction::Move1 << false << QStringList{"f", "F11"} << true;
        QTest::newRow("browser ignores f") << "brave" << Reaction::Nothing << false << QStringList{"f", "F11"} << true;
        QTest::newRow("browser's address bar") << "firefox" << Reaction::EnterFullScreen << true << QStringList{"F11"} << true;
    }
    void foregroundProgramGetsItsKey() {
        QFETCH(QString, program);
        QFETCH(Reaction, reaction);
        QFETCH(bool, focusInText);
        QFETCH(QStringList, keys);
        QFETCH(bool, focusAsked);
        const auto window = x11_->createWindow(QRect(100, 100, 320, 200), true, true);
        x11_->setWindows(x11_->root(), "_NET_ACTIVE_WINDOW", {window});
        // Kept outside the if, because the process must still be running when the toggle looks up
        // its name and when its id is compared at the end.
        std::unique_ptr<NamedProcess> owner;
        if (!program.isEmpty()) {
            owner = std::make_unique<NamedProcess>(program);
            x11_->setCardinal(window, "_NET_WM_PID", long(owner->pid()));
        }
        // Has to be set before toggling: the window answers f while the toggle is still deciding
        // whether F11 is needed.
        x11_->setReaction(reaction);
        focusInText_ = focusInText;
        QCOMPARE(toggle(), ActionOutcome::done());
        // Key events come back through the X server, so the list is polled and not compared at
        // once.
        QTRY_COMPARE(x11_->keys, keys);
        // Nothing else arrives later.
        QTest::qWait(50);
        QCOMPARE(x11_->keys, keys);
        // owner is null only in the row without a process. That row expects no query, so the
        // conditional never reads the pid there.
        QCOMPARE(focusAsked_, focusAsked ? QList<quint32>{owner->pid()} : QList<quint32>{});
    }

    // The server hands injected keys to the window with the input focus, so F11 still arrives
    // although no window is named as active.
    void withoutActiveWindowF11GoesToTheFocus() {
        x11_->createWindow(QRect(0, 0, 100, 100), true, true);
        x11_->deleteRootProperty("_NET_ACTIVE_WINDOW");
        QCOMPARE(toggle(), ActionOutcome::done());
        QTRY_COMPARE(x11_->keys, QStringList{"F11"});
    }

    void vanishedActiveWindowIsHarmless() {
        // The property names an id for which this case has created no window, as after a window
        // has closed. The result must be the same as with no active window: success and a plain
        // F11.
        x11_->setWindows(x11_->root(), "_NET_ACTIVE_WINDOW", {0x3ffffe});
        x11_->createWindow(QRect(0, 0, 100, 100), true, true);
        QCOMPARE(toggle(), ActionOutcome::done());
        QTRY_COMPARE(x11_->keys, QStringList{"F11"});
    }

    // Two kinds of refusal are told apart. A Wayland session or a missing display is unsupported,
    // while a display that is named but cannot be opened is a failure whose message quotes its
    // name.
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
            // The toggle was built long before this override, so the expected outcomes hold only
            // if it reads the environment on each call. The braces end the override before the
            // keys are checked.
            EnvironmentOverride session(variable.constData(), value);
            QCOMPARE(toggle(), outcome);
        }
        // A polling comparison would pass at once on the empty list. Only a fixed wait gives a
        // stray key the time to show up.
        QTest::qWait(50);
        QCOMPARE(x11_->keys, QStringList{});
    }
};


PLOVAXEN_TEST(TestXTestFullScreenToggle)
#include "tst_xtest_fullscreen_toggle.moc"
