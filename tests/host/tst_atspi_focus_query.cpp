/*
 * Checks that AtspiFocusQuery tells whether the focus of a given process is in editable text, and
 * that XTestFullScreenToggle picks its key by that answer. initTestCase() sets up one private
 * session bus and one query, shared by the tests, and skips them when either bus is unavailable.
 * PlayerWindow starts a helper program on that bus and collects the lines it prints: "ready" with
 * its window id, then "key" and "text" lines for its input. The hung-bus test uses a second
 * session bus, so its fake launcher does not compete with the real one.
 */
#include "PrivateSessionBus.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "platform/linux/AtspiFocusQuery.h"
#include "platform/linux/XTestFullScreenToggle.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "X11Fixture.h"

using namespace plovaxen;

namespace {

// A media player with a text field and a button on the test's accessibility bus: the helper
// window under the name of a player that takes "f" for full screen.
class PlayerWindow {
public:
    PlayerWindow(const QString& busAddress, const QString& focus) {
        const QString program = dir_.filePath("mpv");
        QFile::copy(TEXT_FOCUS_WINDOW, program);
        // The copy must be executable by its owner, or process_ could not start it.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, {focus});
        // On a timeout window_ stays 0, which isReady() reports; the constructor itself does not
        // fail the test.
        if (!waitForLine("ready ", 20'000)) return;
        // Skips the six characters of "ready " and reads the rest as decimal: "ready 4194307"
        // gives 4194307. Text that is not a number gives 0, which again counts as not ready.
        window_ = lines_.filter("ready ").constFirst().mid(6).toULong();
    }
    ~PlayerWindow() {
        // The wait lets the process end before process_ and then dir_, which holds its executable,
        // are destroyed.
        process_.kill();
        process_.waitForFinished(5000);
    }

    bool isReady() const { return window_ != 0; }
    unsigned long window() const { return window_; }
    quint32 pid() const { return quint32(process_.processId()); }

    // Every line the window printed so far.
    QStringList lines() {
        while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        // Lines are kept after they are read, so waitForLine() also finds one that was printed
        // before it was called.
        return lines_;
    }
    bool waitForLine(const QString& start, int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            // Matches literally, but only the beginning of a line: "key F" is also found in "key
            // F11". Compare the whole line where that matters.
            if (!lines().filter(QRegularExpression("^" + QRegularExpression::escape(start))).isEmpty()) return true;
            process_.waitForReadyRead(50);
            // Keeps this process's own event loop work going while it waits for the helper.
            QCoreApplication::processEvents();
        }
        return false;
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QStringList lines_;
    unsigned long window_ = 0;
};

// An accessibility bus launcher whose bus takes connections and never answers them.
class HungLauncher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    HungLauncher(QObject* parent, QString address) : QDBusAbstractAdaptor(parent), address_(std::move(address)) {}

public Q_SLOTS:
    QString GetAddress() { return address_; }

private:
    QString address_;
};

}  // namespace

class TestAtspiFocusQuery : public QObject {
    Q_OBJECT

private:
    // Declared before query_, so the query is destroyed first even when cleanupTestCase() has not
    // run.
    std::unique_ptr<testing::PrivateSessionBus> bus_;
    std::unique_ptr<AtspiFocusQuery> query_;

    // Blocks on a nested event loop with no time limit, so it suits only a bus that answers.
    bool editable(quint32 processId) { return testing::waitForTask(query_->focusIsInEditableText(processId)); }

private Q_SLOTS:
    void initTestCase() {
        bus_ = std::make_unique<testing::PrivateSessionBus>();
        if (!bus_->isRunning()) QSKIP(qPrintable("No private session bus: " + bus_->error()));
        // The accessibility bus starts on demand, as on a desktop.
        QDBusConnection bus = bus_->connect("launch");
        // The call may have to start the service first, hence the long limit.
        const QDBusMessage reply = bus.call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"), QDBus::Block,
            20'000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            QSKIP(qPrintable("No accessibility bus (at-spi2-core): " + reply.errorMessage()));
        query_ = std::make_unique<AtspiFocusQuery>(bus_->connect("query"));
    }
    void cleanupTestCase() {
        query_.reset();
        bus_.reset();
    }

    void focusInATextFieldIsTyping_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("typing");
        QTest::newRow("text field") << "text" << true;
        QTest::newRow("button") << "button" << false;
    }
    void focusInATextFieldIsTyping() {
        QFETCH(QString, focus);
        QFETCH(bool, typing);
        PlayerWindow player(bus_->address(), focus);
        QVERIFY(player.isReady());
        // The window registers with the accessibility bus as it starts; give it the time.
        QTRY_COMPARE_WITH_TIMEOUT(editable(player.pid()), typing, 10'000);
        // Asks once more, so that the answer must hold on a fresh query and not just for one
        // moment while the window settles.
        QCOMPARE(editable(player.pid()), typing);
    }

    void programsNotOnTheBusAreNotTyping() {
        QVERIFY(!editable(quint32(QCoreApplication::applicationPid())));  // offscreen: no tree
        QVERIFY(!editable(0));
        // No connection of this name was opened, so Qt hands out a disconnected one; the query has
        // to answer false instead of failing.
        AtspiFocusQuery detached(QDBusConnection("no-such-connection"));
        QVERIFY(!testing::waitForTask(detached.focusIsInEditableText(1)));
    }

    void hungAccessibilityBusIsNotWaitedFor() {
        testing::PrivateSessionBus session;
        QVERIFY(session.isRunning());
        QTemporaryDir dir;
        QLocalServer hung;  // takes connections and never reads them
        QVERIFY(hung.listen(dir.filePath("bus")));
        QObject launcherObject;
        // The adaptor belongs to launcherObject, which deletes it; registerObject() exports the
        // adaptors of the object it is given.
        new HungLauncher(&launcherObject, "unix:path=" + dir.filePath("bus"));
        QDBusConnection launcher = session.connect("hung-launcher");
        // The object is registered before the name, so whoever sees the name can already call
        // GetAddress.
        QVERIFY(launcher.registerObject("/org/a11y/bus", &launcherObject));
        QVERIFY(launcher.registerService("org.a11y.Bus"));

        AtspiFocusQuery query(session.connect("hung-query"));
        // waitForTask() would never return if the query waited for the silent bus. With a limit,
        // that shows up as `done` being false, which is checked before the value is read.
        const auto answer = testing::finishTask(query.focusIsInEditableText(quint32(QCoreApplication::applicationPid())),
                                                5'000);
        QVERIFY(answer.done);
        QVERIFY(!*answer.value);
    }

    // The whole choice on a real desktop: the player in front has its search field focused, so
    // it gets F11 and no "f" is typed into the field; with its button focused, it gets "f".
    void fullScreenKeyFollowsTheFocus_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("key");
        QTest::newRow("search field") << "text" << "F11";
        QTest::newRow("button") << "button" << "F";
    }
    void fullScreenKeyFollowsTheFocus() {
        QFETCH(QString, focus);
        QFETCH(QString, key);
        testing::X11Fixture x11;
        if (!x11.isValid()) QSKIP("No X display to inject keys into (run under with-xvfb.sh)");
        PlayerWindow player(bus_->address(), focus);
        QVERIFY(player.isReady());
        // The key depends on the query's answer, so the toggle is tried only after the query gives
        // the answer this row needs.
        QTRY_COMPARE_WITH_TIMEOUT(editable(player.pid()), focus == "text", 10'000);
        // No window manager runs here to name the active window, so the test does it.
        x11.setWindows(x11.root(), "_NET_ACTIVE_WINDOW", {Window(player.window())});

        XTestFullScreenToggle toggle(systemClock(), [this](quint32 processId) {
            return query_->focusIsInEditableText(processId);
        });
        QCOMPARE(testing::waitForTask(toggle.toggleForeground()), ActionOutcome::done());
        QVERIFY2(player.waitForLine("key " + key, 5'000), qPrintable(player.lines().join('\n')));
        // Leaves time for a stray second key or typed text to arrive before the lines are counted.
        QTest::qWait(100);
        // Comparing the full list proves that exactly one key came, and tells "key F" from "key
        // F11", which the prefix match above does not.
        QCOMPARE(player.lines().filter(QRegularExpression("^key ")), QStringList{"key " + key});
        QVERIFY(player.lines().filter(QRegularExpression("^text ")).isEmpty());
    }
};

PLOVAXEN_TEST(TestAtspiFocusQuery)
#include "tst_atspi_focus_query.moc"
