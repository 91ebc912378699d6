/*
 * Checks how MprisPlayerControl finds media players on D-Bus, chooses one and sends it commands,
 * using a private session bus. FixturePlayer announces its status changes, while QuietPlayer only
 * answers when asked and can be made to hang. Each takes its own bus connection and name, so to
 * the control they look like separate programs. The bus lasts for the whole run and the control
 * for one test. Discovery and signals are asynchronous, so tests wait with follows() or
 * activityOf() until the control has caught up before they rely on its choice.
 */
#include "PrivateSessionBus.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "channel/HostMethodHandler.h"
#include "channel/MediaStateGatherer.h"
#include "platform/linux/MprisPlayerControl.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QtTest>

using namespace plovaxen;

namespace {

const QString kPath = "/org/mpris/MediaPlayer2";
// Has to equal the interface name in the Q_CLASSINFO lines below, which can only take literals.
const QString kPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The transport part of a media player, as a player publishes it on the bus: PlayPause really
// toggles PlaybackStatus and announces the change.
class PlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)

public:
    // Keeps a handle to the connection because the change signal must be sent from the same one
    // that owns the player's bus name.
    PlayerAdaptor(QObject* parent, QDBusConnection connection, QString status)
        : QDBusAbstractAdaptor(parent), connection_(std::move(connection)), status_(std::move(status)) {}

    // Called by Qt whenever the property is read over the bus. The counter is mutable because a
    // property getter is const, and tests use it to prove that no read took place.
    QString playbackStatus() const {
        ++statusReads;
        return status_;
    }
    QStringList received;
    mutable int statusReads = 0;  // Properties.Get of PlaybackStatus

    // Qt's adaptors do not send PropertiesChanged by themselves, so the message is built by hand.
    // Its three arguments are the interface, the changed values and the names of invalidated
    // properties, here none.
    void setStatus(const QString& status) {
        status_ = status;
        QDBusMessage changed = QDBusMessage::createSignal(kPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        changed << kPlayerInterface << QVariantMap{{"PlaybackStatus", status_}} << QStringList{};
        connection_.send(changed);
    }

public Q_SLOTS:
    void PlayPause() {
        received << "PlayPause";
        // Anything other than "Playing" starts playing, so a stopped player goes to "Playing" as
        // well.
        setStatus(status_ == "Playing" ? "Paused" : "Playing");
    }
    // Recorded only. The status stays as it is and no signal is sent, so these commands do not
    // count as activity of the player.
    void Previous() { received << "Previous"; }
    void Next() { received << "Next"; }

private:
    QDBusConnection connection_;
    QString status_;
};

// A player that knows no transport commands at all: every call fails on the bus.
class MuteAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)

public:
    explicit MuteAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
    // Reports "Playing" so that the control has every reason to choose this player, and the
    // command then fails at the player and not for want of one.
    QString playbackStatus() const { return "Playing"; }
};

// A player that never announces a change of its status: it only answers when asked, and only
// while it is not `hung`.
class QuietPlayerObject : public QDBusVirtualObject {
public:
    QString status;
    // Affects reads of the status only; transport commands are still answered.
    bool hung = false;
    int statusReads = 0;  // Properties.Get of PlaybackStatus, answered or not
    QStringList received;

    // Takes every message for the object path. Returning false tells Qt that the message was not
    // handled, which here covers everything but Get and the player interface, GetAll included. The
    // name of the property asked for is not looked at: any Get returns the status.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == "org.freedesktop.DBus.Properties" && message.member() == "Get") {
            ++statusReads;
            if (hung) {
                // Marking the reply as delayed keeps Qt from answering on its own, so the caller
                // is left waiting until its own time limit.
                message.setDelayedReply(true);  // and never answered
                return true;
            }
            // Properties.Get returns a D-Bus variant, so the string needs the QDBusVariant
            // wrapper; a bare string would have the wrong signature.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(status))));
            return true;
        }
        if (message.interface() != kPlayerInterface) return false;
        received << message.member();
        // The status changes without a signal, so the control can learn of it only by reading.
        if (message.member() == "PlayPause") status = status == "Playing" ? "Paused" : "Playing";
        // The empty reply completes the call; without it, send() would be kept waiting.
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// Puts a QuietPlayerObject on the bus under an MPRIS name. The object is a public member so that
// tests can change its status or hang it behind the control's back.
class QuietPlayer {
public:
    QuietPlayer(testing::PrivateSessionBus& bus, const QString& name, const QString& status)
        : connection_(bus.connect("quiet-" + name)), busName_("org.mpris.MediaPlayer2." + name) {
        object.status = status;
        // The object is in place before the name is claimed, because the control may ask for the
        // status as soon as the name appears.
        connection_.registerVirtualObject(kPath, &object);
        registered_ = connection_.registerService(busName_);
    }
    // The name is given up first, so the player is gone for others before its object stops
    // answering. Both happen before the members are destroyed, so the connection never points to a
    // dead object.
    ~QuietPlayer() {
        connection_.unregisterService(busName_);
        connection_.unregisterObject(kPath);
    }
    bool isRegistered() const { return registered_; }

    QuietPlayerObject object;

private:
    QDBusConnection connection_;
    QString busName_;
    bool registered_ = false;
};

// The output volume as a sound server without a default output reports it.
class NoVolume : public VolumeControl {
public:
    // Needed only to complete the interface; the gatherer tests send no volume commands.
    QCoro::Task<ActionOutcome> apply(VolumeCommand) override { co_return ActionOutcome::done(); }
    QCoro::Task<std::optional<VolumeReading>> read() override { co_return std::nullopt; }
};

// One player process: its own bus connection holding org.mpris.MediaPlayer2.<name>.
class FixturePlayer {
public:
    // With broken set, the object gets the adaptor without commands and adaptor_ stays null.
    // Either adaptor is a child of object_ and is deleted with it.
    FixturePlayer(testing::PrivateSessionBus& bus, const QString& name, const QString& status, bool broken = false)
        : connection_(bus.connect("player-" + name)), busName_("org.mpris.MediaPlayer2." + name) {
        if (broken)
            new MuteAdaptor(&object_);
        else
            adaptor_ = new PlayerAdaptor(&object_, connection_, status);
        // ExportAdaptors publishes the adaptor's slots and properties, not those of the plain
        // QObject. As with the quiet player, the object comes before the name.
        connection_.registerObject(kPath, &object_, QDBusConnection::ExportAdaptors);
        registered_ = connection_.registerService(busName_);
    }
    ~FixturePlayer() { quit(); }

    // Leaves the bus while the fixture lives on, so a test can still read what it received. It
    // runs again from the destructor, when there is nothing left to unregister.
    void quit() {
        connection_.unregisterService(busName_);
        connection_.unregisterObject(kPath);
    }
    bool isRegistered() const { return registered_; }
    // Must not be called on a broken player, whose pointer is null.
    PlayerAdaptor& adaptor() { return *adaptor_; }

private:
    QDBusConnection connection_;
    QString busName_;
    QObject object_;
    PlayerAdaptor* adaptor_ = nullptr;
    bool registered_ = false;
};

// Builds an entry for the choice tests, which need no bus. The second field is a made-up unique
// name in the bus's ":1.x" style.
MprisPlayer candidate(const QString& name, PlaybackStatus status, quint64 activity) {
    return {name, ":1." + name, status, activity};
}

}  // namespace

// A macro because QSKIP returns from the function it stands in; inside a helper it would only
// leave the helper. It has to come before any use of control_, which is null when the bus did not
// start.
#define REQUIRE_BUS() \
    if (!bus_->isRunning()) QSKIP(qPrintable("No private session bus: " + bus_->error()))

class TestMprisPlayerControl : public QObject {
    Q_OBJECT

private:
    // Declared before control_, so that it is destroyed after it.
    std::unique_ptr<testing::PrivateSessionBus> bus_;
    std::unique_ptr<MprisPlayerControl> control_;
    // Counts up so that each control connects under a name of its own and does not share a
    // connection with an earlier test.
    int generation_ = 0;

    // Runs the coroutine to its end, so the player has answered, or the call has failed, by the
    // time this returns. The change signal may still be on its way, which is why status checks
    // after a press are repeated.
    ActionOutcome send(PlayerCommand command) { return testing::waitForTask(control_->send(command)); }
    PlaybackStatus status() { return testing::waitForTask(control_->playbackStatus()); }
    // The playback state as the host reports it: gathered beside the volume, within the time the
    // host gives it.
    QString gatheredPlaybackState() {
        NoVolume volume;
        // Uses the real clock and the host's real limit, so a hung player makes this take that
        // long.
        MediaStateGatherer gatherer(*control_, volume, systemClock(), HostMethodHandler::kMediaStateTimeout);
        std::optional<QVariantMap> state;
        gatherer.gather([&state](QVariantMap gathered) { state = std::move(gathered); });
        // The 5 s only stop a test from waiting forever. The text returned then is no playback
        // state, so the comparison fails with a readable message.
        if (!QTest::qWaitFor([&state] { return state.has_value(); }, 5000)) return "no answer";
        return state->value("playbackState").toString();
    }
    // The status the control holds of a player, as the choice of a player sees it.
    PlaybackStatus followedStatusOf(const QString& busName) {
        for (const MprisPlayer& player : control_->players())
            if (player.busName == busName) return player.status;
        // Also the result for a player the control does not know, so Unknown does not tell the two
        // apart.
        return PlaybackStatus::Unknown;
    }
    // Whether the control knows `count` players, each with its status.
    bool follows(int count) const {
        const QList<MprisPlayer> players = control_->players();
        // A player whose first status read is still outstanding counts as Unknown, so waiting for
        // this also waits for that read. Tests that count reads depend on it.
        return players.size() == count && std::none_of(players.begin(), players.end(), [](const MprisPlayer& player) {
                   return player.status == PlaybackStatus::Unknown;
               });
    }
    // Zero stands both for an unknown player and for one that has not changed since it was found.
    // Only comparisons between the numbers matter, a larger one being more recent.
    quint64 activityOf(const QString& busName) {
        for (const MprisPlayer& player : control_->players())
            if (player.busName == busName) return player.lastActivity;
        return 0;
    }

private Q_SLOTS:
    // The expected value is an index into the list, or -1 for no choice. The lists are in name
    // order, so a tie is expected to go to the lowest index.
    void choiceFollowsPlayingThenActivityThenName_data() {
        QTest::addColumn<QList<MprisPlayer>>("players");
        QTest::addColumn<int>("chosen");
        using enum PlaybackStatus;
        QTest::newRow("none") << QList<MprisPlayer>{} << -1;
        QTest::newRow("only one") << QList<MprisPlayer>{candidate("a", Stopped, 0)} << 0;
        QTest::newRow("playing beats recent") << QList<MprisPlayer>{candidate("a", Paused, 9), candidate("b", Playing, 1)} << 1;
        // Among the playing ones, b with 7 beats a with 3. The 9 of c does not count because c is
        // paused.
        QTest::newRow("recent of two playing")
            << QList<MprisPlayer>{candidate("a", Playing, 3), candidate("b", Playing, 7), candidate("c", Paused, 9)} << 1;
        // With nothing playing, paused has no advantage over stopped: b, stopped with activity 5,
        // wins over a, paused with 2.
        QTest::newRow("most recent when none plays")
            << QList<MprisPlayer>{candidate("a", Paused, 2), candidate("b", Stopped, 5), candidate("c", Unknown, 0)} << 1;
        QTest::newRow("name order when never seen")
            << QList<MprisPlayer>{candidate("a", Paused, 0), candidate("b", Paused, 0)} << 0;
        // Both b and c play with activity 0, so the name decides and b at index 1 is chosen,
        // despite the 4 of the paused a.
        QTest::newRow("name order among playing")
            << QList<MprisPlayer>{candidate("a", Paused, 4), candidate("b", Playing, 0), candidate("c", Playing, 0)} << 1;
    }
    void choiceFollowsPlayingThenActivityThenName() {
        QFETCH(QList<MprisPlayer>, players);
        QFETCH(int, chosen);
        const std::optional<qsizetype> choice = chooseMprisPlayer(players);
        QCOMPARE(choice ? int(*choice) : -1, chosen);
    }

    // One bus serves all tests. If it fails to start, the tests that need it are skipped and the
    // others still run.
    void initTestCase() { bus_ = std::make_unique<testing::PrivateSessionBus>(); }
    void cleanupTestCase() { bus_.reset(); }
    // A fresh control for every test, so no activity carries over.
    void init() {
        // Without a bus the control stays null.
        if (bus_->isRunning())
            control_ = std::make_unique<MprisPlayerControl>(bus_->connect(QString("control-%1").arg(++generation_)));
    }
    void cleanup() { control_.reset(); }

    void withoutPlayerKeysFail() {
        REQUIRE_BUS();
        QCOMPARE(send(PlayerCommand::PlayPause),
                 ActionOutcome::failed("MPRIS PlayPause failed: no media player is running"));
        QCOMPARE(status(), PlaybackStatus::Unknown);
    }

    void playPauseReallyTogglesThePlayer() {
        REQUIRE_BUS();
        FixturePlayer player(*bus_, "alpha", "Paused");
        QVERIFY(player.isRegistered());
        // Repeated until it holds, because the control first has to find the player and read its
        // status.
        QTRY_COMPARE(status(), PlaybackStatus::Paused);
        QCOMPARE(send(PlayerCommand::PlayPause), ActionOutcome::done());
        QTRY_COMPARE(status(), PlaybackStatus::Playing);
        QCOMPARE(send(PlayerCommand::Next), ActionOutcome::done());
        QCOMPARE(send(PlayerCommand::Previous), ActionOutcome::done());
        QCOMPARE(send(PlayerCommand::PlayPause), ActionOutcome::done());
        QTRY_COMPARE(status(), PlaybackStatus::Paused);
        // The whole list is compared, so a command sent twice or out of order would show. The two
        // toggles take the status from Paused to Playing and back.
        QCOMPARE(player.adaptor().received, (QStringList{"PlayPause", "Next", "Previous", "PlayPause"}));
    }

    // Once the players are known, a press is the one call to the player, and the status the
    // choice goes by is what the player announced: nothing is looked up again.
    void pressesCostOneCallAndNoLookUps() {
        REQUIRE_BUS();
        FixturePlayer player(*bus_, "alpha", "Paused");
        QTRY_VERIFY(follows(1));
        QCOMPARE(status(), PlaybackStatus::Paused);
        // Discovery and the status() call above may have read the property; counting starts afresh
        // from here.
        player.adaptor().statusReads = 0;
        for (const PlaybackStatus expected : {PlaybackStatus::Playing, PlaybackStatus::Paused, PlaybackStatus::Playing}) {
            QCOMPARE(send(PlayerCommand::PlayPause), ActionOutcome::done());
            // Looks at what the control holds and not at status(), which may ask the player and so
            // spoil the count of zero checked below.
            QTRY_COMPARE(followedStatusOf("org.mpris.MediaPlayer2.alpha"), expected);
        }
        QCOMPARE(player.adaptor().received, (QStringList{"PlayPause", "PlayPause", "PlayPause"}));
        QCOMPARE(player.adaptor().statusReads, 0);
    }

    // A player that changes without announcing it: the media state asks it and reports what it
    // answers. A press still costs the one call and no read.
    void statusOfAQuietPlayerIsReadWhenTheStateIsRead() {
        REQUIRE_BUS();
        QuietPlayer quiet(*bus_, "quiet", "Paused");
        QVERIFY(quiet.isRegistered());
        QTRY_VERIFY(follows(1));
        QCOMPARE(gatheredPlaybackState(), QString("paused"));

        // Played from its own window: nothing is announced.
        quiet.object.status = "Playing";
        QCOMPARE(gatheredPlaybackState(), QString("playing"));
        // The value just read is also kept, so the next choice of a player goes by it.
        QCOMPARE(followedStatusOf("org.mpris.MediaPlayer2.quiet"), PlaybackStatus::Playing);

        // Taken after the gathering so that the two effects can be told apart: the press must
        // leave the count alone, and the gathering after it must add exactly one.
        const int reads = quiet.object.statusReads;
        QCOMPARE(send(PlayerCommand::PlayPause), ActionOutcome::done());
        QCOMPARE(quiet.object.received, QStringList{"PlayPause"});
        QCOMPARE(quiet.object.statusReads, reads);
        QCOMPARE(gatheredPlaybackState(), QString("paused"));
        QCOMPARE(quiet.object.statusReads, reads + 1);
    }

    // What the read of a quiet player tells counts as its activity: paused in its own window, it
    // is the player used last, and the next press goes to it rather than to one paused earlier.
    void aChangeFoundByReadingMakesThePlayerTheLastActive() {
        REQUIRE_BUS();
        FixturePlayer loud(*bus_, "alpha", "Stopped");
        QuietPlayer quiet(*bus_, "beta", "Playing");
        QTRY_VERIFY(follows(2));
        loud.adaptor().setStatus("Paused");
        // The announced pause has to be registered before the quiet player changes, or the two
        // activities could come in the wrong order.
        QTRY_VERIFY(activityOf("org.mpris.MediaPlayer2.alpha") > 0);
        QCOMPARE(gatheredPlaybackState(), QString("playing"));  // the quiet one plays

        quiet.object.status = "Paused";
        QCOMPARE(gatheredPlaybackState(), QString("paused"));
        // beta announced nothing; its activity rose because the reading found "Paused" where
        // "Playing" was known. With both paused, the more recent one gets the press.
        QVERIFY(activityOf("org.mpris.MediaPlayer2.beta") > activityOf("org.mpris.MediaPlayer2.alpha"));
        QCOMPARE(send(PlayerCommand::PlayPause), ActionOutcome::done());
        QCOMPARE(quiet.object.received, QStringList{"PlayPause"});
        QCOMPARE(loud.adaptor().received, QStringList{});
    }

    // A player that does not answer within the reading keeps the status known of it: the state
    // still says "paused", not "unknown".
    void aPlayerThatDoesNotAnswerKeepsWhatIsKnown() {
        REQUIRE_BUS();
        QuietPlayer quiet(*bus_, "quiet", "Paused");
        QTRY_VERIFY(follows(1));
        // From here on the true status is "Playing", but the control cannot find out. An answer of
        // "playing" would mean the value came from somewhere other than the player's reply.
        quiet.object.hung = true;
        quiet.object.status = "Playing";
        const int reads = quiet.object.statusReads;
        QCOMPARE(gatheredPlaybackState(), QString("paused"));
        // The read was attempted, so the old status was used for lack of an answer and not because
        // nobody asked.
        QCOMPARE(quiet.object.statusReads, reads + 1);
    }

    void playersRunningBeforeTheStartAreRead() {
        REQUIRE_BUS();
        FixturePlayer alpha(*bus_, "alpha", "Playing");
        // Replaces the control from init() with one started after the player. The different prefix
        // keeps the connection name distinct without raising the counter.
        control_ = std::make_unique<MprisPlayerControl>(bus_->connect(QString("late-control-%1").arg(generation_)));
        // The first press waits for the reading instead of missing the player.
        QCOMPARE(send(PlayerCommand::Previous), ActionOutcome::done());
        QCOMPARE(alpha.adaptor().received, QStringList{"Previous"});
        QCOMPARE(status(), PlaybackStatus::Playing);
    }

    void playersAreFollowedAsTheyComeAndGo() {
        REQUIRE_BUS();
        // Pressed before any player exists, to show that an early failure does not keep the
        // control from noticing one later.
        QCOMPARE(send(PlayerCommand::Next), ActionOutcome::failed("MPRIS Next failed: no media player is running"));
        auto beta = std::make_unique<FixturePlayer>(*bus_, "beta", "Playing");
        // Its status is read once, when it appears.
        QTRY_COMPARE(status(), PlaybackStatus::Playing);
        QCOMPARE(send(PlayerCommand::Next), ActionOutcome::done());
        QCOMPARE(beta->adaptor().received, QStringList{"Next"});
        beta->adaptor().setStatus("Stopped");
        QTRY_COMPARE(status(), PlaybackStatus::Stopped);
        // Destroying the fixture gives up its bus name, which is what the control has to notice.
        beta.reset();
        QTRY_VERIFY(control_->players().isEmpty());
        QCOMPARE(status(), PlaybackStatus::Unknown);
        QCOMPARE(send(PlayerCommand::Next), ActionOutcome::failed("MPRIS Next failed: no media player is running"));
    }

    void keysReachThePlayingPlayer() {
        REQUIRE_BUS();
        FixturePlayer alpha(*bus_, "alpha", "Paused");
        FixturePlayer beta(*bus_, "beta", "Playing");
        QTRY_VERIFY(follows(2));
        QCOMPARE(send(PlayerCommand::Next), ActionOutcome::done());
        QCOMPARE(beta.adaptor().received, QStringList{"Next"});
        // alpha comes first by name, so an untouched list shows that playing outranks name order.
        QCOMPARE(alpha.adaptor().received, QStringList{});
        QCOMPARE(status(), PlaybackStatus::Playing);
    }

    void keysReachTheLastActivePlayer() {
        REQUIRE_BUS();
        FixturePlayer alpha(*bus_, "alpha", "Stopped");
        FixturePlayer beta(*bus_, "beta", "Stopped");
        QTRY_VERIFY(follows(2));
        // Nothing changed yet: the first by name.
        QCOMPARE(send(PlayerCommand::Previous), ActionOutcome::done());
        QCOMPARE(alpha.adaptor().received, QStringList{"Previous"});

        alpha.adaptor().setStatus("Paused");
        beta.adaptor().setStatus("Paused");
        // The signals come over two connections, so the test waits until the control has taken in
        // both, beta's last.
        QTRY_VERIFY(activityOf("org.mpris.MediaPlayer2.beta") > activityOf("org.mpris.MediaPlayer2.alpha"));
        QCOMPARE(send(PlayerCommand::Next), ActionOutcome::done());
        QCOMPARE(beta.adaptor().received, QStringList{"Next"});

        // Stopping is activity too: alpha, though stopped, is now the more recent one and gets the
        // next command ahead of the paused beta.
        alpha.adaptor().setStatus("Stopped");
        QTRY_VERIFY(activityOf("org.mpris.MediaPlayer2.alpha") > activityOf("org.mpris.MediaPlayer2.beta"));
        QCOMPARE(send(PlayerCommand::Next), ActionOutcome::done());
        QCOMPARE(alpha.adaptor().received, (QStringList{"Previous", "Next"}));
    }

    void playerThatLeftIsNotChosen() {
        REQUIRE_BUS();
        FixturePlayer alpha(*bus_, "alpha", "Playing");
        FixturePlayer beta(*bus_, "beta", "Paused");
        // Both are followed first, or a count of one could still be alpha alone.
        QTRY_VERIFY(follows(2));
        // Removes the player that would otherwise be chosen for certain, as it is the only one
        // playing.
        alpha.quit();
        QTRY_VERIFY(follows(1));
        QCOMPARE(control_->players().front().busName, QString("org.mpris.MediaPlayer2.beta"));
        QCOMPARE(send(PlayerCommand::PlayPause), ActionOutcome::done());
        QCOMPARE(beta.adaptor().received, QStringList{"PlayPause"});
    }

    void refusalByThePlayerIsReported() {
        REQUIRE_BUS();
        FixturePlayer broken(*bus_, "broken", "Playing", true);
        QTRY_VERIFY(follows(1));
        const ActionOutcome outcome = send(PlayerCommand::Next);
        QCOMPARE(outcome.kind, ActionOutcome::Kind::Failed);
        // Only the beginning is compared, since what follows is the bus's own error text. The name
        // in it shows which player refused.
        QVERIFY2(outcome.failure.startsWith("MPRIS Next failed: org.mpris.MediaPlayer2.broken answered "),
                 qPrintable(outcome.failure));
    }

    void withoutSessionBusKeysFail() {
        // A QDBusConnection made from a name nobody registered is not connected. No bus is needed
        // for this, so the test has no REQUIRE_BUS and runs everywhere.
        MprisPlayerControl detached(QDBusConnection("no-such-connection"));
        QCOMPARE(testing::waitForTask(detached.send(PlayerCommand::Next)),
                 ActionOutcome::failed("MPRIS Next failed: there is no D-Bus session bus"));
        QCOMPARE(testing::waitForTask(detached.playbackStatus()), PlaybackStatus::Unknown);
    }
};

PLOVAXEN_TEST(TestMprisPlayerControl)
#include "tst_mpris_player_control.moc"
