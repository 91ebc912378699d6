/*
 * Checks which paths DesktopFileOpener hands to the desktop and which it refuses. A URL handler
 * for "file" sends what would reach the desktop to opened_, so nothing is really launched and each
 * test compares the recorded URLs. The first test uses files and links that initTestCase() creates
 * once in dir_; the second builds a file for each row of the shared mediaContentCases() table.
 * init() empties the record before each row, so a URL from one row cannot satisfy the next.
 */
#include "MediaContentFixtures.h"
#include "TestMain.h"
#include "platform/linux/DesktopFileOpener.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace plovaxen;
using namespace plovaxen::testing;

// Stands in for the desktop's file handler: records what it was asked to open.
class OpenedFiles : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // Qt calls this by the name given to setUrlHandler(), so renaming it breaks the link without a
    // compile error.
    void openUrl(const QUrl& url) { urls << url; }
};

class TestDesktopFileOpener : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    OpenedFiles opened_;

    QString write(const QString& name, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner,
                  const QByteArray& content = "content") {
        const QString path = dir_.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(content);
        file.close();
        // Set after writing, so the permissions asked for cannot get in the way of filling the
        // file. They replace what the umask left.
        QFile::setPermissions(path, permissions);
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QDesktopServices::setUrlHandler("file", &opened_, "openUrl");
        write("Film ä.mp4");
        write("song.MP3");
        // Neither this file nor script.sh has the owner's execute bit. A check of that bit alone
        // would let both through.
        write("tool", QFile::ReadOwner | QFile::ExeGroup);
        write("script.sh", QFile::ReadOwner | QFile::ExeOther);
        write("app.desktop");
        write("APP.DESKTOP");
        QDir(dir_.path()).mkdir("folder");
        // The links are named unlike their targets: innocent.mp4 leads to an executable, while
        // shortcut has no suffix and leads to a video. gone.mp4 is never created, so dangling.mp4
        // leads nowhere.
        QFile::link(dir_.filePath("tool"), dir_.filePath("innocent.mp4"));
        QFile::link(dir_.filePath("app.desktop"), dir_.filePath("launcher"));
        QFile::link(dir_.filePath("Film ä.mp4"), dir_.filePath("shortcut"));
        QFile::link(dir_.filePath("gone.mp4"), dir_.filePath("dangling.mp4"));
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }
    void init() { opened_.urls.clear(); }

    void opensMediaAndRefusesPrograms_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opens");  // the file handed to the desktop, empty when refused
        QTest::newRow("video") << "Film ä.mp4" << "Film ä.mp4";
        QTest::newRow("audio") << "song.MP3" << "song.MP3";
        QTest::newRow("folder") << "folder" << "folder";
        QTest::newRow("link to a video opens the video") << "shortcut" << "Film ä.mp4";
        QTest::newRow("missing") << "nothing-here.mp4" << "";
        QTest::newRow("dangling link") << "dangling.mp4" << "";
        QTest::newRow("executable") << "tool" << "";
        QTest::newRow("script executable by others") << "script.sh" << "";
        QTest::newRow("desktop launcher") << "app.desktop" << "";
        QTest::newRow("desktop launcher in capitals") << "APP.DESKTOP" << "";
        QTest::newRow("media name linked to a program") << "innocent.mp4" << "";
        QTest::newRow("link to a launcher") << "launcher" << "";
    }
    void opensMediaAndRefusesPrograms() {
        QFETCH(QString, name);
        QFETCH(QString, opens);
        DesktopFileOpener opener;
        // The result and the record must agree. "shortcut" has to return true and record the URL
        // of "Film ä.mp4", not of the link; "innocent.mp4" has to return false and record nothing.
        QCOMPARE(opener.open(dir_.filePath(name)), !opens.isEmpty());
        if (opens.isEmpty())
            QCOMPARE(opened_.urls, QList<QUrl>{});
        else
            QCOMPARE(opened_.urls, QList<QUrl>{QUrl::fromLocalFile(dir_.filePath(opens))});
    }

    // The media-file index judges the same table (tst_media_file_index): what one of them
    // refuses, the other refuses too, and recordings on a card open from both.
    void opensWhatTheMediaIndexLists_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("opens");
        for (const MediaContentCase& row : mediaContentCases())
            QTest::newRow(row.tag) << row.name << row.content << row.mode << row.openable;
    }
    void opensWhatTheMediaIndexLists() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(bool, opens);
        // A new folder for each row, so rows may reuse a name.
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        // The table holds plain mode bits, which chmod takes as they are. This comes after
        // closing, because a mode may forbid the owner to write.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

        QCOMPARE(DesktopFileOpener().open(path), opens);
        // A refused file must leave the record empty, so a false result after handing the file
        // over would still fail.
        QCOMPARE(opened_.urls, opens ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
    }
};

PLOVAXEN_GUI_TEST(TestDesktopFileOpener)
#include "tst_desktop_file_opener.moc"
