#include "ModelValues.h"
#include "NavigatorTestSupport.h"
#include "SettingsRig.h"
#include "TaskOutcome.h"
#include "TestMain.h"

#include "i18n/TranslationRegistry.h"
#include "i18n/Translations.h"
#include "ui/dialogs/colors/ColorsViewModel.h"
#include "ui/dialogs/language/LanguageViewModel.h"
#include "ui/dialogs/network/FirewallRulesViewModel.h"
#include "ui/dialogs/network/NetworkSettingsViewModel.h"
#include "ui/dialogs/quickoptions/QuickOptionsViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

// The network, colour and language dialogs of the settings page.
class TestSettingsDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void networkSave_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("storedPort");
        QTest::addColumn<QString>("storedGroup");
        QTest::addColumn<int>("storedMulticastPort");  // 0: none
        QTest::addColumn<QString>("storedRange");      // empty: none
        QTest::addColumn<bool>("rangeRefused");
        QTest::newRow("group with port, short range")
            << "41286" << "224.0.0.192:5000" << "192.168.0.10-20" << 41286 << "224.0.0.192" << 5000
            << "192.168.0.10-20" << false;
        QTest::newRow("bad port, group alone, long range")
            << "65536" << "224.0.0.192" << "10.0.0.1-10.0.1.5" << 41286 << "224.0.0.192" << 0 << "10.0.0.1-10.0.1.5"
            << false;
        QTest::newRow("port zero in the group, empty range")
            << "1" << "239.1.2.3:0" << "" << 1 << "239.1.2.3" << 0 << "" << false;
        QTest::newRow("reversed range keeps the stored one")
            << "8080" << "239.1.2.3:70000" << "192.168.0.20-10" << 8080 << "239.1.2.3" << 0 << "192.168.1.1-5" << true;
        // An empty port is the default port; with multicast off a group that could never be
        // joined is not looked at, and the stored group and port stay.
        QTest::newRow("empty port, no multicast group while multicast is off")
            << "" << "192.168.0.1:5000" << "" << 41286 << "224.0.0.192" << 7000 << "" << false;
    }
    void networkSave() {
        QFETCH(QString, port);
        QFETCH(QString, group);
        QFETCH(QString, range);
        QFETCH(int, storedPort);
        QFETCH(QString, storedGroup);
        QFETCH(int, storedMulticastPort);
        QFETCH(QString, storedRange);
        QFETCH(bool, rangeRefused);
        SettingsRig rig;
        waitForTask(rig.settings.setScanIpRange(QString("192.168.1.1-5")));
        waitForTask(rig.settings.setMulticastPort(7000));
        NetworkSettingsViewModel dialog(rig.settings, rig.snackbars, rig.navigator);
        QCOMPARE(dialog.property("rangeText").toString(), QString("192.168.1.1-5"));
        QSignalSpy closed(&dialog, &NetworkSettingsViewModel::closeRequested);
        dialog.setProperty("portText", port);
        dialog.setGroupText(group);
        dialog.setProperty("rangeText", range);
        dialog.setProperty("multicast", false);  // a switched-off field is still saved
        dialog.save();
        // It closes once the store holds every field.
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(closed.first().first().toInt(), storedPort);
        const SettingsState& stored = rig.settings.state();
        QCOMPARE(stored.port, storedPort);
        QCOMPARE(stored.multicastGroup, storedGroup);
        QCOMPARE(stored.multicastPort.value_or(0), storedMulticastPort);
        QCOMPARE(stored.scanIpRange.value_or(QString()), storedRange);
        QVERIFY(!stored.multicastScan);
        QCOMPARE(rig.toastText() == "Invalid IP range", rangeRefused);
        QCOMPARE(rig.persistence->port(), storedPort);
    }

    // A group outside 224.0.0.0/4 would only make the listener fail later: the field says so,
    // nothing is stored and the dialog stays open until it is corrected.
    void networkRefusesAGroupThatIsNoMulticastGroup() {
        SettingsRig rig;
        NetworkSettingsViewModel dialog(rig.settings, rig.snackbars, rig.navigator);
        QSignalSpy closed(&dialog, &NetworkSettingsViewModel::closeRequested);
        dialog.setProperty("portText", "9000");
        dialog.setGroupText("192.168.0.1:5000");
        dialog.save();
        QVERIFY(closed.isEmpty());
        QCOMPARE(dialog.groupError(), QString("Enter a multicast address from 224.0.0.0 to 239.255.255.255"));
        QCOMPARE(rig.settings.state().multicastGroup, QString("224.0.0.192"));
        QCOMPARE(rig.settings.state().port, 41286);
        dialog.setGroupText("239.0.0.1");
        QVERIFY(dialog.groupError().isEmpty());
        dialog.save();
        QTRY_COMPARE(closed.size(), 1);

        // Switching multicast off takes back an error shown at the group's field.
        dialog.setGroupText("192.168.0.1");
        dialog.save();
        QVERIFY(!dialog.groupError().isEmpty());
        dialog.setMulticast(false);
        QVERIFY(dialog.groupError().isEmpty());
    }

    void networkStoreFailureIsToastedAndKeepsTheDialog() {
        SettingsRig rig;
        NetworkSettingsViewModel dialog(rig.settings, rig.snackbars, rig.navigator);
        QSignalSpy closed(&dialog, &NetworkSettingsViewModel::closeRequested);
        rig.breakStore();
        dialog.save();
        QTRY_VERIFY(rig.errorToastShown());
        settle();
        QVERIFY(closed.isEmpty());
    }

    // The box shows what the fields say now, saved or not.
    void firewallBoxFollowsTheFields() {
        SettingsRig rig;
        NetworkSettingsViewModel dialog(rig.settings, rig.snackbars, rig.navigator);
        dialog.setProperty("portText", "9000");
        dialog.setProperty("mdns", false);
        dialog.showFirewallRules();
        Route* box = topRoute(rig.navigator);
        QVERIFY(box);
        auto* rules = qobject_cast<FirewallRulesViewModel*>(box->properties().value("model").value<QObject*>());
        QVERIFY(rules);
        QCOMPARE(rules->ports(), QString("TCP 9000 · UDP 9000"));
        QVERIFY(rules->firewalldCommands().contains("--add-port=9000/tcp"));
        QCOMPARE(rig.settings.state().port, 41286);
        rules->copy(rules->ufwCommands(), box->routeId());
        QCOMPARE(rig.toastText(), QString("Copied to clipboard"));
        QVERIFY(!rig.navigator.isOpen(box->routeId()));
    }

    // Dragging previews in the dialog only; the colour is stored once, when the drag ends.
    void colorDragStoresOnceOnRelease() {
        SettingsRig rig;
        ColorsViewModel dialog(rig.settings, rig.snackbars, std::nullopt);
        int stores = 0;
        const Subscription counting = rig.settings.listen([&](const SettingsState&, const SettingsState&) { ++stores; });
        dialog.preview(120, 200, 200);
        dialog.preview(130, 200, 200);
        QCOMPARE(stores, 0);
        QCOMPARE(dialog.shownColor(), QColor::fromRgb(QColor::fromHsv(130, 200, 200).rgb()));
        dialog.commitPreview();
        QTRY_COMPARE(stores, 1);
        QCOMPARE(rig.persistence->primaryColor(), QColor::fromRgb(QColor::fromHsv(130, 200, 200).rgb()));
        dialog.commitPreview();
        QCOMPARE(stores, 1);
    }

    // The sliders hold hue, saturation and brightness themselves: a grey or black has no hue
    // (nor black a saturation) of its own, and the sliders keep theirs while dragged and after.
    void colorSlidersKeepChannelsTheColourLacks_data() {
        QTest::addColumn<int>("hue");
        QTest::addColumn<int>("saturation");
        QTest::addColumn<int>("value");
        QTest::newRow("no saturation: a grey") << 200 << 0 << 180;
        QTest::newRow("no brightness: black") << 200 << 120 << 0;
        QTest::newRow("a colour") << 200 << 120 << 180;
    }
    void colorSlidersKeepChannelsTheColourLacks() {
        QFETCH(int, hue);
        QFETCH(int, saturation);
        QFETCH(int, value);
        SettingsRig rig;
        ColorsViewModel dialog(rig.settings, rig.snackbars, std::nullopt);
        const auto channels = [&dialog] { return QList<int>{dialog.hue(), dialog.saturation(), dialog.value()}; };
        dialog.preview(hue, saturation, value);
        QCOMPARE(channels(), (QList<int>{hue, saturation, value}));
        dialog.commitPreview();
        QCOMPARE(channels(), (QList<int>{hue, saturation, value}));
        dialog.preview(hue + 1, saturation, value);  // dragged on from there
        QCOMPARE(channels(), (QList<int>{hue + 1, saturation, value}));
        dialog.commitPreview();

        // A colour from elsewhere sets every channel it has.
        dialog.pick(QColor::fromRgb(0xF44336));
        const QColor red = QColor::fromRgb(0xF44336);
        QTRY_COMPARE(channels(), (QList<int>{red.hsvHue(), red.hsvSaturation(), red.value()}));
        dialog.enterCode("#808080");  // a grey keeps the hue
        QTRY_COMPARE(channels(), (QList<int>{red.hsvHue(), 0, 128}));
    }

    // A code is stored as soon as it is whole, as it is typed or pasted; before that the field
    // says nothing. Enter on a code that is not whole says so.
    void colorCodeAppliesAsSoonAsItIsWhole() {
        SettingsRig rig;
        waitForTask(rig.settings.setPrimaryColor(QColor::fromRgb(0x4CAF50)));
        ColorsViewModel dialog(rig.settings, rig.snackbars, std::nullopt);
        dialog.editCode("#00ff7");
        QCOMPARE(rig.settings.state().primaryColor, QColor::fromRgb(0x4CAF50));
        QVERIFY(dialog.codeError().isEmpty());
        dialog.enterCode("#00ff7");
        QVERIFY(!dialog.codeError().isEmpty());
        dialog.editCode("#00ff7f");
        QTRY_COMPARE(rig.settings.state().primaryColor, QColor::fromRgb(0x00FF7F));
        QVERIFY(dialog.codeError().isEmpty());
        dialog.editCode(" 2196F3 ");  // pasted with blanks, without the number sign
        QTRY_COMPARE(rig.settings.state().primaryColor, QColor::fromRgb(0x2196F3));
    }

    void colorCancelRestoresTheOpeningColor() {
        SettingsRig rig;
        waitForTask(rig.settings.setPrimaryColor(std::nullopt));
        ColorsViewModel dialog(rig.settings, rig.snackbars, QColor(Qt::red));
        QCOMPARE(dialog.shownColor(), QColor(Qt::red));
        QVERIFY(dialog.dynamic());
        dialog.pick(QColor::fromRgb(0xF44336));
        QTRY_VERIFY(!dialog.dynamic());
        QCOMPARE(dialog.shownCode(), QString("#F44336"));
        dialog.enterCode("#00ff7f");
        QTRY_COMPARE(rig.settings.state().primaryColor, QColor::fromRgb(0x00FF7F));
        dialog.cancel();
        QCOMPARE(rig.settings.state().primaryColor, std::nullopt);
        QTRY_VERIFY(!rig.settings.hasUnstoredChanges());
        QCOMPARE(rig.persistence->primaryColor(), std::nullopt);
    }

    void colorToggleAndCodeErrors() {
        SettingsRig rig;
        waitForTask(rig.settings.setPrimaryColor(std::nullopt));
        ColorsViewModel dialog(rig.settings, rig.snackbars, std::nullopt);
        QCOMPARE(dialog.shownCode(), QString("#1565C0"));
        dialog.toggleDynamic();
        QTRY_COMPARE(rig.settings.state().primaryColor.value_or(QColor()).rgba(), 0xFF1565C0u);
        dialog.toggleDynamic();
        QTRY_COMPARE(rig.settings.state().primaryColor, std::nullopt);
        dialog.enterCode("#FFF");
        QCOMPARE(dialog.codeError(), QString("Enter a color code such as #1565C0"));
        QCOMPARE(rig.settings.state().primaryColor, std::nullopt);
        dialog.enterCode("#FFFFFF");
        QVERIFY(dialog.codeError().isEmpty());
        QTRY_COMPARE(dialog.shades().size(), 0);  // white has no shades
        dialog.pick(QColor::fromRgb(0x1565C0));
        QTRY_COMPARE(dialog.shades().size(), 10);
    }

    // A colour that cannot be stored says why and the dialog shows the stored colour again.
    void colorStoreErrorReloadsTheStoredColor() {
        SettingsRig rig;
        waitForTask(rig.settings.setPrimaryColor(QColor::fromRgb(0x4CAF50)));
        ColorsViewModel dialog(rig.settings, rig.snackbars, std::nullopt);
        rig.breakStore();
        dialog.preview(0, 255, 255);
        const QString previewed = dialog.shownCode();
        // Until the store has refused it, the view keeps showing the preview, then the stored
        // colour: never anything else.
        QStringList shown;
        QObject::connect(&dialog, &ColorsViewModel::colorChanged, &dialog, [&] { shown << dialog.shownCode(); });
        dialog.commitPreview();
        QTRY_VERIFY(rig.errorToastShown());
        QTRY_COMPARE(dialog.shownCode(), QString("#4CAF50"));
        shown.removeDuplicates();
        QCOMPARE(shown, (QStringList{previewed, QString("#4CAF50")}));
    }

    void languageRowsAndChoice() {
        SettingsRig rig;
        LanguageViewModel dialog(
            {.settings = rig.settings, .snackbars = rig.snackbars, .registry = translationRegistry(), .pickSaveFile = {}});
        QSignalSpy closed(&dialog, &LanguageViewModel::closeRequested);
        QAbstractItemModel* rows = dialog.rows();
        QAbstractItemModelTester tester(rows);
        const auto at = [rows](int row, const QByteArray& role) { return roleValue(rows, row, role); };
        QCOMPARE(rows->rowCount(), 23);
        // Names arrive in place: the rows stay, so a view keeps its focus.
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
        QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
        QVERIFY(runUntil([&] { return at(11, "title") == QString("日本語"); }));
        QVERIFY(at(0, "selected").toBool());
        dialog.choose(4);  // de
        QVERIFY(runUntil([&] { return closed.size() == 1; }));
        QCOMPARE(rig.settings.state().locale, AppLocale::de);
        QVERIFY(at(4, "selected").toBool());
        QVERIFY(!at(0, "selected").toBool());
        QCOMPARE(reset.size() + removed.size(), 0);
        dialog.choose(0);
        QVERIFY(runUntil([&] { return closed.size() == 2; }));
        QCOMPARE(rig.settings.state().locale, std::nullopt);
        QCOMPARE(rig.persistence->localeTag(), std::nullopt);
    }

    // A change that fails says so and leaves the dialog open to choose again.
    void languageFailureKeepsTheDialogOpen() {
        SettingsRig rig;
        LanguageViewModel dialog(
            {.settings = rig.settings, .snackbars = rig.snackbars, .registry = translationRegistry(), .pickSaveFile = {}});
        QSignalSpy closed(&dialog, &LanguageViewModel::closeRequested);
        rig.breakStore();
        dialog.choose(7);  // fr
        QVERIFY(runUntil([&] { return rig.errorToastShown(); }));
        settle();
        QCOMPARE(rig.toastText(), currentTranslations().settings().language().changeFailed());
        QVERIFY(closed.isEmpty());
    }

    void quickOptionsStoreAtOnce() {
        SettingsRig rig;
        QuickOptionsViewModel sheet(rig.settings, rig.snackbars);
        QSignalSpy changed(&sheet, &QuickOptionsViewModel::saveHistoryChanged);
        sheet.flipSaveHistory();
        QVERIFY(!rig.persistence->saveHistory());
        QCOMPARE(changed.size(), 1);
        QTRY_VERIFY(!rig.settings.hasUnstoredChanges());
        rig.breakStore();
        sheet.flipSaveHistory();
        QVERIFY(sheet.saveHistory());
        QTRY_VERIFY(rig.errorToastShown());
        QVERIFY(!sheet.saveHistory());
    }

    void cleanup() {
        // The language tests may leave another language current.
        waitForTask(followSystemLocale());
    }
};

PLOVAXEN_GUI_TEST(TestSettingsDialogs)
#include "tst_settings_dialogs.moc"
