#pragma once

#include "core/history/HistoryRecordParts.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"
#include "core/state/ChunkedList.h"
#include "core/state/Notifier.h"
#include "core/time/Clock.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace plovaxen {

class PersistenceService;
struct SettingsState;

// The command history, newest first, kept in the store under "history". Repeats of the newest
// entry fold into it with a count; the list is cut to the history depth of the settings.
//
// Every change is applied and published at once, in call order, so whoever reads the list (a
// route's reply, the history screen) sees it. The store is written off that path: the first
// change after a write waits kWriteDelay for the ones that follow (a held volume key), then one
// write on a worker thread stores them all, while the event loop goes on. flush() writes at
// once and waits for it; the exit clean-up calls it, and destroying the notifier does too, so
// nothing recorded is lost on a clean exit. A change that cannot be stored is logged at WARNING
// and stays in memory; the next write stores it with the rest.
//
// A command changes the list at its front only, so recording one costs the same however long
// the history is: the published lists share the entries they have in common.
class HistoryNotifier : public Notifier<ChunkedList<MediaHistoryEntry>> {
public:
    static constexpr int minDepth = 10;
    static constexpr int maxDepth = 1000;
    static constexpr Millis kWriteDelay{250};

    // Loads the stored history. A stored item that does not decode is left out with a warning;
    // the store keeps it until the history next changes.
    HistoryNotifier(std::shared_ptr<PersistenceService> persistence,
                    std::shared_ptr<const Notifier<SettingsState>> settings, Clock& clock);
    ~HistoryNotifier() override;

    // Records a command unless the settings say not to save history.
    void add(MediaAction command, MediaHistoryDirection direction, MediaHistoryResult result, HistoryPeer peer,
             HistoryDetails details);

    // A command received from `peerAddress`; the sender names the entry when it is a known
    // paired device.
    void recordIncoming(MediaAction command, QString peerAddress, MediaHistoryResult result,
                        std::optional<PairedDevice> sender, HistoryDetails details);

    // A command sent to `device` at `ip`.
    void recordOutgoing(PairedDevice device, MediaAction command, QString ip, MediaHistoryResult result,
                        HistoryDetails details);

    void removeWhere(const std::function<bool(const MediaHistoryEntry&)>& predicate);
    void removeEntry(const QString& id);
    void clearAll();

    // Writes the changes not yet stored, now, after any write in progress. Whether the store
    // holds the published list.
    bool flush();
    // Changes are waiting for their write, or being written.
    bool hasUnstoredChanges() const { return unstored_ || writing_; }
    bool isWriting() const { return writing_; }

private:
    void insert(MediaHistoryEntry entry);
    // Publishes `next`, which texts_ already stands for, and schedules its write.
    void change(ChunkedList<MediaHistoryEntry> next);
    void writeInBackground();
    // Hands the list to the store's worker.
    void startWrite();
    QCoro::Task<> awaitWrite(QFuture<QString> writing, quint64 number);
    void writeEnded(const QString& failure);

    std::shared_ptr<PersistenceService> persistence_;
    std::shared_ptr<const Notifier<SettingsState>> settings_;
    Clock& clock_;
    std::unique_ptr<ClockTimer> writeTimer_;
    // The list as the store keeps it, one JSON text per entry, changed in place along with the
    // list so that a command encodes only its own entry.
    QStringList texts_;
    bool unstored_ = false;
    bool writing_ = false;
    bool writeAgain_ = false;  // changes fell due while a write ran
    QFuture<QString> write_;
    quint64 writeNumber_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
