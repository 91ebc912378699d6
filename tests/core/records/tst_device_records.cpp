/*
 * Checks the device records through their JSON form: which keys may be missing, what the defaults
 * are, and how permissions are looked up. Records are either decoded from literal JSON or built by
 * pairedDesk and then altered as copies. The permission table names the JSON key behind each media
 * action, and its test switches that key off to see which of allows and remoteAllows reacts.
 */
#include "RecordTestSupport.h"
#include "TestMain.h"

#include "core/records/Device.h"
#include "core/records/PairedDevice.h"

#include <QtTest>

using namespace plovaxen;

namespace {

// Sets no permission flag, so the record carries the defaults. The permission test needs those
// defaults to be on, since it turns off one flag and expects the opposite side to stay allowed.
PairedDevice pairedDesk() {
    return PairedDevice{.id = "0123456789abcdef0123456789abcdef",
                          .fingerprint = "ab12",
                          .ip = "10.0.0.2",
                          .port = 41286,
                          .alias = "Desk",
                          .deviceType = DeviceType::windows,
                          .deviceModel = "Windows",
                          .pairId = "fedcba9876543210fedcba9876543210"};
}

}  // namespace

class TestDeviceRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pairedWithRequiredMembersOnly() {
        // deviceModel is an explicit null while pairId and editedAlias are left out; both forms
        // must decode to nullopt.
        const QByteArray json =
            R"({"id":"0123456789abcdef0123456789abcdef","fingerprint":"ab12","ip":"10.0.0.2","port":41286,)"
            R"("alias":"Desk","deviceType":"mac","deviceModel":null})";
        const auto paired = fromJsonText<PairedDevice>(QByteArrayView(json));
        for (MediaPermission permission : {MediaPermission::playback, MediaPermission::volume, MediaPermission::openUrl,
                                           MediaPermission::openFile, MediaPermission::fullScreen}) {
            QVERIFY(allows(paired, permission));
            QVERIFY(remoteAllows(paired, permission));
        }
        QCOMPARE(paired.hideDevice, false);
        QCOMPARE(paired.pairId, std::nullopt);
        QCOMPARE(paired.editedAlias, std::nullopt);
        QCOMPARE(paired.deviceModel, std::nullopt);

        const boost::json::object again = toJson(paired);
        // Seven keys went in and twenty come out, because encoding also writes the defaulted
        // members and gives unset optionals as null instead of dropping them. A new member in the
        // JSON form changes this count.
        QCOMPARE(again.size(), std::size_t(20));
        QVERIFY(again.at("pairId").is_null());
        QVERIFY(again.at("editedAlias").is_null());
    }

    void deviceModelMayBeAbsentButDeviceTypeMayNot() {
        const auto device = fromJsonText<Device>(
            QByteArrayView(R"({"ip":"10.0.0.2","port":41286,"fingerprint":"ab","alias":"A","deviceType":"linux"})"));
        QCOMPARE(device.deviceModel, std::nullopt);
        QCOMPARE(device.deviceType, DeviceType::linux);
        // The whole message is compared, so rewording the decoder's error, including the record
        // name or the quotes around the key, breaks this check.
        QCOMPARE(testing::decodeError<Device>(R"({"ip":"10.0.0.2","port":41286,"fingerprint":"ab","alias":"A"})"),
                 R"(Device: missing required key "deviceType")");
    }

    void equalityAndCopies() {
        const PairedDevice original = pairedDesk();
        PairedDevice renamed = original;
        // displayName prefers editedAlias and falls back to alias, so the copy shows "Office"
        // while the original, whose editedAlias is unset, still shows "Desk".
        renamed.editedAlias = "Office";
        QVERIFY(renamed != original);
        QCOMPARE(displayName(renamed), "Office");
        QCOMPARE(displayName(original), "Desk");

        PairedDevice unpaired = original;
        unpaired.pairId = std::nullopt;
        QCOMPARE(unpaired.pairId, std::nullopt);
        QCOMPARE(PairedDevice(original).pairId, original.pairId);
    }

    void allowsReadsTheFlagOfTheActionsGroup_data() {
        QTest::addColumn<MediaAction>("action");
        QTest::addColumn<QString>("localFlag");
        QTest::addColumn<QString>("remoteFlag");
        // The flag names become QString because QFETCH needs the exact type declared for the
        // column. newRow takes a C string, so the text behind enumName must be null-terminated.
        const auto row = [](MediaAction action, const char* local, const char* remote) {
            QTest::newRow(enumName(action).data()) << action << QString(local) << QString(remote);
        };
        row(MediaAction::previous, "allowPlayback", "remoteAllowPlayback");
        row(MediaAction::playPause, "allowPlayback", "remoteAllowPlayback");
        row(MediaAction::next, "allowPlayback", "remoteAllowPlayback");
        row(MediaAction::volumeDown, "allowVolume", "remoteAllowVolume");
        row(MediaAction::mute, "allowVolume", "remoteAllowVolume");
        row(MediaAction::volumeUp, "allowVolume", "remoteAllowVolume");
        row(MediaAction::openUrl, "allowOpenUrl", "remoteAllowOpenUrl");
        row(MediaAction::openFile, "allowOpenFile", "remoteAllowOpenFile");
        row(MediaAction::fullScreen, "allowFullScreen", "remoteAllowFullScreen");
    }

    void allowsReadsTheFlagOfTheActionsGroup() {
        QFETCH(MediaAction, action);
        QFETCH(QString, localFlag);
        QFETCH(QString, remoteFlag);
        // Turn off exactly one flag through the JSON form, so the test does not restate the mapping.
        const auto withFlagOff = [](const QString& flag) {
            boost::json::object object = toJson(pairedDesk());
            // Indexing a Boost.JSON object inserts a key that is not there, so a misspelled flag
            // name would not fail at this point; the table must use the exact JSON keys.
            object[flag.toStdString()] = false;
            return fromJson<PairedDevice>(object);
        };
        const PairedDevice localOff = withFlagOff(localFlag);
        // For volumeDown, allowVolume is now false: allows must refuse while remoteAllows still
        // agrees. The second half mirrors this with remoteAllowVolume.
        QVERIFY(!allows(localOff, action));
        QVERIFY(remoteAllows(localOff, action));
        const PairedDevice remoteOff = withFlagOff(remoteFlag);
        QVERIFY(allows(remoteOff, action));
        QVERIFY(!remoteAllows(remoteOff, action));
        QVERIFY(allows(pairedDesk(), action));
    }
};

PLOVAXEN_TEST(TestDeviceRecords)
#include "tst_device_records.moc"
