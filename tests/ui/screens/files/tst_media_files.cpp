/*
 * Checks the media-file browser without drawing it: first the plain functions for size, type,
 * order and date texts, then the view model that combines them with the stored settings, and last
 * the flow that opens the page and waits for a file. Files are built in memory with short ids, and
 * orders are compared as lists of those ids. The flow test runs a coroutine that stays suspended
 * until the test closes or dismisses the route on top of the navigator.
 */
#include "FakeClock.h"
#include "NavigatorProbe.h"
#include "TempStore.h"
#include "TestMain.h"

#include "core/persistence/PersistenceService.h"
#include "core/settings/SettingsNotifier.h"
#include "ui/screens/files/MediaFileOrder.h"
#include "ui/screens/files/MediaFilesFlow.h"
#include "ui/screens/files/MediaFileTexts.h"
#include "ui/screens/files/MediaFilesViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace mediafilestest {

// Size and date default to nullopt, meaning the device did not tell them. That differs from a size
// of 0, which sorts and prints as a real size.
MediaFileDto file(QString id, QString name, QString ext, std::optional<qint64> size = std::nullopt,
                  std::optional<qint64> modified = std::nullopt) {
    return MediaFileDto{.id = std::move(id), .name = std::move(name), .ext = std::move(ext), .sizeBytes = size,
                        .modifiedMs = modified};
}

QStringList idsOf(const std::vector<MediaFileDto>& files) {
    QStringList ids;
    for (const MediaFileDto& f : files) ids.append(f.id);
    return ids;
}

// The files and the result holder are taken by value, so they live in the coroutine's frame while
// it is suspended. The navigator and settings are references and must outlive it.
QCoro::Task<> choose(Navigator& navigator, SettingsNotifier& settings, std::vector<MediaFileDto> files,
                     std::shared_ptr<std::optional<MediaFileDto>> chosen) {
    // A QCoro task starts running when it is called, so the page can already be open when choose()
    // first suspends and returns to the test.
    auto choosing = chooseMediaFile(navigator, settings, nullptr, QStringLiteral("Den"), std::move(files), false);
    const std::optional<MediaFileDto> file = co_await std::move(choosing);
    *chosen = file;
}

}  // namespace mediafilestest

using namespace mediafilestest;

// The media-file browser: the order of its files, their sizes and dates, its filter, sort and
// view switches.
class TestMediaFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The unit is picked from the exact number of bytes and the value is rounded afterwards. One
    // decimal is shown below ten of a unit, except for plain bytes.
    void fileSizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(1023) << "1023 B";
        QTest::newRow("one KB") << qint64(1024) << "1.0 KB";
        QTest::newRow("one and a half") << qint64(1536) << "1.5 KB";
        QTest::newRow("ten, no digit") << qint64(10240) << "10 KB";
        // 1048575 is one byte short of 1 MB, so the unit stays KB; 1023.999 then rounds up to 1024
        // and is not carried over to "1.0 MB".
        QTest::newRow("unit before rounding") << qint64(1048575) << "1024 KB";
        QTest::newRow("one MB") << qint64(1048576) << "1.0 MB";
        // 2^50 bytes are 1024 times 2^40. TB is the largest unit, so the number grows past 1023
        // instead.
        QTest::newRow("beyond TB stays TB") << (qint64(1) << 50) << "1024 TB";
        QTest::newRow("empty file") << qint64(0) << "0 B";
    }
    void fileSizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatFileSize(bytes), text);
    }

    void typesByExactExtension() {
        QCOMPARE(mediaFileTypeOf(QStringLiteral("mkv")), MediaFileType::video);
        QCOMPARE(mediaFileTypeOf(QStringLiteral("ts")), MediaFileType::video);
        QCOMPARE(mediaFileTypeOf(QStringLiteral("opus")), MediaFileType::audio);
        QCOMPARE(mediaFileTypeOf(QStringLiteral("srt")), MediaFileType::other);
        // The match is case-sensitive, so an extension in capitals falls through to other.
        QCOMPARE(mediaFileTypeOf(QStringLiteral("MP4")), MediaFileType::other);
    }

    void order_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("ids");
        // a: no size, b: 0 bytes, c and d: 10 bytes (names differ by case only), e: 5 bytes.
        QTest::newRow("name ascending") << 0 << true << QStringList{"a", "b", "c", "d", "e"};
        // A missing size sorts below a size of 0, so a comes before b. The tie of c and d at 10
        // bytes is settled by name, then by id.
        QTest::newRow("size ascending") << 1 << true << QStringList{"a", "b", "e", "c", "d"};
        // The exact reverse, ties included: the names tie, the ids decide.
        QTest::newRow("size descending") << 1 << false << QStringList{"d", "c", "e", "b", "a"};
        // Types go video, audio, other. Within a type the name decides, so alpha.srt comes before
        // beta.txt.
        QTest::newRow("type ascending") << 2 << true << QStringList{"c", "d", "e", "a", "b"};
        // b has no date and sorts below the earliest one, as a missing size does.
        QTest::newRow("date ascending") << 3 << true << QStringList{"b", "a", "c", "d", "e"};
        QTest::newRow("date descending") << 3 << false << QStringList{"e", "d", "c", "a", "b"};
    }
    void order() {
        QFETCH(int, field);
        QFETCH(bool, ascending);
        QFETCH(QStringList, ids);
        // The input runs from e to a, the reverse of the order by name, so a sort that did nothing
        // could not pass the ascending rows.
        const std::vector<MediaFileDto> files{
            file("e", "Echo.mp3", "mp3", 5, 500), file("d", "clip.MKV", "mkv", 10, 400),
            file("c", "Clip.mkv", "mkv", 10, 300), file("b", "beta.txt", "txt", 0),
            file("a", "alpha.srt", "srt", std::nullopt, 100)};
        // The number in the row is cast straight to the enum: 0 name, 1 size, 2 type, 3 date.
        // Reordering the enum's values would change what the rows test.
        const MediaFileOrder order{MediaFileSortField(field), ascending};
        // Without a type, nothing is filtered out and only the order is tested.
        QCOMPARE(idsOf(visibleMediaFiles(files, std::nullopt, order)), ids);
        QCOMPARE(files.front().id, QStringLiteral("e"));  // the input keeps its order
    }

    void filteredByType() {
        const std::vector<MediaFileDto> files{file("1", "a.mp4", "mp4"), file("2", "b.flac", "flac"),
                                              file("3", "c.pdf", "pdf")};
        QCOMPARE(idsOf(visibleMediaFiles(files, MediaFileType::audio, {})), QStringList{"2"});
        QVERIFY(visibleMediaFiles({files[0]}, MediaFileType::audio, {}).empty());
    }

    void rowSubtitles() {
        // Language and time zone are fixed, so the expected texts do not depend on the machine
        // that runs the test.
        const LocalDateTime english{AppLocale::en, "UTC"};
        // 2026-03-04 05:06 UTC
        const qint64 ms = 1772600760000;
        // The character before AM is a narrow no-break space, U+202F, so a plain space in the
        // expected text would fail.
        QCOMPARE(fileRowSubtitle(file("1", "a", "mp4", 1536, ms), english), QStringLiteral("1.5 KB • 3/4/2026 5:06\u202FAM"));
        QCOMPARE(fileRowSubtitle(file("1", "a", "mp4", std::nullopt, ms), english), QStringLiteral("3/4/2026 5:06\u202FAM"));
        // With neither size nor date the subtitle is empty; with just one of them, the dot between
        // them is left out too.
        QCOMPARE(fileRowSubtitle(file("1", "a", "mp4"), english), QString());
        // A time no date can hold, as a peer may send it, leaves the date out.
        QCOMPARE(fileRowSubtitle(file("1", "a", "mp4", 10, std::numeric_limits<qint64>::max()), english),
                 QStringLiteral("10 B"));
        // The limit is 8,640,000,000,000,000 ms, or 100,000,000 days of 86,400,000 ms, on either
        // side of 1970. The limit itself still gives a date, and one millisecond past it gives
        // none.
        QCOMPARE(formatFileDate(-8'640'000'000'000'001, english), std::nullopt);
        QVERIFY(formatFileDate(8'640'000'000'000'000, english).has_value());
    }

    void sortFilterAndView() {
        TempStore store;
        SettingsNotifier settings(store.load());
        std::vector<MediaFileDto> files{file("v", "Movie.mkv", "mkv", 700), file("s", "Song.mp3", "mp3", 5),
                                        file("n", "notes.srt", "srt", 1)};
        MediaFilesViewModel model(QStringLiteral("Living room"), files, true, settings, nullptr);
        // Watches the list model through every sort and filter below and fails the test if its
        // signals or indexes break the rules of QAbstractItemModel.
        QAbstractItemModelTester tester(model.files(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.title(), QStringLiteral("Living room: Open file"));
        QCOMPARE(model.truncationNotice(),
                 QStringLiteral("Showing the first 3 files. Choose fewer folders or file extensions to see all files."));
        // The starting order is by name without regard to case: Movie, notes, Song. A
        // case-sensitive sort would put notes last.
        QCOMPARE(idsOf(model.visibleFiles()), (QStringList{"v", "n", "s"}));

        model.chooseSort(1);  // size, ascending
        QCOMPARE(idsOf(model.visibleFiles()), (QStringList{"n", "s", "v"}));
        model.chooseSort(1);  // the same field flips
        QCOMPARE(idsOf(model.visibleFiles()), (QStringList{"v", "s", "n"}));
        QCOMPARE(model.sortOptions().at(1).toMap().value("icon").toString(), QStringLiteral("sortDescending"));
        model.chooseSort(0);  // another field starts ascending
        QCOMPARE(model.order(), (MediaFileOrder{MediaFileSortField::name, true}));

        model.chooseTypeChip(2);  // audio
        QCOMPARE(idsOf(model.visibleFiles()), QStringList{"s"});
        QVERIFY(model.typeChips().at(2).toMap().value("selected").toBool());
        // The notice counts what the device sent, not what the filter shows.
        QVERIFY(model.truncationNotice().contains(QLatin1String("3 files")));
        // Chip 0 lifts the filter. The sort by name is still in force, so row 0 is Movie.mkv
        // again.
        model.chooseTypeChip(0);
        QCOMPARE(model.files()->rowCount(), 3);
        QCOMPARE(model.fileById(model.fileIdAt(0))->name, QStringLiteral("Movie.mkv"));
        // A row past the end gives an empty id, so callers need not check the range first.
        QCOMPARE(model.fileIdAt(7), QString());

        QSignalSpy viewChanged(&model, &MediaFilesViewModel::gridViewChanged);
        QCOMPARE(model.viewToggleLabel(), QStringLiteral("Grid view"));
        model.toggleView();
        // The switch may take effect after toggleView() returns, so it is polled; the signal must
        // then have come exactly once.
        QTRY_VERIFY(model.gridView());
        QCOMPARE(viewChanged.count(), 1);
        QCOMPARE(model.viewToggleLabel(), QStringLiteral("List view"));
        // The choice outlives the page: the next browser opens in the grid.
        MediaFilesViewModel next(std::nullopt, files, false, settings, nullptr);
        QVERIFY(next.gridView());
        QCOMPARE(next.title(), QStringLiteral("Open file"));
        QCOMPARE(next.truncationNotice(), QString());
        // The number of columns follows the width given: 2 at 300 and 4 at 1000.
        QCOMPARE(next.gridColumns(300), 2);
        QCOMPARE(next.gridColumns(1000), 4);
    }

    void theChosenFileComesBack() {
        TempStore store;
        SettingsNotifier settings(store.load());
        FakeClock clock;
        Navigator navigator(clock);
        // Sorted by name, a.mp3 comes first, so row 0 is b2 although a1 leads the input. This
        // shows that the id is read from the visible order.
        const std::vector<MediaFileDto> files{file("a1", "b.mkv", "mkv"), file("b2", "a.mp3", "mp3")};
        for (const bool pick : {true, false}) {
            // Shared with the coroutine, so its write stays valid even if a failed check leaves
            // this function early.
            auto chosen = std::make_shared<std::optional<MediaFileDto>>();
            // The returned task is dropped on purpose: a QCoro coroutine goes on without it, and
            // the result comes back through `chosen`.
            choose(navigator, settings, files, chosen);
            auto* page = topModel<MediaFilesViewModel>(navigator);
            QVERIFY(page);
            if (pick)
                topRoute(navigator)->close(page->fileIdAt(0));
            else
                topRoute(navigator)->dismiss();
            settle();
            // Closing with an id brings back the file of that id, while dismissing brings back
            // nothing.
            QCOMPARE(chosen->has_value(), pick);
            if (pick) QCOMPARE((*chosen)->id, QStringLiteral("b2"));
        }
    }
};

PLOVAXEN_TEST(TestMediaFiles)
#include "tst_media_files.moc"
