/*
 * Records media commands as a list of entries and keeps texts_ beside it, where text i is the JSON
 * of entry i, so a write needs no fresh encoding of the whole list. Adding, removing and clearing
 * first bring texts_ in line and then call change, which publishes the list and arms a timer. When
 * the timer fires, texts_ goes to the persistence service and awaitWrite deals with the outcome.
 * Three flags carry the state between these steps: unstored_ for changes not yet handed over,
 * writing_ for a write in progress, and writeAgain_ for one that fell due meanwhile.
 */
#include "core/history/HistoryNotifier.h"

#include "core/devices/StoredRecordList.h"
#include "core/history/HistoryMerge.h"
#include "core/logging/Log.h"
#include "core/persistence/PersistenceService.h"
#include "core/records/PairedDevice.h"
#include "core/records/RandomId.h"
#include "core/settings/SettingsNotifier.h"
#include "core/time/Clock.h"

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace plovaxen {

namespace {

const Logger& historyLog() {
    static const Logger log(QStringLiteral("History"));
    return log;
}

}  // namespace

HistoryNotifier::HistoryNotifier(std::shared_ptr<PersistenceService> persistence,
                                 std::shared_ptr<const Notifier<SettingsState>> settings, Clock& clock)
    : Notifier(ChunkedList<MediaHistoryEntry>(
          decodeStoredRecords<MediaHistoryEntry>(persistence->history(), historyLog(), QStringLiteral("history")))),
      persistence_(std::move(persistence)),
      settings_(std::move(settings)),
      clock_(clock),
      writeTimer_(clock.createTimer()) {
    // The stored texts stand for the list as they are, unless some of them could not be read.
    const QStringList stored = persistence_->history();
    // Equal sizes mean that every text was decoded, so text i belongs to entry i. With 5 texts and
    // 4 entries the positions after the skipped one would be off, hence the fresh encoding.
    texts_ = stored.size() == state().size() ? stored : encodeStoredRecords(state());
    writeTimer_->setCallback([this] { writeInBackground(); });
}

// Runs while the members still exist. An awaitWrite still suspended afterwards finds alive_
// expired and returns without touching the object.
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
    insert(std::move(entry));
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

// Filters entries and texts in one pass to keep them paired. A predicate that matches nothing
// still publishes a list and schedules a write.
void HistoryNotifier::removeWhere(const std::function<bool(const MediaHistoryEntry&)>& predicate) {
    const ChunkedList<MediaHistoryEntry>& current = state();
    ChunkedList<MediaHistoryEntry> next;
    QStringList texts;
    for (qsizetype i = 0; i < current.size(); ++i) {
        if (predicate(current[i])) continue;
        next.append(current[i]);
        texts.append(texts_[i]);
    }
    texts_ = std::move(texts);
    change(std::move(next));
}

void HistoryNotifier::removeEntry(const QString& id) {
    removeWhere([&id](const MediaHistoryEntry& entry) { return entry.id == id; });
}

void HistoryNotifier::clearAll() {
    texts_.clear();
    change({});
}

void HistoryNotifier::insert(MediaHistoryEntry entry) {
    // A setting of 5 keeps 10 entries, and one of 5000 keeps 1000.
    const int depth = std::clamp(settings_->state().historyDepth, minDepth, maxDepth);
    // A copy of the published list shares its entries: only the ends that change are copied.
    ChunkedList<MediaHistoryEntry> next = state();
    if (!next.isEmpty() && mergesWith(next.first(), entry)) {
        // The row keeps its id and alias and takes the newer time, so a row with count 3 becomes 4
        // in place. Its text is encoded before the entry is moved into the list.
        MediaHistoryEntry folded = next.first();
        folded.timestamp = entry.timestamp;
        folded.count += entry.count;
        folded.ip = std::move(entry.ip);
        texts_.first() = toJsonText(folded);
        next.replace(0, std::move(folded));
    } else {
        texts_.prepend(toJsonText(entry));
        next.prepend(std::move(entry));
    }
    // Both lists are cut to the same depth, or texts_ would no longer match the entries by index.
    next.keepFirst(depth);
    if (texts_.size() > depth) texts_.resize(depth);
    change(std::move(next));
}

void HistoryNotifier::change(ChunkedList<MediaHistoryEntry> next) {
    setState(std::move(next));
    unstored_ = true;
    // The delay runs from the first change after a write, so a steady stream of commands still
    // gets stored every kWriteDelay.
    if (!writeTimer_->isActive()) writeTimer_->start(kWriteDelay, false);
}

void HistoryNotifier::writeInBackground() {
    // Changes due while a write runs follow as soon as it ends.
    if (writing_) {
        writeAgain_ = true;
        return;
    }
    startWrite();
    awaitWrite(write_, writeNumber_);
}

void HistoryNotifier::startWrite() {
    // Cleared before the outcome is known, so that a change made during the write can set it again
    // and be noticed. A failed write sets it back in writeEnded.
    unstored_ = false;
    writing_ = true;
    write_ = persistence_->setHistory(texts_);
    ++writeNumber_;
}

QCoro::Task<> HistoryNotifier::awaitWrite(QFuture<QString> writing, quint64 number) {
    // Copied before the suspension, because the notifier may be gone when the coroutine resumes.
    // For the same reason the check after it tests alive first and reads members only if that
    // holds.
    const std::weak_ptr<bool> alive = alive_;
    const QString failure = co_await writing;
    // A flush may have waited for this write and taken care of its outcome already.
    if (alive.expired() || !writing_ || number != writeNumber_) co_return;
    writeEnded(failure);
    // The flag is cleared whatever the outcome. After a failure nothing is retried here: the next
    // change arms the timer again, or a flush tries at once.
    if (std::exchange(writeAgain_, false) && failure.isEmpty() && unstored_) writeInBackground();
}

void HistoryNotifier::writeEnded(const QString& failure) {
    writing_ = false;
    if (failure.isEmpty()) return;
    unstored_ = true;
    historyLog().warning(QStringLiteral("Could not store the command history; it is kept in memory and stored "
                                        "with the next change that can be written"),
                         failure);
}

bool HistoryNotifier::flush() {
    writeTimer_->stop();
    writeAgain_ = false;
    // The latest write holds every change, those of a write still running included.
    if (unstored_) startWrite();
    if (writing_) {
        persistence_->waitForWrites();
        writeEnded(write_.result());
    }
    return !unstored_;
}

}  // namespace plovaxen
