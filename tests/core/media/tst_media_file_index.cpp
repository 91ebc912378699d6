/*
 * Checks how media files are listed from configured folders and how an id from such a listing is
 * later turned back into a real path. Tests lay out real files and links through MediaTree, run
 * the listing to its end with listNow(), and compare names, ids, labels and the truncated flag.
 * Resolving depends on an earlier listing: that is what puts ids and their paths into the shared
 * mediaFileIdCache(), which is emptied before each test. The resolve tests therefore list first,
 * then change the file, the folders or the extensions, and then resolve. The last tests fill the
 * cache to its capacity to show when ids are dropped.
 */
#include "FakeClock.h"
#include "MediaContentFixtures.h"
#include "MediaTree.h"
#include "TestMain.h"

#include "core/media/FileSystemError.h"
#include "core/media/MediaFileExtension.h"
#include "core/media/MediaFileIdCache.h"
#include "core/media/MediaFileIndex.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <mutex>

using namespace plovaxen;
using namespace plovaxen::testing;
using namespace std::chrono_literals;

namespace {

// Lower case, without dots. Files such as "A.MP4" still match, because the listing compares the
// lower-cased suffix.
const QSet<QString> videoExtensions{"mkv", "mp4"};

// Turns the coroutine into a plain call: waitFor() runs an event loop until the listing has
// finished. Because it blocks, a clock or tree that is local to the test outlives the walk that
// uses it.
MediaFileList listNow(const QSet<QString>& extensions, const QStringList& folders,
                      const Clock& clock = systemClock())
{
    return QCoro::waitFor(listMediaFiles(extensions, folders, clock));
}

// Keeps the order of the listing, so comparing the result with a list of names also checks the
// sorting.
QStringList namesOf(const MediaFileList& list)
{
    QStringList names;
    for (const MediaFile& file : list.files)
        names << file.name;
    return names;
}

// Returns an empty string when the name was not listed; resolve() relies on that for its unknownId
// case. With equal names in several folders the first one wins.
QString idOfName(const MediaFileList& list, const QString& name)
{
    for (const MediaFile& file : list.files) {
        if (file.name == name)
            return file.id;
    }
    return {};
}

// Computes the expected id without help from the code under test: SHA-1 over the UTF-8 path, as 40
// upper-case hex digits. The path is hashed as given, so another spelling of the same path gives
// another id.
QString sha1Id(const QString& path)
{
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

// Stands still for its first `steadyReads` reads of now(), then jumps by `jump`; remembers
// whether now() was ever read on the thread that made it.
class JumpingClock final : public Clock {
public:
    // With steadyReads 3, the first three reads return the same time and the fourth and later ones
    // return that time plus the jump. A jump of zero gives a clock that stands still however often
    // it is read.
    JumpingClock(int steadyReads, std::chrono::microseconds jump) : steadyReads_(steadyReads), jump_(jump) {}

    // The walk calls this from another thread than the one that checks the result, hence the
    // atomics; they are mutable because the method is const.
    MonotonicTime now() const override
    {
        if (QThread::currentThread() == owner_)
            readOnOwnerThread_ = true;
        // The post-increment compares the number of reads made before this one, so the first read
        // counts as 0. The one-hour base is the same for all reads and cancels out in any
        // difference between two of them.
        return MonotonicTime{} + 1h + (reads_++ < steadyReads_ ? std::chrono::microseconds(0) : jump_);
    }
    QDateTime wallNow() const override { return systemClock().wallNow(); }
    std::unique_ptr<ClockTimer> createTimer() override { return systemClock().createTimer(); }
    bool readOnOwnerThread() const { return readOnOwnerThread_; }

private:
    const int steadyReads_;
    const std::chrono::microseconds jump_;
    // Set while the object is constructed, so the clock has to be created on the thread whose
    // reads are to be detected, here the test's own.
    QThread* const owner_ = QThread::currentThread();
    mutable std::atomic<int> reads_{0};
    mutable std::atomic<bool> readOnOwnerThread_{false};
};

// What resolve() does between listing and resolving. unknownId and lowerCaseId alter the id and
// leave the disk alone; the values after them alter what stands at the target path.
enum class Change {
    none,
    unknownId,
    lowerCaseId,
    deleteFile,
    renameFile,
    replaceWithDirectory,
    makeExecutable,
    linkOutsideFolders,
    linkInsideFolders,
    linkToDesktopFile,
};

}  // namespace

// Lets Change be stored in a test data column and fetched with QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestMediaFileIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The id cache is shared by
    // the whole process, so without the clearing, ids and counts from one test would carry over
    // into the next.
    void init() { mediaFileIdCache().clear(); }

    void listsMatchingFilesSortedByLowerCaseName()
    {
        // Mixes cases in both names and suffixes, nests folders two deep, and adds one file with a
        // foreign suffix and one with none, which must both be left out.
        MediaTree tree;
        tree.write("Media/b.mkv", "12345");
        tree.write("Media/A.MP4");
        tree.write("Media/Zeta.mkv");
        tree.write("Media/notes.txt");
        tree.write("Media/noext");
        tree.write("Media/sub/c.Mkv");
        tree.write("Media/sub/deeper/apple.mkv");
        // Seconds and nanoseconds are given separately. The fraction is chosen so that rounding
        // and cutting off differ: 987.654321 ms would round to 988, while the test expects 987.
        tree.setModified("Media/b.mkv", 1'700'000'000, 987'654'321);

        // The folder as a user may type it; files are reported under its normalised form.
        const MediaFileList list = listNow(videoExtensions, {tree.path("Media//./")});
        QVERIFY(!list.truncated);
        // A case-sensitive sort would put "Zeta.mkv" before "apple.mkv", since upper-case letters
        // come first there.
        QCOMPARE(namesOf(list), (QStringList{"A.MP4", "apple.mkv", "b.mkv", "c.Mkv", "Zeta.mkv"}));

        const QHash<QString, QString> relativePaths{{"A.MP4", "Media/A.MP4"},
                                                   {"apple.mkv", "Media/sub/deeper/apple.mkv"},
                                                   {"b.mkv", "Media/b.mkv"},
                                                   {"c.Mkv", "Media/sub/c.Mkv"},
                                                   {"Zeta.mkv", "Media/Zeta.mkv"}};
        static const QRegularExpression idForm("^[0-9A-F]{40}$");
        for (const MediaFile& file : list.files) {
            QVERIFY2(idForm.match(file.id).hasMatch(), qPrintable(file.id));
            // The hash is over the plain path, "Media/A.MP4" under the tree's root, although the
            // folder was given with a doubled slash and a dot. Without normalising, the spelling
            // of a setting would change the ids.
            QCOMPARE(file.id, sha1Id(tree.path(relativePaths.value(file.name))));
            QCOMPARE(file.ext, QFileInfo(file.name).suffix().toLower());
            // The label names the configured folder, not the direct parent: "apple.mkv" lies in
            // Media/sub/deeper and is still labelled "Media".
            QCOMPARE(file.folderLabel, std::optional<QString>("Media"));
        }
        const MediaFile& b = list.files.at(2);
        QCOMPARE(b.ext, "mkv");
        QCOMPARE(b.sizeBytes, std::optional<qint64>(5));
        QCOMPARE(b.modifiedMs, std::optional<qint64>(1'700'000'000'987));
        // "c.Mkv" and "A.MP4" show that the extension is reported in lower case while the name
        // keeps its own spelling.
        QCOMPARE(list.files.at(3).ext, "mkv");
        QCOMPARE(list.files.at(0).ext, "mp4");

        // Ids stay the same while the paths do.
        QCOMPARE(listNow(videoExtensions, {tree.path("Media")}).files, list.files);
    }

    void overlappingMissingAndNonFolderEntriesAreHandled()
    {
        MediaTree tree;
        tree.write("media/top.mkv");
        tree.write("media/sub/inner.mkv");
        tree.write("other/else.mp4");
        tree.write("plain.mkv");

        // The order matters: media/sub comes before media, which contains it, so inner.mkv can be
        // reached twice. plain.mkv is a file given as a folder, and the last entry is an empty
        // string.
        const MediaFileList list = listNow(videoExtensions, {tree.path("media/sub"), tree.path("missing"),
                                                             tree.path("plain.mkv"), tree.path("media"),
                                                             tree.path("other"), QString()});
        // Entries that are absent or are not folders are passed over without marking the list as
        // incomplete.
        QVERIFY(!list.truncated);
        QCOMPARE(namesOf(list), (QStringList{"else.mp4", "inner.mkv", "top.mkv"}));
        // Each file carries the label of the first folder that reached it.
        QCOMPARE(list.files.at(0).folderLabel, std::optional<QString>("other"));
        // inner.mkv appears once and keeps "sub"; reaching it again through "media" neither
        // duplicates nor relabels it.
        QCOMPARE(list.files.at(1).folderLabel, std::optional<QString>("sub"));
        QCOMPARE(list.files.at(2).folderLabel, std::optional<QString>("media"));
    }

    void linksAreNeitherListedNorEntered()
    {
        MediaTree tree;
        tree.write("media/real.mkv");
        tree.write("media/sub/inner.mkv");
        tree.write("outside/secret.mkv");
        // One link of each kind: to a listed sibling, to a folder outside, to a folder inside, and
        // to nothing. The targets are relative to the folder that holds the link.
        tree.link("real.mkv", "media/file-link.mkv");
        tree.link("../outside", "media/escape");
        tree.link("sub", "media/loop-back");
        tree.link("missing.mkv", "media/dangling.mkv");

        QCOMPARE(namesOf(listNow(videoExtensions, {tree.path("media")})), (QStringList{"inner.mkv", "real.mkv"}));

        // The configured folder itself is the user's choice and may be a link.
        tree.link("media", "alias");
        const MediaFileList throughAlias = listNow(videoExtensions, {tree.path("alias")});
        QCOMPARE(namesOf(throughAlias), (QStringList{"inner.mkv", "real.mkv"}));
        // The id comes from the path through the alias, not from the real path behind it, so the
        // same file has a different id when it is listed through "media".
        QCOMPARE(throughAlias.files.at(1).id, sha1Id(tree.path("alias/real.mkv")));
        QCOMPARE(throughAlias.files.at(1).folderLabel, std::optional<QString>("alias"));
    }

    void executablesAndDesktopFilesAreNeverListed()
    {
        MediaTree tree;
        tree.write("media/plain.mkv", "x", 0644);
        // Each of these three modes sets exactly one execute bit, for the owner, the group or
        // others, so a check that looked at just one of them would let two files through. The
        // content "x" gives no sign of media that could outweigh the bit.
        tree.write("media/owner-exec.mkv", "x", 0744);
        tree.write("media/group-exec.mkv", "x", 0654);
        tree.write("media/other-exec.mkv", "x", 0645);
        tree.write("media/player.desktop", "[Desktop Entry]\n", 0644);

        // "desktop" is allowed here on purpose, so the extension filter cannot be the reason why
        // player.desktop is left out.
        const QSet<QString> extensions{"mkv", "desktop"};
        QCOMPARE(namesOf(listNow(extensions, {tree.path("media")})), QStringList{"plain.mkv"});
    }

    // What a file holds decides, not its mode bits alone: exFAT, NTFS, FAT and SMB mounts show
    // every file as 0755, so media there must still be listed and opened, while a program stays
    // out whatever it is named. Resolving applies the same rule as listing.
    void contentDecidesWhatIsListedAndOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("listed");
        // The cases come from a shared table; its openable value is the expected outcome for
        // listing and resolving alike.
        for (const MediaContentCase& row : mediaContentCases())
            QTest::newRow(row.tag) << row.name << row.content << row.mode << row.openable;
    }
    void contentDecidesWhatIsListedAndOpened()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        QFETCH(bool, listed);
        MediaTree tree;
        // A fresh tree for each row holds just this one file, so the listing has either that name
        // or nothing.
        tree.write("media/" + name, content, mode_t(mode));
        // Whatever the user allows: the extension list lets every name of the table through.
        QSet<QString> extensions;
        for (const MediaContentCase& row : mediaContentCases())
            extensions.insert(fileExtensionOf(row.name));
        const QStringList folders{tree.path("media")};

        const MediaFileList list = listNow(extensions, folders);
        QCOMPARE(namesOf(list), listed ? QStringList{name} : QStringList{});
        // An id handed out before the file changed into what it is now.
        const QString id = sha1Id(tree.path("media/" + name));
        // The listing adds no id for a file it refuses. Without this entry, resolving such a file
        // would fail merely because the id is unknown, and the check of its content would go
        // untested.
        mediaFileIdCache().addListing({{id, tree.path("media/" + name)}});
        QCOMPARE(resolveMediaFile(extensions, id, folders),
                 listed ? std::optional<QString>(tree.realPath("media/" + name)) : std::nullopt);
    }

    void aFileThatCannotBeReadIsNotListed()
    {
        if (::geteuid() == 0)
            QSKIP("root reads every file");
        MediaTree tree;
        // Mode 0200 has neither read nor execute bits, so the file is left out because it cannot
        // be opened and not because it counts as executable. Its neighbour has the same content
        // and differs only in mode.
        tree.write("media/film.mkv", matroskaVideo(), 0200);
        tree.write("media/other.mkv", matroskaVideo(), 0644);
        QCOMPARE(namesOf(listNow(videoExtensions, {tree.path("media")})), QStringList{"other.mkv"});
    }

    void namesThatAreNotUtf8AreSkipped()
    {
        MediaTree tree;
        tree.write("media/good.mkv");
        // The byte ff cannot occur in UTF-8, and c3 starts a two-byte sequence that the following
        // dot does not complete. A hex escape takes in all hex digits after it, so the next
        // character in these literals must not be one.
        tree.writeRaw("media/bad\xff.mkv");
        tree.writeRaw("media/half\xc3.mkv");
        tree.makeRawDirectory("media/folder\xfe");
        // The file's own name is valid; it is left out because the folder above it is not entered.
        tree.writeRaw("media/folder\xfe/inner.mkv");

        QCOMPARE(namesOf(listNow(videoExtensions, {tree.path("media")})), QStringList{"good.mkv"});
    }

    void countLimit_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("subfolders");
        QTest::addColumn<bool>("truncated");
        // The limit itself still counts as complete; the first file beyond it sets truncated. With
        // 2500 files in five subfolders each holds only 500, so the count must run across folders
        // and not start anew in each.
        QTest::newRow("exactly 2000 in one folder") << 2000 << 0 << false;
        QTest::newRow("2001 in one folder") << 2001 << 0 << true;
        QTest::newRow("2500 across subfolders") << 2500 << 5 << true;
    }
    void countLimit()
    {
        QFETCH(int, files);
        QFETCH(int, subfolders);
        QFETCH(bool, truncated);
        MediaTree tree;
        for (int i = 0; i < files; ++i) {
            // Deals the files out in turn: with five subfolders, clip7 goes to part2. The running
            // number keeps names unique over the whole tree.
            const QString folder = subfolders ? QStringLiteral("media/part%1/").arg(i % subfolders) : "media/";
            tree.write(folder + QStringLiteral("clip%1.mkv").arg(i), "");
        }

        const MediaFileList list = listNow(videoExtensions, {tree.path("media")});
        QCOMPARE(list.truncated, truncated);
        // The size is 2000 in each row, also when more files exist: a truncated list keeps what
        // was found up to the limit.
        QCOMPARE(qsizetype(list.files.size()), qsizetype(2000));
        QSet<QString> ids;
        for (const MediaFile& file : list.files)
            ids.insert(file.id);
        // No file may fill two places of the 2000, so the ids have to be distinct.
        QCOMPARE(ids.size(), qsizetype(2000));
    }

    void timeLimit_data()
    {
        QTest::addColumn<int>("steadyReads");
        QTest::addColumn<qint64>("jumpMicroseconds");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("clock stands still") << 1'000'000 << qint64(0) << false;
        // The two rows from here differ by one microsecond and fix the edge: exactly 5,000,000 µs
        // is still within the limit, 5,000,001 µs is over it.
        QTest::newRow("exactly five seconds pass") << 3 << qint64(5'000'000) << false;
        QTest::newRow("just over five seconds pass") << 3 << qint64(5'000'001) << true;
        // Only the first read is steady, so the second one already sees six seconds gone.
        QTest::newRow("over five seconds before the first folder") << 1 << qint64(6'000'000) << true;
    }
    void timeLimit()
    {
        QFETCH(int, steadyReads);
        QFETCH(qint64, jumpMicroseconds);
        QFETCH(bool, truncated);
        MediaTree tree;
        // Twenty files here and one in the second folder make 21, the number the size check below
        // measures against.
        for (int i = 0; i < 20; ++i)
            tree.write(QStringLiteral("first/clip%1.mkv").arg(i));
        tree.write("second/last.mkv");

        JumpingClock clock(steadyReads, std::chrono::microseconds(jumpMicroseconds));
        const MediaFileList list = listNow(videoExtensions, {tree.path("first"), tree.path("second")}, clock);
        QCOMPARE(list.truncated, truncated);
        // A listing cut short must lack at least one of the 21 files, and a complete one must have
        // them all.
        QCOMPARE(list.files.size() < 21, truncated);
        // The walk, and with it every time check, runs off the event-loop thread.
        QVERIFY(!clock.readOnOwnerThread());
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("listedThrough");  // configured folder used for the listing
        QTest::addColumn<QString>("target");         // file whose id is resolved
        QTest::addColumn<Change>("change");          // made between listing and resolving
        QTest::addColumn<QStringList>("folders");    // configured when resolving
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QString>("expected");  // real path expected, relative; empty for none

        // Most rows allow "desktop" as well, so that a refusal there does not come from the
        // extension list.
        const QStringList both{"media", "media2"};
        const QStringList mkvAndDesktop{"mkv", "desktop"};
        QTest::newRow("listed file") << "media" << "media/movie.mkv" << Change::none << both << mkvAndDesktop
                                     << "media/movie.mkv";
        QTest::newRow("file in a later folder") << "media2" << "media2/other.mkv" << Change::none << both
                                                << mkvAndDesktop << "media2/other.mkv";
        // The id belongs to the path through the alias, yet the result is the real path behind it.
        QTest::newRow("listed through a folder link") << "alias" << "alias/movie.mkv" << Change::none
                                                      << QStringList{"alias"} << mkvAndDesktop << "media/movie.mkv";
        QTest::newRow("id never listed") << "media" << "outside/secret.mkv" << Change::unknownId << both
                                         << mkvAndDesktop << "";
        // Ids are matched exactly, although both spellings stand for the same hex number.
        QTest::newRow("id in lower case") << "media" << "media/movie.mkv" << Change::lowerCaseId << both
                                          << mkvAndDesktop << "";
        QTest::newRow("file deleted since") << "media" << "media/movie.mkv" << Change::deleteFile << both
                                            << mkvAndDesktop << "";
        QTest::newRow("file renamed since") << "media" << "media/movie.mkv" << Change::renameFile << both
                                            << mkvAndDesktop << "";
        QTest::newRow("file replaced by a folder") << "media" << "media/movie.mkv" << Change::replaceWithDirectory
                                                   << both << mkvAndDesktop << "";
        QTest::newRow("extension no longer allowed") << "media" << "media/movie.mkv" << Change::none << both
                                                     << QStringList{"mp4"} << "";
        // The id is still cached and the file still exists; the folders configured at the time of
        // resolving decide.
        QTest::newRow("folder removed from settings") << "media" << "media/movie.mkv" << Change::none
                                                      << QStringList{"media2"} << mkvAndDesktop << "";
        // The path of "media2/other.mkv" begins with the path of "media" as text without lying
        // inside it, so a bare prefix comparison would wrongly accept it.
        QTest::newRow("only a prefix sibling configured") << "media2" << "media2/other.mkv" << Change::none
                                                          << QStringList{"media"} << mkvAndDesktop << "";
        QTest::newRow("made executable since") << "media" << "media/movie.mkv" << Change::makeExecutable << both
                                               << mkvAndDesktop << "";
        QTest::newRow("replaced by a link out of the folders") << "media" << "media/movie.mkv"
                                                               << Change::linkOutsideFolders << both << mkvAndDesktop
                                                               << "";
        // A link at a listed path is followed, and its real target is what gets checked. media2 is
        // configured too, so the target is returned. The row before differs only in that its
        // target lies outside both folders.
        QTest::newRow("replaced by a link into another folder") << "media" << "media/movie.mkv"
                                                                << Change::linkInsideFolders << both << mkvAndDesktop
                                                                << "media2/other.mkv";
        // The target lies inside a configured folder and its extension is allowed, so it is
        // refused for being a .desktop file.
        QTest::newRow("replaced by a link to a .desktop file") << "media" << "media/movie.mkv"
                                                               << Change::linkToDesktopFile << both << mkvAndDesktop
                                                               << "";
    }
    void resolve()
    {
        QFETCH(QString, listedThrough);
        QFETCH(QString, target);
        QFETCH(Change, change);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, extensions);
        QFETCH(QString, expected);

        MediaTree tree;
        tree.write("media/movie.mkv");
        tree.write("media/launcher.desktop");
        tree.write("media2/other.mkv");
        tree.write("outside/secret.mkv");
        tree.link("media", "alias");
        // Fixed for the listing, while the extensions column applies only to resolving; that is
        // how the row with "mp4" alone can still obtain an id first.
        const QSet<QString> listed{"mkv", "desktop"};
        // Needed for more than the id: this call also stores the id with its path in the cache
        // that resolveMediaFile() looks in.
        const MediaFileList list = listNow(listed, {tree.path(listedThrough)});
        QString id = idOfName(list, QFileInfo(target).fileName());

        switch (change) {
        case Change::none:
            break;
        case Change::unknownId:
            QVERIFY(id.isEmpty());
            // Well formed and computed from a file that exists, but no listing has put it into the
            // cache.
            id = sha1Id(tree.path(target));
            break;
        case Change::lowerCaseId:
            id = id.toLower();
            break;
        case Change::deleteFile:
            tree.remove(target);
            break;
        case Change::renameFile:
            // The id stands for the path, not for the file, so it does not follow the file to its
            // new name.
            QVERIFY(QFile::rename(tree.path(target), tree.path("media/renamed.mkv")));
            break;
        case Change::replaceWithDirectory:
            tree.remove(target);
            // Leaves something at the cached path, so a check for mere existence would not be
            // enough.
            tree.makeDirectory(target);
            break;
        case Change::makeExecutable:
            tree.chmod(target, 0755);
            break;
        case Change::linkOutsideFolders:
            tree.remove(target);
            // An absolute target here, a relative one in the next case; the latter is read from
            // the folder that holds the link. The old file goes first because a link cannot be
            // created over an existing name.
            tree.link(tree.path("outside/secret.mkv"), target);
            break;
        case Change::linkInsideFolders:
            tree.remove(target);
            tree.link("../media2/other.mkv", target);
            break;
        case Change::linkToDesktopFile:
            tree.remove(target);
            tree.link("launcher.desktop", target);
            break;
        }

        QStringList configured;
        for (const QString& folder : folders)
            configured << tree.path(folder);
        const std::optional<QString> resolved =
            resolveMediaFile(QSet<QString>(extensions.begin(), extensions.end()), id, configured);
        if (expected.isEmpty())
            QCOMPARE(resolved, std::nullopt);
        else
            QCOMPARE(resolved, std::optional<QString>(tree.realPath(expected)));
    }

    void resolveFailsWhenAFolderCannotBeChecked()
    {
        MediaTree tree;
        tree.write("media/movie.mkv");
        // The two links point at each other, so following either one ends in ELOOP instead of
        // plain absence.
        tree.link("loop-b", "loop-a");
        tree.link("loop-a", "loop-b");
        // The broken folder stands first so that resolving meets it before the folder that holds
        // the file.
        const QStringList folders{tree.path("loop-a"), tree.path("media")};

        // The listing passes over the folder it cannot read ...
        const MediaFileList list = listNow(videoExtensions, folders);
        QCOMPARE(namesOf(list), QStringList{"movie.mkv"});
        // ... while resolving reports it, naming the folder.
        try {
            resolveMediaFile(videoExtensions, list.files.at(0).id, folders);
            // Reached only if nothing was thrown; without it the test would pass when the error is
            // swallowed.
            QFAIL("resolveMediaFile did not throw");
        } catch (const FileSystemError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), "Exists failed");
            QCOMPARE(error.path(), tree.path("loop-a"));
            // The system's own error number has to survive into the exception, so it must be saved
            // before another call can overwrite errno.
            QCOMPARE(error.errorNumber(), ELOOP);
            QVERIFY(!error.osError().isEmpty());
        }
        // Folders before the broken one are still checked first.
        QCOMPARE(resolveMediaFile(videoExtensions, list.files.at(0).id, {tree.path("media"), tree.path("loop-a")}),
                 std::optional<QString>(tree.realPath("media/movie.mkv")));
    }

    void cacheHoldsAtMostTwentyThousandIds()
    {
        // A separate instance, so the counts below do not depend on what listings add to the
        // shared cache.
        MediaFileIdCache cache;
        QHash<QString, QString> full;
        for (int i = 0; i < MediaFileIdCache::capacity; ++i)
            full.insert(QStringLiteral("ID%1").arg(i), QStringLiteral("/m/%1.mkv").arg(i));
        cache.addListing(full);
        QCOMPARE(cache.size(), MediaFileIdCache::capacity);

        // Listing files that are already known adds nothing and keeps every id.
        cache.addListing({{"ID7", "/m/7.mkv"}});
        // The cache is full, but ID7 needs no new slot, so this must not trigger the emptying.
        QCOMPARE(cache.size(), MediaFileIdCache::capacity);
        QCOMPARE(cache.pathFor("ID7"), std::optional<QString>("/m/7.mkv"));

        // A new id empties the full cache first.
        cache.addListing({{"NEW", "/m/new.mkv"}});
        QCOMPARE(cache.size(), 1);
        QCOMPARE(cache.pathFor("ID7"), std::nullopt);
        QCOMPARE(cache.pathFor("NEW"), std::optional<QString>("/m/new.mkv"));

        // A listing that would overflow the cache midway empties it before its first id, so
        // none of its own ids is lost.
        full.remove("ID0");
        full.remove("ID1");
        cache.addListing(full);
        // full now has capacity - 2 ids, and NEW is still there from before, which makes capacity
        // - 1 and leaves one free slot.
        QCOMPARE(cache.size(), MediaFileIdCache::capacity - 1);
        // A and B are new and NEW is known, so capacity - 1 + 2 exceeds the capacity by one. The
        // cache is emptied first and then takes all three; NEW has to be stored again although it
        // was there before.
        cache.addListing({{"A", "/m/a.mkv"}, {"B", "/m/b.mkv"}, {"NEW", "/m/new.mkv"}});
        QCOMPARE(cache.size(), 3);
        for (const char* id : {"A", "B", "NEW"})
            QVERIFY(cache.pathFor(id));

        // Even a listing larger than the cache leaves it within its bound.
        QHash<QString, QString> oversized = full;
        // Ten more ids on top of capacity - 2 make capacity + 8, too many even for an empty cache.
        // Only the bound is checked, not which ids remain.
        for (int i = 0; i < 10; ++i)
            oversized.insert(QStringLiteral("EXTRA%1").arg(i), "/m/extra.mkv");
        cache.addListing(oversized);
        QVERIFY(cache.size() <= MediaFileIdCache::capacity);
    }

    void listedIdsResolveOnlyWhileCached()
    {
        MediaTree tree;
        tree.write("media/a.mkv");
        tree.write("media/b.mkv");
        tree.write("media/c.mkv");
        const QStringList folders{tree.path("media")};

        // This listing stores three ids in the shared cache, which matters for the sums below.
        const QString before = listNow(videoExtensions, folders).files.at(0).id;
        QHash<QString, QString> filler;
        // Three ids plus capacity - 1 more would be two over the capacity, so adding the filler
        // drops the three first. The file of the earlier id is still on disk; only its cache entry
        // is gone.
        for (int i = 0; i < MediaFileIdCache::capacity - 1; ++i)
            filler.insert(QStringLiteral("FILLER%1").arg(i), QStringLiteral("/m/%1.mkv").arg(i));
        mediaFileIdCache().addListing(filler);
        // The cache was emptied to make room, so the earlier id is gone.
        QCOMPARE(resolveMediaFile(videoExtensions, before, folders), std::nullopt);

        // A fresh listing into the nearly full cache keeps all its own ids resolvable.
        const MediaFileList list = listNow(videoExtensions, folders);
        // The three ids do not fit beside capacity - 1 fillers, so the fillers are dropped and the
        // new ids stay.
        QVERIFY(mediaFileIdCache().size() <= MediaFileIdCache::capacity);
        for (const MediaFile& file : list.files) {
            QCOMPARE(resolveMediaFile(videoExtensions, file.id, folders),
                     std::optional<QString>(tree.realPath("media/" + file.name)));
        }
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included below,
// after the full class definition.
PLOVAXEN_TEST(TestMediaFileIndex)
#include "tst_media_file_index.moc"
