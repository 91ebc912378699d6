#pragma once

#include "core/history/HistoryRecordParts.h"
#include "core/records/MediaAction.h"
#include "core/records/MediaHistoryEntry.h"
#include "core/records/PairedDevice.h"
#include "core/state/Notifier.h"
#include "core/time/Clock.h"

#include <QList>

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
// write stores them all. flush() writes at once; the exit clean-up calls it, and destroying the
// notifier does too, so nothing recorded is lost on a clean exit. A change that cannot be stored
// is logged at WARNING and stays in memory; the next write stores it with the rest.
class HistoryNotifier : public Notifier<QList<MediaHistoryEntry>> {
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

    // Writes the changes not yet stored, now. Whether the store holds the published list.
    bool flush();
    bool hasUnstoredChanges() const { return unstored_; }

private:
    QList<MediaHistoryEntry> inserted(MediaHistoryEntry entry) const;
    void change(QList<MediaHistoryEntry> next);

    std::shared_ptr<PersistenceService> persistence_;
    std::shared_ptr<const Notifier<SettingsState>> settings_;
    Clock& clock_;
    std::unique_ptr<ClockTimer> writeTimer_;
    bool unstored_ = false;
};

}  // namespace plovaxen
