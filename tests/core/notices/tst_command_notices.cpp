/*
 * Checks the path from a media command to the message a user sees. Text helpers shorten URLs and
 * word a command as received or sent, choosing the verb from the playback or mute state that goes
 * with it. The notifier wraps a message in a notice with a rising id and publishes it, and
 * onCommandNotice compares the previous and next notice to decide between a toast, a follow-up and
 * nothing. The text tests are tables over pure functions; the later ones join notifier and
 * listener or feed the listener hand-made notices.
 */
#include "MetaTypes.h"
#include "TestMain.h"
#include "core/notices/CommandNoticeListener.h"
#include "core/notices/CommandNoticeNotifier.h"
#include "core/notices/CommandTexts.h"
#include "core/notices/ShortenUrl.h"
#include "core/records/PairedDevice.h"

#include <QtTest>

using namespace plovaxen;

namespace {

using Playback = std::optional<MediaHistoryPlaybackState>;
using Muted = std::optional<bool>;
using Text = std::optional<QString>;

}  // namespace

// The aliases become column types below, which requires them to be known to Qt's meta-type system.
// The macro has to stand outside the namespace that holds the aliases.
Q_DECLARE_METATYPE(Playback)
Q_DECLARE_METATYPE(Muted)
Q_DECLARE_METATYPE(Text)

class TestCommandNotices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortensUrls_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https and www") << "https://www.example.com/watch?v=1" << "example.com/watch?v=1";
        QTest::newRow("http, trailing slash") << "http://example.com/" << "example.com";
        // The prefixes match in any case, but what remains keeps its own: "Example.com" is not
        // lowered.
        QTest::newRow("capital prefixes") << "HTTPS://WWW.Example.com/" << "Example.com";
        QTest::newRow("www without scheme") << "www.example.com" << "example.com";
        QTest::newRow("only one trailing slash goes") << "https://example.com//" << "example.com/";
        // Stripping would leave nothing to show, so the text comes back whole, trailing slashes
        // included.
        QTest::newRow("scheme alone stays") << "https://" << "https://";
        QTest::newRow("www alone stays") << "https://www." << "https://www.";
        QTest::newRow("two characters") << "a/" << "a";
        // The slash is kept when it is the only character, while "a/" in the row above loses it.
        QTest::newRow("single slash") << "/" << "/";
        QTest::newRow("other scheme untouched") << "ftp://www.example.com/" << "ftp://www.example.com";
        QTest::newRow("www in the middle untouched") << "https://news.www.example/" << "news.www.example";
        QTest::newRow("empty") << "" << "";
    }
    void shortensUrls() {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(shortenUrl(url), expected);
    }

    void incomingCommandTexts_data() {
        QTest::addColumn<MediaAction>("action");
        QTest::addColumn<Playback>("playback");
        QTest::addColumn<Muted>("muted");
        QTest::addColumn<QString>("expected");
        using S = MediaHistoryPlaybackState;
        // An empty optional means that no state came with the command, which is not the same input
        // as the state S::unknown, though both lead to the neutral wording.
        const Playback none;
        QTest::newRow("previous") << MediaAction::previous << none << Muted() << "Previous track command received from ";
        // The state is the one after the command: a toggle that ended in playing was a "Play".
        QTest::newRow("play/pause, now playing") << MediaAction::playPause << Playback(S::playing) << Muted()
                                                 << "Play command received from ";
        QTest::newRow("play/pause, now paused") << MediaAction::playPause << Playback(S::paused) << Muted()
                                                << "Pause command received from ";
        // Stopped is worded like paused, since in both cases the toggle ended playback.
        QTest::newRow("play/pause, now stopped") << MediaAction::playPause << Playback(S::stopped) << Muted()
                                                 << "Pause command received from ";
        QTest::newRow("play/pause, unknown") << MediaAction::playPause << Playback(S::unknown) << Muted()
                                             << "Play / Pause command received from ";
        QTest::newRow("play/pause, no state") << MediaAction::playPause << none << Muted()
                                              << "Play / Pause command received from ";
        QTest::newRow("next") << MediaAction::next << none << Muted() << "Next track command received from ";
        QTest::newRow("volume down") << MediaAction::volumeDown << none << Muted() << "Volume down command received from ";
        QTest::newRow("mute, now unmuted") << MediaAction::mute << none << Muted(false) << "Unmute command received from ";
        QTest::newRow("mute, now muted") << MediaAction::mute << none << Muted(true) << "Mute command received from ";
        // Without a mute state the text is plain "Mute", the same as for true; there is no
        // combined wording as there is for play/pause.
        QTest::newRow("mute, no state") << MediaAction::mute << none << Muted() << "Mute command received from ";
        QTest::newRow("volume up") << MediaAction::volumeUp << none << Muted() << "Volume up command received from ";
        QTest::newRow("open URL") << MediaAction::openUrl << none << Muted() << "Open URL command received from ";
        QTest::newRow("open file") << MediaAction::openFile << none << Muted() << "Open file command received from ";
        QTest::newRow("full screen") << MediaAction::fullScreen << none << Muted() << "Full screen command received from ";
    }
    void incomingCommandTexts() {
        QFETCH(MediaAction, action);
        QFETCH(Playback, playback);
        QFETCH(Muted, muted);
        QFETCH(QString, expected);
        // The rows end just before the device name, which is added here once for the whole table.
        QCOMPARE(incomingCommandText(action, QStringLiteral("Office PC"), playback, muted), expected + "Office PC");
    }

    void describesSentCommands_data() {
        QTest::addColumn<MediaAction>("action");
        QTest::addColumn<Text>("fileName");
        QTest::addColumn<Text>("url");
        QTest::addColumn<Playback>("playback");
        QTest::addColumn<Muted>("muted");
        QTest::addColumn<QString>("expected");
        using S = MediaHistoryPlaybackState;
        // Empty optionals for the file name and URL, which only the open URL and open file rows at
        // the end fill in.
        const Text no;
        const Playback none;
        QTest::newRow("previous") << MediaAction::previous << no << no << none << Muted()
                                  << "Previous track command sent to Office";
        QTest::newRow("play/pause, now playing") << MediaAction::playPause << no << no << Playback(S::playing) << Muted()
                                                 << "Play command sent to Office";
        QTest::newRow("play/pause, now stopped") << MediaAction::playPause << no << no << Playback(S::stopped) << Muted()
                                                 << "Pause command sent to Office";
        QTest::newRow("play/pause, unknown") << MediaAction::playPause << no << no << Playback(S::unknown) << Muted()
                                             << "Play / Pause command sent to Office";
        QTest::newRow("next") << MediaAction::next << no << no << none << Muted() << "Next track command sent to Office";
        QTest::newRow("volume down") << MediaAction::volumeDown << no << no << none << Muted()
                                     << "Volume down command sent to Office";
        QTest::newRow("mute, now unmuted") << MediaAction::mute << no << no << none << Muted(false)
                                           << "Unmute command sent to Office";
        QTest::newRow("mute, no state") << MediaAction::mute << no << no << none << Muted()
                                        << "Mute command sent to Office";
        QTest::newRow("volume up") << MediaAction::volumeUp << no << no << none << Muted()
                                   << "Volume up command sent to Office";
        QTest::newRow("full screen") << MediaAction::fullScreen << no << no << none << Muted()
                                     << "Full screen command sent to Office";
        QTest::newRow("open URL, shortened") << MediaAction::openUrl << no << Text("https://www.youtube.com/watch?v=x")
                                             << none << Muted() << "Opened youtube.com/watch?v=x on Office";
        // With no URL the name of the action takes its place, hence the doubled "Opened Open URL".
        QTest::newRow("open URL without URL") << MediaAction::openUrl << no << no << none << Muted()
                                              << "Opened Open URL on Office";
        // Braces and quotes in a file name must come through untouched, so the name may not be
        // read as a placeholder pattern or escaped; only the outer quotes are added.
        QTest::newRow("open file, quoted") << MediaAction::openFile << Text("Holiday {2024} \"cut\".mkv") << no << none
                                           << Muted() << "Opened \"Holiday {2024} \"cut\".mkv\" on Office";
        // The fallback label gets the same quotes as a real file name.
        QTest::newRow("open file without name") << MediaAction::openFile << no << no << none << Muted()
                                                << "Opened \"Open file\" on Office";
    }
    void describesSentCommands() {
        QFETCH(MediaAction, action);
        QFETCH(Text, fileName);
        QFETCH(Text, url);
        QFETCH(Playback, playback);
        QFETCH(Muted, muted);
        QFETCH(QString, expected);
        QCOMPARE(describeCommand(action, QStringLiteral("Office"), fileName, url, playback, muted), expected);
    }

    // Two identical commands in a row are two notices and two toasts; names go in unchanged.
    void repeatedIncomingCommandsEachGetAToast() {
        CommandNoticeNotifier notices;
        QStringList toasts;
        // The handlers are, in order: whether there is a navigator, the follow-up, and the toast.
        // Here the first is true throughout and the follow-up does nothing, so the list shows the
        // toasts alone.
        const CommandNoticeHandlers handlers{[] { return true; }, [] {},
                                             [&](const QString& message, bool) { toasts.append(message); }};
        auto sub = notices.listen([&](const auto& previous, const auto& next) { onCommandNotice(previous, next, handlers); });
        // Both an alias and an edited alias are set; the expected texts show that the edited one
        // is used.
        const PairedDevice sender{.id = "0123456789abcdef0123456789abcdef", .fingerprint = "ab", .ip = "10.0.0.2",
                                    .port = 41286, .alias = "desk", .editedAlias = QStringLiteral("<b>Office</b>")};
        notices.notifyIncoming(sender, MediaAction::volumeUp);
        // The id is read rather than assumed, so the test relies only on ids rising by one, not on
        // the number they start from.
        const int first = notices.state()->id;
        notices.notifyIncoming(sender, MediaAction::volumeUp);
        QCOMPARE(notices.state()->id, first + 1);
        QCOMPARE(toasts, QStringList(2, QStringLiteral("Volume up command received from <b>Office</b>")));
        notices.notifyIncoming(sender, MediaAction::playPause, MediaHistoryPlaybackState::playing);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(*notices.state(),
                 (CommandNotice{first + 2, "Play command received from <b>Office</b>", false, std::nullopt}));
    }

    void everyShowPublishesANewNotice() {
        CommandNoticeNotifier notices;
        QVERIFY(!notices.state());
        QList<CommandNotice> told;
        // Dereferencing next without a check requires each publish in this test to carry a notice.
        auto sub = notices.listen([&](const auto&, const std::optional<CommandNotice>& next) { told.append(*next); });
        notices.show(false, QStringLiteral("Volume up command received from Office"));
        notices.show(false, QStringLiteral("Volume up command received from Office"));
        notices.show(true, QStringLiteral("No permission"), QStringLiteral("denied"));
        QCOMPARE(told.size(), 3);
        // The first two notices have the same message, so the id alone tells them apart and lets a
        // listener notice the repeat.
        QCOMPARE(told[1].id, told[0].id + 1);
        QCOMPARE(told[1].message, told[0].message);
        QCOMPARE(told[2], (CommandNotice{told[0].id + 2, "No permission", true, QStringLiteral("denied")}));
        QCOMPARE(told[0].code, std::nullopt);
    }

    void listenerTurnsNewNoticesIntoToasts_data() {
        // The two notices are spread over plain columns: previousId counts only when hasPrevious
        // is true, and an empty code stands for no code.
        QTest::addColumn<bool>("hasPrevious");
        QTest::addColumn<int>("previousId");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("navigator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no notice") << false << 0 << false << false << QString() << true << "";
        QTest::newRow("first info notice") << false << 0 << true << false << QString() << true << "info: hello";
        QTest::newRow("error notice") << true << 1 << true << true << "nativeMediaFailed" << true << "error: hello";
        // The next notice has id 7 as well, so nothing happens although the messages "before" and
        // "hello" differ: the id decides, not the content.
        QTest::newRow("same id again") << true << 7 << true << false << QString() << true << "";
        // With a navigator this code leads to the follow-up instead of a toast.
        QTest::newRow("accessibility with a window") << true << 1 << true << true << "accessibilityNotPermitted"
                                                     << true << "follow-up";
        // Without one the follow-up has nowhere to go, and the error is shown as an ordinary toast
        // so that it is not lost.
        QTest::newRow("accessibility before any screen") << true << 1 << true << true << "accessibilityNotPermitted"
                                                         << false << "error: hello";
    }
    void listenerTurnsNewNoticesIntoToasts() {
        QFETCH(bool, hasPrevious);
        QFETCH(int, previousId);
        QFETCH(bool, hasNext);
        QFETCH(bool, isError);
        QFETCH(QString, code);
        QFETCH(bool, navigator);
        QFETCH(QString, expected);
        std::optional<CommandNotice> previous;
        if (hasPrevious) previous = CommandNotice{previousId, QStringLiteral("before"), false, std::nullopt};
        std::optional<CommandNotice> next;
        if (hasNext)
            next = CommandNotice{7, QStringLiteral("hello"), isError,
                                 code.isEmpty() ? std::nullopt : std::optional<QString>(code)};
        QStringList seen;
        const CommandNoticeHandlers handlers{
            [&] { return navigator; },
            [&] { seen.append(QStringLiteral("follow-up")); },
            [&](const QString& message, bool error) {
                // The prefix records the error flag, so a toast of the wrong kind fails the
                // comparison.
                seen.append((error ? QStringLiteral("error: ") : QStringLiteral("info: ")) + message);
            }};
        onCommandNotice(previous, next, handlers);
        // Joining all calls catches extra ones: a follow-up and a toast together would read
        // "follow-up|error: hello". An empty expectation means neither was called.
        QCOMPARE(seen.join(u'|'), expected);
    }
};

PLOVAXEN_TEST(TestCommandNotices)
#include "tst_command_notices.moc"
