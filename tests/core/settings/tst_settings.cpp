#include "TempStore.h"
#include "TestMain.h"
#include "core/persistence/PersistenceProvider.h"
#include "core/settings/SettingsNotifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace plovaxen;
using plovaxen::testing::TempStore;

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
        f.settings->setPort(given);
        QCOMPARE(f.settings->state().port, port);
        QCOMPARE(f.stored("port").toInt(), port);
    }

    void multicastPortZeroRemovesTheKey() {
        Fixture f;
        f.settings->setMulticastPort(5353);
        QCOMPARE(f.stored("multicast_port").toInt(), 5353);
        f.settings->setMulticastPort(0);
        QVERIFY(f.stored("multicast_port").isUndefined());
        QCOMPARE(f.settings->state().multicastPort, std::nullopt);
    }

    void mediaFolders() {
        Fixture f;
        const int before = f.settings->state().mediaFolders.size();
        f.settings->addMediaFolder("  /srv/media  ");
        QCOMPARE(f.settings->state().mediaFolders.last(), QString("/srv/media"));
        const int writes = f.published.size();
        f.settings->addMediaFolder("/srv/media");
        f.settings->addMediaFolder("   ");
        f.settings->removeMediaFolder(" /srv/media");
        QCOMPARE(f.published.size(), writes);
        QCOMPARE(f.settings->state().mediaFolders.size(), before + 1);
        f.settings->removeMediaFolder("/srv/media");
        QCOMPARE(f.settings->state().mediaFolders.size(), before);
        QCOMPARE(f.stored("media_folders").toArray().size(), before);
    }

    void extensionsAreNormalised() {
        Fixture f;
        f.settings->setMediaFileExtensions({"  .MKV ", "mkv", "...", "WebM"});
        QCOMPARE(f.settings->state().mediaFileExtensions, (QStringList{"mkv", "webm"}));
        f.settings->setMediaFileExtensions({});
        QCOMPARE(f.stored("media_file_extensions").toArray().size(), 0);
    }

    void hiddenDeviceTypesAreBits() {
        Fixture f;
        f.settings->setHideDeviceTypes({DeviceType::android, DeviceType::linux});
        QCOMPARE(f.settings->state().hideDeviceTypes, 17);
        QCOMPARE(f.stored("hide_device_types").toInt(), 17);
        f.settings->setHideDeviceTypes({});
        QCOMPARE(f.settings->state().hideDeviceTypes, 0);
    }

    void sameValueWritesButTellsNobody() {
        Fixture f;
        f.settings->setGridView(false);
        QVERIFY(f.published.isEmpty());
        QCOMPARE(f.stored("grid_view").toBool(true), false);
        f.settings->setGridView(true);
        QCOMPARE(f.published.size(), 1);
        QVERIFY(f.published.first().gridView);
    }

    void optionalFieldsClear() {
        Fixture f;
        f.settings->setScanIpRange(QString("10.0.0.1-10.0.0.20"));
        QCOMPARE(f.stored("scan_ip_range").toString(), QString("10.0.0.1-10.0.0.20"));
        f.settings->setScanIpRange(std::nullopt);
        QVERIFY(f.stored("scan_ip_range").isUndefined());
        f.settings->setPrimaryColor(std::nullopt);
        QVERIFY(f.stored("primary_color").isUndefined());
        f.settings->setPrimaryColor(QColor::fromRgba(0x80112233));
        QCOMPARE(f.stored("primary_color").toInteger(), qint64(0x80112233));
        f.settings->setThemeMode(ThemeMode::dark);
        QCOMPARE(f.stored("theme_mode").toString(), QString("dark"));
    }

    void localeFollowsSystemOrIsStored() {
        Fixture f;
        QCoro::waitFor(f.settings->setLocale(AppLocale::en));
        QCOMPARE(f.stored("locale").toString(), QString("en"));
        QCOMPARE(f.settings->state().locale, std::optional<AppLocale>(AppLocale::en));
        QCoro::waitFor(f.settings->setLocale(std::nullopt));
        QVERIFY(f.stored("locale").isUndefined());
        QCOMPARE(f.settings->state().locale, std::nullopt);
    }

    void failedWritePublishesNothing() {
        Fixture f;
        QVERIFY(QDir(f.store.directory()).mkdir("shared_preferences.json.tmp"));
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, f.settings->setDeviceName("Den"));
        QVERIFY(f.published.isEmpty());
        QCOMPARE(f.settings->state().deviceName, QString("studio-pc"));
    }

    void overlappingOperationsKeepBothFields() {
        Fixture f;
        f.settings->setSaveHistory(false);
        f.settings->setBlockUnpaired(true);
        QVERIFY(!f.settings->state().saveHistory);
        QVERIFY(f.settings->state().blockUnpaired);
    }
};

PLOVAXEN_TEST(TestSettings)
#include "tst_settings.moc"
