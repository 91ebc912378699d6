/*
 * Checks which folder is offered as the default for media. Each row writes a user-dirs.dirs file
 * into a temporary configuration folder, or leaves it out, points HOME and XDG_CONFIG_HOME at
 * temporary folders and compares the single result. When the file names no usable videos folder,
 * "Videos" under the home folder is expected; with an empty HOME the list is empty.
 */
#include "EnvironmentOverride.h"
#include "TestMain.h"
#include "core/persistence/PersistenceService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

class TestDefaultMediaFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The folder as xdg-user-dirs names it in $XDG_CONFIG_HOME/user-dirs.dirs.
    void isTheDesktopsVideosFolder_data() {
        QTest::addColumn<QByteArray>("userDirs");  // the file's content; empty: no file
        QTest::addColumn<QString>("expected");     // "~" stands for the home folder
        QTest::newRow("French") << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_VIDEOS_DIR=\"$HOME/Vidéos\"\n")
                                << "~/Vidéos";
        QTest::newRow("Russian") << QByteArray("# written by xdg-user-dirs-update\nXDG_VIDEOS_DIR=\"$HOME/Видео\"\n")
                                 << "~/Видео";
        // An absolute path is taken as it is, outside the home folder too, apart from its trailing
        // slash.
        QTest::newRow("elsewhere") << QByteArray("XDG_VIDEOS_DIR=\"/srv/films/\"\n") << "/srv/films";
        QTest::newRow("no file") << QByteArray() << "~/Videos";
        QTest::newRow("no videos line") << QByteArray("XDG_MUSIC_DIR=\"$HOME/Musique\"\n") << "~/Videos";
        // xdg-user-dirs marks a disabled folder by pointing it at the home folder, so this value
        // must not make the whole home the media folder.
        QTest::newRow("switched off: the home folder itself") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/\"\n") << "~/Videos";
        QTest::newRow("relative, which names no folder") << QByteArray("XDG_VIDEOS_DIR=\"Films\"\n") << "~/Videos";
    }
    void isTheDesktopsVideosFolder() {
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, expected);
        QTemporaryDir home;
        QTemporaryDir config;
        const EnvironmentOverride homeVariable("HOME", QFile::encodeName(home.path()));
        const EnvironmentOverride configVariable("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // The file object ends with this block, which flushes and closes it before the folder is
        // looked up.
        if (!userDirs.isEmpty()) {
            QFile file(config.filePath("user-dirs.dirs"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(userDirs);
        }
        // The home path differs on each run, so "~" is filled in only now; "/srv/films" has none
        // and stays as it is.
        expected.replace(QStringLiteral("~"), QDir::cleanPath(home.path()));
        QCOMPARE(defaultMediaFolders(), QStringList{expected});
    }

    void noneWithoutAHomeFolder() {
        const EnvironmentOverride homeVariable("HOME", "");
        QCOMPARE(defaultMediaFolders(), QStringList{});
    }
};

PLOVAXEN_TEST(TestDefaultMediaFolder)
#include "tst_default_media_folder.moc"
