#include "RecordTestSupport.h"
#include "TestMain.h"

#include "core/records/Device.h"
#include "core/records/DeviceInfo.h"
#include "core/records/LogEntry.h"
#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"
#include "net/protocol/WireRecords.h"

#include <QtTest>

#include <functional>
#include <map>

using namespace plovaxen;
using testing::decodeError;

namespace plovaxen {

// Only for the text-form test: a record holding a secret that its text form must not show.
struct SecretHolder {
    static constexpr std::string_view recordName = "SecretHolder";
    static constexpr std::array<std::string_view, 1> redactedFields{"privateKey"};

    QString name;
    QString privateKey;
    std::optional<QString> note;

    bool operator==(const SecretHolder&) const = default;
};
BOOST_DESCRIBE_STRUCT(SecretHolder, (), (name, privateKey, note))

}  // namespace plovaxen

namespace {

const QByteArray kRegister =
    R"({"alias":"Desk","deviceModel":null,"deviceType":"windows","fingerprint":"ab12","port":41286,"version":"Q10"})";
const QByteArray kMediaFile = R"({"id":"0A1B","name":"Clip.MP4","ext":"mp4"})";

// A valid JSON object of each record with only its required members.
const std::map<QString, QByteArray> kBase{
    {"Device", R"({"ip":"10.0.0.2","port":41286,"fingerprint":"ab12","alias":"Desk","deviceModel":null,"deviceType":"linux"})"},
    {"PairedDevice", R"({"id":"0123456789abcdef0123456789abcdef","fingerprint":"ab12","ip":"10.0.0.2","port":41286,"alias":"Desk","deviceType":"mac","deviceModel":"MacBook"})"},
    {"MediaHistoryEntry", R"({"id":"e1","command":"next","direction":"outgoing","result":"performed","timestamp":"2025-03-01T10:20:30.123Z"})"},
    {"LogEntry", R"({"timestamp":"2025-03-01T10:20:30.123Z","log":"[TCP] line"})"},
    {"RegisterDto", kRegister},
    {"PairDto", R"({"info":)" + kRegister + R"(,"pairId":"p1"})"},
    {"MediaActionDto", R"({"pairId":"p1","action":"playPause","ts":1740824430123})"},
    {"OpenUrlDto", R"({"pairId":"p1","url":"https://example.org/","ts":1})"},
    {"OpenFileDto", R"({"pairId":"p1","fileId":"0A1B","ts":1})"},
    {"MediaFileDto", kMediaFile},
    {"MediaFileListDto", R"({"files":[)" + kMediaFile + "]}"},
};

const std::map<QString, std::function<QString(const QByteArray&)>> kDecoders{
    {"Device", decodeError<Device>},
    {"PairedDevice", decodeError<PairedDevice>},
    {"MediaHistoryEntry", decodeError<MediaHistoryEntry>},
    {"LogEntry", decodeError<LogEntry>},
    {"RegisterDto", decodeError<RegisterDto>},
    {"PairDto", decodeError<PairDto>},
    {"MediaActionDto", decodeError<MediaActionDto>},
    {"OpenUrlDto", decodeError<OpenUrlDto>},
    {"OpenFileDto", decodeError<OpenFileDto>},
    {"MediaFileDto", decodeError<MediaFileDto>},
    {"MediaFileListDto", decodeError<MediaFileListDto>},
};

// The record's base object with `change` merged in and `remove` taken out.
QByteArray edited(const QString& record, const QByteArray& change, const QStringList& remove) {
    return testing::withMembers(kBase.at(record), change, remove);
}

const QDateTime kTime(QDate(2025, 3, 1), QTime(10, 20, 30, 123), Qt::UTC);

template <MappedRecord T>
void checkRoundTrip(const T& record) {
    const QString text = toJsonText(record);
    QCOMPARE(fromJsonText<T>(text), record);
    QCOMPARE(fromJsonText<T>(text.toUtf8()), record);
    QCOMPARE(fromJson<T>(boost::json::value(toJson(record))), record);
}

}  // namespace

class TestRecordCodec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decodeErrorsNameRecordAndKey_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QString>("expected");

        for (const auto& [record, json] : kBase)
            QTest::addRow("%s decodes", qPrintable(record)) << record << QByteArray("{}") << QStringList() << "decoded";

        const auto row = [](const char* name, const char* record, const char* change, QStringList remove,
                            const char* expected) {
            QTest::newRow(name) << QString(record) << QByteArray(change) << remove << QString(expected);
        };
        const QString intRange = "must be an integer from -2147483648 to 2147483647";
        // Integer fields take only JSON integers that fit.
        row("int 1.5", "MediaActionDto", R"({"ts":1.5})", {}, R"(MediaActionDto: key "ts" must be an integer)");
        row("int text", "MediaActionDto", R"({"ts":"1"})", {}, R"(MediaActionDto: key "ts" must be an integer)");
        row("int bool", "MediaActionDto", R"({"ts":true})", {}, R"(MediaActionDto: key "ts" must be an integer)");
        row("int64 overflow", "MediaActionDto", R"({"ts":9223372036854775808})", {},
            R"(MediaActionDto: key "ts" must be an integer from -9223372036854775808 to 9223372036854775807)");
        row("int exponent", "Device", R"({"port":1e3})", {}, R"(Device: key "port" must be an integer)");
        row("int32 overflow", "Device", R"({"port":2147483648})", {},
            qPrintable(R"(Device: key "port" )" + intRange));
        row("int32 underflow", "Device", R"({"port":-2147483649})", {},
            qPrintable(R"(Device: key "port" )" + intRange));
        row("optional int 200.0", "MediaHistoryEntry", R"({"statusCode":200.0})", {},
            R"(MediaHistoryEntry: key "statusCode" must be an integer)");
        row("optional int64 text", "MediaFileDto", R"({"sizeBytes":"12"})", {},
            R"(MediaFileDto: key "sizeBytes" must be an integer)");
        row("count 1.5", "MediaHistoryEntry", R"({"count":1.5})", {},
            R"(MediaHistoryEntry: key "count" must be an integer)");
        // Required members.
        row("missing", "Device", "{}", {"deviceType"}, R"(Device: missing required key "deviceType")");
        row("null", "Device", R"({"deviceType":null})", {}, R"(Device: key "deviceType" must not be null)");
        row("missing text", "RegisterDto", "{}", {"version"}, R"(RegisterDto: missing required key "version")");
        row("missing list", "MediaFileListDto", "{}", {"files"},
            R"(MediaFileListDto: missing required key "files")");
        // Wrong JSON types.
        row("text", "Device", R"({"ip":5})", {}, R"(Device: key "ip" must be text)");
        row("nullable text", "Device", R"({"deviceModel":false})", {}, R"(Device: key "deviceModel" must be text)");
        row("bool", "PairedDevice", R"({"hideDevice":"yes"})", {}, R"(PairedDevice: key "hideDevice" must be a bool)");
        row("bool from 0", "PairedDevice", R"({"allowVolume":0})", {},
            R"(PairedDevice: key "allowVolume" must be a bool)");
        row("enum name", "MediaActionDto", R"({"action":"play-pause"})", {},
            R"(MediaActionDto: key "action" must be a MediaAction name, got "play-pause")");
        row("enum number", "MediaActionDto", R"({"action":1})", {},
            R"(MediaActionDto: key "action" must be a MediaAction name, got 1)");
        row("enum direction", "MediaHistoryEntry", R"({"direction":"sent"})", {},
            R"(MediaHistoryEntry: key "direction" must be a MediaHistoryDirection name, got "sent")");
        row("date text", "MediaHistoryEntry", R"({"timestamp":"yesterday"})", {},
            R"(MediaHistoryEntry: key "timestamp" must be an ISO-8601 date-time, got "yesterday")");
        row("date real", "LogEntry", R"({"timestamp":1.5})", {},
            R"(LogEntry: key "timestamp" must be an ISO-8601 date-time or an integer of milliseconds since the epoch)");
        // Nested records and lists say where inside the member the fault is.
        row("nested missing", "PairDto", R"({"info":{"fingerprint":"ab","version":"Q10"}})", {},
            R"(PairDto: key "info" is invalid: RegisterDto: missing required key "alias")");
        row("nested not object", "PairDto", R"({"info":"x"})", {}, R"(PairDto: key "info" must be a JSON object)");
        row("nested null", "PairDto", R"({"info":null})", {}, R"(PairDto: key "info" must not be null)");
        row("list element", "MediaFileListDto", R"({"files":[{"id":"A","name":"a","ext":"a"},{"id":7}]})", {},
            R"(MediaFileListDto: key "files[1]" is invalid: MediaFileDto: key "id" must be text)");
        row("list null element", "MediaFileListDto", R"({"files":[null]})", {},
            R"(MediaFileListDto: key "files[0]" must be a JSON object)");
        row("list not array", "MediaFileListDto", R"({"files":{}})", {},
            R"(MediaFileListDto: key "files" must be an array)");
    }

    void decodeErrorsNameRecordAndKey() {
        QFETCH(QString, record);
        QFETCH(QByteArray, change);
        QFETCH(QStringList, remove);
        QFETCH(QString, expected);
        QCOMPARE(kDecoders.at(record)(edited(record, change, remove)), expected);
    }

    void nonObjectInputIsRefused_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("array") << QByteArray("[]") << "Device: expected a JSON object, got an array";
        QTest::newRow("text") << QByteArray(R"("x")") << "Device: expected a JSON object, got text";
        QTest::newRow("null") << QByteArray("null") << "Device: expected a JSON object, got null";
        QTest::newRow("truncated") << QByteArray(R"({"ip":)") << "Device: not valid JSON text: ";
        QTest::newRow("bad utf-8") << QByteArray("{\"ip\":\"\xC3\x28\"}") << "Device: not valid JSON text: ";
    }

    void nonObjectInputIsRefused() {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const QString message = decodeError<Device>(json);
        QVERIFY2(message == expected || (expected.endsWith(": ") && message.startsWith(expected)), qPrintable(message));
    }

    void encodingWritesEveryFieldInOrderWithNulls() {
        const PairedDevice paired{.id = "0123456789abcdef0123456789abcdef",
                                      .fingerprint = "ab12",
                                      .ip = "10.0.0.2",
                                      .port = 41286,
                                      .alias = "Desk",
                                      .deviceType = DeviceType::mac};
        QCOMPARE(toJsonText(paired),
                 R"({"id":"0123456789abcdef0123456789abcdef","fingerprint":"ab12","ip":"10.0.0.2","port":41286,)"
                 R"("alias":"Desk","deviceType":"mac","deviceModel":null,"pairId":null,"allowPlayback":true,)"
                 R"("allowVolume":true,"allowOpenUrl":true,"allowOpenFile":true,"allowFullScreen":true,)"
                 R"("remoteAllowPlayback":true,"remoteAllowVolume":true,"remoteAllowOpenUrl":true,)"
                 R"("remoteAllowOpenFile":true,"remoteAllowFullScreen":true,"hideDevice":false,"editedAlias":null})");

        const MediaHistoryEntry entry{.id = "e1",
                                      .command = MediaAction::volumeUp,
                                      .direction = MediaHistoryDirection::incoming,
                                      .result = MediaHistoryResult::ignored,
                                      .timestamp = kTime,
                                      .deviceType = DeviceType::linux,
                                      .statusCode = 403,
                                      .playbackState = MediaHistoryPlaybackState::paused,
                                      .count = 3};
        QCOMPARE(toJsonText(entry),
                 R"({"id":"e1","command":"volumeUp","direction":"incoming","result":"ignored",)"
                 R"("timestamp":"2025-03-01T10:20:30.123Z","fingerprint":null,"alias":null,"deviceType":"linux",)"
                 R"("ip":null,"statusCode":403,"reason":null,"url":null,"fileId":null,"playbackState":"paused",)"
                 R"("systemMuted":null,"count":3})");
    }

    void optionalFieldsTakeDefaultsWhenAbsentOrNull() {
        const auto paired = fromJsonText<PairedDevice>(QByteArrayView(
            edited("PairedDevice", R"({"allowPlayback":null,"hideDevice":null,"pairId":null})", {})));
        QCOMPARE(paired.allowPlayback, true);
        QCOMPARE(paired.hideDevice, false);
        QCOMPARE(paired.pairId, std::nullopt);

        const auto entry = fromJsonText<MediaHistoryEntry>(QByteArrayView(edited("MediaHistoryEntry", R"({"count":null})", {})));
        QCOMPARE(entry.count, 1);
        QCOMPARE(entry.fingerprint, std::nullopt);
        QCOMPARE(entry.deviceType, std::nullopt);
        QCOMPARE(entry.systemMuted, std::nullopt);
    }

    void unknownMembersAreIgnored() {
        const QByteArray extra = R"({"colour":"red","port2":1.5,"nested":{"a":[1,2]}})";
        for (const auto& [record, json] : kBase) {
            Q_UNUSED(json);
            QCOMPARE(kDecoders.at(record)(edited(record, extra, {})), QStringLiteral("decoded"));
        }
        QCOMPARE(fromJsonText<Device>(QByteArrayView(edited("Device", extra, {}))),
                 fromJsonText<Device>(QByteArrayView(kBase.at("Device"))));
        QCOMPARE(fromJsonText<PairedDevice>(QByteArrayView(edited("PairedDevice", extra, {}))),
                 fromJsonText<PairedDevice>(QByteArrayView(kBase.at("PairedDevice"))));
    }

    void everyRecordRoundTrips() {
        const RegisterDto dto{.alias = "Wohnzimmer – Küche 🎵",
                              .deviceModel = "ThinkPad \"X1\"\n",
                              .deviceType = DeviceType::android,
                              .fingerprint = "ab12",
                              .port = 41286,
                              .version = "Q10",
                              .allowVolume = false,
                              .allowFullScreen = false};
        checkRoundTrip(dto);
        checkRoundTrip(RegisterDto{.alias = "a", .fingerprint = "f", .version = "Q10"});
        checkRoundTrip(PairDto{.info = dto, .pairId = "p1"});
        checkRoundTrip(MediaActionDto{.pairId = "p", .action = MediaAction::fullScreen, .ts = -1});
        checkRoundTrip(MediaActionDto{.pairId = "p", .action = MediaAction::previous,
                                      .ts = std::numeric_limits<qint64>::max()});
        checkRoundTrip(OpenUrlDto{.pairId = "p", .url = "https://example.org/?q=ä&x=1", .ts = 1740824430123});
        checkRoundTrip(OpenFileDto{.pairId = "p", .fileId = "0A1B", .ts = 0});
        const MediaFileDto file{.id = "0A", .name = "Film.mkv", .ext = "mkv", .sizeBytes = 5'000'000'000LL,
                                .folderLabel = "Videos", .modifiedMs = 1740824430123};
        checkRoundTrip(MediaFileListDto{.files = {file, MediaFileDto{.id = "1B", .name = "b", .ext = ""}},
                                        .truncated = true});
        checkRoundTrip(MediaFileListDto{});
        checkRoundTrip(Device{.ip = "10.0.0.2", .port = 1, .fingerprint = "f", .alias = "",
                              .deviceModel = "M", .deviceType = DeviceType::thisDevice, .allowOpenUrl = false});
        checkRoundTrip(PairedDevice{.id = "id", .fingerprint = "f", .ip = "1.2.3.4", .port = 65535,
                                      .alias = "a", .deviceType = DeviceType::ios, .deviceModel = "iPhone",
                                      .pairId = "p", .allowOpenFile = false, .remoteAllowVolume = false,
                                      .hideDevice = true, .editedAlias = "Phone"});
        checkRoundTrip(MediaHistoryEntry{.id = "e", .command = MediaAction::openFile,
                                         .direction = MediaHistoryDirection::outgoing,
                                         .result = MediaHistoryResult::failed, .timestamp = kTime,
                                         .fingerprint = "f", .alias = "a", .deviceType = DeviceType::unknown,
                                         .ip = "1.2.3.4", .statusCode = 500, .reason = "timeout",
                                         .url = "Film.mkv", .fileId = "0A",
                                         .playbackState = MediaHistoryPlaybackState::stopped,
                                         .systemMuted = false, .count = 2});
        checkRoundTrip(LogEntry{.timestamp = kTime, .log = "[mDNS] found"});
        checkRoundTrip(DeviceInfo{.deviceType = DeviceType::windows, .deviceModel = "Debian GNU/Linux 12"});
    }

    void textsAreExactUtf8() {
        const QString alias = QStringLiteral("Küche – 🎵");
        const QByteArray utf8 = toJsonText(DeviceInfo{.deviceModel = alias}).toUtf8();
        QVERIFY(utf8.contains(alias.toUtf8()));
        const auto fromEscapes = fromJsonText<DeviceInfo>(
            QByteArrayView(R"({"deviceType":"linux","deviceModel":"K\u00fcche \u2013 \ud83c\udfb5"})"));
        QCOMPARE(fromEscapes.deviceModel, alias);
        const auto withNul = fromJsonText<DeviceInfo>(QByteArrayView(R"({"deviceType":"linux","deviceModel":"a\u0000b"})"));
        QCOMPARE(withNul.deviceModel, QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    }

    void dateTimes_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("utc millis") << QByteArray(R"("2025-03-01T10:20:30.123Z")") << kTime;
        QTest::newRow("micros") << QByteArray(R"("2025-03-01T10:20:30.123456Z")") << kTime;
        QTest::newRow("offset") << QByteArray(R"("2025-03-01T12:20:30.123+02:00")") << kTime;
        QTest::newRow("whole seconds") << QByteArray(R"("2025-03-01T10:20:30Z")") << kTime.addMSecs(-123);
        QTest::newRow("epoch millis") << QByteArray("1740824430123") << kTime;
        QTest::newRow("before epoch") << QByteArray("-1000") << QDateTime::fromMSecsSinceEpoch(-1000, Qt::UTC);
    }

    void dateTimes() {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, expected);
        const auto entry = fromJsonText<LogEntry>(QByteArrayView(R"({"log":"x","timestamp":)" + json + "}"));
        QCOMPARE(entry.timestamp, expected);
        const QString again = toJsonText(entry);
        QVERIFY2(again.contains(expected.toUTC().toString(Qt::ISODateWithMs)), qPrintable(again));
        QVERIFY2(again.contains(QRegularExpression(R"("timestamp":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z")")),
                 qPrintable(again));
    }

    void textForm() {
        const Device device{.ip = "1.2.3.4", .port = 41286, .fingerprint = "ab12", .alias = "Desk",
                            .deviceType = DeviceType::windows, .allowVolume = false};
        QCOMPARE(toText(device),
                 "Device(ip: 1.2.3.4, port: 41286, fingerprint: ab12, alias: Desk, deviceModel: null, "
                 "deviceType: DeviceType.windows, allowPlayback: true, allowVolume: false, allowOpenUrl: true, "
                 "allowOpenFile: true, allowFullScreen: true)");

        const PairDto pair{.info = {.alias = "A", .fingerprint = "f", .port = 1, .version = "Q10"}, .pairId = "p"};
        QCOMPARE(toText(pair),
                 "PairDto(info: RegisterDto(alias: A, deviceModel: null, deviceType: null, fingerprint: f, port: 1, "
                 "version: Q10, allowPlayback: true, allowVolume: true, allowOpenUrl: true, allowOpenFile: true, "
                 "allowFullScreen: true), pairId: p)");

        const MediaFileListDto list{.files = {{.id = "A", .name = "a.mp3", .ext = "mp3", .sizeBytes = 3},
                                              {.id = "B", .name = "b", .ext = ""}}};
        QCOMPARE(toText(list),
                 "MediaFileListDto(files: [MediaFileDto(id: A, name: a.mp3, ext: mp3, sizeBytes: 3, folderLabel: null, "
                 "modifiedMs: null), MediaFileDto(id: B, name: b, ext: , sizeBytes: null, folderLabel: null, "
                 "modifiedMs: null)], truncated: false)");

        QCOMPARE(toText(LogEntry{.timestamp = kTime, .log = "x"}),
                 "LogEntry(timestamp: 2025-03-01T10:20:30.123Z, log: x)");
    }

    void redactedFieldsStayOutOfTheTextForm() {
        const SecretHolder holder{.name = "ctx", .privateKey = "-----BEGIN PRIVATE KEY-----abc"};
        const QString text = toText(holder);
        QCOMPARE(text, "SecretHolder(name: ctx, privateKey: <redacted>, note: null)");
        QVERIFY(!text.contains("BEGIN"));
        // The stored form still needs the value.
        QCOMPARE(fromJsonText<SecretHolder>(QStringView(toJsonText(holder))), holder);
    }
};

PLOVAXEN_TEST(TestRecordCodec)
#include "tst_record_codec.moc"
