#include "RecordTestSupport.h"
#include "TestMain.h"

#include "core/records/Device.h"
#include "core/records/DeviceType.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaFileType.h"
#include "core/records/MediaHistoryEntry.h"
#include "core/records/TrayEntry.h"
#include "net/protocol/WireRecords.h"

#include <QtTest>

using namespace plovaxen;

namespace {

template <DescribedEnum E>
QStringList allTexts() {
    QStringList texts;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>(
        [&](auto member) { texts << toText(member.value); });
    return texts;
}

}  // namespace

class TestRecordEnums : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deviceTypeReadsUnknownForAnythingElse_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<DeviceType>("expected");
        QTest::newRow("windows") << QByteArray(R"("windows")") << DeviceType::windows;
        QTest::newRow("Windows") << QByteArray(R"("Windows")") << DeviceType::unknown;
        QTest::newRow("number") << QByteArray("3") << DeviceType::unknown;
        QTest::newRow("thisDevice") << QByteArray(R"("thisDevice")") << DeviceType::thisDevice;
        QTest::newRow("android") << QByteArray(R"("android")") << DeviceType::android;
        QTest::newRow("bool") << QByteArray("true") << DeviceType::unknown;
        QTest::newRow("object") << QByteArray("{}") << DeviceType::unknown;
        QTest::newRow("empty") << QByteArray(R"("")") << DeviceType::unknown;
    }

    void deviceTypeReadsUnknownForAnythingElse() {
        QFETCH(QByteArray, json);
        QFETCH(DeviceType, expected);
        const QByteArray device = R"({"ip":"1.2.3.4","port":1,"fingerprint":"f","alias":"a","deviceType":)" + json + "}";
        QCOMPARE(fromJsonText<Device>(QByteArrayView(device)).deviceType, expected);
        const QByteArray dto = R"({"alias":"a","deviceModel":null,"fingerprint":"f","port":1,"version":"Q10","deviceType":)" +
                               json + "}";
        QCOMPARE(fromJsonText<RegisterDto>(QByteArrayView(dto)).deviceType, std::optional(expected));
    }

    void strictEnumsRefuseUnknownNames_data() {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* change, const char* expected) {
            QTest::newRow(name) << QByteArray(change) << QString(expected);
        };
        row("route segment", R"({"command":"play-pause"})",
            R"(MediaHistoryEntry: key "command" must be a MediaAction name, got "play-pause")");
        row("other case", R"({"command":"PlayPause"})",
            R"(MediaHistoryEntry: key "command" must be a MediaAction name, got "PlayPause")");
        row("member", R"({"command":"playPause"})", "decoded");
        row("direction sent", R"({"direction":"sent"})",
            R"(MediaHistoryEntry: key "direction" must be a MediaHistoryDirection name, got "sent")");
        row("result", R"({"result":"ok"})", R"(MediaHistoryEntry: key "result" must be a MediaHistoryResult name, got "ok")");
        row("playback state", R"({"playbackState":"buffering"})",
            R"(MediaHistoryEntry: key "playbackState" must be a MediaHistoryPlaybackState name, got "buffering")");
        row("playback state null", R"({"playbackState":null})", "decoded");
    }

    void strictEnumsRefuseUnknownNames() {
        QFETCH(QByteArray, change);
        QFETCH(QString, expected);
        const QByteArray base = R"({"id":"e","command":"next","direction":"local","result":"failed","timestamp":0})";
        QCOMPARE(testing::decodeError<MediaHistoryEntry>(testing::withMembers(base, change)), expected);
    }

    void permissionsAndRouteSegments_data() {
        QTest::addColumn<MediaAction>("action");
        QTest::addColumn<MediaPermission>("permission");
        QTest::addColumn<QString>("segment");
        const auto row = [](MediaAction action, MediaPermission permission, const char* segment) {
            QTest::newRow(segment) << action << permission << QString(segment);
        };
        row(MediaAction::previous, MediaPermission::playback, "previous");
        row(MediaAction::playPause, MediaPermission::playback, "play-pause");
        row(MediaAction::next, MediaPermission::playback, "next");
        row(MediaAction::volumeDown, MediaPermission::volume, "volume-down");
        row(MediaAction::mute, MediaPermission::volume, "mute");
        row(MediaAction::volumeUp, MediaPermission::volume, "volume-up");
        row(MediaAction::openUrl, MediaPermission::openUrl, "open-url");
        row(MediaAction::openFile, MediaPermission::openFile, "open-file");
        row(MediaAction::fullScreen, MediaPermission::fullScreen, "full-screen");
    }

    void permissionsAndRouteSegments() {
        QFETCH(MediaAction, action);
        QFETCH(MediaPermission, permission);
        QFETCH(QString, segment);
        QCOMPARE(permissionOf(action), permission);
        QCOMPARE(routeSegment(action), segment);
        QCOMPARE(mediaActionFromRouteSegment(segment), std::optional(action));
    }

    void unknownRouteSegments() {
        QCOMPARE(mediaActionFromRouteSegment(u"playPause"), std::nullopt);
        QCOMPARE(mediaActionFromRouteSegment(u"Play-Pause"), std::nullopt);
        QCOMPARE(mediaActionFromRouteSegment(u""), std::nullopt);
    }

    void textFormsListMembersInOrder() {
        QCOMPARE(allTexts<DeviceType>(),
                 (QStringList{"DeviceType.android", "DeviceType.ios", "DeviceType.mac", "DeviceType.windows",
                              "DeviceType.linux", "DeviceType.unknown", "DeviceType.thisDevice"}));
        QCOMPARE(allTexts<MediaAction>(),
                 (QStringList{"MediaAction.previous", "MediaAction.playPause", "MediaAction.next",
                              "MediaAction.volumeDown", "MediaAction.mute", "MediaAction.volumeUp",
                              "MediaAction.openUrl", "MediaAction.openFile", "MediaAction.fullScreen"}));
        QCOMPARE(allTexts<MediaPermission>(),
                 (QStringList{"MediaPermission.playback", "MediaPermission.volume", "MediaPermission.openUrl",
                              "MediaPermission.openFile", "MediaPermission.fullScreen"}));
        QCOMPARE(allTexts<MediaPlaybackState>(),
                 (QStringList{"MediaPlaybackState.unknown", "MediaPlaybackState.playing", "MediaPlaybackState.paused",
                              "MediaPlaybackState.stopped"}));
        QCOMPARE(allTexts<MediaHistoryDirection>(),
                 (QStringList{"MediaHistoryDirection.incoming", "MediaHistoryDirection.outgoing",
                              "MediaHistoryDirection.local"}));
        QCOMPARE(allTexts<MediaHistoryResult>(),
                 (QStringList{"MediaHistoryResult.performed", "MediaHistoryResult.ignored", "MediaHistoryResult.failed"}));
        QCOMPARE(allTexts<MediaHistoryPlaybackState>(),
                 (QStringList{"MediaHistoryPlaybackState.unknown", "MediaHistoryPlaybackState.playing",
                              "MediaHistoryPlaybackState.paused", "MediaHistoryPlaybackState.stopped"}));
        QCOMPARE(allTexts<MediaFileType>(),
                 (QStringList{"MediaFileType.video", "MediaFileType.audio", "MediaFileType.other"}));
        QCOMPARE(allTexts<TrayEntry>(), (QStringList{"TrayEntry.open", "TrayEntry.close"}));
        // Indexes follow the member order: label tables and flag tables rely on it.
        QCOMPARE(int(DeviceType::thisDevice), 6);
        QCOMPARE(int(MediaAction::fullScreen), 8);
    }

    void namesReadExactly() {
        QCOMPARE(enumFromName<TrayEntry>("close"), std::optional(TrayEntry::close));
        QCOMPARE(enumFromName<TrayEntry>("Close"), std::nullopt);
        QCOMPARE(enumName(MediaAction::playPause), std::string_view("playPause"));
    }

    void historyPlaybackStateFollowsPlaybackState() {
        QCOMPARE(toHistoryPlaybackState(MediaPlaybackState::unknown), MediaHistoryPlaybackState::unknown);
        QCOMPARE(toHistoryPlaybackState(MediaPlaybackState::playing), MediaHistoryPlaybackState::playing);
        QCOMPARE(toHistoryPlaybackState(MediaPlaybackState::paused), MediaHistoryPlaybackState::paused);
        QCOMPARE(toHistoryPlaybackState(MediaPlaybackState::stopped), MediaHistoryPlaybackState::stopped);
    }
};

PLOVAXEN_TEST(TestRecordEnums)
#include "tst_record_enums.moc"
