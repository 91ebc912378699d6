#include "TaskOutcome.h"
#include "TempStore.h"
#include "TestMain.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace plovaxen;
using plovaxen::testing::TempStore;

namespace {

// Runs a settings operation to its end: published once stored, or its failure rethrown.
void stored(QCoro::Task<> operation) { plovaxen::testing::waitForTask(std::move(operation)); }

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT

    struct Fixture {
        TempStore store;
        AppContainer container;
        SettingsNotifier* settings = nullptr;
        QList<SettingsState> published;
        Subscription subscription;

        Fixture() {
            container.inject<PersistenceProvider>(store.load());
            settings = &container.read<SettingsProvider>();
            subscription = settings->listen([this](const SettingsState&, const SettingsState& next) { published.append(next); });
        }
        QJsonValue stored(const QString& key) const {
            return QJsonDocument::fromJson(store.readRaw()).object().value("prefs." + key);
        }
    };

private Q_SLOTS:
    void builtFromTheStore() {
        Fixture f;
        const SettingsState& s = f.settings->state();
        QCOMPARE(s.deviceName, QString("studio-pc"));
        QCOMPARE(s.port, 41286);
        QCOMPARE(s.primaryColor, std::optional<QColor>(QColor::fromRgba(0xFF1565C0)));
        QCOMPARE(s.mediaFileExtensions.size(), 20);
        QCOMPARE(s.historyDepth, 200);
        QVERIFY(!s.locale);
    }

    void ports_data() {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("port");
        QTest::newRow("0") << 0 << 41286;
        QTest::newRow("70000") << 70000 << 41286;
        QTest::newRow("8080") << 8080 << 8080;
    }
    void ports() {
        QFETCH(int, given);
        QFETCH(int, port);
        Fixture f;
        stored(f.settings->setPort(given));
        QCOMPARE(f.settings->state().port, port);
        QCOMPARE(f.stored("port").toInt(), port);
    }

    void multicastPortZeroRemovesTheKey() {
        Fixture f;
        stored(f.settings->setMulticastPort(5353));
        QCOMPARE(f.stored("multicast_port").toInt(), 5353);
        stored(f.settings->setMulticastPort(0));
        QVERIFY(f.stored("multicast_port").isUndefined());
        QCOMPARE(f.settings->state().multicastPort, std::nullopt);
    }

    void mediaFolders() {
        Fixture f;
        const int before = f.settings->state().mediaFolders.size();
        stored(f.settings->addMediaFolder("  /srv/media  "));
        QCOMPARE(f.settings->state().mediaFolders.last(), QString("/srv/media"));
        const int writes = f.published.size();
        stored(f.settings->addMediaFolder("/srv/media"));
        stored(f.settings->addMediaFolder("   "));
        stored(f.settings->removeMediaFolder(" /srv/media"));
        QCOMPARE(f.published.size(), writes);
        QCOMPARE(f.settings->state().mediaFolders.size(), before + 1);
        stored(f.settings->removeMediaFolder("/srv/media"));
        QCOMPARE(f.settings->state().mediaFolders.size(), before);
        QCOMPARE(f.stored("media_folders").toArray().size(), before);
    }

    void extensionsAreNormalised() {
        Fixture f;
        stored(f.settings->setMediaFileExtensions({"  .MKV ", "mkv", "...", "WebM"}));
        QCOMPARE(f.settings->state().mediaFileExtensions, (QStringList{"mkv", "webm"}));
        stored(f.settings->setMediaFileExtensions({}));
        QCOMPARE(f.stored("media_file_extensions").toArray().size(), 0);
    }

    void hiddenDeviceTypesAreBits() {
        Fixture f;
        stored(f.settings->setHideDeviceTypes({DeviceType::android, DeviceType::linux}));
        QCOMPARE(f.settings->state().hideDeviceTypes, 17);
        QCOMPARE(f.stored("hide_device_types").toInt(), 17);
        stored(f.settings->setHideDeviceTypes({}));
        QCOMPARE(f.settings->state().hideDeviceTypes, 0);
    }

    void sameValueWritesButTellsNobody() {
        Fixture f;
        stored(f.settings->setGridView(false));
        QVERIFY(f.published.isEmpty());
        QCOMPARE(f.stored("grid_view").toBool(true), false);
        stored(f.settings->setGridView(true));
        QCOMPARE(f.published.size(), 1);
        QVERIFY(f.published.first().gridView);
    }

    void optionalFieldsClear() {
        Fixture f;
        stored(f.settings->setScanIpRange(QString("10.0.0.1-10.0.0.20")));
        QCOMPARE(f.stored("scan_ip_range").toString(), QString("10.0.0.1-10.0.0.20"));
        stored(f.settings->setScanIpRange(std::nullopt));
        QVERIFY(f.stored("scan_ip_range").isUndefined());
        stored(f.settings->setPrimaryColor(std::nullopt));
        QVERIFY(f.stored("primary_color").isUndefined());
        stored(f.settings->setPrimaryColor(QColor::fromRgba(0x80112233)));
        QCOMPARE(f.stored("primary_color").toInteger(), qint64(0x80112233));
        stored(f.settings->setThemeMode(ThemeMode::dark));
        QCOMPARE(f.stored("theme_mode").toString(), QString("dark"));
    }

    void localeFollowsSystemOrIsStored() {
        Fixture f;
        stored(f.settings->setLocale(AppLocale::en));
        QCOMPARE(f.stored("locale").toString(), QString("en"));
        QCOMPARE(f.settings->state().locale, std::optional<AppLocale>(AppLocale::en));
        stored(f.settings->setLocale(std::nullopt));
        QVERIFY(f.stored("locale").isUndefined());
        QCOMPARE(f.settings->state().locale, std::nullopt);
    }

    // A change shows at once; one the store refuses is taken back to what the file holds.
    void failedWriteIsTakenBack() {
        Fixture f;
        f.store.breakWrites();
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, stored(f.settings->setDeviceName("Den")));
        QCOMPARE(f.published.size(), 2);
        QCOMPARE(f.published.first().deviceName, QString("Den"));
        QCOMPARE(f.published.last(), f.settings->state());
        QCOMPARE(f.settings->state().deviceName, QString("studio-pc"));
        QCOMPARE(f.store.load()->deviceName(), QString("studio-pc"));
    }

    // A setting shows at once, before the file holds it; its task ends once it does.
    void shownAtOnceStoredWhenTheTaskEnds() {
        Fixture f;
        auto storing = f.settings->setPort(8080);
        QCOMPARE(f.settings->state().port, 8080);
        QCOMPARE(f.published.size(), 1);
        QVERIFY(f.settings->hasUnstoredChanges());
        stored(std::move(storing));
        QVERIFY(!f.settings->hasUnstoredChanges());
        QCOMPARE(f.stored("port").toInt(), 8080);
        QCOMPARE(f.published.size(), 1);
    }

    // Changes that depend on the current value (a type toggled in the filter menu, a switch
    // pressed) count each, when the next comes before the one ahead is stored.
    void quickTogglesEachCount_data() {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<int>("hiddenTypes");
        QTest::addColumn<bool>("gridView");
        const int mac = 1 << int(DeviceType::mac);
        const int windows = 1 << int(DeviceType::windows);
        QTest::newRow("two types hidden") << QStringList{"mac", "windows"} << (mac | windows) << false;
        QTest::newRow("one type hidden and shown again") << QStringList{"mac", "mac"} << 0 << false;
        QTest::newRow("the grid switched twice") << QStringList{"grid", "grid"} << 0 << false;
        QTest::newRow("the grid switched three times") << QStringList{"grid", "grid", "grid"} << 0 << true;
        QTest::newRow("switch and types in turn") << QStringList{"grid", "windows", "grid", "mac"} << (mac | windows)
                                                  << false;
    }
    void quickTogglesEachCount() {
        QFETCH(QStringList, presses);
        QFETCH(int, hiddenTypes);
        QFETCH(bool, gridView);
        Fixture f;
        std::vector<QCoro::Task<>> changes;
        for (const QString& press : presses) {
            if (press == "grid")
                changes.push_back(f.settings->toggle(&SettingsState::gridView));
            else
                changes.push_back(f.settings->toggleHiddenDeviceType(press == "mac" ? DeviceType::mac : DeviceType::windows));
        }
        // The first is on its way to the file, the others wait behind it.
        QCOMPARE(f.settings->waitingChanges(), qsizetype(presses.size() - 1));
        QCOMPARE(f.settings->state().hideDeviceTypes, hiddenTypes);
        QCOMPARE(f.settings->state().gridView, gridView);
        for (auto& change : changes) stored(std::move(change));
        QCOMPARE(f.store.load()->hideDeviceTypes(), hiddenTypes);
        QCOMPARE(f.store.load()->gridView(), gridView);
    }

    // A newer value of a setting takes the place of one still waiting for the store: what waits
    // is one change per setting, however many come.
    void newerValuesReplaceWaitingOnes() {
        Fixture f;
        std::vector<QCoro::Task<>> changes;
        for (int i = 1; i <= 500; ++i) {
            changes.push_back(f.settings->setPort(8000 + i));
            changes.push_back(f.settings->setDeviceName(QStringLiteral("Den %1").arg(i)));
        }
        QCOMPARE(f.settings->waitingChanges(), qsizetype(2));
        for (auto& change : changes) stored(std::move(change));
        QCOMPARE(f.store.load()->port(), 8500);
        QCOMPARE(f.store.load()->deviceName(), QString("Den 500"));
    }

    void overlappingOperationsKeepBothFields() {
        Fixture f;
        auto history = f.settings->setSaveHistory(false);
        auto pairing = f.settings->setBlockUnpaired(true);
        stored(std::move(history));
        stored(std::move(pairing));
        QVERIFY(!f.settings->state().saveHistory);
        QVERIFY(f.settings->state().blockUnpaired);
        QCOMPARE(f.stored("save_history").toBool(true), false);
        QCOMPARE(f.stored("block_unpaired").toBool(false), true);
    }

    // Each folder change builds on the list the one before it left, so none is lost when a
    // second starts while the first is being stored.
    void overlappingFolderChangesKeepEveryFolder() {
        Fixture f;
        const QStringList before = f.settings->state().mediaFolders;
        auto first = f.settings->addMediaFolder("/srv/films");
        auto second = f.settings->addMediaFolder("/srv/music");
        auto third = f.settings->removeMediaFolder("/srv/films");
        stored(std::move(first));
        stored(std::move(second));
        stored(std::move(third));
        QCOMPARE(f.settings->state().mediaFolders, before + QStringList{"/srv/music"});
        QCOMPARE(f.stored("media_folders").toArray().size(), before.size() + 1);
    }
};

PLOVAXEN_TEST(TestSettings)
#include "tst_settings.moc"
