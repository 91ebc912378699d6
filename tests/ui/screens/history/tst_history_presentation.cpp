/*
 * Checks how a media history entry is turned into the texts and icon that the user reads. The
 * tests build entries by hand, pass them through buildHistoryEntryView together with a device
 * label and fixed date settings, and compare title, icon, subtitle and detail rows;
 * historyStatusText and historyEntryLabel are also called directly. Values an entry does not set
 * itself, such as its time, come from the shared historyEntry helper, so changing that helper's
 * defaults changes the expected strings here.
 */
#include "HistoryTestData.h"
#include "MetaTypes.h"
#include "TestMain.h"

#include "ui/screens/history/HistoryEntryView.h"
#include "ui/theme/icons/IconGlyphs.h"

#include <QtTest>

using namespace plovaxen;
using namespace plovaxen::testing;

namespace {

// Locale and zone are fixed so that 12/17/2026 5:30 PM is expected on any machine, whatever its
// own settings are.
const LocalDateTime kUtcEnglish{AppLocale::en, "UTC"};

// Overrides only the outcome fields of a common incoming entry, so rows differ in little but the
// case they name. An empty optional means the state was not recorded, which is not the same as
// false: muted {} gives "Mute", muted false gives "Unmute".
MediaHistoryEntry withState(MediaAction command, std::optional<MediaHistoryPlaybackState> playback,
                            std::optional<bool> muted, MediaHistoryResult result = MediaHistoryResult::performed) {
    MediaHistoryEntry entry = historyEntry(QStringLiteral("e"), command, MediaHistoryDirection::incoming);
    entry.playbackState = playback;
    entry.systemMuted = muted;
    entry.result = result;
    return entry;
}

}  // namespace

// How one history entry reads: title, icon, status, subtitle and the rows of its details.
class TestHistoryPresentation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void titlesIconsAndStatuses_data() {
        using S = MediaHistoryPlaybackState;
        QTest::addColumn<MediaHistoryEntry>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("status");

        // Qt Test matches streamed values to columns by position, so the order here must stay that
        // of the addColumn calls: entry, title, icon, status.
        auto row = [](const char* name, MediaHistoryEntry entry, const char* title, const char* icon,
                      const char* status) {
            QTest::newRow(name) << entry << QString(title) << QString(icon) << QString(status);
        };
        row("play/pause that started playback", withState(MediaAction::playPause, S::playing, {}), "Play", "play",
            "Play sent successfully");
        row("play/pause that paused", withState(MediaAction::playPause, S::paused, {}), "Pause", "pause",
            "Pause sent successfully");
        // Play/pause is named after the state it led to. Only playing reads as "Play"; stopped
        // counts as a pause, just like paused.
        row("play/pause that stopped", withState(MediaAction::playPause, S::stopped, {}), "Pause", "pause",
            "Pause sent successfully");
        // A state reported as unknown reads the same as no state at all: the neutral toggle name
        // and icon.
        row("play/pause, state unknown", withState(MediaAction::playPause, S::unknown, {}), "Play / Pause",
            "playPause", "Play / Pause sent successfully");
        row("play/pause, no state", withState(MediaAction::playPause, {}, {}), "Play / Pause", "playPause",
            "Play / Pause sent successfully");
        row("muted", withState(MediaAction::mute, {}, true), "Mute", "soundOff", "Mute sent successfully");
        row("unmuted", withState(MediaAction::mute, {}, false), "Unmute", "soundOn", "Unmute sent successfully");
        // Without a known state the title is that of muting, while the icon is soundOn, the one
        // otherwise used for unmuting.
        row("mute, state unknown", withState(MediaAction::mute, {}, {}), "Mute", "soundOn", "Mute sent successfully");
        row("open url", withState(MediaAction::openUrl, {}, {}), "Open URL", "openUrl", "URL opened successfully");
        row("open file", withState(MediaAction::openFile, {}, {}), "Open file", "openFile",
            "File opened successfully");
        row("full screen", withState(MediaAction::fullScreen, {}, {}), "Full screen", "fullScreen",
            "Full screen sent successfully");

        MediaHistoryEntry tripled = withState(MediaAction::next, {}, {});
        // The count goes into the title alone: 3 gives "Next (3)", while the status still says
        // "Next sent successfully".
        tripled.count = 3;
        row("repeated three times", tripled, "Next (3)", "next", "Next sent successfully");
        MediaHistoryEntry once = withState(MediaAction::previous, {}, {});
        // A count of 1 adds no suffix, so the title is not "Previous (1)".
        once.count = 1;
        row("once", once, "Previous", "previous", "Previous sent successfully");

        MediaHistoryEntry badUrl = withState(MediaAction::openUrl, {}, {}, MediaHistoryResult::failed);
        // A reason given without a code becomes the whole status; neither the command nor the word
        // "Failed" is added to it.
        badUrl.reason = QStringLiteral("invalid-url");
        row("failed with a reason", badUrl, "Open URL", "openUrl", "invalid-url");
        MediaHistoryEntry notFound = withState(MediaAction::openFile, {}, {}, MediaHistoryResult::failed);
        // With no reason the result's own word stands in for it and the code follows in brackets,
        // hence "Failed (#404)".
        notFound.statusCode = 404;
        row("failed with a status code only", notFound, "Open file", "openFile", "Failed (#404)");
        MediaHistoryEntry refused = withState(MediaAction::volumeUp, {}, {}, MediaHistoryResult::ignored);
        // Given both, the reason comes first and the code follows it, and the word "Ignored" is
        // left out.
        refused.reason = QStringLiteral("No permission");
        refused.statusCode = 403;
        row("ignored with reason and code", refused, "Volume up", "volumeUp", "No permission (#403)");
        row("ignored without either", withState(MediaAction::volumeDown, {}, {}, MediaHistoryResult::ignored),
            "Volume down", "volumeDown", "Ignored");
    }

    void titlesIconsAndStatuses() {
        QFETCH(MediaHistoryEntry, entry);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        QFETCH(QString, status);
        const HistoryEntryView view = buildHistoryEntryView(entry, std::nullopt, kUtcEnglish);
        QCOMPARE(view.title, title);
        QCOMPARE(iconName(view.icon), icon);
        QCOMPARE(historyStatusText(entry), status);
        // The details must end with the status row, worded exactly as historyStatusText words it.
        QCOMPARE(view.rows.last().text, status);
    }

    void sentEntryWithUrlAndDevice() {
        // No direction is passed, and the up arrow expected below shows that the helper's default
        // is a sent entry.
        MediaHistoryEntry entry = historyEntry(QStringLiteral("e"), MediaAction::openUrl);
        entry.url = QStringLiteral("https://www.youtube.com/");
        const HistoryEntryView view = buildHistoryEntryView(entry, QStringLiteral("Office"), kUtcEnglish);

        // U+2068 and U+2069 isolate the device name, so a name written right to left cannot
        // reorder the bullets and arrow around it. U+202F is the narrow no-break space before PM.
        // The subtitle leaves out the seconds that the time row shows.
        QCOMPARE(view.subtitle, u"\u2068Office\u2069 • ↑ • 12/17/2026 5:30\u202FPM"_qs);
        const QList<HistoryDetailRow> rows{
            {HistoryDetailKind::url, QStringLiteral("youtube.com"), QStringLiteral("https://www.youtube.com/")},
            {HistoryDetailKind::device, u"\u2068Office\u2069 • ↑ (Sent)"_qs, std::nullopt},
            {HistoryDetailKind::time, u"12/17/2026 5:30:00\u202FPM"_qs, std::nullopt},
            {HistoryDetailKind::status, QStringLiteral("URL opened successfully"), std::nullopt},
        };
        QCOMPARE(view.rows, rows);
        // The label passed in is a bare name, so the device type has to come from the entry.
        QCOMPARE(view.deviceType, std::optional(DeviceType::windows));
    }

    void receivedAndLocalEntries() {
        const HistoryEntryView received = buildHistoryEntryView(
            historyEntry(QStringLiteral("r"), MediaAction::next, MediaHistoryDirection::incoming),
            QStringLiteral("Office"), kUtcEnglish);
        QCOMPARE(received.rows.first().text, u"\u2068Office\u2069 • ↓ (Received)"_qs);

        const HistoryEntryView local = buildHistoryEntryView(
            historyEntry(QStringLiteral("l"), MediaAction::next, MediaHistoryDirection::local),
            QStringLiteral("This Device"), kUtcEnglish);
        // A local entry has neither an arrow in the subtitle nor a "(Sent)" or "(Received)" in the
        // details, only the isolated name.
        QCOMPARE(local.subtitle, u"\u2068This Device\u2069 • 12/17/2026 5:30\u202FPM"_qs);
        QCOMPARE(local.rows.first().text, u"\u2068This Device\u2069"_qs);
    }

    // With a device chip chosen, rows leave the name out; the details still show it.
    void withoutLabelNoDeviceRow() {
        const HistoryEntryView view = buildHistoryEntryView(
            historyEntry(QStringLiteral("r"), MediaAction::next, MediaHistoryDirection::incoming), std::nullopt,
            kUtcEnglish);
        QCOMPARE(view.subtitle, u"↓ • 12/17/2026 5:30\u202FPM"_qs);
        // Time and status are what is left: this entry has no url, and no label was given.
        QCOMPARE(view.rows.size(), 2);
        QCOMPARE(view.rows.first().kind, HistoryDetailKind::time);
    }

    void openFileShowsItsName() {
        MediaHistoryEntry entry = historyEntry(QStringLiteral("f"), MediaAction::openFile);
        // For a file the url field holds a plain name. It is shown unshortened, and the full text
        // is set even though it equals the visible one.
        entry.url = QStringLiteral("Holiday 2025.mkv");
        const HistoryEntryView view = buildHistoryEntryView(entry, std::nullopt, kUtcEnglish);
        QCOMPARE(view.rows.first().text, QStringLiteral("Holiday 2025.mkv"));
        QCOMPARE(view.rows.first().fullText, std::optional<QString>(QStringLiteral("Holiday 2025.mkv")));
    }

    void deviceLabels_data() {
        QTest::addColumn<MediaHistoryEntry>("entry");
        QTest::addColumn<QString>("label");
        const MediaHistoryEntry base = historyEntry(QStringLiteral("e"));
        QTest::newRow("paired, renamed") << base << "Office";
        // The fingerprint f-other is not in the paired list, so the alias stored with the entry is
        // used; without an alias the label falls back to "Unknown".
        QTest::newRow("not paired") << fromDevice(base, QStringLiteral("f-other"), QStringLiteral("kitchen")) << "kitchen";
        QTest::newRow("not paired, no alias") << fromDevice(base, QStringLiteral("f-other"), std::nullopt) << "Unknown";
        // A command whose sender could not be told apart is not this machine's.
        QTest::newRow("no fingerprint") << fromDevice(base, std::nullopt, QStringLiteral("desk-pc")) << "Unknown";
    }

    void deviceLabels() {
        QFETCH(MediaHistoryEntry, entry);
        QFETCH(QString, label);
        // The entry is matched by fingerprint, not by alias: the "no fingerprint" row carries
        // desk-pc, the same name as this device, and must still not become "Office".
        const QList<PairedDevice> paired{pairedDevice(QStringLiteral("f-office"), QStringLiteral("desk-pc"),
                                                      QStringLiteral("Office"))};
        QCOMPARE(historyEntryLabel(entry, paired), label);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included after the class
// definition.
PLOVAXEN_TEST(TestHistoryPresentation)
#include "tst_history_presentation.moc"
