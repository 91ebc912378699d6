#include "MediaContentFixtures.h"
#include "MediaTree.h"
#include "TestMain.h"

#include "core/media/MediaContentCache.h"
#include "core/media/MediaFileIndex.h"

#include <QCoro/QCoroTask>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

const QSet<QString> cardExtensions{"mkv", "mp4"};

// A content cache whose file reads are counted, and whether one ran on the event loop.
class CountedCache {
public:
    explicit CountedCache(qsizetype capacity = MediaContentCache::defaultCapacity)
        : cache(
              [this](int directory, const QByteArray& name) {
                  ++reads;
                  if (QThread::currentThread() == loop_)
                      readOnLoop = true;
                  return readRegularFileHead(directory, name);
              },
              capacity)
    {
    }

    MediaFileList list(const QStringList& folders)
    {
        reads = 0;
        return QCoro::waitFor(listMediaFiles(cardExtensions, folders, systemClock(), cache));
    }

    // The names listed, and how many files the listing read.
    std::pair<QStringList, int> namesAndReads(const QStringList& folders)
    {
        QStringList names;
        for (const MediaFile& file : list(folders).files)
            names << file.name;
        return {names, reads.load()};
    }

    MediaContentCache cache;
    std::atomic<int> reads{0};
    std::atomic<bool> readOnLoop{false};

private:
    QThread* const loop_ = QThread::currentThread();
};

using Listed = std::pair<QStringList, int>;

enum class FileChange { grow, touch, swapForScriptKeepingSizeAndTime, setExecuteBit, replaceByRename };

}  // namespace

Q_DECLARE_METATYPE(FileChange)

class TestMediaContentCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A card's folder listed again opens none of its files, refused ones included.
    void anUnchangedFolderIsListedWithoutReadingAFile()
    {
        MediaTree tree;
        tree.write("card/A001.mkv", matroskaVideo(), 0755);
        tree.write("card/sub/C0001.MP4", isoMedia("XAVC", 28), 0755);
        tree.write("card/run.mp4", shellScript(), 0755);
        tree.write("card/notes.txt", "notes", 0755);
        tree.setModified("card/A001.mkv", 1'700'000'000, 987'654'321);
        CountedCache counted;
        const QStringList folders{tree.path("card")};

        const MediaFileList first = counted.list(folders);
        QCOMPARE(counted.reads.load(), 3);
        QVERIFY(!counted.readOnLoop);
        // The same files with the same ids, sizes and times; no file opened, refused ones included.
        QCOMPARE(counted.list(folders), first);
        QCOMPARE(counted.reads.load(), 0);
        QCOMPARE(first.files.size(), size_t(2));
        QCOMPARE(first.files.at(0).modifiedMs, std::optional<qint64>(1'700'000'000'987));
    }

    void aChangedFileIsReadAgain_data()
    {
        QTest::addColumn<FileChange>("change");
        QTest::addColumn<QStringList>("listed");
        const QStringList both{"clip.mkv", "other.mkv"};
        QTest::newRow("grown") << FileChange::grow << both;
        QTest::newRow("modification time moved by a nanosecond") << FileChange::touch << both;
        // The status-change time moves with every write, whatever the modification time says.
        QTest::newRow("rewritten as a script, size and modification time kept")
            << FileChange::swapForScriptKeepingSizeAndTime << QStringList{"other.mkv"};
        QTest::newRow("execute bit set on content that is no media") << FileChange::setExecuteBit
                                                                      << QStringList{"other.mkv"};
        QTest::newRow("replaced by a script renamed over it") << FileChange::replaceByRename << QStringList{"other.mkv"};
    }
    void aChangedFileIsReadAgain()
    {
        QFETCH(FileChange, change);
        QFETCH(QStringList, listed);
        MediaTree tree;
        // Text a player may take for a film without execute bits; with one, a shell runs it.
        const QByteArray content = "not a film, but plain text " + QByteArray(200, 'x');
        tree.write("media/clip.mkv", content, 0644);
        tree.setModified("media/clip.mkv", 1'700'000'000, 123'456'789);
        tree.write("media/other.mkv", matroskaVideo(), 0755);
        CountedCache counted;
        const QStringList folders{tree.path("media")};
        QCOMPARE(counted.namesAndReads(folders), (Listed{{"clip.mkv", "other.mkv"}, 2}));

        const QByteArray script = shellScript().leftJustified(content.size(), '#');
        switch (change) {
        case FileChange::grow:
            tree.write("media/clip.mkv", content + "more", 0644);
            tree.setModified("media/clip.mkv", 1'700'000'000, 123'456'789);
            break;
        case FileChange::touch:
            tree.setModified("media/clip.mkv", 1'700'000'000, 123'456'790);
            break;
        case FileChange::swapForScriptKeepingSizeAndTime:
            tree.write("media/clip.mkv", script, 0644);
            tree.setModified("media/clip.mkv", 1'700'000'000, 123'456'789);
            break;
        case FileChange::setExecuteBit:
            tree.chmod("media/clip.mkv", 0744);
            break;
        case FileChange::replaceByRename:
            tree.write("elsewhere/clip.mkv", script, 0644);
            tree.setModified("elsewhere/clip.mkv", 1'700'000'000, 123'456'789);
            QVERIFY(::rename(QFile::encodeName(tree.path("elsewhere/clip.mkv")).constData(),
                             QFile::encodeName(tree.path("media/clip.mkv")).constData()) == 0);
            break;
        }
        QCOMPARE(counted.namesAndReads(folders), (Listed{listed, 1}));
    }

    // What a listing no longer meets drops out; the rest stays within the cache's capacity.
    void holdsOnlyWhatTheLatestListingsMet()
    {
        MediaTree tree;
        for (const char* name : {"a.mkv", "b.mkv", "c.mkv"})
            tree.write(QStringLiteral("first/") + name, matroskaVideo());
        tree.write("second/d.mkv", matroskaVideo());
        CountedCache counted;
        QCOMPARE(counted.namesAndReads({tree.path("first")}).second, 3);
        QCOMPARE(counted.cache.size(), 3);

        tree.remove("first/c.mkv");
        QCOMPARE(counted.namesAndReads({tree.path("first")}), (Listed{{"a.mkv", "b.mkv"}, 0}));
        QCOMPARE(counted.cache.size(), 2);

        // Other folders configured: the first folder's files are forgotten, and read again.
        QCOMPARE(counted.namesAndReads({tree.path("second")}), (Listed{{"d.mkv"}, 1}));
        QCOMPARE(counted.cache.size(), 1);
        QCOMPARE(counted.namesAndReads({tree.path("first")}).second, 2);

        // Full: what does not fit is read again next time, and listed all the same.
        CountedCache small(2);
        const QStringList both{tree.path("first"), tree.path("second")};
        QCOMPARE(small.namesAndReads(both), (Listed{{"a.mkv", "b.mkv", "d.mkv"}, 3}));
        QCOMPARE(small.cache.size(), 2);
        QCOMPARE(small.namesAndReads(both), (Listed{{"a.mkv", "b.mkv", "d.mkv"}, 1}));
        QCOMPARE(small.cache.size(), 2);
    }
};

PLOVAXEN_TEST(TestMediaContentCache)
#include "tst_media_content_cache.moc"
