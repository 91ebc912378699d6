#include "LogCapture.h"
#include "ScriptedTlsPeer.h"
#include "TaskOutcome.h"
#include "TestIdentities.h"
#include "TestMain.h"
#include "core/persistence/PersistenceService.h"
#include "shell/StartUp.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// A user's folders: the runtime folder of the lock and the settings, with an identity and the
// port of a running instance when told.
struct UserFolders {
    QTemporaryDir run;
    QTemporaryDir data;

    QString settingsFile() const { return data.filePath(QStringLiteral("shared_preferences.json")); }

    void writeSettings(int port) const {
        const StoredSecurityContext& identity = testIdentity(0).stored;
        const QJsonObject prefs{{"prefs.version", kSchemaVersion},
                                {"prefs.port", port},
                                {"prefs.key", identity.privateKey},
                                {"prefs.cert", identity.certificate},
                                {"prefs.fingerprint", identity.certificateHash}};
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(prefs).toJson());
    }
    QByteArray settings() const {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    StartUpOptions options(const QString& settingsDirectory) const {
        StartUpOptions options;
        options.lockDirectory = run.path();
        options.persistence.directory = settingsDirectory;
        options.persistence.computerName = QStringLiteral("studio-pc");
        options.persistence.generateSecurityContext = []() -> QCoro::Task<StoredSecurityContext> {
            co_return testIdentity(0).stored;
        };
        return options;
    }
    StartUpOptions options() const { return options(data.path()); }
};

}  // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Holding the lock, this is the running instance: whatever answers on the port (another
    // user's instance) is not asked and ends nothing.
    void theFirstStartAsksNobody() {
        UserFolders user;
        ScriptedTlsPeer otherUser(testIdentity(1));
        otherUser.reply("POST", "/velmor/remote/show", 200, "{}");
        user.writeSettings(otherUser.port());

        const auto started = finishTask(runStartUp({}, user.options()));
        QVERIFY2(started.done && !started.error, qPrintable(started.errorText()));
        QVERIFY(*started.value);
        QCOMPARE(otherUser.requests().size(), 0);
        QCOMPARE((*started.value)->read<InstanceLockProvider>().state(), InstanceLock::State::held);
        QCOMPARE(InstanceLock::acquire(user.run.path()).state(), InstanceLock::State::heldElsewhere);
    }

    // Another process of this user holds the lock: it is asked to show its window, the settings
    // are not touched, and this start ends; an instance that does not come forward is named.
    void aSecondStartAsksTheRunningInstance_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("shown") << 200 << QStringList{};
        QTest::newRow("no answer it understands")
            << 404
            << QStringList{"Plovaxen already runs (process " + QString::number(QCoreApplication::applicationPid()) +
                           ") but could not be asked to show its window; open "
                           "it from its tray icon"};
    }
    void aSecondStartAsksTheRunningInstance() {
        QFETCH(int, status);
        QFETCH(QStringList, warnings);
        UserFolders user;
        ScriptedTlsPeer running(testIdentity(1));
        running.reply("POST", "/velmor/remote/show", status, "{}");
        user.writeSettings(running.port());
        const QByteArray settings = user.settings();
        const InstanceLock held = InstanceLock::acquire(user.run.path());
        const LogCapture log;

        const auto started = finishTask(runStartUp({}, user.options()));
        QVERIFY2(started.done && !started.error, qPrintable(started.errorText()));
        QVERIFY(!*started.value);
        const auto requests = running.requestsTo("/velmor/remote/show");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].query.queryItemValue("token"), kDefaultShowToken);
        QCOMPARE(requests[0].clientFingerprint, testIdentity(0).fingerprint);
        QCOMPARE(user.settings(), settings);
        QCOMPARE(log.messages("Init"), warnings);
    }

    // A second start during the first one's first start finds no identity to ask with; it still
    // ends, and makes none of its own.
    void aSecondStartNeverDoesTheFirstStartsWork() {
        UserFolders user;
        const InstanceLock held = InstanceLock::acquire(user.run.path());
        const LogCapture log;
        const auto started = finishTask(runStartUp({}, user.options()));
        QVERIFY(started.done && !started.error);
        QVERIFY(!*started.value);
        QVERIFY(!QFile::exists(user.settingsFile()));
        QCOMPARE(log.records.size(), 1);
        QVERIFY(log.records.first().error.contains("key pair is incomplete"));
    }

    // A settings file that cannot be read, or whose identity cannot serve, stops the start with
    // the reason and stays exactly as it was: a new identity would lose every pairing.
    void settingsThatCannotServeStopTheStartUntouched_data() {
        QTest::addColumn<bool>("folderAtThePath");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder where the file belongs") << true << "is a folder, not the settings file";
        QTest::newRow("a certificate of another key") << false << "belongs to another key";
    }
    void settingsThatCannotServeStopTheStartUntouched() {
        QFETCH(bool, folderAtThePath);
        QFETCH(QString, reason);
        UserFolders user;
        if (folderAtThePath) {
            QVERIFY(QDir().mkdir(user.settingsFile()));
        } else {
            user.writeSettings(41286);
            QJsonObject prefs = QJsonDocument::fromJson(user.settings()).object();
            prefs.insert("prefs.key", testIdentity(1).stored.privateKey);
            QFile file(user.settingsFile());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QJsonDocument(prefs).toJson());
        }
        const QByteArray before = user.settings();
        const QStringList entries = QDir(user.data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        const auto started = finishTask(runStartUp({}, user.options()));
        QVERIFY(started.done);
        QVERIFY2(started.errorText().startsWith("Cannot open the settings: ") && started.errorText().contains(reason),
                 qPrintable(started.errorText()));
        QCOMPARE(user.settings(), before);
        QCOMPARE(QDir(user.data.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
    }

    void settingsThatCannotBeOpenedStopTheStart() {
        UserFolders user;
        QFile blocker(user.data.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        const auto started = finishTask(runStartUp({}, user.options(blocker.fileName() + QStringLiteral("/plovaxen"))));
        QVERIFY(started.done);
        QVERIFY2(started.errorText().startsWith("Cannot open the settings: Cannot create the folder"),
                 qPrintable(started.errorText()));
    }
};

PLOVAXEN_TEST(TestStartUp)
#include "tst_start_up.moc"
