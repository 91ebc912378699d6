/*
 * Checks the desktop entry that starts the program at login: how its Exec line is quoted, how the
 * file is written or removed, and how it is reconciled with the stored setting at start-up.
 * Entries are placed in temporary folders, where the tests first put an older, hidden or current
 * file and then compare the bytes left behind. Quoting is tested in both directions, with a small
 * reader that undoes it as a launcher would. Failures have to come back as a false result with a
 * log line, so the log is captured only after the preparation is done.
 */
#include "LogCapture.h"
#include "TaskOutcome.h"
#include "TempStore.h"
#include "TestMain.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/session/AutostartEntry.h"
#include "ui/session/AutostartSync.h"
#include "ui/session/DesktopExec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// Reads a quoted Exec= argument back as a launcher does: first the file's string escapes
// (only "\\" matters here), then the quoting (a backslash takes the next character as it is),
// then the "%%" field code.
QString readBackExecArgument(const QString& written) {
    // First pass, for example on the dollar row: "/opt/\\$HOME/plovaxen" becomes
    // "/opt/\$HOME/plovaxen". The second pass then drops the remaining backslash and leaves
    // /opt/$HOME/plovaxen.
    QString unescaped;
    for (qsizetype i = 0; i < written.size(); ++i) {
        // Of two backslashes the first is skipped and the second kept; a single one stays as it
        // is. The length check keeps the look ahead inside the string.
        if (written[i] == u'\\' && i + 1 < written.size() && written[i + 1] == u'\\') ++i;
        unescaped += written[i];
    }
    // The marker matches no program path in the rows, so a missing quote shows up as a failed
    // comparison.
    if (!unescaped.startsWith(u'"') || !unescaped.endsWith(u'"')) return QStringLiteral("<not quoted>");
    QString argument;
    // Runs between the outer quotes. As i stops before the last character, skipping one more in
    // the body reaches the closing quote at most and never leaves the string.
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        // Both cases step to the following character, which is then appended without being looked
        // at again. So two backslashes give one, and "%%" gives one percent sign.
        if (unescaped[i] == u'\\')
            ++i;
        else if (unescaped[i] == u'%')
            ++i;  // "%%": the second stands
        argument += unescaped[i];
    }
    return argument;
}

// A file that is missing or cannot be opened reads as empty, which lets a test expect "no entry"
// by comparing with an empty array.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // The autostart folder does not exist yet in a fresh temporary folder, and opening a file for
    // writing does not create it.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestAutostart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The "written" column is the exact text after Exec=, with both layers of escaping applied.
    void execArgumentsAreQuotedForLaunchers_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "/usr/bin/plovaxen"
                               << R"("/usr/bin/plovaxen")";
        QTest::newRow("blank") << "/opt/My Apps/plovaxen"
                               << R"("/opt/My Apps/plovaxen")";
        // Quoting puts one backslash before the double quote, and the file's string escapes double
        // that backslash, so two stand in the file.
        QTest::newRow("double quote") << "/opt/a\"b/plovaxen"
                                      << "\"/opt/a\\\\\"b/plovaxen\"";
        QTest::newRow("backquote") << "/opt/a`id`/plovaxen"
                                   << R"("/opt/a\\`id\\`/plovaxen")";
        QTest::newRow("dollar") << "/opt/$HOME/plovaxen"
                                << R"("/opt/\\$HOME/plovaxen")";
        // One backslash grows to four: quoting makes it two, and the string escapes double each of
        // those.
        QTest::newRow("backslash") << R"(/opt/a\b/plovaxen)"
                                   << R"("/opt/a\\\\b/plovaxen")";
        // A single "%u" would be a field code that the launcher replaces, so the percent sign is
        // doubled. It gets no backslash.
        QTest::newRow("field code") << "/opt/100%u/plovaxen"
                                    << R"("/opt/100%%u/plovaxen")";
        // Inside double quotes these characters have no special meaning, so they have to come
        // through without any escape.
        QTest::newRow("single quote and others") << "/opt/it\'s;(x)&|<>~*?#/p"
                                                 << "\"/opt/it\'s;(x)&|<>~*?#/p\"";
        QTest::newRow("non-ASCII") << "/home/jürgen/Программы/plovaxen"
                                   << R"("/home/jürgen/Программы/plovaxen")";
    }
    void execArgumentsAreQuotedForLaunchers() {
        QFETCH(QString, program);
        QFETCH(QString, written);
        QCOMPARE(quotedDesktopExecArgument(program), written);
        // Reads back the expected text and not the function's result, so a mistake in the table
        // itself is noticed too.
        QCOMPARE(readBackExecArgument(written), program);
    }

    void controlCharactersAreRefused_data() {
        QTest::addColumn<QString>("program");
        // Written as it is, the line feed would end the Exec line and turn the rest of the path
        // into a second Exec key.
        QTest::newRow("line feed") << "/opt/a\nExec=evil";
        QTest::newRow("tab") << "/opt/a\tb";
        QTest::newRow("carriage return") << "/opt/a\rb";
        // Added as a QChar, as is 0x85 in the next row: in a narrow string, the byte 0x85 alone
        // would not be valid UTF-8.
        QTest::newRow("delete") << QStringLiteral("/opt/a") + QChar(0x7f);
        QTest::newRow("C1") << QStringLiteral("/opt/a") + QChar(0x85);
    }
    void controlCharactersAreRefused() {
        QFETCH(QString, program);
        // Refused with an exception, since a path with such a character dropped would name another
        // program.
        QVERIFY_THROWS_EXCEPTION(DesktopExecError, quotedDesktopExecArgument(program));
    }

    void theEntryStartsThisProgramHidden() {
        // Only the path and the text are asked for, so nothing is written to /tmp/autostart.
        const AutostartEntry entry(QStringLiteral("/tmp/autostart"), QStringLiteral("/opt/My Apps/plovaxen"));
        QCOMPARE(entry.filePath(), QStringLiteral("/tmp/autostart/plovaxen.desktop"));
        // The /startup argument stands outside the quotes; inside them it would become part of the
        // program's path.
        QCOMPARE(entry.content(), QByteArray("[Desktop Entry]\n"
                                             "Type=Application\n"
                                             "Name=Plovaxen\n"
                                             "Exec=\"/opt/My Apps/plovaxen\" /startup\n"
                                             "Terminal=false\n"
                                             "X-GNOME-Autostart-enabled=true\n"));
    }

    // An entry built without arguments takes its folder from the environment, so XDG_CONFIG_HOME
    // has to be set when this runs.
    void theUsersAutostartFolderIsUsed() {
        QCOMPARE(QFileInfo(AutostartEntry().filePath()).absolutePath(),
                 qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart"));
    }

    // The entry follows the setting; one of an older installation, or edited by hand, is
    // brought in line.
    void applyingBringsTheEntryInLine_data() {
        QTest::addColumn<QByteArray>("existing");  // empty: none
        QTest::addColumn<bool>("enable");
        QTest::addColumn<bool>("present");
        const QByteArray older =
            "[Desktop Entry]\nType=Application\nName=Plovaxen\nExec=\"/old/place/plovaxen\" /startup\n";
        QTest::newRow("on, none yet") << QByteArray() << true << true;
        QTest::newRow("on, an older installation's") << older << true << true;
        // "current" is a placeholder: the real text comes from the entry, which exists only in the
        // test body.
        QTest::newRow("on, already this program's") << QByteArray("current") << true << true;
        QTest::newRow("off, present") << older << false << false;
        QTest::newRow("off, none") << QByteArray() << false << false;
    }
    void applyingBringsTheEntryInLine() {
        QFETCH(QByteArray, existing);
        QFETCH(bool, enable);
        QFETCH(bool, present);
        QTemporaryDir config;
        const AutostartEntry entry(config.filePath(QStringLiteral("autostart")), QStringLiteral("/usr/bin/plovaxen"));
        // Replaced before the file is written, so this row starts with exactly the bytes that
        // applying would produce.
        if (existing == "current") existing = entry.content();
        if (!existing.isEmpty()) writeFile(entry.filePath(), existing);
        const LogCapture log;

        // True also when there is nothing to do, as with "off, none": a missing entry is already
        // the wanted state.
        QVERIFY(entry.applyAutostart(enable));

        QCOMPARE(QFile::exists(entry.filePath()), present);
        if (present) QCOMPARE(readFile(entry.filePath()), entry.content());
        // Written in one step: nothing beside the entry.
        QCOMPARE(QDir(config.filePath(QStringLiteral("autostart"))).entryList(QDir::Files | QDir::Hidden),
                 present ? QStringList{"plovaxen.desktop"} : QStringList{});
        // Success is silent in these rows, including the removal of a file that is not there.
        QCOMPARE(log.messages(), QStringList{});
    }

    void aFailureIsReportedAndLogged_data() {
        QTest::addColumn<bool>("enable");
        QTest::newRow("writing") << true;
        QTest::newRow("removing") << false;
    }
    void aFailureIsReportedAndLogged() {
        QFETCH(bool, enable);
        QTemporaryDir config;
        // A folder where the entry belongs can be neither replaced nor removed as a file.
        const AutostartEntry entry(config.path(), QStringLiteral("/usr/bin/plovaxen"));
        // The folder x inside keeps the blocking folder from being empty, so it cannot be removed
        // as an empty folder either.
        QVERIFY(QDir().mkpath(entry.filePath() + QStringLiteral("/x")));
        const LogCapture log;
        QVERIFY(!entry.applyAutostart(enable));
        // Writing and removing share one message; the path is found in the record's error text.
        QCOMPARE(log.messages("AutoStartHelper"), QStringList{"Failed to save auto start entry"});
        QVERIFY(log.records.first().error.contains(entry.filePath()));
    }

    // The desktop's own autostart settings turn an entry off in its [Desktop Entry] group.
    void anEntryTurnedOffOnTheDesktopIsRecognised_data() {
        QTest::addColumn<QByteArray>("existing");  // empty: none
        QTest::addColumn<bool>("turnedOff");
        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Plovaxen\nExec=plovaxen /startup\n";
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("as this program writes it") << QByteArray("current") << false;
        QTest::newRow("hidden (KDE, and any desktop)") << head + "Hidden=true\n" << true;
        QTest::newRow("GNOME's switch off") << head + "X-GNOME-Autostart-enabled=false\n" << true;
        QTest::newRow("GNOME's switch off, as a number") << head + "X-GNOME-Autostart-enabled=0\n" << true;
        QTest::newRow("blanks around the equals sign") << head + "Hidden = true\n" << true;
        QTest::newRow("not hidden") << head + "Hidden=false\nX-GNOME-Autostart-enabled=true\n" << false;
        // Only keys of the [Desktop Entry] group count. The same line below another group's
        // heading says nothing about the entry itself.
        QTest::newRow("in another group") << head + "[Desktop Action quit]\nHidden=true\n" << false;
        // The whole key has to match, so HiddenFrom is not taken for Hidden.
        QTest::newRow("a key that only begins alike") << head + "HiddenFrom=true\n" << false;
    }
    void anEntryTurnedOffOnTheDesktopIsRecognised() {
        QFETCH(QByteArray, existing);
        QFETCH(bool, turnedOff);
        QTemporaryDir config;
        const AutostartEntry entry(config.filePath(QStringLiteral("autostart")), QStringLiteral("/usr/bin/plovaxen"));
        if (existing == "current") existing = entry.content();
        if (!existing.isEmpty()) writeFile(entry.filePath(), existing);
        // Only asks: the entry is neither written nor removed here, and a missing file counts as
        // not turned off.
        QCOMPARE(entry.isTurnedOffOnDesktop(), turnedOff);
    }

    // The start-up brings the entry in line with the setting, but an entry the user turned off in
    // the desktop's settings stays off, and so does the setting from then on.
    void theStartUpKeepsTheDesktopsChoice_data() {
        QTest::addColumn<QByteArray>("existing");  // empty: none; "current": this program's entry
        QTest::addColumn<bool>("setting");
        QTest::addColumn<bool>("settingAfter");
        QTest::addColumn<QByteArray>("entryAfter");  // empty: none; "current", "existing"
        QTest::addColumn<int>("logLines");
        const QByteArray hidden = "[Desktop Entry]\nType=Application\nExec=plovaxen /startup\nHidden=true\n";
        const QByteArray older = "[Desktop Entry]\nType=Application\nExec=\"/old/plovaxen\" /startup\n";
        QTest::newRow("on, none yet") << QByteArray() << true << true << QByteArray("current") << 0;
        QTest::newRow("on, an older installation's") << older << true << true << QByteArray("current") << 0;
        QTest::newRow("off, present") << older << false << false << QByteArray() << 0;
        // The desktop's choice wins over the setting: true becomes false, the file keeps its
        // bytes, and the change is logged once.
        QTest::newRow("on, turned off on the desktop") << hidden << true << false << QByteArray("existing") << 1;
        // The setting agrees already, so nothing is logged. The hidden file stays, unlike the
        // older entry in the row above, which is removed when the setting is off.
        QTest::newRow("off, turned off on the desktop") << hidden << false << false << QByteArray("existing") << 0;
    }
    void theStartUpKeepsTheDesktopsChoice() {
        QFETCH(QByteArray, existing);
        QFETCH(bool, setting);
        QFETCH(bool, settingAfter);
        QFETCH(QByteArray, entryAfter);
        QFETCH(int, logLines);
        QTemporaryDir config;
        const AutostartEntry entry(config.filePath(QStringLiteral("autostart")), QStringLiteral("/usr/bin/plovaxen"));
        if (!existing.isEmpty()) writeFile(entry.filePath(), existing);
        TempStore store;
        SettingsNotifier settings(store.load());
        // Waits for the setting to be stored, so the start-up sync begins from a settled state.
        plovaxen::testing::waitForTask(settings.setAutostart(setting));
        // Opened after the preparation and taking in info lines as well, so logLines counts what
        // the sync itself reports.
        const LogCapture log(LogLevel::Info);

        syncAutostartAtStartUp(entry, settings);

        // Shown at once, and stored.
        QTRY_COMPARE(settings.state().autostart, settingAfter);
        // The new value shows in the state before it reaches the store, so the store is read again
        // only when no change is pending.
        QTRY_VERIFY(!settings.hasUnstoredChanges());
        QCOMPARE(store.load()->autostart(), settingAfter);
        // The placeholders are resolved here, since the row could know neither this entry's text
        // nor which bytes were put there first.
        if (entryAfter == "current") entryAfter = entry.content();
        if (entryAfter == "existing") entryAfter = existing;
        // For a removed entry both sides are empty, because readFile gives an empty array for a
        // missing file.
        QCOMPARE(readFile(entry.filePath()), entryAfter);
        QCOMPARE(log.messages("AutoStartHelper").size(), logLines);
    }

    void aProgramPathNoEntryCanNameIsRefused() {
        QTemporaryDir config;
        // Building the entry with such a path is allowed; the refusal comes when it is applied.
        const AutostartEntry entry(config.path(), QStringLiteral("/opt/a\nb/plovaxen"));
        const LogCapture log;
        // The refusal arrives as a false result and a log line, not as an exception, and it leaves
        // no file behind.
        QVERIFY(!entry.applyAutostart(true));
        QVERIFY(!QFile::exists(entry.filePath()));
        QCOMPARE(log.messages("AutoStartHelper"), QStringList{"Failed to save auto start entry"});
    }
};

PLOVAXEN_TEST(TestAutostart)
#include "tst_autostart.moc"
