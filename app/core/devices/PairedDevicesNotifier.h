#pragma once

#include "core/records/PairedDevice.h"
#include "core/state/Notifier.h"
#include "core/tasks/SerialQueue.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace plovaxen {

class PersistenceService;
struct Device;

// The paired devices in the user's order, kept in the store under "devices". Entries are told
// apart by their fingerprint, compared ignoring case. Each operation stores the new list first
// (the store's worker writes it while the event loop goes on) and publishes it only once it is
// stored; when the store cannot be written the operation throws PreferencesWriteError and
// nothing changes. Operations run one after another in call order, each on the list the one
// before it left, so overlapping callers never lose each other's changes.
class PairedDevicesNotifier : public Notifier<QList<PairedDevice>> {
public:
    // Loads the stored list. A stored item that does not decode is left out with a warning; the
    // store keeps it until the list is next changed.
    explicit PairedDevicesNotifier(std::shared_ptr<PersistenceService> persistence);

    // Replaces the entry with the same fingerprint in place, or appends the entry.
    QCoro::Task<> upsert(PairedDevice entry);

    // Brings the entry of a known peer up to date with what the peer reported about itself:
    // alias, address, port and the permissions it grants us. Nothing is stored when the peer
    // has no entry or nothing changed.
    QCoro::Task<> refreshPeer(Device reported);

    // Drops every entry with this fingerprint; the list is stored even when none matched.
    QCoro::Task<> removeWhere(QString fingerprint);

    // Moves the entry at `from` to position `to`; throws std::out_of_range for a position
    // outside the list.
    QCoro::Task<> move(qsizetype from, qsizetype to);

private:
    // Runs `change` on the list as the operations before it left it; a result stores and
    // publishes the new list, none leaves everything as it is.
    QCoro::Task<> change(std::function<std::optional<QList<PairedDevice>>(const QList<PairedDevice>&)> compute);

    std::shared_ptr<PersistenceService> persistence_;
    SerialQueue changes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plovaxen
