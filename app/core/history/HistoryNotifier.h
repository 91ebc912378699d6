#pragma once

#include "core/history/HistoryRecordParts.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"
#include "core/state/Notifier.h"
#include "core/tasks/SerialQueue.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace plovaxen {

class Clock;
class PersistenceService;
struct SettingsState;

// The command history, newest first, kept in the store under "history". Repeats of the newest
// entry fold into it with a count; the list is cut to the history depth of the settings.
//
// Every change runs through one serial queue, so changes are applied and stored in call order
// and none is lost to another. A change that cannot be stored is logged at WARNING and still
// published: the history in memory stays complete, and the next stored change writes it all.
class HistoryNotifier : public Notifier<QList<MediaHistoryEntry>> {
public:
    static constexpr int minDepth = 10;
    static constexpr int maxDepth = 1000;

    // Loads the stored history. A stored item that does not decode is left out with a warning;
    // the store keeps it until the history next changes.
    HistoryNotifier(std::shared_ptr<PersistenceService> persistence,
                    std::shared_ptr<const Notifier<SettingsState>> settings, Clock& clock);

    // Records a command unless the settings say not to save history (checked now; the depth is
    // read when the entry is inserted). Completes once the entry is published and, where the
    // store can be written, stored.
    QCoro::Task<void> add(MediaAction command, MediaHistoryDirection direction, MediaHistoryResult result,
                          HistoryPeer peer, HistoryDetails details);

    // A command received from `peerAddress`; the sender names the entry when it is a known
    // paired device.
    QCoro::Task<void> recordIncoming(MediaAction command, QString peerAddress, MediaHistoryResult result,
                                     std::optional<PairedDevice> sender,
                                     HistoryDetails details);

    // A command sent to `device` at `ip`.
    QCoro::Task<void> recordOutgoing(PairedDevice device, MediaAction command, QString ip,
                                     MediaHistoryResult result, HistoryDetails details);

    QCoro::Task<void> removeWhere(std::function<bool(const MediaHistoryEntry&)> predicate);
    QCoro::Task<void> removeEntry(QString id);
    QCoro::Task<void> clearAll();

    // Runs `operation` after every operation queued before it has ended (failed ones too);
    // the caller gets the operation's own result or failure.
    template <SerialStep Step>
    auto enqueue(Step operation) {
        return queue_.runSerialized(std::move(operation));
    }

private:
    QCoro::Task<void> enqueueChange(std::function<QList<MediaHistoryEntry>()> change);
    QList<MediaHistoryEntry> inserted(MediaHistoryEntry entry) const;
    void persistAndPublish(QList<MediaHistoryEntry> next);

    std::shared_ptr<PersistenceService> persistence_;
    std::shared_ptr<const Notifier<SettingsState>> settings_;
    Clock& clock_;
    SerialQueue queue_;
};

}  // namespace plovaxen
