/*
 * Checks that media state is read tolerantly but written exactly. A member of the wrong kind falls
 * back to unknown, nullopt or the clock's time, whereas a top-level value that is not an object is
 * an error. The tests share one fake clock, which supplies the timestamp when the JSON has no
 * usable one.
 */
#include "FakeClock.h"
#include "TestMain.h"

#include "core/records/MediaState.h"
#include "core/records/RecordDecodeError.h"
#include "core/records/RecordJson.h"
#include "core/records/RecordText.h"

#include <QtTest>

using namespace plovaxen;

class TestMediaState : public QObject {
    Q_OBJECT

    testing::FakeClock clock;

    MediaState read(const char* json) { return mediaStateFromJson(boost::json::parse(json), clock); }

private Q_SLOTS:
    void leniantReading_data() {
        // Taken while the rows are built and compared later, when read asks the same clock again,
        // so the fake time must not move in between.
        const qint64 now = clock.wallNow().toMSecsSinceEpoch();
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<MediaPlaybackState>("playbackState");
        QTest::addColumn<std::optional<bool>>("systemMuted");
        QTest::addColumn<std::optional<double>>("systemVolume");
        QTest::addColumn<qint64>("ts");
        // Matching is case-sensitive, so "Playing" gives unknown; "yes" is no boolean and gives
        // nullopt; the integer 1 is accepted as volume 1.0.
        QTest::newRow("wrong kinds") << QByteArray(R"({"playbackState":"Playing","systemMuted":"yes","systemVolume":1})")
                                     << MediaPlaybackState::unknown << std::optional<bool>() << std::optional(1.0) << now;
        QTest::newRow("all set") << QByteArray(R"({"playbackState":"playing","systemMuted":true,"systemVolume":0.25,"ts":7})")
                                 << MediaPlaybackState::playing << std::optional(true) << std::optional(0.25) << qint64(7);
        QTest::newRow("empty") << QByteArray("{}") << MediaPlaybackState::unknown << std::optional<bool>()
                               << std::optional<double>() << now;
        // A fractional ts such as 1.5 is not truncated to 1 but replaced by the clock's time.
        QTest::newRow("not text") << QByteArray(R"({"playbackState":1,"ts":1.5})") << MediaPlaybackState::unknown
                                  << std::optional<bool>() << std::optional<double>() << now;
        QTest::newRow("ts text") << QByteArray(R"({"playbackState":"stopped","ts":"5","systemVolume":null})")
                                 << MediaPlaybackState::stopped << std::optional<bool>() << std::optional<double>() << now;
    }

    void leniantReading() {
        QFETCH(QByteArray, json);
        QFETCH(MediaPlaybackState, playbackState);
        QFETCH(std::optional<bool>, systemMuted);
        QFETCH(std::optional<double>, systemVolume);
        QFETCH(qint64, ts);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(read(json.constData()), (MediaState{playbackState, systemMuted, systemVolume, ts}));
    }

    void absentMembersAreLeftOut() {
        const MediaState paused = read(R"({"playbackState":"paused","ts":5})");
        QCOMPARE(paused.ts, 5);
        QCOMPARE(toJsonText(paused), R"({"playbackState":"paused","ts":5})");
        const MediaState full{MediaPlaybackState::playing, false, 0.5, 9};
        // Boost.JSON writes doubles in scientific form, hence 5E-1 for 0.5.
        QCOMPARE(toJsonText(full), R"({"playbackState":"playing","systemMuted":false,"systemVolume":5E-1,"ts":9})");
        QCOMPARE(mediaStateFromJson(toJson(full), clock), full);
    }

    void nonObjectIsAFormatError() {
        for (const char* json : {"null", "[]", R"("playing")"}) {
            try {
                // Each input is valid JSON, so parsing succeeds and the error must come from the
                // object check. Reaching the next statement means nothing was thrown.
                read(json);
                QFAIL(json);
            } catch (const RecordDecodeError& error) {
                QCOMPARE(QString(error.what()), "Media state must be a JSON object");
            }
        }
    }

    void textForm() {
        // Unlike the JSON form, which drops an unset member, the text form prints it as null.
        QCOMPARE(toText(MediaState{MediaPlaybackState::paused, std::nullopt, 0.1, 5}),
                 "MediaState(playbackState: MediaPlaybackState.paused, systemMuted: null, systemVolume: 0.1, ts: 5)");
    }
};

PLOVAXEN_TEST(TestMediaState)
#include "tst_media_state.moc"
