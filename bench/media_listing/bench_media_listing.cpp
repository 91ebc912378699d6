// How long a media listing takes when every file's first kilobyte is read and judged, against
// the 5 s limit of one listing, and how long the same listing takes again while the files are
// unchanged (their content checks remembered, no file opened): a folder tree of N files (default
// 2,000, the listing's cap) as an exFAT card shows them (every file executable) is listed twice
// in each of R runs (default 10), each run with an empty content cache. It prints p50/p99/max of
// the first and of the second listings, and the content check alone per file. The files lie in
// a temporary folder on the local disk, warm in the page cache after the first run; a network
// share adds its round trip per file read to the figures.
#include "LatencyFigures.h"
#include "MediaContentFixtures.h"
#include "core/media/MediaContentCache.h"
#include "core/media/MediaFileContent.h"
#include "core/media/MediaFileIndex.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace plovaxen;

namespace {

// The formats a media folder holds, one after the other.
QList<QPair<QString, QByteArray>> mediaKinds() {
    return {{"mkv", testing::matroskaVideo()},
            {"mp4", testing::mp4Video()},
            {"m4v", testing::isoMedia("XAVC", 28)},
            {"mp3", testing::mp3Audio()},
            {"wmv", testing::asfMedia()},
            {"png", testing::pngPicture()}};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption filesOption("files", "Files in the tree (default 2000).", "N", "2000");
    const QCommandLineOption runsOption("runs", "Listings to time (default 10).", "N", "10");
    parser.addOptions({filesOption, runsOption});
    parser.process(app);
    const int files = parser.value(filesOption).toInt();
    const int runs = parser.value(runsOption).toInt();

    QTemporaryDir root;
    const auto kinds = mediaKinds();
    QSet<QString> extensions;
    for (const auto& kind : kinds) extensions.insert(kind.first);
    for (int i = 0; i < files; ++i) {
        const auto& kind = kinds[i % kinds.size()];
        const QString folder = root.filePath(QStringLiteral("card/season%1").arg(i % 20));
        QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/episode%2.%3").arg(folder).arg(i).arg(kind.first));
        if (!file.open(QIODevice::WriteOnly)) return 1;
        // A few kilobytes of content behind the header, as the check would meet in a real file.
        file.write(kind.second + QByteArray(4096, '\x5A'));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

    std::printf("media listing of %d executable files (%d runs)\n", files, runs);
    bench::LatencyFigures firstListing;
    bench::LatencyFigures secondListing;
    qsizetype listed = 0;
    bool sameBothTimes = true;
    const auto timedListing = [&](bench::LatencyFigures& figures, MediaContentCache& cache) {
        QElapsedTimer timer;
        timer.start();
        MediaFileList list = QCoro::waitFor(listMediaFiles(extensions, {root.filePath("card")}, systemClock(), cache));
        figures.add(timer.nsecsElapsed());
        return list;
    };
    for (int run = 0; run < runs; ++run) {
        MediaContentCache cache;
        const MediaFileList first = timedListing(firstListing, cache);
        const MediaFileList second = timedListing(secondListing, cache);
        listed = qsizetype(first.files.size());
        sameBothTimes = sameBothTimes && first == second;
    }
    std::printf("  files listed %lld%s\n", static_cast<long long>(listed),
                sameBothTimes ? "" : " (the second listing differed)");
    std::printf("  first listing (every file read)\n");
    firstListing.print("    ");
    std::printf("  second listing (files unchanged, none read)\n");
    secondListing.print("    ");
    const double savedMs = firstListing.percentileMs(0.5) - secondListing.percentileMs(0.5);
    std::printf("  reading and checking one file  %.1f us (p50 of the first listing less the second's, per file)\n",
                savedMs * 1e3 / double(std::max<qsizetype>(listed, 1)));

    // The check alone: the MIME database's work on heads already in memory.
    QElapsedTimer timer;
    timer.start();
    int accepted = 0;
    for (int i = 0; i < files; ++i) {
        const auto& kind = kinds[i % kinds.size()];
        accepted += isOpenableMediaContent(QStringLiteral("episode.") + kind.first, kind.second, true) ? 1 : 0;
    }
    std::printf("  content check alone  %.1f us per file (%d of %d accepted)\n",
                double(timer.nsecsElapsed()) / 1e3 / files, accepted, files);
    return listed == qsizetype(std::min(files, 2000)) && sameBothTimes ? 0 : 1;
}
