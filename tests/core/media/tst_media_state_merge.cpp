/*
 * Checks how a polled media state is merged with the state predicted before it. While a hold
 * lasts, the previous playback or mute value wins over the poll; once it has ended, the poll wins.
 * The two holds work independently, and each ends at a point in time read against a fake clock, so
 * no test has to wait. One test walks a table of combinations at a fixed moment, the other moves
 * the clock across the end of a single hold.
 */
#include "MetaTypes.h"
#include "TestMain.h"
#include "core/media/MediaStateMerge.h"

#include "FakeClock.h"
#include "MediaStatePrinting.h"

#include <QtTest>

#include <limits>

using namespace plovaxen;
using namespace std::chrono_literals;

namespace {

// Hold columns give the hold's end relative to now, in ms; this one means no hold.
constexpr int kNoHold = std::numeric_limits<int>::min();

// The two states differ in all four fields, so a field taken from the wrong one shows up in the
// comparison.
const MediaState kPredicted{MediaPlaybackState::playing, true, 0.4, 1000};
const MediaState kPolled{MediaPlaybackState::paused, false, 0.7, 2000};

// Turns a table column into the end of a hold: 500 gives a point half a second ahead of the clock,
// 0 gives now itself, and kNoHold gives no hold at all.
std::optional<MonotonicTime> holdUntil(const Clock& clock, int relativeMs) {
    if (relativeMs == kNoHold) return std::nullopt;
    return clock.now() + Millis(relativeMs);
}

MediaState with(MediaState state, MediaPlaybackState playback, std::optional<bool> muted) {
    state.playbackState = playback;
    state.systemMuted = muted;
    return state;
}

}  // namespace

// Test columns and QFETCH need the type known to Qt's meta-type system, and the macro must stand
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<plovaxen::MediaState>)

class TestMediaStateMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pollsAreHeldBackWhileAHoldLasts_data() {
        QTest::addColumn<std::optional<MediaState>>("previous");
        QTest::addColumn<MediaState>("polled");
        QTest::addColumn<int>("playbackHold");
        QTest::addColumn<int>("muteHold");
        QTest::addColumn<MediaState>("expected");
        const std::optional<MediaState> predicted = kPredicted;
        const auto polled = [](MediaPlaybackState playback, std::optional<bool> muted) {
            return with(kPolled, playback, muted);
        };
        const auto paused = MediaPlaybackState::paused;
        const auto playing = MediaPlaybackState::playing;

        QTest::newRow("no previous state") << std::optional<MediaState>() << kPolled << 500 << 500 << kPolled;
        QTest::newRow("no holds") << predicted << kPolled << kNoHold << kNoHold << kPolled;
        QTest::newRow("playback held") << predicted << kPolled << 500 << kNoHold << polled(playing, false);
        // The end equals now here, and the poll already wins: a hold lasts only while now is
        // before its end.
        QTest::newRow("playback hold ends at its time") << predicted << kPolled << 0 << kNoHold << kPolled;
        QTest::newRow("playback hold over") << predicted << kPolled << -1 << kNoHold << kPolled;
        QTest::newRow("mute held") << predicted << kPolled << kNoHold << 500 << polled(paused, true);
        QTest::newRow("mute hold over") << predicted << kPolled << kNoHold << -500 << kPolled;
        // With no previous mute value there is nothing to hold on to, so the polled false comes
        // through despite the hold.
        QTest::newRow("mute held, previous mute unknown")
            << std::optional(with(kPredicted, playing, std::nullopt)) << kPolled << kNoHold << 500 << kPolled;
        // The reverse case: the poll knows nothing about mute, and the held true stays.
        QTest::newRow("mute held, polled mute unknown")
            << predicted << polled(paused, std::nullopt) << kNoHold << 500 << polled(paused, true);
        QTest::newRow("both held") << predicted << kPolled << 1 << 1 << polled(playing, true);
    }
    void pollsAreHeldBackWhileAHoldLasts() {
        QFETCH(std::optional<MediaState>, previous);
        QFETCH(MediaState, polled);
        QFETCH(int, playbackHold);
        QFETCH(int, muteHold);
        QFETCH(MediaState, expected);
        testing::FakeClock clock;
        // Moves now away from the clock's starting value, so a merge that measured holds from
        // there would fail the rows whose hold is over.
        clock.advance(90s);
        // Volume and time always come from the poll; the rows only vary playback and mute.
        QCOMPARE(
            mergePolledMediaState(previous, polled, holdUntil(clock, playbackHold), holdUntil(clock, muteHold), clock),
            expected);
    }

    void holdEndsAsTheClockPassesIt() {
        testing::FakeClock clock;
        const auto until = clock.now() + 1500ms;
        // The end is fixed while the clock is read anew at each call, so the three results differ
        // only by the time passed: 1500 ms left, then 1 ms, then none.
        const auto merge = [&] { return mergePolledMediaState(kPredicted, kPolled, until, until, clock); };
        QCOMPARE(merge(), with(kPolled, MediaPlaybackState::playing, true));
        clock.advance(1499ms);
        QCOMPARE(merge(), with(kPolled, MediaPlaybackState::playing, true));
        clock.advance(1ms);
        QCOMPARE(merge(), kPolled);
    }
};

PLOVAXEN_TEST(TestMediaStateMerge)
#include "tst_media_state_merge.moc"
