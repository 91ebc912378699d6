/*
 * Checks how the registry loads language tables, switches between them and exports their files.
 * Cases either write altered copies of the English file into a temporary folder or pass in a
 * reader whose reads they finish by hand, which lets them put overlapping requests in a chosen
 * order. The registry's loading calls are coroutines: run() drives one to its end and rethrows its
 * exception, and errorOf() turns a TranslationError into text. init() must run first, because
 * options() points the registry at the folder it creates. The last case goes through the free
 * functions and the application's own registry instead.
 */
#include "MetaTypes.h"
#include "TestMain.h"
#include "i18n/TranslationError.h"
#include "i18n/TranslationRegistry.h"
#include "i18n/Translations.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <exception>
#include <map>
#include <memory>

using namespace plovaxen;

namespace {

QByteArray englishBytes() {
    QFile file(QStringLiteral(":/i18n/en.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        // Without this resource the helpers have nothing to build on, so the whole program stops
        // here.
        qFatal("the English text file is not compiled in");
    }
    return file.readAll();
}

// The English file under another language's name: enough to tell the tables apart.
QByteArray textsNamed(const QString& languageName) {
    QJsonObject file = QJsonDocument::fromJson(englishBytes()).object();
    // insert() replaces the existing value, so the file keeps its full set of keys and still
    // passes the parser.
    file.insert(QStringLiteral("languageName"), languageName);
    return QJsonDocument(file).toJson();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed check in a helper only returns from the helper: the case is marked as failed but
    // its next lines still run.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed when the function returns, which flushes the bytes before a registry
    // reads them.
    QCOMPARE(file.write(bytes), bytes.size());
}

// Runs a task to its end in a nested event loop and rethrows what it threw.
void run(QCoro::Task<void> task) {
    QEventLoop loop;
    // A task may finish before the loop is entered, for example when its table is already loaded.
    // quit() has no effect on a loop that is not running, so without this flag exec() would then
    // wait forever.
    bool running = true;
    std::exception_ptr error;
    // The task is passed as a parameter so that it lives in the coroutine's own frame. The
    // captured locals stay valid because run() does not return before the runner has finished.
    const auto runner = [&](QCoro::Task<void> awaited) -> QCoro::Task<void> {
        try {
            co_await std::move(awaited);
        } catch (...) {
            // Storing the exception lets the lines below it run. If it escaped here, the loop
            // would never be told to quit.
            error = std::current_exception();
        }
        running = false;
        loop.quit();
    };
    const QCoro::Task<void> started = runner(std::move(task));
    if (running) {
        loop.exec();
    }
    if (error) {
        // Thrown from the ordinary function once the loop has ended, so a caller can use a plain
        // try block.
        std::rethrow_exception(error);
    }
}

// The message of the TranslationError the task threw; empty when it succeeded.
QString errorOf(QCoro::Task<void> task) {
    // Only a TranslationError becomes text. Another kind of exception passes through, so it cannot
    // be mistaken for an expected message.
    try {
        run(std::move(task));
    } catch (const TranslationError& error) {
        return error.message();
    }
    return {};
}

// Turns a task with a result into one without, which is the kind run() accepts. The table is
// handed out through the reference, so the caller's pointer has to live until the task is done.
QCoro::Task<void> loadTable(TranslationRegistry& registry, AppLocale locale, QVariantMap overrides,
                            std::unique_ptr<TranslationTable>& table) {
    table = co_await registry.loadTranslationTable(locale, std::move(overrides));
}

// A reader whose reads finish only when the test says so.
class ControlledReader {
public:
    TextFileReader reader() {
        // The returned function keeps a pointer to this object, so the cases declare the reader
        // before the registry that uses it.
        return [this](AppLocale locale) {
            ++reads[locale];
            QPromise<TextFileRead>& promise = pending[locale];
            // A retry needs a new promise, since a finished one cannot deliver again. With one
            // slot per locale, only one read of a language can be open at a time.
            promise = QPromise<TextFileRead>();
            promise.start();
            return promise.future();
        };
    }

    void finish(AppLocale locale, TextFileRead result) {
        // at() throws when no read was requested for this locale, so a case cannot finish a read
        // that the registry never started.
        QPromise<TextFileRead>& promise = pending.at(locale);
        promise.addResult(std::move(result));
        promise.finish();
    }

    // Counts requests, not finished reads. That is how the cases see whether callers shared one.
    std::map<AppLocale, int> reads;
    std::map<AppLocale, QPromise<TextFileRead>> pending;
};

}  // namespace

class TestTranslationRegistry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        // Each case gets its own folder holding just en.json. A case writes the other languages it
        // needs, and one without a file counts as missing.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        writeFile(dir_->filePath("en.json"), englishBytes());
    }

    void startsInEnglish() {
        TranslationRegistry registry(options());
        QCOMPARE(registry.currentAppLocale(), AppLocale::en);
        // Addresses are compared: the current texts are the registered table itself, not a copy of
        // it.
        QCOMPARE(&registry.currentTranslations(), registry.table(AppLocale::en));
        QCOMPARE(registry.currentTranslations().meta().locale, AppLocale::en);
        QVERIFY(!registry.followsSystem());
        QCOMPARE(registry.languageDisplayName(AppLocale::en), QStringLiteral("English"));
        // German is not loaded yet, so its tag stands in for the name that only its file could
        // supply.
        QCOMPARE(registry.languageDisplayName(AppLocale::de), QStringLiteral("de"));
    }

    void failedLoadKeepsEnglishAndCanBeRetried() {
        TranslationRegistry registry(options());
        QSignalSpy changes(&registry, &TranslationRegistry::localeChanged);

        // The first 23 characters reach up to and including the blank after de. The rest of the
        // message is left out of the comparison.
        QCOMPARE(errorOf(registry.reloadTranslations(AppLocale::de)).left(23),
                 QStringLiteral("No texts for locale de "));
        QCOMPARE(registry.currentAppLocale(), AppLocale::en);
        QCOMPARE(registry.currentTranslations().languageName(), QStringLiteral("English"));
        QVERIFY(!registry.table(AppLocale::de));
        QCOMPARE(changes.count(), 0);

        // The same registry is used again, so the earlier failure must not have been remembered as
        // a final answer for German.
        writeFile(dir_->filePath("de.json"), textsNamed("Deutsch"));
        QCOMPARE(errorOf(registry.reloadTranslations(AppLocale::de)), QString());
        QCOMPARE(registry.currentAppLocale(), AppLocale::de);
        QCOMPARE(registry.currentTranslations().languageName(), QStringLiteral("Deutsch"));
        QCOMPARE(registry.currentTranslations().meta().locale, AppLocale::de);
        QCOMPARE(changes.count(), 1);
        // The signal's first argument carries the new locale.
        QCOMPARE(changes.first().first().value<AppLocale>(), AppLocale::de);

        // Choosing the current language again loads nothing and tells nobody.
        QCOMPARE(errorOf(registry.reloadTranslations(AppLocale::de)), QString());
        QCOMPARE(changes.count(), 1);
    }

    void brokenFileNamesTheKey() {
        QJsonObject file = QJsonDocument::fromJson(englishBytes()).object();
        // The whole section is removed, yet the message names a single text: the parser reports
        // the full path of the first key it cannot find, after the file name.
        file.remove(QStringLiteral("tray"));
        writeFile(dir_->filePath("de.json"), QJsonDocument(file).toJson());
        TranslationRegistry registry(options());
        QCOMPARE(errorOf(registry.reloadTranslations(AppLocale::de)),
                 QStringLiteral("de.json: tray.show: missing or not a text"));
        QCOMPARE(registry.currentAppLocale(), AppLocale::en);
    }

    void concurrentCallersShareOneRead() {
        ControlledReader reads;
        TranslationRegistry registry(options(reads.reader()));
        QCoro::Task<void> first = registry.loadLocaleTable(AppLocale::de);
        QCoro::Task<void> second = registry.loadLocaleTable(AppLocale::de);
        // The count is checked before an event loop has run. Both calls have already started by
        // now, and the second has joined the first one's read.
        QCOMPARE(reads.reads[AppLocale::de], 1);

        reads.finish(AppLocale::de, {textsNamed("Deutsch"), {}});
        run(std::move(first));
        run(std::move(second));
        QCOMPARE(registry.languageDisplayName(AppLocale::de), QStringLiteral("Deutsch"));

        // Loaded once, kept: loading again reads nothing and keeps the same table.
        const TranslationTable* table = registry.table(AppLocale::de);
        run(registry.loadLocaleTable(AppLocale::de));
        QCOMPARE(registry.table(AppLocale::de), table);
        QCOMPARE(reads.reads[AppLocale::de], 1);
    }

    // A shared read that fails must reach both callers with the same message, and then be
    // forgotten, so that the next call starts a new one.
    void sharedFailureReachesEveryCallerAndAllowsRetry() {
        ControlledReader reads;
        TranslationRegistry registry(options(reads.reader()));
        QCoro::Task<void> first = registry.loadLocaleTable(AppLocale::fr);
        QCoro::Task<void> second = registry.loadLocaleTable(AppLocale::fr);
        reads.finish(AppLocale::fr, {{}, QStringLiteral("disk on fire")});
        QCOMPARE(errorOf(std::move(first)), QStringLiteral("disk on fire"));
        QCOMPARE(errorOf(std::move(second)), QStringLiteral("disk on fire"));
        QCOMPARE(reads.reads[AppLocale::fr], 1);

        QCoro::Task<void> retry = registry.loadLocaleTable(AppLocale::fr);
        // The count goes from 1 to 2: a failure kept in place of a table would leave it at 1 and
        // make the retry fail without reading.
        QCOMPARE(reads.reads[AppLocale::fr], 2);
        reads.finish(AppLocale::fr, {textsNamed("Français"), {}});
        QCOMPARE(errorOf(std::move(retry)), QString());
        QCOMPARE(registry.languageDisplayName(AppLocale::fr), QStringLiteral("Français"));
    }

    void cancelledReadIsAFailure() {
        // A default-constructed future is already finished and cancelled and holds no result. The
        // registry has to notice this before it asks for one.
        TranslationRegistry registry(options([](AppLocale) { return QFuture<TextFileRead>(); }));
        QCOMPARE(errorOf(registry.reloadTranslations(AppLocale::ja)),
                 QStringLiteral("Reading the texts for locale ja was cancelled"));
        QCOMPARE(registry.currentAppLocale(), AppLocale::en);
    }

    void newestLanguageRequestWins_data() {
        QTest::addColumn<bool>("olderFinishesFirst");
        QTest::newRow("older finishes first") << true;
        QTest::newRow("older finishes last") << false;
    }

    // Two language changes overlap and their files arrive in either order. In both rows the later
    // request decides the language, and the earlier one still ends without an error.
    void newestLanguageRequestWins() {
        QFETCH(bool, olderFinishesFirst);
        ControlledReader reads;
        TranslationRegistry registry(options(reads.reader()));
        QSignalSpy changes(&registry, &TranslationRegistry::localeChanged);

        // The older request passes true and the newer one false, so followsSystem() would give it
        // away if the older one had taken effect.
        QCoro::Task<void> older = registry.changeLocale(AppLocale::de, true);
        QCoro::Task<void> newer = registry.changeLocale(AppLocale::fr, false);
        const auto finishGerman = [&] { reads.finish(AppLocale::de, {textsNamed("Deutsch"), {}}); };
        const auto finishFrench = [&] { reads.finish(AppLocale::fr, {textsNamed("Français"), {}}); };
        if (olderFinishesFirst) {
            finishGerman();
            run(std::move(older));
            // German has been read, but French was requested in the meantime. The registry
            // therefore stays in English until the French texts arrive.
            QCOMPARE(registry.currentAppLocale(), AppLocale::en);
            finishFrench();
            run(std::move(newer));
        } else {
            finishFrench();
            run(std::move(newer));
            // The German texts come after French is already in use, and must not replace it.
            finishGerman();
            run(std::move(older));
        }
        QCOMPARE(registry.currentAppLocale(), AppLocale::fr);
        QVERIFY(!registry.followsSystem());
        // One change in total: neither the superseded request nor a step through German is
        // announced.
        QCOMPARE(changes.count(), 1);
        // The superseded language's table still arrived for later use.
        QCOMPARE(registry.languageDisplayName(AppLocale::de), QStringLiteral("Deutsch"));
    }

    void followsTheSystemUntilAChoiceIsMade() {
        writeFile(dir_->filePath("de.json"), textsNamed("Deutsch"));
        writeFile(dir_->filePath("fr.json"), textsNamed("Français"));
        // The empty reader makes the registry read from the folder. xx-YY is unsupported, so
        // German is the first usable entry of the list.
        TranslationRegistry registry(options({}, {"xx-YY", "de-DE", "fr-FR"}));

        run(registry.followSystemLocale());
        QCOMPARE(registry.currentAppLocale(), AppLocale::de);
        QVERIFY(registry.followsSystem());

        // While the system is followed, a new list takes effect at once, and fr-CA is enough to
        // select French.
        run(registry.systemLanguagesChanged({"fr-CA"}));
        QCOMPARE(registry.currentAppLocale(), AppLocale::fr);

        // Choosing a language directly ends the following, so the French list reported next leaves
        // German in place.
        run(registry.reloadTranslations(AppLocale::de));
        QVERIFY(!registry.followsSystem());
        run(registry.systemLanguagesChanged({"fr-FR"}));
        QCOMPARE(registry.currentAppLocale(), AppLocale::de);
    }

    void storedTagsPickTheBestLanguage() {
        // The file is named after the tag zh-Hant, not after the enum name zhHant.
        writeFile(dir_->filePath("zh-Hant.json"), textsNamed("繁體中文"));
        TranslationRegistry registry(options());
        // The stored tag need not be one of the application's own: zh-TW leads to traditional
        // Chinese through its region.
        run(registry.setAppLocale("zh-TW"));
        QCOMPARE(registry.currentAppLocale(), AppLocale::zhHant);
        QCOMPARE(registry.currentTranslations().languageName(), QStringLiteral("繁體中文"));
        // An unreadable tag is not an error. It selects English, so the language really changes
        // here.
        run(registry.setAppLocale("no such tag"));
        QCOMPARE(registry.currentAppLocale(), AppLocale::en);
    }

    void tablesAreBuiltOnlyFromLoadedTexts() {
        writeFile(dir_->filePath("de.json"), textsNamed("Deutsch"));
        TranslationRegistry registry(options());
        // The building call is synchronous and cannot fetch a file itself, so it throws while the
        // texts are absent. QFAIL is reached only if it does not.
        try {
            registry.buildTranslationTable(AppLocale::de);
            QFAIL("built a table from texts that were never loaded");
        } catch (const TranslationError& error) {
            QCOMPARE(error.message(), QStringLiteral("The texts for locale de are not loaded yet"));
        }
        std::unique_ptr<TranslationTable> loaded;
        // This call reads the file and then builds the table. The override is checked only as part
        // of the table's meta data.
        run(loadTable(registry, AppLocale::de, {{"a", 1}}, loaded));
        QCOMPARE(loaded->meta().locale, AppLocale::de);
        QCOMPARE(loaded->meta().overrides, (QVariantMap{{"a", 1}}));
        // Now that the texts are in memory, the same call that threw above succeeds.
        QCOMPARE(registry.buildTranslationTable(AppLocale::de)->languageName(), QStringLiteral("Deutsch"));
        // Building tables does not register them.
        QVERIFY(!registry.table(AppLocale::de));
    }

    void reloadKeepsReferencesValid() {
        writeFile(dir_->filePath("de.json"), textsNamed("Deutsch"));
        TranslationRegistry registry(options());
        run(registry.reloadTranslations(AppLocale::de));
        // Callers may hold such a reference for a long time, so a reload has to renew the table in
        // place. A new object at another address would leave this reference dangling.
        const TranslationTable& held = registry.currentTranslations();
        run(registry.reloadLocaleTable(AppLocale::de));
        QCOMPARE(registry.table(AppLocale::de), &held);
        QCOMPARE(held.languageName(), QStringLiteral("Deutsch"));
        // Nested sections are read through the old reference too, since they must survive the
        // reload along with the table.
        QCOMPARE(held.settings().network().title(), QStringLiteral("Port & Discovery"));
    }

    void preloadSkipsMissingLanguagesAndBuildsEachOnce() {
        writeFile(dir_->filePath("de.json"), textsNamed("Deutsch"));
        TranslationRegistry registry(options());
        // run() would rethrow a failure, so this line also shows that languages without a file do
        // not make the preload fail.
        run(registry.preloadAllTables());
        const TranslationTable* german = registry.table(AppLocale::de);
        QVERIFY(german);
        QVERIFY(!registry.table(AppLocale::fr));
        run(registry.preloadAllTables());
        // The same address after a second preload means that the table was kept and not built
        // again.
        QCOMPARE(registry.table(AppLocale::de), german);
        QCOMPARE(registry.currentAppLocale(), AppLocale::en);
    }

    void exportCopiesTheFileUnchanged() {
        // These bytes are not valid JSON, and they hold a line ending and a byte order mark that a
        // parser or a text conversion would alter. An unchanged copy therefore has to come from
        // the raw file.
        const QByteArray german = "{ \"languageName\":  \"Deutsch\" }\r\n\xef\xbb\xbf odd bytes stay";
        writeFile(dir_->filePath("de.json"), german);
        TranslationRegistry registry(options());
        const QString target = dir_->filePath("exported.json");
        // This text is 52 bytes long and the German one 50, so writing without truncation would
        // leave two old bytes at the end.
        writeFile(target, "an older, longer file that must be replaced entirely");

        registry.exportTranslationFile(AppLocale::de, target);
        QFile exported(target);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QCOMPARE(exported.readAll(), german);

        QCOMPARE(registry.suggestedExportFileName(AppLocale::zhHans), QStringLiteral("Plovaxen (zh-Hans).json"));
        QCOMPARE(registry.suggestedExportFileName(AppLocale::en), QStringLiteral("Plovaxen (en).json"));
    }

    // The messages are compared only by their beginning, because the rest may contain the path of
    // the temporary folder.
    void exportFailuresSayWhy_data() {
        QTest::addColumn<AppLocale>("locale");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such language file") << AppLocale::ko << "ko-export.json" << "No texts for locale ko";
        QTest::newRow("unwritable target") << AppLocale::en << "missing-folder/en.json" << "Cannot write ";
    }

    void exportFailuresSayWhy() {
        QFETCH(AppLocale, locale);
        QFETCH(QString, target);
        QFETCH(QString, message);
        TranslationRegistry registry(options());
        try {
            registry.exportTranslationFile(locale, dir_->filePath(target));
            QFAIL("the export reported no failure");
        } catch (const TranslationError& error) {
            QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
        }
        // A failed export must not leave a target behind, neither when the language has no file
        // nor when the folder is absent.
        QVERIFY(!QFile::exists(dir_->filePath(target)));
    }

    // The free functions work on one registry for the whole application, so options() and its
    // folder play no part here except as the place for the exported file.
    void applicationRegistryUsesTheCompiledInFiles() {
        QCOMPARE(currentAppLocale(), AppLocale::en);
        QCOMPARE(currentTranslations().productName(), QStringLiteral("Plovaxen"));
        run(setAppLocale(QStringLiteral("en")));
        QCOMPARE(suggestedExportFileName(AppLocale::zhHant), QStringLiteral("Plovaxen (zh-Hant).json"));

        // The compiled-in English file is the source file, byte for byte.
        const QString target = dir_->filePath("en-export.json");
        exportTranslationFile(AppLocale::en, target);
        QFile exported(target);
        // The test needs this environment variable to find the source tree. Without it the path
        // would start at the root folder and opening the file would fail.
        QFile source(qEnvironmentVariable("PLOVAXEN_SOURCE_DIR") + "/assets/i18n/en.json");
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(exported.readAll(), source.readAll());
    }

private:
    // Without a reader the registry reads the files in the test folder. An empty list of system
    // languages resolves to English.
    TranslationRegistry::Options options(TextFileReader reader = {}, QStringList systemLanguages = {}) {
        TranslationRegistry::Options result;
        result.textDirectory = dir_->path();
        result.reader = std::move(reader);
        // The list is captured by value, because the registry may call this long after options()
        // has returned.
        result.systemLanguages = [systemLanguages] { return systemLanguages; };
        return result;
    }

    // Replaced by init() for each case; replacing it also deletes the previous folder with its
    // files.
    std::unique_ptr<QTemporaryDir> dir_;
};

PLOVAXEN_TEST(TestTranslationRegistry)
#include "tst_translation_registry.moc"
