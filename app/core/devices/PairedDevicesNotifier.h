#pragma once

#include "core/records/PairedDevice.h"
#include "core/state/Notifier.h"

#include <QList>

#include <memory>

namespace plovaxen {

class PersistenceService;
struct Device;

// The paired devices in the user's order, kept in the store under "devices". Entries are told
// apart by their fingerprint, compared ignoring case. Each operation stores the new list first and
// publishes it only once it is stored; when the store cannot be written the operation throws
// and nothing changes.
class PairedDevicesNotifier : public Notifier<QList<PairedDevice>> {
public:
    // Loads the stored list. A stored item that does not decode is left out with a warning; the
    // store keeps it until the list is next changed.
    explicit PairedDevicesNotifier(std::shared_ptr<PersistenceService> persistence);

    // Replaces the entry with the same fingerprint in place, or appends the entry.
    void upsert(const PairedDevice& entry);

    // Brings the entry of a known peer up to date with what the peer reported about itself:
    // alias, address, port and the permissions it grants us. Nothing is stored when the peer
    // has no entry or nothing changed.
    void refreshPeer(const Device& reported);

    // Drops every entry with this fingerprint; the list is stored even when none matched.
    void removeWhere(const QString& fingerprint);

    // Moves the entry at `from` to position `to`; throws std::out_of_range for a position
    // outside the list.
    void move(qsizetype from, qsizetype to);

private:
    void store(QList<PairedDevice> next);

    std::shared_ptr<PersistenceService> persistence_;
};

}  // namespace plovaxen
