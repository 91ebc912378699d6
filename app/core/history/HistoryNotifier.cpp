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

QCoro::Task<void> nothingToDo() { co_return; }

}  // namespace

HistoryNotifier::HistoryNotifier(std::shared_ptr<PersistenceService> persistence,
                                 std::shared_ptr<const Notifier<SettingsState>> settings, Clock& clock)
    : Notifier(decodeStoredRecords<MediaHistoryEntry>(persistence->history(), historyLog(), QStringLiteral("history"))),
      persistence_(std::move(persistence)),
      settings_(std::move(settings)),
      clock_(clock) {}

// add() and the other operations hand their queued task back instead of awaiting it: GCC 12
// destroys a lambda temporary inside a co_await expression before the awaited work has used it.
QCoro::Task<void> HistoryNotifier::add(MediaAction command, MediaHistoryDirection direction,
                                       MediaHistoryResult result, HistoryPeer peer, HistoryDetails details) {
    if (!settings_->state().saveHistory) return nothingToDo();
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
    return enqueueChange([this, entry = std::move(entry)] { return inserted(entry); });
}

QCoro::Task<void> HistoryNotifier::recordIncoming(MediaAction command, QString peerAddress,
                                                  MediaHistoryResult result, std::optional<PairedDevice> sender,
                                                  HistoryDetails details) {
    HistoryPeer peer{.ip = std::move(peerAddress)};
    if (sender) {
        peer.alias = displayName(*sender);
        peer.fingerprint = sender->fingerprint;
        peer.deviceType = sender->deviceType;
    }
    return add(command, MediaHistoryDirection::incoming, result, std::move(peer), std::move(details));
}

QCoro::Task<void> HistoryNotifier::recordOutgoing(PairedDevice device, MediaAction command, QString ip,
                                                  MediaHistoryResult result, HistoryDetails details) {
    HistoryPeer peer{.alias = displayName(device),
                     .fingerprint = device.fingerprint,
                     .deviceType = device.deviceType,
                     .ip = std::move(ip)};
    return add(command, MediaHistoryDirection::outgoing, result, std::move(peer), std::move(details));
}

QCoro::Task<void> HistoryNotifier::removeWhere(std::function<bool(const MediaHistoryEntry&)> predicate) {
    return enqueueChange([this, predicate = std::move(predicate)] {
        QList<MediaHistoryEntry> next = state();
        next.removeIf(predicate);
        return next;
    });
}

QCoro::Task<void> HistoryNotifier::removeEntry(QString id) {
    return removeWhere([id = std::move(id)](const MediaHistoryEntry& entry) { return entry.id == id; });
}

QCoro::Task<void> HistoryNotifier::clearAll() {
    return enqueueChange([] { return QList<MediaHistoryEntry>{}; });
}

QCoro::Task<void> HistoryNotifier::enqueueChange(std::function<QList<MediaHistoryEntry>()> change) {
    return enqueue([this, change = std::move(change)]() -> QCoro::Task<void> {
        persistAndPublish(change());
        co_return;
    });
}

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

void HistoryNotifier::persistAndPublish(QList<MediaHistoryEntry> next) {
    try {
        persistence_->setHistory(encodeStoredRecords(next));
    } catch (const std::exception& error) {
        historyLog().warning(QStringLiteral("Could not store the command history; the change is kept in memory "
                                            "and stored with the next change that can be written"),
                             QString::fromUtf8(error.what()));
    }
    setState(std::move(next));
}

}  // namespace plovaxen
