#include "LogCapture.h"
#include "TempStore.h"
#include "TestMain.h"
#include "core/logging/Log.h"
#include "core/persistence/PersistenceService.h"
#include "core/settings/SettingsState.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>

using namespace plovaxen;
using plovaxen::testing::TempStore;

namespace {

QJsonObject fileObject(const TempStore& store) { return QJsonDocument::fromJson(store.readRaw()).object(); }

QByteArray prefs(const QJsonObject& values) {
    QJsonObject prefixed;
    for (auto it = values.begin(); it != values.end(); ++it) prefixed.insert("prefs." + it.key(), it.value());
    return QJsonDocument(prefixed).toJson();
}

}  // namespace

class TestPersistence : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStart() {
        TempStore store;
        const auto service = store.load();
        const QJsonObject file = fileObject(store);
        QCOMPARE(file.value("prefs.version").toInt(), 2);
        QCOMPARE(file.value("prefs.primary_color").toInteger(), 4279592384LL);
        QCOMPARE(file.value("prefs.welcome_completed").toBool(true), false);
        QCOMPARE(file.value("prefs.key").toString(), QString("key1"));
        QCOMPARE(file.value("prefs.cert").toString(), QString("cert1"));
        QVERIFY(file.contains("prefs.fingerprint"));
        QCOMPARE(file.value("prefs.alias").toString(), QString("studio-pc"));
        QVERIFY(!file.contains("prefs.port"));
        QCOMPARE(service->port(), 41286);
        QVERIFY(!service->portMigrated());
        QCOMPARE(service->readSecurityContext().certificate, QString("cert1"));

        // The file holds the private key: only its owner may read it, and its folder is private.
        struct stat fileStatus {};
        QCOMPARE(::stat(QFile::encodeName(store.filePath()).constData(), &fileStatus), 0);
        QCOMPARE(fileStatus.st_mode & 0777, 0600u);
        struct stat folder {};
        QCOMPARE(::stat(QFile::encodeName(store.directory()).constData(), &folder), 0);
        QCOMPARE(folder.st_mode & 0777, 0700u);

        // A restart keeps the identity.
        const auto again = store.load();
        QCOMPARE(store.generated, 1);
        QCOMPARE(again->readSecurityContext(), service->readSecurityContext());
    }

    void migration_data() {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("migrated");
        QTest::addColumn<bool>("welcome");
        QTest::newRow("v1 old port") << QJsonObject{{"version", 1}, {"port", 49286}} << 41286 << true << true;
        QTest::newRow("v1 no port") << QJsonObject{{"version", 1}} << 41286 << true << true;
        QTest::newRow("v1 own port") << QJsonObject{{"version", 1}, {"port", 50000}} << 50000 << false << true;
        QTest::newRow("v2 old port") << QJsonObject{{"version", 2}, {"port", 49286}} << 49286 << false << true;
        QTest::newRow("v1 welcome kept") << QJsonObject{{"version", 1}, {"welcome_completed", false}} << 41286 << true << false;
    }
    void migration() {
        QFETCH(QJsonObject, stored);
        QFETCH(int, port);
        QFETCH(bool, migrated);
        QFETCH(bool, welcome);
        TempStore store;
        store.writeRaw(prefs(stored));
        const auto service = store.load();
        QCOMPARE(service->port(), port);
        QCOMPARE(service->portMigrated(), migrated);
        QCOMPARE(service->version(), std::optional<int>(2));
        QCOMPARE(service->welcomeCompleted(), welcome);
    }

    void readRules_data() {
        QTest::addColumn<QJsonObject>("stored");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("multicastPort");  // -1: none
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("hasLocale");
        QTest::newRow("port 0") << QJsonObject{{"port", 0}} << 41286 << -1 << int(ThemeMode::system) << false;
        QTest::newRow("port 70000") << QJsonObject{{"port", 70000}} << 41286 << -1 << int(ThemeMode::system) << false;
        QTest::newRow("multicast 0") << QJsonObject{{"multicast_port", 0}} << 41286 << -1 << int(ThemeMode::system) << false;
        QTest::newRow("multicast 5353") << QJsonObject{{"multicast_port", 5353}} << 41286 << 5353 << int(ThemeMode::system) << false;
        QTest::newRow("odd theme") << QJsonObject{{"theme_mode", "Dark"}} << 41286 << -1 << int(ThemeMode::system) << false;
        QTest::newRow("dark theme") << QJsonObject{{"theme_mode", "dark"}} << 41286 << -1 << int(ThemeMode::dark) << false;
        QTest::newRow("unknown locale") << QJsonObject{{"locale", "xx-YY"}} << 41286 << -1 << int(ThemeMode::system) << false;
        QTest::newRow("german") << QJsonObject{{"locale", "de"}} << 41286 << -1 << int(ThemeMode::system) << true;
        QTest::newRow("port as text") << QJsonObject{{"port", "8080"}} << 41286 << -1 << int(ThemeMode::system) << false;
    }
    void readRules() {
        QFETCH(QJsonObject, stored);
        QFETCH(int, port);
        QFETCH(int, multicastPort);
        QFETCH(int, theme);
        QFETCH(bool, hasLocale);
        stored.insert("version", 2);
        TempStore store;
        store.writeRaw(prefs(stored));
        const auto service = store.load();
        QCOMPARE(service->port(), port);
        QCOMPARE(service->multicastPort().value_or(-1), multicastPort);
        QCOMPARE(int(service->themeMode()), theme);
        QCOMPARE(readSettings(*service).locale.has_value(), hasLocale);
        // Reads never rewrite what is stored.
        for (auto it = stored.begin(); it != stored.end(); ++it)
            QCOMPARE(fileObject(store).value("prefs." + it.key()), it.value());
    }

    void wrongTypeWarnsOnceNamingTheKey() {
        TempStore store;
        store.writeRaw(prefs({{"version", 2}, {"history_depth", "lots"}}));
        const auto service = store.load();
        QStringList warnings;
        auto token = LogRoot::addListener([&](const LogRecord& r) {
            if (r.level == LogLevel::Warning) warnings << r.message;
        });
        QCOMPARE(service->historyDepth(), 200);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains("history_depth"));
        QCOMPARE(fileObject(store).value("prefs.history_depth").toString(), QString("lots"));
    }

    void incompleteIdentityIsRegenerated() {
        TempStore store;
        store.writeRaw(prefs({{"version", 2}, {"key", "k"}, {"fingerprint", "f"}}));
        const auto service = store.load();
        QCOMPARE(store.generated, 1);
        const auto context = service->readSecurityContext();
        QCOMPARE(context.privateKey, QString("key1"));
        QCOMPARE(context.certificate, QString("cert1"));
    }

    void unreadableFileIsKeptAside() {
        TempStore store;
        store.writeRaw("{\"prefs.alias\": \"half");
        const auto service = store.load();
        const QStringList aside = QDir(store.directory()).entryList({"shared_preferences.json.corrupt-*"});
        QCOMPARE(aside.size(), 1);
        QFile kept(QDir(store.directory()).filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("{\"prefs.alias\": \"half"));
        QCOMPARE(service->version(), std::optional<int>(2));  // the first-start path ran
        QVERIFY(!service->welcomeCompleted());
    }

    void emptyOrNonObjectFileIsAnEmptyStore_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array") << QByteArray("[1,2]");
    }
    void emptyOrNonObjectFileIsAnEmptyStore() {
        QFETCH(QByteArray, content);
        TempStore store;
        store.writeRaw(content);
        const auto service = store.load();
        QCOMPARE(store.generated, 1);
        QVERIFY(QDir(store.directory()).entryList({"*.corrupt-*"}).isEmpty());
    }

    void computerNameFallsBack() {
        TempStore store;
        QCOMPARE(store.load("  ")->deviceName(), QString("My Device"));
    }

    void failedWriteIsReportedAndRolledBack() {
        TempStore store;
        const auto service = store.load();
        const QByteArray before = store.readRaw();
        // A folder where the temporary file must go makes every write fail, even for root.
        QVERIFY(QDir(store.directory()).mkdir("shared_preferences.json.tmp"));
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, service->setPort(8080));
        QCOMPARE(service->port(), 41286);
        QCOMPARE(store.readRaw(), before);
    }

    // A background write changes memory at once and the file shortly after; a write made after
    // it holds its value too, so the file never goes back to an older state.
    void backgroundWritesKeepTheOrderOfWrites() {
        TempStore store;
        const auto service = store.load();
        QFuture<QString> writing = service->setHistoryInBackground({"{\"a\":1}", "{\"b\":2}"});
        QCOMPARE(service->history(), (QStringList{"{\"a\":1}", "{\"b\":2}"}));
        service->setPort(8080);
        writing.waitForFinished();
        QCOMPARE(writing.result(), QString());
        const auto reloaded = store.load();
        QCOMPARE(reloaded->port(), 8080);
        QCOMPARE(reloaded->history(), service->history());
    }

    // A failed background write is reported and leaves memory as written: the next write of any
    // key stores it.
    void failedBackgroundWriteIsReported() {
        TempStore store;
        const auto service = store.load();
        QVERIFY(QDir(store.directory()).mkdir("shared_preferences.json.tmp"));
        QFuture<QString> writing = service->setHistoryInBackground({"{\"a\":1}"});
        writing.waitForFinished();
        QVERIFY2(writing.result().contains("shared_preferences.json.tmp"), qPrintable(writing.result()));
        QVERIFY(store.load()->history().isEmpty());

        QVERIFY(QDir(store.directory()).rmdir("shared_preferences.json.tmp"));
        service->setPort(8080);
        QCOMPARE(store.load()->history(), QStringList{"{\"a\":1}"});
    }

    void resetEmptiesStore() {
        TempStore store;
        auto service = store.load();
        service->reset();
        QCOMPARE(fileObject(store), QJsonObject());
        QVERIFY(!service->version());
        store.load();
        QCOMPARE(store.generated, 2);
    }

    // What the running program still holds must not be written back beside the identity the
    // next start makes: after a reset nothing is stored, with one warning for all refusals.
    void resetRefusesWritesUntilRestart() {
        TempStore store;
        auto service = store.load();
        QVERIFY(!service->awaitsRestart());
        service->reset();
        QVERIFY(service->awaitsRestart());
        plovaxen::testing::LogCapture log;
        service->setHistory({QStringLiteral("{}")});
        QCOMPARE(service->setHistoryInBackground({QStringLiteral("{}")}).result(), QString());
        service->setWindowDimensions(QStringLiteral("{}"));
        service->setPort(8080);
        QCOMPARE(fileObject(store), QJsonObject());
        QCOMPARE(service->port(), 41286);
        QCOMPARE(log.messages(QStringLiteral("Persistence")).size(), 1);
        QVERIFY(log.messages().first().contains(QStringLiteral("starts again")));
        QVERIFY(!store.load()->awaitsRestart());
    }

    void defaultsOfListsAndTexts() {
        TempStore store;
        const auto service = store.load();
        QCOMPARE(service->mediaFileExtensions().size(), 20);
        QCOMPARE(service->mediaFileExtensions().first(), QString("mp4"));
        QCOMPARE(service->mediaFileExtensions().last(), QString("wma"));
        QCOMPARE(service->mediaFolders(), QStringList{QDir(qEnvironmentVariable("HOME")).filePath("Videos")});
        QCOMPARE(service->multicastGroup(), QString("224.0.0.192"));
        QCOMPARE(service->showToken().size(), 23);
    }
};

PLOVAXEN_TEST(TestPersistence)
#include "tst_persistence.moc"
