/*
 * Drives EditDeviceViewModel without any interface: each test builds it from the same paired
 * device, edits it through the setters and compares what save() returns. The name goes through an
 * editing state that starts with startEditingName() and may end with commitName(), but save() must
 * pick up typed text either way. Rights are addressed by row index, 0 to 4.
 */
#include "TestMain.h"

#include "ui/dialogs/editDevice/EditDeviceViewModel.h"

#include <QtTest>

using namespace plovaxen;

namespace editdevicetest {

// Each call returns a fresh, equal value, so it serves both as the input and as the base of the
// expected result. It has an alias and an edited alias, so tests can tell which one is shown.
PairedDevice livingRoom() {
    return PairedDevice{.id = "entry-1", .fingerprint = "ab12", .ip = "192.168.1.20", .port = 41286,
                        .alias = "Living room", .deviceType = DeviceType::linux, .deviceModel = "ThinkCentre",
                        .pairId = "their-id", .allowVolume = false, .remoteAllowOpenFile = false,
                        .editedAlias = "TV corner"};
}

}  // namespace editdevicetest

using namespace editdevicetest;

// The edit dialog of a paired device: the name shown here, the five rights and the hidden flag,
// handed back as an edited copy; everything else passes through.
class TestEditDevice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheEntry() {
        EditDeviceViewModel model(livingRoom());
        QCOMPARE(model.shownName(), QStringLiteral("TV corner"));
        QCOMPARE(model.nameText(), QStringLiteral("TV corner"));
        const QVariantList rows = model.permissions();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(0).toMap().value("label").toString(), QStringLiteral("Playback"));
        // Row 1 is the volume right, the one the fixture switches off.
        QVERIFY(!rows.at(1).toMap().value("checked").toBool());
        QVERIFY(!model.hideDevice());
        // Saving without any edit must give back an equal entry.
        QCOMPARE(model.save(), livingRoom());
    }

    void names_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pressDone");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("stored");  // none: invalid
        QTest::newRow("a new name") << "Kitchen" << true << "Kitchen" << QVariant("Kitchen");
        QTest::newRow("typed, OK without Done") << "Kitchen" << false << "Kitchen" << QVariant("Kitchen");
        // Blanks matter only for deciding whether a name is empty: " Den " is stored with its
        // blanks, while "   " clears the edited alias and the device's own one is shown again.
        QTest::newRow("blanks kept as typed") << " Den " << true << " Den " << QVariant(" Den ");
        QTest::newRow("cleared: its own alias") << "" << true << "Living room" << QVariant();
        QTest::newRow("only blanks: its own alias") << "   " << false << "Living room" << QVariant();
    }
    void names() {
        QFETCH(QString, typed);
        QFETCH(bool, pressDone);
        QFETCH(QString, shown);
        QFETCH(QVariant, stored);
        EditDeviceViewModel model(livingRoom());
        model.startEditingName();
        QVERIFY(model.editingName());
        model.setNameText(typed);
        if (pressDone) {
            model.commitName();
            QVERIFY(!model.editingName());
        }
        // Saved before shownName() is read, because in the rows without Done it is save() that has
        // to take over the typed text.
        const PairedDevice edited = model.save();
        QCOMPARE(model.shownName(), shown);
        QCOMPARE(edited.editedAlias.has_value(), stored.isValid());
        if (stored.isValid()) QCOMPARE(*edited.editedAlias, stored.toString());
        // The edited name is stored beside the device's own alias and must never overwrite it.
        QCOMPARE(edited.alias, QStringLiteral("Living room"));
    }

    void rightsAndHiddenFlag() {
        EditDeviceViewModel model(livingRoom());
        model.setPermission(1, true);   // volume
        model.setPermission(4, false);  // full screen
        // An index past the last row must be ignored; the comparison of the whole entry below
        // would show any right it changed.
        model.setPermission(9, false);  // no such row
        model.setHideDevice(true);
        const PairedDevice edited = model.save();
        // Built from the fixture with just the three edits, so a field that save() drops or alters
        // fails the comparison.
        PairedDevice expected = livingRoom();
        expected.allowVolume = true;
        expected.allowFullScreen = false;
        expected.hideDevice = true;
        // id, fingerprint, address, pair id and the remote rights pass through unchanged.
        QCOMPARE(edited, expected);
    }
};

PLOVAXEN_TEST(TestEditDevice)
#include "tst_edit_device.moc"
