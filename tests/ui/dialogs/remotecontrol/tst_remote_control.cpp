/*
 * Drives the remote control's view model through fakes and checks what it shows and what it sends.
 * A test builds a Rig, sets what the fakes will answer, and opens the model for the paired "Den
 * PC" or for this machine. It then presses actions, changes the notifiers or advances the fake
 * clock. Results are read back from the buttons model, the calls recorded by the fakes, the latest
 * snackbar and the navigator's top route. Opening already polls once, so answers meant for that
 * first poll must be in place before openPeer() or openLocal().
 */
#include "FakeClock.h"
#include "FakeDeviceNetwork.h"
#include "FakeLocalActions.h"
#include "NavigatorTestSupport.h"
#include "TestMain.h"
#include "core/media/MediaControlException.h"
#include "core/notices/CommandTexts.h"
#include "net/client/RemoteCommandErrors.h"
#include "ui/dialogs/remotecontrol/RemoteControlViewModel.h"
#include "ui/media/UrlInput.h"
#include "ui/navigation/Navigator.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace plovaxen;
using namespace std::chrono_literals;

// QTest::addColumn and QFETCH carry these values in a QVariant, which needs the metatype
// declarations. They have to stand at global scope, ahead of the data functions that use them.
Q_DECLARE_METATYPE(std::optional<plovaxen::MediaState>)
Q_DECLARE_METATYPE(std::optional<plovaxen::MediaHistoryPlaybackState>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Kept in lower case, since one test hands the model the upper-case form and expects it to count
// as the same device.
const QString kFingerprint = QStringLiteral("4489a1b9ded87845e7644e667f313c625a6011b1");

// The paired entry has the same fingerprint, address and port as denDevice(), so the stored peer
// and its sighting on the network describe one machine.
PairedDevice denEntry() {
    return PairedDevice{.id = "den", .fingerprint = kFingerprint, .ip = "10.0.0.5", .port = 41286,
                        .alias = "Den PC", .pairId = QStringLiteral("pair")};
}

Device denDevice() {
    return Device{.ip = "10.0.0.5", .port = 41286, .fingerprint = kFingerprint, .alias = "Den PC",
                  .deviceType = DeviceType::windows};
}

// Passing std::nullopt leaves the mute state unknown, which differs from the default of not muted.
// The volume is fixed at 0.5 so that a test can tell a polled change from it.
MediaState playing(std::optional<bool> muted = false) {
    return MediaState{.playbackState = MediaPlaybackState::playing, .systemMuted = muted, .systemVolume = 0.5};
}

// The navigator is built on the clock, so the clock is declared first and destroyed last. The
// parts handed to the model reach back into this object, so a Rig has to outlive the model and
// stay where it is.
struct Rig {
    testing::FakeClock clock;
    Navigator navigator{clock};
    SnackbarNotifier snackbars;
    ValueNotifier<QList<PairedDevice>> paired{QList<PairedDevice>{denEntry()}};
    ValueNotifier<NearbyDevicesState> nearby{NearbyDevicesState{.devices = {denDevice()}}};
    testing::FakeDeviceNetwork network;
    testing::FakeLocalActions local;
    QString clipboard;
    // The answer the file chooser gives; left empty, it stands for choosing nothing.
    std::optional<ChosenMediaFile> chosenFile;
    std::vector<MediaFileBrowse> browsed;

    RemoteControlViewModel::Parts parts() {
        return RemoteControlViewModel::Parts{
            .pairedDevices = paired,
            .nearbyDevices = nearby,
            .network = network,
            .local = local,
            .navigator = navigator,
            .snackbars = snackbars,
            .clock = clock,
            .clipboardText = [this] { return clipboard; },
            .chooseMediaFile = [this](MediaFileBrowse browse) -> QCoro::Task<std::optional<ChosenMediaFile>> {
                // A QCoro task starts running when called and this one never awaits, so the
                // request is recorded and the answer ready before the call returns. That lets a
                // test check browsed right after a press.
                browsed.push_back(std::move(browse));
                co_return chosenFile;
            },
        };
    }

    // The QPointer does not own the model and turns null once the model is destroyed.
    QPointer<RemoteControlViewModel> openPeer() {
        return RemoteControlViewModel::open({.entry = denEntry(), .device = denDevice(), .isLocal = false}, parts());
    }
    QPointer<RemoteControlViewModel> openLocal() {
        // The device and the entry carry different aliases, "Studio" and "This Device", so a test
        // can tell which of the two the title comes from.
        const Device self{.ip = "10.0.0.2", .port = 41286, .fingerprint = "ab", .alias = "Studio"};
        PairedDevice entry{.id = "this_device", .fingerprint = "ab", .alias = "This Device"};
        return RemoteControlViewModel::open({.entry = entry, .device = self, .isLocal = true}, parts());
    }

    std::optional<SnackbarEntry> toast() const { return snackbars.state(); }
    QString toastText() const { return toast() ? toast()->text : QString(); }
};

// Finds the row by its action and not by position, so reordering the buttons breaks no test.
// Without a matching row the result is an invalid QVariant, which reads as false or as an empty
// string. An unknown role name yields key 0, which is Qt::DisplayRole.
QVariant role(QAbstractItemModel* model, MediaAction action, const QByteArray& name) {
    const int roleId = model->roleNames().key(name);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (model->data(index, model->roleNames().key("action")).toInt() == int(action))
            return model->data(index, roleId);
    }
    return {};
}

// Plays the user confirming the text prompt: the top route closes with the text as its result. A
// failed QVERIFY leaves only this helper, and the calling test runs on.
void answerText(Navigator& navigator, const QString& text) {
    Route* route = testing::topRoute(navigator);
    QVERIFY(route);
    route->close(text);
}

}  // namespace

class TestRemoteControl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void urlsAreNormalisedAndPrefilled_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalized");
        // The spaces are trimmed first and the scheme is put in front afterwards, so none end up
        // inside the URL.
        QTest::newRow("host and path without a scheme") << "  youtube.com/watch?v=1 " << "https://youtube.com/watch?v=1";
        QTest::newRow("http kept") << "http://tv.local/x" << "http://tv.local/x";
        // Normalising does not judge the scheme; ftp passes through here and is turned down when
        // the URL is about to be sent.
        QTest::newRow("another scheme kept, to be refused") << "ftp://files.local/a" << "ftp://files.local/a";
        QTest::newRow("scheme is case-sensitive only in its first letter rule") << "HTTPS://A.B" << "HTTPS://A.B";
        QTest::newRow("only spaces") << "   " << "";
    }
    void urlsAreNormalisedAndPrefilled() {
        QFETCH(QString, typed);
        QTEST(normalizeUrl(typed), "normalized");
    }

    void clipboardPrefillsOnlyAnOpenableUrl() {
        QCOMPARE(urlPrefill(" https://www.youtube.com/watch/ "), std::optional<QString>("https://www.youtube.com/watch/"));
        QCOMPARE(urlPrefill("ftp://files.local/a"), std::nullopt);
        QCOMPARE(urlPrefill("just words"), std::nullopt);
    }

    // Labels name what a press would do, so a playing peer offers "Pause". The mute icon shows the
    // present state instead: soundOff goes with "Unmute". Stopped is treated like paused, and an
    // unknown mute state like not muted.
    void buttonsFollowTheKnownState_data() {
        QTest::addColumn<std::optional<MediaState>>("state");
        QTest::addColumn<QString>("playLabel");
        QTest::addColumn<QString>("playIcon");
        QTest::addColumn<QString>("muteLabel");
        QTest::addColumn<QString>("muteIcon");
        QTest::newRow("nothing known") << std::optional<MediaState>() << "Play / Pause" << "playPause" << "Mute" << "soundOn";
        QTest::newRow("playing, not muted") << std::optional(playing(false)) << "Pause" << "pause" << "Mute" << "soundOn";
        QTest::newRow("paused, muted")
            << std::optional(MediaState{.playbackState = MediaPlaybackState::paused, .systemMuted = true}) << "Play"
            << "play" << "Unmute" << "soundOff";
        QTest::newRow("stopped, mute unknown")
            << std::optional(MediaState{.playbackState = MediaPlaybackState::stopped}) << "Play" << "play" << "Mute"
            << "soundOn";
        QTest::newRow("unknown playback") << std::optional(MediaState{}) << "Play / Pause" << "playPause" << "Mute"
                                          << "soundOn";
    }
    void buttonsFollowTheKnownState() {
        QFETCH(std::optional<MediaState>, state);
        Rig rig;
        // Set before opening, because the buttons are checked right after the opening poll,
        // without advancing the clock.
        rig.network.mediaState = {.state = state, .reachable = true};
        auto model = rig.openPeer();
        // Checks the model's rows, indexes and roles against the rules of QAbstractItemModel, now
        // and on later change signals, and reports a breach as a test failure.
        QAbstractItemModelTester tester(model->buttons());
        // Nine rows: the three volume actions and the six others listed in the grants test below.
        QCOMPARE(model->buttons()->rowCount(), 9);
        QTEST(role(model->buttons(), MediaAction::playPause, "label").toString(), "playLabel");
        QTEST(role(model->buttons(), MediaAction::playPause, "icon").toString(), "playIcon");
        QTEST(role(model->buttons(), MediaAction::mute, "label").toString(), "muteLabel");
        QTEST(role(model->buttons(), MediaAction::mute, "icon").toString(), "muteIcon");
    }

    void thePeersGrantsEnableTheButtonsAndTheTitleFollowsItsEntry() {
        Rig rig;
        auto model = rig.openPeer();
        PairedDevice entry = denEntry();
        entry.fingerprint = kFingerprint.toUpper();  // the same device, in capitals
        entry.remoteAllowVolume = false;
        entry.editedAlias = QStringLiteral("Living room");
        // The change arrives after opening, so the title and buttons have to follow the notifier
        // while the sheet is open. The edited alias wins over the plain "Den PC".
        rig.paired.set({entry});
        QCOMPARE(model->title(), QStringLiteral("Living room"));
        // One grant, remoteAllowVolume, governs these three buttons together; the six in the next
        // loop must stay enabled.
        for (MediaAction action : {MediaAction::volumeDown, MediaAction::mute, MediaAction::volumeUp})
            QVERIFY(!role(model->buttons(), action, "enabled").toBool());
        for (MediaAction action : {MediaAction::previous, MediaAction::playPause, MediaAction::next,
                                   MediaAction::openUrl, MediaAction::openFile, MediaAction::fullScreen})
            QVERIFY(role(model->buttons(), action, "enabled").toBool());
        // The model itself has to drop a press on a disabled button, whatever the view lets
        // through.
        model->press(int(MediaAction::mute));
        QVERIFY(rig.network.sentActions.empty());
    }

    void aPeerOutOfReachIsOfflineUntilDiscoveryFindsIt() {
        Rig rig;
        // The Rig lists Den PC as nearby by default, so the list must be emptied before the model
        // opens.
        rig.nearby.set({});
        auto model = rig.openPeer();
        QVERIFY(!model->usable());
        QCOMPARE(model->offlineText(), QStringLiteral("The device is offline."));
        // The forced first poll re-probes the stored address; the peer does not answer.
        QCOMPARE(rig.network.probes.size(), size_t(1));
        QCOMPARE(rig.network.probes[0].ip, QStringLiteral("10.0.0.5"));
        // An unanswered probe also has the stored address removed from the network's sightings,
        // once.
        QCOMPARE(rig.network.removals, QStringList{"10.0.0.5"});
        // The spy has to exist before the device reappears, or the signal would be missed.
        QSignalSpy usable(model, &RemoteControlViewModel::usableChanged);
        // The clock does not move here, so usability must come back from the discovery update
        // alone and not from a later poll.
        rig.nearby.set(NearbyDevicesState{.devices = {denDevice()}});
        QVERIFY(model->usable());
        QVERIFY(!usable.isEmpty());
    }

    // A press predicts the new state at once; polls within the next 3 s (on the steady clock)
    // that still report the old state do not undo it, a poll after them does.
    void aPressHoldsItsPredictionForThreeSeconds() {
        Rig rig;
        rig.network.mediaState = {.state = playing(false), .reachable = true};
        auto model = rig.openPeer();
        QCOMPARE(model->mediaState()->playbackState, MediaPlaybackState::playing);

        model->press(int(MediaAction::playPause));
        QCOMPARE(rig.network.sentActions.size(), size_t(1));
        // The command goes out with the state the press aims for, here paused because the peer was
        // playing.
        QCOMPARE(rig.network.sentActions[0].playbackState, std::optional(MediaHistoryPlaybackState::paused));
        QCOMPARE(model->mediaState()->playbackState, MediaPlaybackState::paused);
        QCOMPARE(role(model->buttons(), MediaAction::playPause, "icon").toString(), QStringLiteral("play"));
        QCOMPARE(rig.toastText(), QStringLiteral("Pause command sent to Den PC"));

        // The opening poll, the three refreshes and the 2 s poll make at least five requests. The
        // fake keeps answering "playing", yet 2900 ms is still inside the 3000 ms hold, so
        // "paused" stays.
        rig.clock.advance(2900ms);  // the refreshes at 300, 700, 1500 ms and the 2 s poll
        QVERIFY(rig.network.stateRequests.size() >= 5);
        QCOMPARE(model->mediaState()->playbackState, MediaPlaybackState::paused);
        // The time is now 2900 + 1200 = 4100 ms. The poll at 4000 ms falls after the hold, so its
        // "playing" replaces the prediction that never came true.
        rig.clock.advance(1200ms);  // the 4 s poll, after the hold
        QCOMPARE(model->mediaState()->playbackState, MediaPlaybackState::playing);
    }

    void muteHoldsItsPredictionAndVolumeStillComesFromThePoll() {
        Rig rig;
        rig.network.mediaState = {.state = playing(false), .reachable = true};
        auto model = rig.openPeer();
        model->press(int(MediaAction::mute));
        QCOMPARE(model->mediaState()->systemMuted, std::optional(true));
        // The reply still says not muted but carries a new volume, so one poll brings both a value
        // to ignore and a value to take.
        MediaState louder = playing(false);
        louder.systemVolume = 0.9;
        rig.network.mediaState = {.state = louder, .reachable = true};
        // At 2000 ms the regular poll has run and the 3000 ms hold is still on. The hold covers
        // just the predicted field: mute stays true while the volume moves from 0.5 to 0.9.
        rig.clock.advance(2000ms);
        QCOMPARE(model->mediaState()->systemMuted, std::optional(true));
        QCOMPARE(model->mediaState()->systemVolume, std::optional(0.9));
    }

    // The error column is what the fake throws for the command; an empty pointer means it does not
    // throw. An empty toast column means that no snackbar may appear, and isError is then not
    // looked at.
    void actionOutcomesEndInToasts_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<bool>("carriedOut");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("sent") << std::exception_ptr() << true << "Next track command sent to Den PC" << false << true;
        QTest::newRow("pairing declined: nothing sent, nothing said")
            << std::exception_ptr() << false << "" << false << true;
        // The one outcome here that closes the sheet, since without a pairing there is nothing
        // left to control.
        QTest::newRow("unpaired peer: closes and says so")
            << std::make_exception_ptr(UnpairedPeerError()) << true << "Den PC: Devices are not paired" << true
            << false;
        QTest::newRow("unsupported") << std::make_exception_ptr(UnsupportedMediaOperation(MediaAction::next)) << true
                                     << "Unsupported on this device" << true << true;
        QTest::newRow("player failed")
            << std::make_exception_ptr(MediaControlException("nativeMediaFailed", "mediaNext failed")) << true
            << "mediaNext failed" << true << true;
        QTest::newRow("command failed") << std::make_exception_ptr(RemoteCommandError("Den PC is offline")) << true
                                        << "Den PC is offline" << true << true;
    }
    void actionOutcomesEndInToasts() {
        QFETCH(std::exception_ptr, error);
        QFETCH(bool, carriedOut);
        QFETCH(bool, stillOpen);
        Rig rig;
        rig.network.commandError = error;
        rig.network.carriedOut = carriedOut;
        auto model = rig.openPeer();
        // Taken before the press, because an unpaired peer closes the sheet and the top route may
        // be a different one afterwards.
        Route* sheet = testing::topRoute(rig.navigator);
        model->press(int(MediaAction::next));
        QTEST(rig.toastText(), "toast");
        if (rig.toast()) QTEST(rig.toast()->type == SnackbarType::error, "isError");
        if (rig.toast()) QCOMPARE(rig.toast()->position, SnackbarPosition::top);
        QCOMPARE(sheet && !sheet->closing(), stillOpen);
    }

    void openUrlSendsTheNormalisedUrl_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("toast");
        QTest::newRow("no scheme") << "youtube.com/watch?v=1" << QStringList{"https://youtube.com/watch?v=1"}
                                   << "Opened youtube.com/watch?v=1 on Den PC";
        QTest::newRow("ftp refused") << "ftp://files.local/a" << QStringList{} << "Enter a valid URL";
        QTest::newRow("only spaces") << "   " << QStringList{} << "Enter a URL";
    }
    void openUrlSendsTheNormalisedUrl() {
        QFETCH(QString, typed);
        QFETCH(QStringList, sent);
        Rig rig;
        // Filled before the press, since the prompt takes its initial text from the clipboard.
        rig.clipboard = QStringLiteral("https://www.example.com/clip/");
        auto model = rig.openPeer();
        model->press(int(MediaAction::openUrl));
        Route* asking = testing::topRoute(rig.navigator);
        QVERIFY(asking);
        QCOMPARE(asking->properties().value("initialText").toString(), QStringLiteral("https://www.example.com/clip/"));
        answerText(rig.navigator, typed);
        // The answer may be handled only when the event loop runs, so this waits for the toast.
        // Checking sentUrls earlier would let the refused rows pass simply because nothing had
        // happened yet.
        QTRY_COMPARE(rig.toast().has_value(), true);
        QCOMPARE(rig.network.sentUrls, sent);
        QTEST(rig.toastText(), "toast");
    }

    void openUrlHereShowsTheShortenedUrl() {
        Rig rig;
        auto model = rig.openLocal();
        model->press(int(MediaAction::openUrl));
        answerText(rig.navigator, QStringLiteral("https://www.example.com/clip/"));
        QTRY_COMPARE(rig.local.urls, QStringList{"https://www.example.com/clip/"});
        QCOMPARE(rig.toastText(), QStringLiteral("Opened example.com/clip"));
    }

    void openFileListsChoosesAndSends() {
        Rig rig;
        auto model = rig.openPeer();
        // The fake has no files yet, so the list comes back empty and the chooser must not open.
        // The busy mark has to be cleared as well, or the second press below could not go through.
        model->press(int(MediaAction::openFile));
        QCOMPARE(rig.toastText(), QStringLiteral("No media files found"));
        QVERIFY(rig.browsed.empty());
        QVERIFY(!role(model->buttons(), MediaAction::openFile, "busy").toBool());

        // The truncated flag has to travel with the list to the chooser, which is told in this way
        // that the list is not complete.
        rig.network.files = {.files = {MediaFileDto{.id = "f1", .name = "Holiday.mp4", .ext = "mp4"}}, .truncated = true};
        rig.chosenFile = ChosenMediaFile{.id = "f1", .name = "Holiday.mp4"};
        model->press(int(MediaAction::openFile));
        QCOMPARE(rig.browsed.size(), size_t(1));
        QCOMPARE(rig.browsed[0].deviceName, std::optional<QString>("Den PC"));
        QVERIFY(rig.browsed[0].truncated);
        QCOMPARE(rig.network.sentFiles.size(), size_t(1));
        QCOMPARE(rig.network.sentFiles[0].first, QStringLiteral("f1"));
    }

    // The failure comes from listing the files, before any command is sent, and must end like an
    // unpaired command: same text, sheet closed.
    void openFileOfAnUnpairedPeerClosesAndSaysSo() {
        Rig rig;
        rig.network.filesError = std::make_exception_ptr(UnpairedPeerError());
        auto model = rig.openPeer();
        Route* sheet = testing::topRoute(rig.navigator);
        model->press(int(MediaAction::openFile));
        QCOMPARE(rig.toastText(), QStringLiteral("Den PC: Devices are not paired"));
        QVERIFY(sheet->closing());
    }

    void pollsRefreshTheSightingOrReprobe() {
        Rig rig;
        // A peer that answers without a usable state is still reachable, so its sighting is
        // refreshed with one upsert while the media state stays empty.
        rig.network.mediaState = {.state = std::nullopt, .reachable = true};  // a 500 reply
        auto model = rig.openPeer();
        QCOMPARE(rig.network.upserts.size(), size_t(1));
        QVERIFY(!model->mediaState());

        // Now the poll fails but the probe is answered. The device it returns is upserted, making
        // two, and the sighting is not removed as it would be after a silent probe.
        rig.network.mediaState = {.state = std::nullopt, .reachable = false};
        rig.network.probeAnswer = denDevice();
        rig.clock.advance(2000ms);
        QCOMPARE(rig.network.probes.size(), size_t(1));
        QCOMPARE(rig.network.probes[0].fingerprint, kFingerprint);
        QCOMPARE(rig.network.upserts.size(), size_t(2));
        QVERIFY(rig.network.removals.isEmpty());
    }

    void closingStopsPolling() {
        Rig rig;
        auto model = rig.openPeer();
        const size_t before = rig.network.stateRequests.size();
        testing::topRoute(rig.navigator)->dismiss();
        // Ten seconds would hold five of the 2 s polls, so a timer left running would show in the
        // count.
        rig.clock.advance(10000ms);
        QCOMPARE(rig.network.stateRequests.size(), before);
    }

    void thisMachineRunsHereAndPollsItsPlayer() {
        Rig rig;
        rig.local.state = playing(true);
        auto model = rig.openLocal();
        QVERIFY(model->usable());
        QCOMPARE(model->title(), QStringLiteral("This Device"));
        // One read on opening, before the clock moves.
        QCOMPARE(rig.local.stateReads, 1);
        model->press(int(MediaAction::mute));
        QCOMPARE(rig.local.actions, std::vector<MediaAction>{MediaAction::mute});
        // The player was muted, so the press unmutes, and the text names that result and not the
        // button's action.
        QCOMPARE(rig.toastText(), QStringLiteral("Unmute sent successfully"));
        rig.clock.advance(2000ms);
        // The opening read and the 2 s poll make only two, so reaching four also takes the quick
        // refreshes that follow a press.
        QVERIFY(rig.local.stateReads >= 4);
        QVERIFY(rig.network.sentActions.empty());
    }

    // The playback and muted arguments are the state the action aims for: muted = false gives
    // "Unmute". When the target is unknown the text falls back to the neutral label, "Play /
    // Pause" or "Mute".
    void localSuccessTexts_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<std::optional<MediaHistoryPlaybackState>>("playback");
        QTest::addColumn<std::optional<bool>>("muted");
        QTest::addColumn<QString>("text");
        using P = std::optional<MediaHistoryPlaybackState>;
        QTest::newRow("play") << int(MediaAction::playPause) << P(MediaHistoryPlaybackState::playing)
                              << std::optional<bool>() << "Play sent successfully";
        QTest::newRow("pause") << int(MediaAction::playPause) << P(MediaHistoryPlaybackState::paused)
                               << std::optional<bool>() << "Pause sent successfully";
        QTest::newRow("play/pause") << int(MediaAction::playPause) << P() << std::optional<bool>()
                                    << "Play / Pause sent successfully";
        QTest::newRow("mute unknown") << int(MediaAction::mute) << P() << std::optional<bool>() << "Mute sent successfully";
        QTest::newRow("unmute") << int(MediaAction::mute) << P() << std::optional(false) << "Unmute sent successfully";
        // With no URL to name, the action's own label fills the gap, hence "Opened Open URL".
        QTest::newRow("open url without one") << int(MediaAction::openUrl) << P() << std::optional<bool>()
                                              << "Opened Open URL";
    }
    void localSuccessTexts() {
        QFETCH(int, action);
        QFETCH(std::optional<MediaHistoryPlaybackState>, playback);
        QFETCH(std::optional<bool>, muted);
        QTEST(mediaActionSuccessText(MediaAction(action), playback, muted), "text");
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc output must be included below; without it the
// test would not link.
PLOVAXEN_TEST(TestRemoteControl)
#include "tst_remote_control.moc"
