#include "core/history/HistoryNotifier.h"

#include "core/devices/StoredRecordList.h"
#include "core/history/HistoryMerge.h"
#include "core/logging/Log.h"
#include "core/persistence/PersistenceService.h"
#include "core/records/PairedDevice.h"
#include "core/records/RandomId.h"
#include "core/settings/SettingsNotifier.h"
#include "core/time/Clock.h"

#include <algorithm>
#include <exception>

namespace plovaxen {

namespace {

const Logger& historyLog() {
    static const Logger log(QStringLiteral("History"));
    return log;
}

}  // namespace

HistoryNotifier::HistoryNotifier(std::shared_ptr<PersistenceService> persistence,
                                 std::shared_ptr<const Notifier<SettingsState>> settings, Clock& clock)
    : Notifier(decodeStoredRecords<MediaHistoryEntry>(persistence->history(), historyLog(), QStringLiteral("history"))),
      persistence_(std::move(persistence)),
      settings_(std::move(settings)),
      clock_(clock),
      writeTimer_(clock.createTimer()) {
    writeTimer_->setCallback([this] { flush(); });
}

HistoryNotifier::~HistoryNotifier() { flush(); }

void HistoryNotifier::add(MediaAction command, MediaHistoryDirection direction, MediaHistoryResult result,
                          HistoryPeer peer, HistoryDetails details) {
    if (!settings_->state().saveHistory) return;
    MediaHistoryEntry entry{
        .id = newRandomId(),
        .command = command,
        .direction = direction,
        .result = result,
        .timestamp = clock_.wallNow(),
        .fingerprint = std::move(peer.fingerprint),
        .alias = std::move(peer.alias),
        .deviceType = peer.deviceType,
        .ip = std::move(peer.ip),
        .statusCode = details.statusCode,
        .reason = std::move(details.reason),
        .url = std::move(details.url),
        .fileId = std::move(details.fileId),
        .playbackState = details.playbackState,
        .systemMuted = details.systemMuted,
        .count = 1,
    };
    change(inserted(std::move(entry)));
}

void HistoryNotifier::recordIncoming(MediaAction command, QString peerAddress, MediaHistoryResult result,
                                     std::optional<PairedDevice> sender, HistoryDetails details) {
    HistoryPeer peer{.ip = std::move(peerAddress)};
    if (sender) {
        peer.alias = displayName(*sender);
        peer.fingerprint = sender->fingerprint;
        peer.deviceType = sender->deviceType;
    }
    add(command, MediaHistoryDirection::incoming, result, std::move(peer), std::move(details));
}

void HistoryNotifier::recordOutgoing(PairedDevice device, MediaAction command, QString ip, MediaHistoryResult result,
                                     HistoryDetails details) {
    HistoryPeer peer{.alias = displayName(device),
                     .fingerprint = device.fingerprint,
                     .deviceType = device.deviceType,
                     .ip = std::move(ip)};
    add(command, MediaHistoryDirection::outgoing, result, std::move(peer), std::move(details));
}

void HistoryNotifier::removeWhere(const std::function<bool(const MediaHistoryEntry&)>& predicate) {
    QList<MediaHistoryEntry> next = state();
    next.removeIf(predicate);
    change(std::move(next));
}

void HistoryNotifier::removeEntry(const QString& id) {
    removeWhere([&id](const MediaHistoryEntry& entry) { return entry.id == id; });
}

void HistoryNotifier::clearAll() { change({}); }

QList<MediaHistoryEntry> HistoryNotifier::inserted(MediaHistoryEntry entry) const {
    const int depth = std::clamp(settings_->state().historyDepth, minDepth, maxDepth);
    const QList<MediaHistoryEntry>& current = state();
    QList<MediaHistoryEntry> next;
    next.reserve(std::min<qsizetype>(current.size() + 1, depth));
    if (!current.isEmpty() && mergesWith(current.first(), entry)) {
        MediaHistoryEntry folded = current.first();
        folded.timestamp = entry.timestamp;
        folded.count += entry.count;
        folded.ip = std::move(entry.ip);
        next.append(std::move(folded));
        next.append(current.mid(1, depth - 1));
    } else {
        next.append(std::move(entry));
        next.append(current.mid(0, depth - 1));
    }
    return next;
}

void HistoryNotifier::change(QList<MediaHistoryEntry> next) {
    setState(std::move(next));
    unstored_ = true;
    // The delay runs from the first change after a write, so a steady stream of commands still
    // gets stored every kWriteDelay.
    if (!writeTimer_->isActive()) writeTimer_->start(kWriteDelay, false);
}

bool HistoryNotifier::flush() {
    writeTimer_->stop();
    if (!unstored_) return true;
    try {
        persistence_->setHistory(encodeStoredRecords(state()));
        unstored_ = false;
    } catch (const std::exception& error) {
        historyLog().warning(QStringLiteral("Could not store the command history; it is kept in memory and stored "
                                            "with the next change that can be written"),
                             QString::fromUtf8(error.what()));
    }
    return !unstored_;
}

}  // namespace plovaxen
