/*
 * Checks that a parsed text file becomes a table whose accessors read the right keys and fill in
 * their arguments, and that a broken file is refused with the key at fault. The cases start from
 * the compiled-in English file and change it as JSON: keyPathsOf() replaces texts by their own key
 * paths, and withValue() sets or removes a single entry. The changed object is turned back into
 * bytes before use, so it passes through the same parser as a real file. Tables are built anew for
 * each case, and no state is shared.
 */
#include "TestMain.h"
#include "i18n/TextTemplate.h"
#include "i18n/TranslationError.h"
#include "i18n/TranslationTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace plovaxen;

namespace {

QJsonObject englishFile() {
    QFile file(QStringLiteral(":/i18n/en.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        // Every table here is derived from this file, so going on without it would only produce
        // misleading failures.
        qFatal("the English text file is not compiled in");
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The name test.json is used only in error messages. The locale is stored in the table's meta data
// and does not select a file.
TranslationTable tableOf(const QJsonObject& file, AppLocale locale = AppLocale::en) {
    return TranslationTable(locale, TranslationTexts::parse(QJsonDocument(file).toJson(), "test.json"));
}

// Every text replaced by its own key path followed by its argument markers, so that a read
// shows which key an accessor really reads.
QJsonObject keyPathsOf(const QJsonObject& section, const QString& prefix = {}) {
    // Matches a single digit between braces. It is static so that the recursive calls do not
    // compile it again.
    static const QRegularExpression marker(QStringLiteral(R"(\{\d\})"));
    QJsonObject result;
    for (auto it = section.begin(); it != section.end(); ++it) {
        const QString path = prefix + it.key();
        if (it->isObject()) {
            // The path grows with the depth: settings becomes the prefix settings. and its child
            // network the prefix settings.network. for the texts inside.
            result.insert(it.key(), keyPathsOf(it->toObject(), path + u'.'));
        } else if (it->isString()) {
            QString text = path;
            // The markers keep their order from the English text. Without them an accessor's
            // arguments would vanish from the result, and a mix-up between them could not be seen.
            for (const auto& match : marker.globalMatch(it->toString())) {
                text += u' ' + match.captured();
            }
            result.insert(it.key(), text);
        } else {
            // Lists such as the device type names stay as they are, because the parser refuses a
            // text in their place.
            result.insert(it.key(), *it);
        }
    }
    return result;
}

// Works on copies and returns the changed file, so the caller's object stays intact for the next
// row. The path must have at least one entry.
QJsonObject withValue(QJsonObject file, const QStringList& path, const QJsonValue& value) {
    if (path.size() == 1) {
        // An undefined value means that the key is taken out, which is how the case of a missing
        // text is made.
        if (value.isUndefined()) {
            file.remove(path.first());
        } else {
            file.insert(path.first(), value);
        }
        return file;
    }
    // The section read here is a copy, so the changed version has to be put back under its key at
    // each level.
    file.insert(path.first(), withValue(file.value(path.first()).toObject(), path.mid(1), value));
    return file;
}

}  // namespace

class TestTranslationTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void englishTextsThroughSections() {
        const TranslationTable t = tableOf(englishFile());
        QCOMPARE(t.productName(), QStringLiteral("Plovaxen"));
        QCOMPARE(t.languageName(), QStringLiteral("English"));
        // A table built without overrides reports an empty map, not a missing one.
        QCOMPARE(t.meta(), (TranslationMeta{AppLocale::en, {}}));
        QCOMPARE(t.settings().network().title(), QStringLiteral("Port & Discovery"));
        QCOMPARE(t.welcome().getStarted(), QStringLiteral("Get started"));
        QCOMPARE(t.welcome().pages().pairing().title(), QStringLiteral("Pair trusted devices"));
        QCOMPARE(t.tray().show(), QStringLiteral("Show Plovaxen"));
        QCOMPARE(t.settings().mediaFolders().extensionsHint(), QStringLiteral("mp4, mkv, mp3 \u2026"));
        QCOMPARE(t.confirm().resetWarning(),
                 QStringLiteral("Warning:\n- Paired devices will be removed.\n- Settings will be reset to "
                                "their defaults.\n\nRestart the app for these changes to take effect."));
        QCOMPARE(t.server().failureHint(),
                 QStringLiteral("Other devices cannot connect. Select \"Restart Server\" to fix this."));
        // One section object per table, whatever the number of reads.
        QCOMPARE(&t.settings().network(), &t.settings().network());
    }

    void accessorsReadTheirOwnKeys() {
        // Keys that share an English text must stay separate keys.
        const TranslationTable t = tableOf(keyPathsOf(englishFile()));
        QCOMPARE(t.remote().volumeDown(), QStringLiteral("remote.volumeDown"));
        QCOMPARE(t.mediaActions().volumeDown(), QStringLiteral("mediaActions.volumeDown"));
        QCOMPARE(t.settings().language().system(), QStringLiteral("settings.language.system"));
        QCOMPARE(t.theme().system(), QStringLiteral("theme.system"));
        QCOMPARE(t.welcome().next(), QStringLiteral("welcome.next"));
        QCOMPARE(t.mediaActions().next(), QStringLiteral("mediaActions.next"));
        QCOMPARE(t.welcome().pages().history().body(), QStringLiteral("welcome.pages.history.body"));
        QCOMPARE(t.productName(), QStringLiteral("productName"));
        // The arguments are given as device and then file, but the result shows the file first.
        // The order comes from the text, not from the call.
        QCOMPARE(t.notices().openedOn("Office", "song.mp3"), QStringLiteral("notices.openedOn song.mp3 Office"));
        // The number is passed first and appears last, so swapped arguments would be noticed here
        // as well.
        QCOMPARE(t.pairingStatus().failedWithError(409, "Office"),
                 QStringLiteral("pairingStatus.failedWithError Office 409"));
    }

    void argumentsAreInsertedAsGiven_data() {
        // The column holds a function, so each row can call a different accessor. It runs later,
        // on a table that the test function builds.
        QTest::addColumn<std::function<QString(const TranslationTable&)>>("read");
        QTest::addColumn<QString>("expected");
        using Read = std::function<QString(const TranslationTable&)>;
        QTest::newRow("count") << Read([](const auto& t) { return t.history().selection().deletedCount(3); })
                               << "(3) Deleted permanently";
        // A number formatted for the locale would read 41,286, which is wrong for a port.
        QTest::newRow("port without grouping")
            << Read([](const auto& t) { return t.devices().add().portOptional(41286); })
            << "Port is optional, default is 41286.";
        QTest::newRow("status code before name")
            << Read([](const auto& t) { return t.pairingStatus().failedWithError(409, "Office PC"); })
            << "Office PC: Pairing failed with error #409";
        // A negative code is printed with its sign and gets no wording of its own.
        QTest::newRow("no reply") << Read([](const auto& t) { return t.pairingStatus().failedWithError(-1, "PC"); })
                                  << "PC: Pairing failed with error #-1";
        QTest::newRow("second argument first")
            << Read([](const auto& t) { return t.notices().openedQuotedOn("Den", "clip.mkv"); })
            << "Opened \"clip.mkv\" on Den";
        // The name contains {2} itself. Filling the markers one after another would put the reason
        // into the name and give "PC busy".
        QTest::newRow("name holding a later marker")
            << Read([](const auto& t) { return t.errors().commandFailed().mute("PC {2}", "busy"); })
            << "Mute command from PC {2} failed: busy";
        // The reverse case: filling the second marker first would then replace the {1} inside the
        // reason. Together the two rows allow only a single pass over the pattern.
        QTest::newRow("reason holding an earlier marker")
            << Read([](const auto& t) { return t.errors().commandFailed().openUrl("PC", "bad {1} url"); })
            << "Open URL command from PC failed: bad {1} url";
        // Nothing is escaped here, so code that shows such a text as rich text has to escape it
        // itself.
        QTest::newRow("markup stays text")
            << Read([](const auto& t) { return t.pairing().pairWith("<b>Den</b> & \"Co\""); })
            << "Pair with <b>Den</b> & \"Co\"?";
    }

    void argumentsAreInsertedAsGiven() {
        QFETCH(std::function<QString(const TranslationTable&)>, read);
        QFETCH(QString, expected);
        QCOMPARE(read(tableOf(englishFile())), expected);
    }

    void templateKeepsBracesThatNameNoArgument_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("repeated") << "{1}{1}" << "AA";
        // Only two arguments are passed, so {1} becomes A while {3} has no value and stays visible
        // in the text.
        QTest::newRow("missing argument") << "{1} {3}" << "A {3}";
        // Markers count from one, so {0} never names an argument.
        QTest::newRow("zero") << "{0}" << "{0}";
        QTest::newRow("not a number") << "{x} {}" << "{x} {}";
        // Doubling is not an escape: the inner {1} is filled and the outer braces remain, which
        // gives {A}.
        QTest::newRow("doubled braces") << "{{1}}" << "{A}";
        QTest::newRow("open at the end") << "a {1" << "a {1";
    }

    void templateKeepsBracesThatNameNoArgument() {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // The arguments are the same for each row: A is number one and B is number two.
        QCOMPARE(fillTemplate(pattern, {QStringLiteral("A"), QStringLiteral("B")}), expected);
    }

    void deviceTypeNamesAreANewListEachRead() {
        const TranslationTable t = tableOf(englishFile());
        QStringList names = t.deviceTypeNames();
        QCOMPARE(names, (QStringList{"Android", "iOS", "Mac", "Windows", "Linux", "Unknown", "This Device"}));
        // Changes the caller's list and then reads again: the table must hand out its names
        // without exposing its own list.
        names[0] = QStringLiteral("changed");
        QCOMPARE(t.deviceTypeNames().first(), QStringLiteral("Android"));
    }

    void localeTablesCarryTheirOwnMeta() {
        // The texts are still English, which shows that the locale comes from the constructor
        // argument and not from the file.
        const TranslationTable t(AppLocale::de, TranslationTexts::parse(QJsonDocument(englishFile()).toJson(), "de.json"),
                                 QVariantMap{{"settings.network.title", "Ports"}});
        QCOMPARE(t.meta().locale, AppLocale::de);
        // Checks that the overrides are carried along in the meta data, not that they change what
        // the accessors return.
        QCOMPARE(t.meta().overrides.value("settings.network.title").toString(), QStringLiteral("Ports"));
    }

    void brokenFilesAreRefusedWithTheKey_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QJsonObject english = englishFile();
        const auto bytes = [](const QJsonObject& file) { return QJsonDocument(file).toJson(); };
        // The object breaks off after the colon, so the parser fails before a single key is looked
        // up.
        QTest::newRow("not JSON") << QByteArray("{\"productName\": ") << "xx.json: not valid JSON";
        QTest::newRow("not an object") << QByteArray("[]") << "xx.json: not a JSON object";
        QTest::newRow("missing text")
            << bytes(withValue(english, {"settings", "network", "title"}, QJsonValue::Undefined))
            << "xx.json: settings.network.title: missing or not a text";
        // A text where a section should be has no keys inside. The error therefore names the first
        // text expected there, tray.show, just as if the section were missing.
        QTest::newRow("section as text") << bytes(withValue(english, {"tray"}, "Tray"))
                                         << "xx.json: tray.show: missing or not a text";
        // A list has its own message, which names the expected type and has no index, because the
        // value as a whole is wrong.
        QTest::newRow("list as text") << bytes(withValue(english, {"deviceTypeNames"}, "Android"))
                                      << "xx.json: deviceTypeNames: missing or not a list";
    }

    void brokenFilesAreRefusedWithTheKey() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            TranslationTexts::parse(json, "xx.json");
            // Reached only when the parser throws nothing, so a row cannot pass by accident.
            QFAIL("a broken file was accepted");
        } catch (const TranslationError& error) {
            // Only the beginning is compared, so the parser may add details after it. On a
            // mismatch the full message is printed.
            QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
        }
    }
};

PLOVAXEN_TEST(TestTranslationTable)
#include "tst_translation_table.moc"
