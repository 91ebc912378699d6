/*
 * Drives PulseVolumeControl against a private PulseAudio server and checks the effect of its
 * commands with pactl, so an error in the control's own reading cannot hide one in its writing.
 * One server serves the whole run while each test function and data row gets a new control; volume
 * and mute therefore carry over, and cases that depend on them begin with setServer(). Requests
 * return tasks, which apply() and read() wait for at once; the last two tests hold the tasks
 * themselves, to overlap requests or outlive the control.
 */
#include "PrivateSoundServer.h"
#include "TaskOutcome.h"
#include "TestMain.h"
#include "platform/linux/PulseVolumeControl.h"

#include <QRegularExpression>
#include <QtTest>

using namespace plovaxen;

namespace {

constexpr quint32 kFull = PA_VOLUME_NORM;
constexpr quint32 kStep = PulseVolumeControl::kStep;

}  // namespace

class TestPulseVolumeControl : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::PrivateSoundServer> server_;
    std::unique_ptr<PulseVolumeControl> control_;

    ActionOutcome apply(VolumeCommand command) { return testing::waitForTask(control_->apply(command)); }
    std::optional<VolumeReading> read() { return testing::waitForTask(control_->read()); }

    // The raw volume of the default output's first channel, as the server's own tool reads it.
    quint32 serverVolume() const {
        // pactl prints the raw value before the percentage, as in "front-left: 32768 /  50%". If
        // the call fails or names no front-left channel, the result is 0xFFFFFFFF, which no case
        // expects, so the comparison fails.
        const QString text = server_->pactl({"get-sink-volume", "@DEFAULT_SINK@"}).value_or(QString());
        const QRegularExpressionMatch match = QRegularExpression(R"(front-left: (\d+) )").match(text);
        return match.hasMatch() ? match.captured(1).toUInt() : 0xFFFFFFFF;
    }
    bool serverMuted() const {
        return server_->pactl({"get-sink-mute", "@DEFAULT_SINK@"}).value_or(QString()).contains("yes");
    }
    void setServer(quint32 volume, bool muted) {
        // pactl takes a bare integer as a raw volume, so kFull / 2 arrives as exactly 32768, not
        // rounded through a percentage.
        QVERIFY(server_->pactl({"set-sink-volume", "@DEFAULT_SINK@", QString::number(volume)}));
        QVERIFY(server_->pactl({"set-sink-mute", "@DEFAULT_SINK@", muted ? "1" : "0"}));
    }

private Q_SLOTS:
    void initTestCase() {
        server_ = std::make_unique<testing::PrivateSoundServer>();
        if (!server_->isRunning()) QSKIP(qPrintable("No private PulseAudio server: " + server_->error()));
    }
    void init() { control_ = std::make_unique<PulseVolumeControl>(); }
    void cleanup() { control_.reset(); }
    void cleanupTestCase() { server_.reset(); }

    void readsTheDefaultOutput() {
        setServer(kFull / 2, false);
        QCOMPARE(read(), (VolumeReading{0.5, false}));
        setServer(kFull / 4, true);
        QCOMPARE(read(), (VolumeReading{0.25, true}));
        // Above 100 % (set by another program) reads as full.
        setServer(kFull * 3 / 2, false);
        QCOMPARE(read(), (VolumeReading{1.0, false}));
    }

    void volumeKeysStepLikeTheDesktop_data() {
        QTest::addColumn<quint32>("before");
        QTest::addColumn<bool>("mutedBefore");
        QTest::addColumn<int>("command");
        QTest::addColumn<quint32>("after");
        QTest::addColumn<bool>("mutedAfter");
        const int up = int(VolumeCommand::Up);
        const int down = int(VolumeCommand::Down);
        const int mute = int(VolumeCommand::ToggleMute);
        QTest::newRow("up 5 %") << kFull / 2 << false << up << kFull / 2 + kStep << false;
        QTest::newRow("down 5 %") << kFull / 2 << false << down << kFull / 2 - kStep << false;
        QTest::newRow("up stops at 100 %") << kFull - 1000 << false << up << kFull << false;
        QTest::newRow("up at 100 % stays") << kFull << false << up << kFull << false;
        // 65536 * 6 / 5 is 78643; simply capping the sum at kFull would make Up lower the volume
        // from 120 % to 100 %.
        QTest::newRow("up above 100 % never lowers") << kFull * 6 / 5 << false << up << kFull * 6 / 5 << false;
        // With less than a step left, an unsigned subtraction would wrap round to a huge volume.
        // The u suffixes give the values the column's type, which QTest requires.
        QTest::newRow("down stops at 0") << 1000u << false << down << 0u << false;
        QTest::newRow("up unmutes") << kFull / 2 << true << up << kFull / 2 + kStep << false;
        QTest::newRow("down unmutes") << kFull / 2 << true << down << kFull / 2 - kStep << false;
        QTest::newRow("mute") << kFull / 2 << false << mute << kFull / 2 << true;
        QTest::newRow("unmute") << kFull / 2 << true << mute << kFull / 2 << false;
    }
    void volumeKeysStepLikeTheDesktop() {
        QFETCH(quint32, before);
        QFETCH(bool, mutedBefore);
        QFETCH(int, command);
        QFETCH(quint32, after);
        QFETCH(bool, mutedAfter);
        setServer(before, mutedBefore);
        QCOMPARE(apply(VolumeCommand(command)), ActionOutcome::done());
        QCOMPARE(serverVolume(), after);
        QCOMPARE(serverMuted(), mutedAfter);
        const std::optional<VolumeReading> reading = read();
        QVERIFY(reading);
        QCOMPARE(reading->muted, mutedAfter);
        QCOMPARE(reading->volume, std::min(1.0, double(after) / kFull));
    }

    void lostServerFailsAndComesBack() {
        setServer(kFull / 2, false);
        // Proves there is a working connection to lose, so the failure below is not that of a
        // first connect.
        QCOMPARE(apply(VolumeCommand::Up), ActionOutcome::done());
        server_->stop();
        const ActionOutcome failed = apply(VolumeCommand::Up);
        QCOMPARE(failed.kind, ActionOutcome::Kind::Failed);
        QVERIFY2(failed.failure.startsWith("PulseAudio failed: "), qPrintable(failed.failure));
        QCOMPARE(read(), std::nullopt);

        QVERIFY2(server_->start(), qPrintable(server_->error()));
        // The same control has to reach the restarted server; the volume is set again so that
        // nothing depends on the server having kept it.
        setServer(kFull / 2, false);
        QCOMPARE(apply(VolumeCommand::Down), ActionOutcome::done());
        QCOMPARE(serverVolume(), kFull / 2 - kStep);
    }

    void concurrentRequestsShareOneConnection() {
        setServer(kFull / 2, false);
        auto first = control_->read();
        auto second = control_->apply(VolumeCommand::ToggleMute);
        // The later request is collected first, so neither may need the other's result to be
        // taken. The read's mute state is left unchecked, as it may be taken before or after the
        // toggle.
        QCOMPARE(testing::waitForTask(std::move(second)), ActionOutcome::done());
        QVERIFY(testing::waitForTask(std::move(first)).has_value());
        QVERIFY(serverMuted());
    }

    void destroyedControlAnswersItsWaitingRequests() {
        auto pending = control_->apply(VolumeCommand::Up);
        control_.reset();
        // The task outlives its control and still has to end, with a failure, or this wait would
        // get no answer.
        QCOMPARE(testing::waitForTask(std::move(pending)).kind, ActionOutcome::Kind::Failed);
    }
};

PLOVAXEN_TEST(TestPulseVolumeControl)
#include "tst_pulse_volume_control.moc"
