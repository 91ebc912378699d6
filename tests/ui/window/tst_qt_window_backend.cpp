/*
 * Drives QtWindowBackend against real QWindow objects and checks both the calls it makes on the
 * window and the signals it sends back. Questions about placement leave through a messenger to
 * FakeHost, which records the method names and answers in the same process. The tests for the
 * frame theme and the failure box read the result from outside, from the X server and from the
 * active modal widget. The platform is chosen before the application starts, and tests that depend
 * on X11 ask onX11() first.
 */
#include "TaskOutcome.h"
#include "TestMain.h"
#include "core/channel/HostChannelName.h"
#include "core/channel/LocalBinaryMessenger.h"
#include "core/channel/MethodCallHandler.h"
#include "ui/window/QtWindowBackend.h"
#include "ui/window/StartUpFailureBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

bool onX11() { return QGuiApplication::platformName() == u"xcb"; }

// The window's _GTK_THEME_VARIANT as the X server holds it; empty when unset.
QByteArray frameThemeOf(const QWindow& window) {
    // The native interface is null on any platform but X11 and is used here unchecked, so callers
    // must have asked onX11() first.
    xcb_connection_t* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const char name[] = "_GTK_THEME_VARIANT";
    // The 1 asks only for an atom that already exists, so reading never creates the name on the
    // server. The length is sizeof name - 1 because X11 takes names without the closing null.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(x11, xcb_intern_atom(x11, 1, sizeof name - 1, name), nullptr);
    if (!atom) return {};
    // The first 0 leaves the property in place after reading. Offset and length count in 32-bit
    // units, so 64 reads up to 256 bytes. An atom nobody has created makes the request fail, which
    // gives a null reply and so an empty result.
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        x11, xcb_get_property(x11, 0, xcb_window_t(window.winId()), atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    // Replies from xcb are allocated with malloc and belong to the caller.
    std::free(atom);
    if (!property) return {};
    // This constructor copies the bytes, so the reply can be freed before the value is returned. A
    // property that is not set has length 0 and gives an empty array.
    const QByteArray value(static_cast<const char*>(xcb_get_property_value(property)),
                           xcb_get_property_value_length(property));
    std::free(property);
    return value;
}

// A host that answers the two placement questions as told.
struct FakeHost {
    LocalBinaryMessenger messenger;
    QStringList calls;
    // Tests replace this to choose the answer; it takes the response by reference because the
    // handler still owns it.
    std::function<void(MethodResponse&)> onTop = [](MethodResponse& response) { response.success(true); };

    FakeHost() {
        setMethodCallHandler(messenger, QString::fromLatin1(kHostChannelName),
                             [this](const MethodCall& call, MethodResponse response) {
                                 // Recorded before answering, so a question that ends in an error
                                 // is listed too.
                                 calls << call.method;
                                 if (call.method == u"isAppWindowOnTop")
                                     onTop(response);
                                 else
                                     response.success(true);
                             });
    }
};

}  // namespace

// Runs on the X11 platform when there is an X display (with-xvfb.sh); without one, what needs
// no X server still runs offscreen.
class TestQtWindowBackend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A close request (the frame's button) reaches the services instead of closing while they
    // take it over, and closes the window again once they let go.
    void closeRequestsAreHeldBackWhilePrevented() {
        FakeHost host;
        QWindow window;
        // A close request needs a native window, and its handle is what shows below whether the
        // window survived.
        window.create();
        QtWindowBackend backend(window, host.messenger);
        QSignalSpy requests(&backend, &WindowBackend::closeRequested);

        backend.setPreventClose(true);
        window.close();
        QCOMPARE(requests.size(), 1);
        QVERIFY(window.handle());

        backend.setPreventClose(false);
        window.close();
        // The count stays at 1: a close that is let through is not announced as a request, and it
        // takes the native window with it.
        QCOMPARE(requests.size(), 1);
        QVERIFY(!window.handle());
    }

    // Size and position are given before a native window exists and must still hold once it is
    // shown. Values the backend sets itself are compared at once, while what the window system
    // reports back is waited for.
    void statesAndGeometryFollowTheWindow() {
        FakeHost host;
        QWindow window;
        QtWindowBackend backend(window, host.messenger);
        QSignalSpy moves(&backend, &WindowBackend::moved);
        QSignalSpy resizes(&backend, &WindowBackend::resized);
        backend.setMinimumSize(QSize(400, 500));
        backend.resize(QSize(820, 680));
        backend.move(QPoint(40, 30));
        QCOMPARE(window.minimumSize(), QSize(400, 500));
        QCOMPARE(backend.size(), QSize(820, 680));
        QVERIFY(backend.canPlace());

        backend.show();
        QVERIFY(backend.isVisible());
        QTRY_COMPARE(backend.position(), QPoint(40, 30));
        backend.move(QPoint(60, 50));
        QTRY_VERIFY(moves.size() > 0);
        QTRY_VERIFY(resizes.size() > 0);
        backend.minimize();
        QVERIFY(backend.isMinimized());
        backend.restore();
        QVERIFY(!backend.isMinimized());
        backend.hide();
        QVERIFY(!backend.isVisible());

        const QList<DisplayArea> displays = backend.displays();
        QVERIFY(!displays.isEmpty());
        QCOMPARE(displays.first().geometry, QGuiApplication::primaryScreen()->geometry());
    }

    void aWindowThatIsGoneFailsEveryOperation() {
        FakeHost host;
        // On the heap, so that it can die while the backend still refers to it. The backend has to
        // notice this itself and throw, rather than reach into a deleted window.
        auto* window = new QWindow;
        QtWindowBackend backend(*window, host.messenger);
        delete window;
        QVERIFY_THROWS_EXCEPTION(WindowGoneError, backend.show());
        QVERIFY_THROWS_EXCEPTION(WindowGoneError, backend.isVisible());
        QVERIFY_THROWS_EXCEPTION(WindowGoneError, backend.destroy());
    }

    // The QWindow object exists here but has no native window yet, which is a different failure
    // from a window that is gone. After create() the same call succeeds and leaves the object
    // without a handle.
    void destroyingNeedsANativeWindow() {
        FakeHost host;
        QWindow window;
        QtWindowBackend backend(window, host.messenger);
        QVERIFY_EXCEPTION_THROWN(backend.destroy(), std::runtime_error);
        window.create();
        backend.destroy();
        QVERIFY(!window.handle());
    }

    // The placement questions go to the host; what it cannot answer fails the call.
    void askTheHost_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("onTop");
        QTest::addColumn<bool>("fails");
        QTest::newRow("on top") << "true" << true << false;
        QTest::newRow("not on top") << "false" << false << false;
        // A successful answer that carries no value counts as not on top; it is not a failure.
        QTest::newRow("no value") << "null" << false << false;
        QTest::newRow("not implemented (Wayland)") << "notImplemented" << false << true;
        QTest::newRow("error") << "error" << false << true;
    }
    void askTheHost() {
        QFETCH(QString, answer);
        QFETCH(bool, onTop);
        QFETCH(bool, fails);
        FakeHost host;
        // The answer is captured by value, so the callback does not depend on the fetched
        // variable.
        host.onTop = [answer](MethodResponse& response) {
            if (answer == u"notImplemented")
                response.notImplemented();
            else if (answer == u"error")
                response.error(QStringLiteral("failed"));
            else
                response.success(answer == u"null" ? QVariant() : QVariant(answer == u"true"));
        };
        QWindow window;
        QtWindowBackend backend(window, host.messenger);

        // Centring does not go through onTop, so it succeeds in every row and only the second
        // question varies.
        const auto centred = finishTask(backend.centerWindow());
        QVERIFY(centred.done && !centred.error);
        const auto asked = finishTask(backend.isAppWindowOnTop());
        QVERIFY(asked.done);
        QCOMPARE(bool(asked.error), fails);
        // The value is read only after success, since a failed task has none to compare.
        if (!fails) QCOMPARE(*asked.value, onTop);
        // One entry per question shows that a failed answer is not asked again.
        QCOMPARE(host.calls, (QStringList{"centerWindow", "isAppWindowOnTop"}));
    }

    // An X11 window manager is asked for a dark frame the way GTK programs ask, also when the
    // wish comes before the native window.
    void theFrameThemeIsAskedOfX11WindowManagers() {
        if (!onX11()) QSKIP("No X display (run under with-xvfb.sh)");
        FakeHost host;
        QWindow window;
        QtWindowBackend backend(window, host.messenger);
        backend.setDarkFrame(true);
        window.create();
        QCOMPARE(frameThemeOf(window), QByteArray("dark"));
        // Going back to light has to leave no value behind, not write another variant name.
        backend.setDarkFrame(false);
        QCOMPARE(frameThemeOf(window), QByteArray());
        backend.setDarkFrame(true);
        QCOMPARE(frameThemeOf(window), QByteArray("dark"));
    }

    // Only a real display gets a message box, and it waits for the user.
    void startUpFailuresAreShownOnARealDisplay() {
        const QString reason = QStringLiteral("Cannot open the settings: Cannot create /data/plovaxen");
        if (!onX11()) {
            QVERIFY(!hasRealDisplay());
            QVERIFY(!showStartUpFailure(reason));
            return;
        }
        QVERIFY(hasRealDisplay());
        QString shown;
        // showStartUpFailure blocks until the box is answered, so the answer must be queued
        // beforehand. The timer fires inside the box's own event loop, reads title and text, and
        // accepts it, which lets the call below return.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown = box->windowTitle() + u'|' + box->text();
            box->accept();
        });
        QVERIFY(showStartUpFailure(reason));
        QCOMPARE(shown, QStringLiteral("Plovaxen|") + reason);
    }
};

// Qt reads QT_QPA_PLATFORM when the application object is built, so it has to be set before that.
// An empty DISPLAY counts as none.
PLOVAXEN_WIDGETS_TEST(TestQtWindowBackend, [] {
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
})
#include "tst_qt_window_backend.moc"
