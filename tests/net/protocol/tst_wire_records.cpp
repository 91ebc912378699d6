/*
 * Checks how the protocol's records are read from JSON and written back, and how they are mapped
 * to and from the app's own types. Decoding tests start from a complete JSON text and add, replace
 * or remove members, while encoding tests compare the exact text, so member order and explicit
 * nulls count. The mapping tests build a record or listing in memory and compare the converted
 * value field by field.
 */
#include "RecordTestSupport.h"
#include "TestMain.h"

#include "net/protocol/WireMapping.h"
#include "net/protocol/WireRecords.h"

#include <QtTest>

using namespace plovaxen;

namespace {

// A register message without any allow flags, which lets the tests show their defaults. Other
// tests derive variants from it with withMembers, so a member added here changes what they check.
const QByteArray kRegister =
    R"({"alias":"Desk","deviceModel":"Mac14,2","deviceType":"mac","fingerprint":"ab12","port":41286,"version":"Q10"})";

}  // namespace

class TestWireRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registerAllowFlags() {
        // Flags missing from the message decode as true, so a sender that leaves them out is taken
        // to allow everything.
        const auto plain = fromJsonText<RegisterDto>(QByteArrayView(kRegister));
        QVERIFY(plain.allowPlayback && plain.allowVolume && plain.allowOpenUrl && plain.allowOpenFile &&
                plain.allowFullScreen);
        // Turning one flag off must not affect the others, which keep their default.
        const auto noVolume =
            fromJsonText<RegisterDto>(QByteArrayView(testing::withMembers(kRegister, R"({"allowVolume":false})")));
        QCOMPARE(noVolume.allowVolume, false);
        QCOMPARE(noVolume.allowPlayback, true);
    }

    void registerPortNullOrAbsentIsAbsent() {
        // The first text replaces the port with null and the second drops the member. Both have to
        // give an empty optional, and the two records must compare equal.
        const auto nullPort = fromJsonText<RegisterDto>(QByteArrayView(testing::withMembers(kRegister, R"({"port":null})")));
        const auto noPort = fromJsonText<RegisterDto>(QByteArrayView(testing::withMembers(kRegister, "{}", {"port"})));
        QCOMPARE(nullPort.port, std::nullopt);
        QCOMPARE(noPort.port, std::nullopt);
        QCOMPARE(noPort, nullPort);
    }

    void registerEncodingKeepsNullsInPlace() {
        const RegisterDto dto{.alias = "Desk", .deviceType = DeviceType::windows, .fingerprint = "ab12",
                              .port = 41286, .version = "Q10"};
        // An unset deviceModel is written as null in its usual place instead of being left out.
        // The allow flags weren't set here either, yet they are written out with their default,
        // true.
        QCOMPARE(toJsonText(dto),
                 R"({"alias":"Desk","deviceModel":null,"deviceType":"windows","fingerprint":"ab12","port":41286,)"
                 R"("version":"Q10","allowPlayback":true,"allowVolume":true,"allowOpenUrl":true,"allowOpenFile":true,)"
                 R"("allowFullScreen":true})");
        QVERIFY(toJson(RegisterDto{}).at("port").is_null());
    }

    void mediaActionNamesOnly() {
        // The body takes the enumerator name playPause. The hyphenated play-pause, which is used
        // as a path segment in the route tests, is rejected with an error that names the record,
        // the key and the value found.
        QCOMPARE(testing::decodeError<MediaActionDto>(R"({"pairId":"p","action":"play-pause","ts":1})"),
                 R"(MediaActionDto: key "action" must be a MediaAction name, got "play-pause")");
        QCOMPARE(fromJsonText<MediaActionDto>(QByteArrayView(R"({"pairId":"p","action":"playPause","ts":1})")),
                 (MediaActionDto{.pairId = "p", .action = MediaAction::playPause, .ts = 1}));
        // An action has no default: leaving it out is an error, unlike a missing port or allow
        // flag.
        QCOMPARE(testing::decodeError<MediaActionDto>(R"({"pairId":"p","ts":1})"),
                 R"(MediaActionDto: missing required key "action")");
    }

    void mediaFileWithoutStatus() {
        const MediaFileDto file{.id = "0A1B", .name = "Clip.mp4", .ext = "mp4", .folderLabel = "Videos"};
        // The size and the modification time were never set, so they go out as null and not as 0,
        // which would read as a real value.
        QCOMPARE(toJsonText(file),
                 R"({"id":"0A1B","name":"Clip.mp4","ext":"mp4","sizeBytes":null,"folderLabel":"Videos","modifiedMs":null})");
        const auto list = fromJsonText<MediaFileListDto>(QByteArrayView(R"({"files":[]})"));
        QCOMPARE(list.truncated, false);
        QVERIFY(list.files.empty());
        // An explicit null for truncated counts as false, the same as a missing member.
        QCOMPARE(fromJsonText<MediaFileListDto>(QByteArrayView(R"({"files":[],"truncated":null})")).truncated, false);
    }

    void openRequestsAndPairing() {
        // The register message is nested unchanged as info, so this also covers decoding one
        // record inside another.
        const auto pair = fromJsonText<PairDto>(QByteArrayView(R"({"pairId":"p1","info":)" + kRegister + "}"));
        QCOMPARE(pair.pairId, "p1");
        QCOMPARE(pair.info.deviceModel.value_or(QString()), "Mac14,2");
        // The blank in the URL has to stay as it is, without percent-encoding. The timestamp,
        // 1740824430123, doesn't fit in 32 bits, so it also shows that ts is written as a 64-bit
        // integer.
        const OpenUrlDto openUrl{.pairId = "p", .url = "https://example.org/a b", .ts = 1740824430123};
        const QString expected = R"({"pairId":"p","url":"https://example.org/a b","ts":1740824430123})";
        QCOMPARE(toJsonText(openUrl), expected);
        QCOMPARE(toJsonText(OpenFileDto{.pairId = "p", .fileId = "0A", .ts = 5}),
                 R"({"pairId":"p","fileId":"0A","ts":5})");
    }

    void additionalMembersAreIgnored() {
        // Unknown members may hold nested arrays, objects and nulls, and a name that merely begins
        // like a known one, version2, must not be taken for version.
        const QByteArray extra = R"({"reserved":[1,{"x":null}],"version2":"R1"})";
        QCOMPARE(fromJsonText<RegisterDto>(QByteArrayView(testing::withMembers(kRegister, extra))),
                 fromJsonText<RegisterDto>(QByteArrayView(kRegister)));
        const QByteArray action = R"({"pairId":"p","action":"mute","ts":1})";
        QCOMPARE(fromJsonText<MediaActionDto>(QByteArrayView(testing::withMembers(action, extra))),
                 fromJsonText<MediaActionDto>(QByteArrayView(action)));
    }

    // Ports from 1 to 65535 are kept, and a missing port or one outside that range is replaced by
    // the fallback, 41286. The rows test both edges: 0 and 65536 fall back, while 1 and 65535
    // stay.
    void registerDtoAsDevice_data() {
        QTest::addColumn<std::optional<int>>("port");
        QTest::addColumn<int>("expectedPort");
        QTest::newRow("absent") << std::optional<int>() << 41286;
        QTest::newRow("zero") << std::optional<int>(0) << 41286;
        QTest::newRow("negative") << std::optional<int>(-1) << 41286;
        QTest::newRow("65536") << std::optional<int>(65536) << 41286;
        QTest::newRow("65535") << std::optional<int>(65535) << 65535;
        QTest::newRow("1") << std::optional<int>(1) << 1;
        QTest::newRow("other") << std::optional<int>(50000) << 50000;
    }

    void registerDtoAsDevice() {
        QFETCH(std::optional<int>, port);
        QFETCH(int, expectedPort);
        // allowOpenUrl is the one flag that differs from its default, so the comparison fails if
        // the conversion drops it.
        const RegisterDto dto{.alias = "Desk", .deviceModel = "Mac14,2", .deviceType = DeviceType::mac,
                              .fingerprint = "ab12", .port = port, .version = "Q10", .allowOpenUrl = false};
        // The address comes from the caller, since the record has no such field, and the last
        // argument is the port used when the record's own port can't be.
        QCOMPARE(deviceFromRegisterDto(dto, "192.168.1.20", 41286),
                 (Device{.ip = "192.168.1.20", .port = expectedPort, .fingerprint = "ab12", .alias = "Desk",
                         .deviceModel = "Mac14,2", .deviceType = DeviceType::mac, .allowOpenUrl = false}));
    }

    void deviceWithoutTypeIsUnknown() {
        const auto dto = fromJsonText<RegisterDto>(QByteArrayView(
            R"({"alias":"A","deviceModel":null,"deviceType":null,"fingerprint":"f","port":null,"version":"Q10"})"));
        const Device device = deviceFromRegisterDto(dto, "10.0.0.3", 41286);
        // A null deviceType becomes the unknown type, while a null deviceModel stays empty.
        QCOMPARE(device.deviceType, DeviceType::unknown);
        QCOMPARE(device.deviceModel, std::nullopt);
        QCOMPARE(device.port, 41286);
    }

    // A listing of this machine's folders goes out field by field, the limit flag with it.
    void mediaFileListTravelsAsItWasListed() {
        // The first file has each optional field set and the second has none, so one comparison
        // covers both real values and nulls.
        const MediaFileList listed{
            .files = {MediaFile{.id = "0A", .name = "Clip.mp4", .ext = "mp4", .sizeBytes = 12,
                                .folderLabel = "Videos", .modifiedMs = 1740824430123},
                      MediaFile{.id = "0B", .name = "song.flac", .ext = "flac"}},
            .truncated = true,
        };
        QCOMPARE(toJsonText(toMediaFileListDto(listed)),
                 QString(R"({"files":[{"id":"0A","name":"Clip.mp4","ext":"mp4","sizeBytes":12,"folderLabel":"Videos",)"
                         R"("modifiedMs":1740824430123},{"id":"0B","name":"song.flac","ext":"flac","sizeBytes":null,)"
                         R"("folderLabel":null,"modifiedMs":null}],"truncated":true})"));
        // An empty listing must equal a default record, with no files and truncated false.
        QCOMPARE(toMediaFileListDto(MediaFileList{}), MediaFileListDto{});
    }
};

PLOVAXEN_TEST(TestWireRecords)
#include "tst_wire_records.moc"
