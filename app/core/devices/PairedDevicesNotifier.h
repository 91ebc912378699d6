#pragma once

#include "core/persistence/StoredNotifier.h"
#include "core/records/PairedDevice.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

namespace plovaxen {

class PersistenceService;
struct Device;

// The paired devices in the user's order, kept in the store under "devices". Entries are told
// apart by their fingerprint, compared ignoring case. Each operation changes the list as the
// operations before it left it, shows the result at once and stores it in call order (see
// StoredNotifier): a second move before the first is stored moves the row on from where the
// first put it. An operation's task ends once its list is stored; when the store cannot be
// written it throws PreferencesWriteError and the list goes back to what the store holds.
class PairedDevicesNotifier : public StoredNotifier<QList<PairedDevice>> {
public:
    // Loads the stored list. A stored item that does not decode is left out with a warning; the
    // store keeps it until the list is next changed.
    explicit PairedDevicesNotifier(std::shared_ptr<PersistenceService> persistence);

    // Replaces the entry with the same fingerprint in place, or appends the entry.
    QCoro::Task<> upsert(PairedDevice entry);

    // Brings the entry of a known peer up to date with what the peer reported about itself:
    // alias, address, port and the permissions it grants us. Nothing is stored when the peer
    // has no entry or nothing changed. A refresh of the peer still waiting for the store is
    // replaced by this one, so a peer that says hello again and again keeps one refresh waiting.
    QCoro::Task<> refreshPeer(Device reported);

    // Drops every entry with this fingerprint; the list is stored even when none matched.
    QCoro::Task<> removeWhere(QString fingerprint);

    // Moves the entry with this fingerprint to position `to` of the list as the operations
    // before leave it; throws std::out_of_range for a position outside that list. An entry that
    // is gone by then moves nowhere.
    QCoro::Task<> move(QString fingerprint, qsizetype to);
};

}  // namespace plovaxen
