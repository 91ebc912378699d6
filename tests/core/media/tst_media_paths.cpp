/*
 * Checks the path helpers for media files with plain strings: the extension of a path, the
 * allow-list test, the cleaned form of a folder with its label, and whether a path lies in a
 * folder. Qt Test calls each _data slot first and then runs the slot of the same name once per
 * row, with QFETCH reading the columns by name. No files are created, so the expectations hold for
 * paths that need not exist.
 */
#include "TestMain.h"
#include "core/media/MediaFileExtension.h"
#include "core/media/MediaPaths.h"

#include <QtTest>

using namespace plovaxen;

class TestMediaPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extensionOfLastComponent_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::newRow("upper case") << "/m/Movie.MKV" << "mkv";
        QTest::newRow("last dot only") << "/m/archive.tar.GZ" << "gz";
        QTest::newRow("dot in folder only") << "/m.d/noext" << "";
        QTest::newRow("trailing dot") << "/m/trailing." << "";
        QTest::newRow("relative") << "clip.Mp3" << "mp3";
        QTest::newRow("empty") << "" << "";
    }
    void extensionOfLastComponent()
    {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(fileExtensionOf(path), extension);
    }

    void desktopFilesAreNeverAllowed()
    {
        // The set holds "desktop" and the empty extension on purpose, so their refusal below
        // cannot come from their being absent; "mp4" is the ordinary miss.
        const QSet<QString> allowed{"mkv", "desktop", ""};
        QVERIFY(isMediaExtensionAllowed("mkv", allowed));
        QVERIFY(!isMediaExtensionAllowed("desktop", allowed));
        QVERIFY(!isMediaExtensionAllowed("", allowed));
        QVERIFY(!isMediaExtensionAllowed("mp4", allowed));
    }

    void folderLabels_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("normalised");
        QTest::addColumn<QString>("label");
        QTest::newRow("trailing separator") << "/srv/Media/" << "/srv/Media" << "Media";
        // The doubled separator collapses, "." drops out and "x/.." cancels itself, which leaves
        // "/srv/media".
        QTest::newRow("dots and doubled separators") << "/srv//media/./x/.." << "/srv/media" << "media";
        QTest::newRow("root") << "/" << "/" << "/";
        QTest::newRow("relative") << "videos/films" << "videos/films" << "films";
    }
    void folderLabels()
    {
        QFETCH(QString, folder);
        QFETCH(QString, normalised);
        QFETCH(QString, label);
        QCOMPARE(normaliseMediaFolder(folder), normalised);
        QCOMPARE(mediaFolderLabelOf(normalised), label);
    }

    void insideComparesWholeComponents_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("inside");
        QTest::newRow("child") << "/srv/media/a.mkv" << "/srv/media" << true;
        QTest::newRow("deeper") << "/srv/media/x/y/a.mkv" << "/srv/media" << true;
        QTest::newRow("same") << "/srv/media" << "/srv/media" << true;
        // "/srv/media2/a.mkv" starts with the text "/srv/media", so a bare prefix comparison would
        // wrongly accept it.
        QTest::newRow("prefix sibling") << "/srv/media2/a.mkv" << "/srv/media" << false;
        QTest::newRow("prefix sibling file") << "/srv/media.mkv" << "/srv/media" << false;
        QTest::newRow("case differs") << "/srv/Media/a.mkv" << "/srv/media" << false;
        // Root already ends in a separator; appending another before comparing would look for "//"
        // and miss the file.
        QTest::newRow("root folder") << "/a.mkv" << "/" << true;
    }
    void insideComparesWholeComponents()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(bool, inside);
        QCOMPARE(isSameOrInsideFolder(path, folder), inside);
    }
};

PLOVAXEN_TEST(TestMediaPaths)
#include "tst_media_paths.moc"
