#include "RecordTestSupport.h"
#include "TestMain.h"

#include "core/records/Device.h"
#include "core/records/FavoriteDevice.h"

#include <QtTest>

using namespace plovaxen;

namespace {

FavoriteDevice pairedDesk() {
    return FavoriteDevice{.id = "0123456789abcdef0123456789abcdef",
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
    void favoriteWithRequiredMembersOnly() {
        const QByteArray json =
            R"({"id":"0123456789abcdef0123456789abcdef","fingerprint":"ab12","ip":"10.0.0.2","port":41286,)"
            R"("alias":"Desk","deviceType":"mac","deviceModel":null})";
        const auto favorite = fromJsonText<FavoriteDevice>(QByteArrayView(json));
        for (MediaPermission permission : {MediaPermission::playback, MediaPermission::volume, MediaPermission::openUrl,
                                           MediaPermission::openFile, MediaPermission::fullScreen}) {
            QVERIFY(allows(favorite, permission));
            QVERIFY(remoteAllows(favorite, permission));
        }
        QCOMPARE(favorite.hideDevice, false);
        QCOMPARE(favorite.pairId, std::nullopt);
        QCOMPARE(favorite.editedAlias, std::nullopt);
        QCOMPARE(favorite.deviceModel, std::nullopt);

        const boost::json::object again = toJson(favorite);
        QCOMPARE(again.size(), std::size_t(20));
        QVERIFY(again.at("pairId").is_null());
        QVERIFY(again.at("editedAlias").is_null());
    }

    void deviceModelMayBeAbsentButDeviceTypeMayNot() {
        const auto device = fromJsonText<Device>(
            QByteArrayView(R"({"ip":"10.0.0.2","port":41286,"fingerprint":"ab","alias":"A","deviceType":"linux"})"));
        QCOMPARE(device.deviceModel, std::nullopt);
        QCOMPARE(device.deviceType, DeviceType::linux);
        QCOMPARE(testing::decodeError<Device>(R"({"ip":"10.0.0.2","port":41286,"fingerprint":"ab","alias":"A"})"),
                 R"(Device: missing required key "deviceType")");
    }

    void equalityAndCopies() {
        const FavoriteDevice original = pairedDesk();
        FavoriteDevice renamed = original;
        renamed.editedAlias = "Office";
        QVERIFY(renamed != original);
        QCOMPARE(displayName(renamed), "Office");
        QCOMPARE(displayName(original), "Desk");

        FavoriteDevice unpaired = original;
        unpaired.pairId = std::nullopt;
        QCOMPARE(unpaired.pairId, std::nullopt);
        QCOMPARE(FavoriteDevice(original).pairId, original.pairId);
    }

    void allowsReadsTheFlagOfTheActionsGroup_data() {
        QTest::addColumn<MediaAction>("action");
        QTest::addColumn<QString>("localFlag");
        QTest::addColumn<QString>("remoteFlag");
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
            object[flag.toStdString()] = false;
            return fromJson<FavoriteDevice>(object);
        };
        const FavoriteDevice localOff = withFlagOff(localFlag);
        QVERIFY(!allows(localOff, action));
        QVERIFY(remoteAllows(localOff, action));
        const FavoriteDevice remoteOff = withFlagOff(remoteFlag);
        QVERIFY(allows(remoteOff, action));
        QVERIFY(!remoteAllows(remoteOff, action));
        QVERIFY(allows(pairedDesk(), action));
    }
};

PLOVAXEN_TEST(TestDeviceRecords)
#include "tst_device_records.moc"
