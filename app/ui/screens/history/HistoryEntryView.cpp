/*
 * Turns one stored history entry into the texts, icon and detail rows that the history page shows.
 * buildHistoryEntryView puts the parts together; the other functions each pick one part by the
 * entry's command. The label, icon and success text of a play/pause all go through playedState, so
 * they agree on what the command left. Nothing is kept between calls: translations are read on
 * each call, so a view built earlier stays in its old language until it is built again.
 */
#include "ui/screens/history/HistoryEntryView.h"

#include "core/notices/CommandTexts.h"
#include "core/notices/DeviceTypeLabel.h"
#include "core/notices/ShortenUrl.h"
#include "i18n/Translations.h"
#include "ui/components/badges/ResultChipLook.h"

namespace plovaxen {
namespace {

// Playback as the texts and icons need it; unknown leads to the wording and icon that name neither
// playing nor paused.
enum class PlayedState { playing, paused, unknown };

// Stopped counts as paused, so both read "pause" in the label, icon and status. Whatever else the
// entry holds, a missing state included, is unknown.
PlayedState playedState(const MediaHistoryEntry& entry) {
    if (entry.playbackState == MediaHistoryPlaybackState::playing) return PlayedState::playing;
    if (entry.playbackState == MediaHistoryPlaybackState::paused ||
        entry.playbackState == MediaHistoryPlaybackState::stopped)
        return PlayedState::paused;
    return PlayedState::unknown;
}

// A local command has no arrow, and nullopt rather than an empty string lets the callers leave out
// the separator as well.
std::optional<QString> directionArrow(MediaHistoryDirection direction) {
    switch (direction) {
    case MediaHistoryDirection::incoming: return QStringLiteral("↓");
    case MediaHistoryDirection::outgoing: return QStringLiteral("↑");
    case MediaHistoryDirection::local: return std::nullopt;
    }
    return std::nullopt;
}

const QString kSeparator = QStringLiteral(" • ");

// A device name set apart for the bidirectional algorithm: an Arabic name must not turn an
// English line round (nor an English name an Arabic one).
QString isolated(const QString& name) { return QChar(0x2068) + name + QChar(0x2069); }

}  // namespace

// A state the entry does not know falls through to the general label of the action, so this never
// claims a play or a mute that was not recorded.
QString historyActionLabel(const MediaHistoryEntry& entry) {
    const auto& labels = currentTranslations().mediaActions();
    if (entry.command == MediaAction::playPause) {
        switch (playedState(entry)) {
        case PlayedState::playing: return labels.play();
        case PlayedState::paused: return labels.pause();
        case PlayedState::unknown: break;
        }
    }
    // The first test asks whether a mute state was recorded at all, the dereference asks which
    // one; a recorded false must reach "unmute" and not the general label.
    if (entry.command == MediaAction::mute && entry.systemMuted)
        return *entry.systemMuted ? labels.mute() : labels.unmute();
    return mediaActionLabel(entry.command);
}

// With the label "Next", a count of 3 gives "Next (3)", while a count of 1 gives plain "Next".
QString historyEntryTitle(const MediaHistoryEntry& entry) {
    const QString label = historyActionLabel(entry);
    return entry.count >= 2 ? QStringLiteral("%1 (%2)").arg(label).arg(entry.count) : label;
}

IconId historyActionIcon(const MediaHistoryEntry& entry) {
    switch (entry.command) {
    case MediaAction::previous: return IconId::previous;
    case MediaAction::playPause:
        switch (playedState(entry)) {
        case PlayedState::playing: return IconId::play;
        case PlayedState::paused: return IconId::pause;
        case PlayedState::unknown: return IconId::playPause;
        }
        break;
    case MediaAction::next: return IconId::next;
    case MediaAction::volumeDown: return IconId::volumeDown;
    // Comparing the optional with true makes a missing state count as not muted, so only a
    // recorded mute shows the sound-off icon.
    case MediaAction::mute: return entry.systemMuted == true ? IconId::soundOff : IconId::soundOn;
    case MediaAction::volumeUp: return IconId::volumeUp;
    case MediaAction::openUrl: return IconId::openUrl;
    case MediaAction::openFile: return IconId::openFile;
    case MediaAction::fullScreen: return IconId::fullScreen;
    }
    // The switch has no default, so this return serves only a value outside the listed actions,
    // including an unlisted playback state that breaks out above.
    return IconId::playPause;
}

// Performed entries get a success text chosen by command; the other results share one path that
// ignores the command and builds on the reason.
QString historyStatusText(const MediaHistoryEntry& entry) {
    if (entry.result == MediaHistoryResult::performed) {
        const auto& success = currentTranslations().success();
        switch (entry.command) {
        case MediaAction::previous: return success.previous();
        case MediaAction::playPause:
            switch (playedState(entry)) {
            case PlayedState::playing: return success.play();
            case PlayedState::paused: return success.pause();
            case PlayedState::unknown: return success.playPause();
            }
            break;
        case MediaAction::next: return success.next();
        case MediaAction::volumeDown: return success.volumeDown();
        // Here a missing state reads as muted, because only a recorded false picks the unmute
        // text. The icon takes the other side: without a state it shows sound on.
        case MediaAction::mute: return entry.systemMuted == false ? success.unmute() : success.mute();
        case MediaAction::volumeUp: return success.volumeUp();
        case MediaAction::openUrl: return success.urlOpened();
        case MediaAction::openFile: return success.fileOpened();
        case MediaAction::fullScreen: return success.fullScreen();
        }
        return {};
    }
    // The stored reason goes before the general text of the result. A status code is added to
    // either one: the reason "refused" with code 403 reads "refused (#403)".
    QString text = entry.reason.value_or(historyResultText(entry.result, currentTranslations()));
    if (entry.statusCode) text += QStringLiteral(" (#%1)").arg(*entry.statusCode);
    return text;
}

QString historyDirectionText(MediaHistoryDirection direction) {
    const auto& texts = currentTranslations().history().direction();
    switch (direction) {
    case MediaHistoryDirection::incoming: return texts.received();
    case MediaHistoryDirection::outgoing: return texts.sent();
    case MediaHistoryDirection::local: return {};
    }
    return {};
}

QString historyShortTime(const QDateTime& instant, const LocalDateTime& time) {
    return time.dateAndTime(instant, u"jm");
}

QString historyLongTime(const QDateTime& instant, const LocalDateTime& time) {
    return time.dateAndTime(instant, u"jms");
}

// The label decides how much is said about the device. With the label "Desk" and an outgoing entry
// the subtitle is "Desk • ↑ • time"; without a label it is "↑ • time", and for a local entry
// without one just the time. Time and status rows are there for every entry, url and device rows
// only when there is something to put in them.
HistoryEntryView buildHistoryEntryView(const MediaHistoryEntry& entry, const std::optional<QString>& label,
                                       const LocalDateTime& time) {
    const std::optional<QString> arrow = directionArrow(entry.direction);
    QStringList subtitle;
    if (label) subtitle << isolated(*label);
    if (arrow) subtitle << *arrow;
    subtitle << historyShortTime(entry.timestamp, time);

    QList<HistoryDetailRow> rows;
    // The row shows the shortened address and carries the whole one beside it, so the full URL is
    // still at hand.
    if (entry.url) rows.append({HistoryDetailKind::url, shortenUrl(*entry.url), *entry.url});
    // The direction in words is part of the device row, so an entry built without a label has no
    // row that spells it out.
    if (label) {
        QString device = isolated(*label);
        if (arrow)
            device += kSeparator + *arrow + QStringLiteral(" (") + historyDirectionText(entry.direction) +
                      QLatin1Char(')');
        rows.append({HistoryDetailKind::device, device, std::nullopt});
    }
    rows.append({HistoryDetailKind::time, historyLongTime(entry.timestamp, time), std::nullopt});
    rows.append({HistoryDetailKind::status, historyStatusText(entry), std::nullopt});

    return HistoryEntryView{historyEntryTitle(entry), subtitle.join(kSeparator), historyActionIcon(entry),
                            entry.result, entry.deviceType, rows};
}

QString historyEntryLabel(const MediaHistoryEntry& entry, const QList<PairedDevice>& paired) {
    if (entry.fingerprint) {
        // The first paired device with the fingerprint wins, and its present name goes before the
        // alias stored in the entry, so a renamed device is renamed in old entries too.
        for (const PairedDevice& device : paired)
            if (device.fingerprint == *entry.fingerprint) return displayName(device);
        if (entry.alias) return *entry.alias;
    }
    return deviceTypeLabel(DeviceType::unknown);
}

}  // namespace plovaxen
