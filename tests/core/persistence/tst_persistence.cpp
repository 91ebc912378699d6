#include "HeldWrites.h"
#include "LogCapture.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "TestMain.h"
#include "core/logging/Log.h"
#include "core/persistence/PersistenceLoader.h"
#include "core/persistence/PersistenceService.h"
#include "core/settings/SettingsState.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace plovaxen;
using plovaxen::testing::finishTask;
using plovaxen::testing::HeldWrites;
using plovaxen::testing::TempStore;

namespace {

QJsonObject fileObject(const TempStore& store) { return QJsonDocument::fromJson(store.readRaw()).object(); }

QByteArray prefs(const QJsonObject& values) {
    QJsonObject prefixed;
    for (auto it = values.begin(); it != values.end(); ++it) prefixed.insert("prefs." + it.key(), it.value());
    return QJsonDocument(prefixed).toJson();
}

// A stored installation whose identity must survive whatever else the file holds.
const QJsonObject kKeptInstallation{{"version", 2}, {"key", "kept-key"}, {"cert", "kept-cert"},
                                    {"fingerprint", QString(40, QLatin1Char('c'))}, {"alias", "den"}};

// Blocks for the outcome of one write: empty once the file holds it, else why not.
QString outcome(QFuture<QString> writing) {
    writing.waitForFinished();
    return writing.result();
}

// What the folder holds, each entry with its kind (and a file's content), so that a test can
// tell that nothing in it was touched. Never opens anything but regular files.
QStringList folderState(const QString& folder) {
    QStringList state;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString path = QDir(folder).filePath(name);
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        QString kind;
        if (S_ISLNK(status.st_mode)) {
            kind = "link to " + QFileInfo(path).symLinkTarget();
        } else if (S_ISDIR(status.st_mode)) {
            kind = "folder";
        } else if (S_ISFIFO(status.st_mode)) {
            kind = "pipe";
        } else {
            QFile file(path);
            kind = file.open(QIODevice::ReadOnly) ? "file " + QString::fromUtf8(file.readAll()) : "file";
        }
        state << name + ": " + kind;
    }
    return state;
}

// `depth` arrays and objects nested in one another, the file's own object included.
QByteArray nestedFile(int depth) {
    const QByteArray identity = prefs(kKeptInstallation).trimmed();
    const int arrays = depth - 1;
    return identity.left(identity.size() - 1) + ",\"prefs.deep\":" + QByteArray(arrays, '[') + "1" +
           QByteArray(arrays, ']') + "}";
}

enum class Blocker { folder, pipe, ioError, device, danglingLink };

}  // namespace

Q_DECLARE_METATYPE(Blocker)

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
        // The migration is in the file once the load is done.
        QCOMPARE(fileObject(store).value("prefs.version").toInt(), 2);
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
        PersistenceLoadOptions options = store.options();
        int checks = 0;
        options.checkSecurityContext = [&checks](const StoredSecurityContext&) { ++checks; };
        const auto service = QCoro::waitFor(loadPersistence(options));
        QCOMPARE(store.generated, 1);
        QCOMPARE(checks, 0);  // a new identity needs no check
        const auto context = service->readSecurityContext();
        QCOMPARE(context.privateKey, QString("key1"));
        QCOMPARE(context.certificate, QString("cert1"));
    }

    // Only a file that is not JSON at all costs the identity: it is kept aside, and the first
    // start follows.
    void fileThatIsNotJsonIsKeptAside() {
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

    // A file that is there but cannot be read may hold the identity: the load ends with the
    // reason and nothing at the path or beside it changes. Root reads through file modes, so
    // the fixtures fail for root too; none of them may block the load.
    void unreadableFileIsLeftExactlyAsItIs_data() {
        QTest::addColumn<Blocker>("blocker");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder at the path") << Blocker::folder << "is a folder, not the settings file";
        QTest::newRow("a named pipe without a writer") << Blocker::pipe << "is a named pipe, not the settings file";
        QTest::newRow("an I/O error while reading") << Blocker::ioError << "Cannot read";
        QTest::newRow("a device") << Blocker::device << "is a device, not the settings file";
        QTest::newRow("a link to a file that is not there") << Blocker::danglingLink << "which is not there";
    }
    void unreadableFileIsLeftExactlyAsItIs() {
        QFETCH(Blocker, blocker);
        QFETCH(QString, reason);
        TempStore store;
        const QByteArray path = QFile::encodeName(store.filePath());
        switch (blocker) {
        case Blocker::folder:
            QVERIFY(QDir().mkdir(store.filePath()));
            break;
        case Blocker::pipe:
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            break;
        case Blocker::ioError:
            // Reading the start of a process's own memory fails with EIO.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), store.filePath()));
            break;
        case Blocker::device:
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), store.filePath()));
            break;
        case Blocker::danglingLink:
            QVERIFY(QFile::link(store.directory() + QStringLiteral("/unmounted/shared_preferences.json"), store.filePath()));
            break;
        }
        const QStringList before = folderState(store.directory());

        const auto loaded = finishTask(loadPersistence(store.options()));
        QVERIFY(loaded.done);
        QVERIFY_THROWS_EXCEPTION(PreferencesReadError, loaded.rethrow());
        QVERIFY2(loaded.errorText().contains(store.filePath()) && loaded.errorText().contains(reason),
                 qPrintable(loaded.errorText()));
        QCOMPARE(folderState(store.directory()), before);
        QCOMPARE(store.generated, 0);
    }

    // Every RFC 8259 text is read, whatever it holds beside the settings; a value that cannot be
    // used is reset on its own, and the identity stays.
    void validJsonKeepsTheIdentity_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("historyDepth");
        const QByteArray kept = prefs(kKeptInstallation).trimmed();
        const auto with = [&kept](const QByteArray& member) { return kept.left(kept.size() - 1) + "," + member + "}"; };
        QTest::newRow("a value nested 32 levels deep") << nestedFile(33) << "den" << 200;
        QTest::newRow("a lone high surrogate") << with(R"("prefs.alias":"d\ud800n")") << QStringLiteral("d\uFFFDn") << 200;
        QTest::newRow("a lone low surrogate at the end") << with(R"("prefs.alias":"den\uDC00")") << QStringLiteral("den\uFFFD") << 200;
        QTest::newRow("a high surrogate before another escape")
            << with(R"("prefs.alias":"\ud83d\n")") << QStringLiteral("\uFFFD\n") << 200;
        QTest::newRow("a surrogate pair stays one character")
            << with(R"("prefs.alias":"\ud83d\ude00 \\ud800")") << QStringLiteral("\U0001F600 \\ud800") << 200;
        QTest::newRow("a byte order mark") << "\xEF\xBB\xBF" + kept << "den" << 200;
        QTest::newRow("a number beyond a double") << with(R"("prefs.other":[1e400,-1e999])") << "den" << 200;
        QTest::newRow("nesting where a setting belongs") << with(R"("prefs.history_depth":[[[[50]]]])") << "den" << 200;
    }
    void validJsonKeepsTheIdentity() {
        QFETCH(QByteArray, content);
        QFETCH(QString, alias);
        QFETCH(int, historyDepth);
        TempStore store;
        store.writeRaw(content);
        const auto service = store.load();
        QVERIFY(QDir(store.directory()).entryList({"*.corrupt-*"}).isEmpty());
        QCOMPARE(store.generated, 0);
        QCOMPARE(service->readSecurityContext().privateKey, QString("kept-key"));
        QCOMPARE(service->deviceName(), alias);
        QCOMPARE(service->historyDepth(), historyDepth);

        // What is written back is JSON again, and reads the same.
        QCOMPARE(outcome(service->setPort(8080)), QString());
        QJsonParseError error{};
        QJsonDocument::fromJson(store.readRaw(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const auto again = store.load();
        QCOMPARE(again->deviceName(), alias);
        QCOMPARE(again->readSecurityContext().privateKey, QString("kept-key"));
        QCOMPARE(store.generated, 0);
    }

    // Nesting is read up to a generous bound; a file nested deeper is left alone, as any file
    // that cannot be read.
    void nestingBeyondTheBoundLeavesTheFileAlone() {
        TempStore store;
        store.writeRaw(nestedFile(kMaxPreferencesDepth));
        QCOMPARE(store.load()->deviceName(), QString("den"));

        store.writeRaw(nestedFile(kMaxPreferencesDepth + 1));
        const QStringList before = folderState(store.directory());
        const auto loaded = finishTask(loadPersistence(store.options()));
        QVERIFY_THROWS_EXCEPTION(PreferencesReadError, loaded.rethrow());
        QVERIFY2(loaded.errorText().contains(QString::number(kMaxPreferencesDepth)), qPrintable(loaded.errorText()));
        QCOMPARE(folderState(store.directory()), before);
    }

    // An identity that is there but cannot serve ends the load before anything is written.
    void unusableIdentityIsLeftExactlyAsItIs_data() {
        QTest::addColumn<QJsonObject>("identity");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the check refuses it") << QJsonObject{} << "the key is not the certificate's";
        QTest::newRow("a key that is a number") << QJsonObject{{"key", 7}} << "\"key\"";
        QTest::newRow("a certificate that is a list") << QJsonObject{{"cert", QJsonArray{"a"}}} << "\"cert\"";
        QTest::newRow("a fingerprint that is an object") << QJsonObject{{"fingerprint", QJsonObject{}}} << "\"fingerprint\"";
    }
    void unusableIdentityIsLeftExactlyAsItIs() {
        QFETCH(QJsonObject, identity);
        QFETCH(QString, reason);
        TempStore store;
        // An older installation: the load would migrate it, were the identity usable.
        QJsonObject stored = kKeptInstallation;
        stored.insert("version", 1);
        for (auto it = identity.begin(); it != identity.end(); ++it) stored.insert(it.key(), it.value());
        store.writeRaw(prefs(stored));
        const QStringList before = folderState(store.directory());

        PersistenceLoadOptions options = store.options();
        options.checkSecurityContext = [](const StoredSecurityContext& context) {
            QCOMPARE(context.privateKey, QString("kept-key"));
            throw std::runtime_error("the key is not the certificate's");
        };
        const auto loaded = finishTask(loadPersistence(options));
        QVERIFY_THROWS_EXCEPTION(UnusableIdentityError, loaded.rethrow());
        QVERIFY2(loaded.errorText().contains(reason) && loaded.errorText().contains(store.filePath()),
                 qPrintable(loaded.errorText()));
        QCOMPARE(folderState(store.directory()), before);
        QCOMPARE(store.generated, 0);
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

    // The first start's writes reach the file before the load returns; one that fails ends it.
    void aLoadWhoseWritesFailEndsWithTheReason() {
        TempStore store;
        store.breakWrites();
        const auto loaded = finishTask(loadPersistence(store.options()));
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, loaded.rethrow());
        QVERIFY2(loaded.errorText().contains("shared_preferences.json.tmp"), qPrintable(loaded.errorText()));
    }

    void failedWriteIsReportedAndRolledBack() {
        TempStore store;
        const auto service = store.load();
        const QByteArray before = store.readRaw();
        store.breakWrites();
        QVERIFY(outcome(service->setPort(8080)).contains("shared_preferences.json.tmp"));
        QCOMPARE(service->port(), 41286);
        QCOMPARE(store.readRaw(), before);
        const auto awaited = finishTask(awaitWritten(service->setPort(8080)));
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, awaited.rethrow());
    }

    // A value whose write failed is taken back from what the next write stores as well: the
    // file never gains a setting its caller was told could not be stored.
    void aFailedWriteNeverReachesTheFileLater() {
        TempStore store;
        const auto service = store.load();
        store.breakWrites();
        QVERIFY(!outcome(service->setPort(8080)).isEmpty());
        QVERIFY(!outcome(service->store().remove(prefkey::alias)).isEmpty());
        store.mendWrites();
        QCOMPARE(outcome(service->setMdnsScan(false)), QString());
        const auto reloaded = store.load();
        QCOMPARE(reloaded->port(), 41286);
        QCOMPARE(reloaded->deviceName(), QString("studio-pc"));
        QVERIFY(!reloaded->mdnsScan());
        QCOMPARE(service->deviceName(), QString("studio-pc"));
    }

    // The history stays complete in memory when it cannot be written: the next write of any key
    // stores it.
    void failedHistoryWriteIsKeptForTheNextWrite() {
        TempStore store;
        const auto service = store.load();
        store.breakWrites();
        const QString failure = outcome(service->setHistory({"{\"a\":1}"}));
        QVERIFY2(failure.contains("shared_preferences.json.tmp"), qPrintable(failure));
        QCOMPARE(service->history(), QStringList{"{\"a\":1}"});
        QVERIFY(store.load()->history().isEmpty());

        store.mendWrites();
        QCOMPARE(outcome(service->setPort(8080)), QString());
        QCOMPARE(store.load()->history(), QStringList{"{\"a\":1}"});
    }

    // A write changes memory at once and the file in the order of the writes.
    void writesReachTheFileInOrder() {
        TempStore store;
        const auto service = store.load();
        QFuture<QString> history = service->setHistory({"{\"a\":1}", "{\"b\":2}"});
        QCOMPARE(service->history(), (QStringList{"{\"a\":1}", "{\"b\":2}"}));
        QFuture<QString> port = service->setPort(8080);
        QFuture<QString> portAgain = service->setPort(8081);
        QCOMPARE(service->port(), 8081);
        service->waitForWrites();
        QVERIFY(history.isFinished() && port.isFinished() && portAgain.isFinished());
        QCOMPARE(portAgain.result(), QString());
        const auto reloaded = store.load();
        QCOMPARE(reloaded->port(), 8081);
        QCOMPARE(reloaded->history(), service->history());
    }

    // What is still on its way when the store goes (the program's exit) is written first.
    void pendingWritesAreStoredWhenTheStoreGoes() {
        TempStore store;
        auto service = store.load();
        QFuture<QString> history = service->setHistory({"{\"a\":1}"});
        QFuture<QString> port = service->setPort(8080);
        service.reset();
        QVERIFY(history.isFinished() && port.isFinished());
        const auto reloaded = store.load();
        QCOMPARE(reloaded->port(), 8080);
        QCOMPARE(reloaded->history(), QStringList{"{\"a\":1}"});
    }

    // The disk is the worker's alone: a write returns while the file cannot be written yet (a
    // named pipe nobody reads stands where the temporary file goes), and a later write of the
    // same key is not undone when the earlier one fails.
    void theCallerNeverWaitsForTheDisk() {
        TempStore store;
        const auto service = store.load();
        HeldWrites held(store.filePath());
        const QFuture<QString> first = service->setPort(8080);
        const bool returnedAtOnce = !first.isFinished();
        // Once the worker has taken the first write (and waits for the pipe), the second comes.
        QVERIFY(QTest::qWaitFor([&] { return first.isStarted(); }));
        const QFuture<QString> second = service->setPort(8081);
        QCOMPARE(service->port(), 8081);
        held.release();
        QVERIFY(returnedAtOnce);

        service->waitForWrites();
        QVERIFY(!first.result().isEmpty());  // a pipe cannot be flushed to the disk
        QCOMPARE(second.result(), QString());
        QCOMPARE(service->port(), 8081);
        QCOMPARE(store.load()->port(), 8081);
    }

    // Writes made together reach the file in one write, all of them or none, however the
    // worker's runs fall.
    void writesMadeTogetherAreStoredTogether() {
        TempStore store;
        const auto service = store.load();
        QFuture<QString> together = service->store().writeTogether([&] {
            service->setPort(8080);
            service->setMdnsScan(false);
        });
        QCOMPARE(outcome(together), QString());
        QCOMPARE(store.load()->port(), 8080);
        QVERIFY(!store.load()->mdnsScan());

        store.breakWrites();
        together = service->store().writeTogether([&] {
            service->setPort(9090);
            service->store().remove(prefkey::alias);
        });
        QVERIFY(!outcome(together).isEmpty());
        QCOMPARE(service->port(), 8080);
        QCOMPARE(service->deviceName(), QString("studio-pc"));
        QCOMPARE(outcome(service->store().writeTogether([] {})), QString());
    }

    void resetEmptiesStore() {
        TempStore store;
        auto service = store.load();
        QCOMPARE(outcome(service->reset()), QString());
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
        const QFuture<QString> resetting = service->reset();
        QVERIFY(service->awaitsRestart());
        plovaxen::testing::LogCapture log;
        QCOMPARE(outcome(service->setHistory({QStringLiteral("{}")})), QString());
        QCOMPARE(outcome(service->setWindowDimensions(QStringLiteral("{}"))), QString());
        QCOMPARE(outcome(service->setPort(8080)), QString());
        QCOMPARE(outcome(resetting), QString());
        service->waitForWrites();
        QCOMPARE(fileObject(store), QJsonObject());
        QCOMPARE(service->port(), 41286);
        QCOMPARE(log.messages(QStringLiteral("Persistence")).size(), 1);
        QVERIFY(log.messages().first().contains(QStringLiteral("starts again")));
        QVERIFY(!store.load()->awaitsRestart());
    }

    // A reset that cannot empty the file changes nothing: the settings read as before and are
    // stored again.
    void resetThatCannotEmptyTheFileTakesWritesAgain() {
        TempStore store;
        auto service = store.load();
        QCOMPARE(outcome(service->setPort(8080)), QString());
        store.breakWrites();
        QVERIFY(!outcome(service->reset()).isEmpty());
        QVERIFY(!service->awaitsRestart());
        QCOMPARE(service->port(), 8080);
        store.mendWrites();
        QCOMPARE(outcome(service->setMdnsScan(false)), QString());
        QCOMPARE(store.load()->port(), 8080);
        QCOMPARE(store.generated, 1);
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
