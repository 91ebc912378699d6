#pragma once

#include "backends/PlayerControl.h"
#include "platform/linux/MprisPlayerChoice.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QHash>
#include <QObject>
#include <QSet>

#include <map>

class QDBusMessage;

namespace plovaxen {

// Media keys as MPRIS calls on the session bus: Previous, PlayPause and Next go to the chosen
// player (see chooseMprisPlayer), and its PlaybackStatus is the playback status.
//
// The players are followed rather than looked up: from construction on, the players that come
// and go (NameOwnerChanged) and their status changes (PropertiesChanged) keep a table, read from
// the bus once at the start. A key press is then one call to the chosen player. Not every player
// announces its status changes, so reading the status asks the chosen player once more; what it
// answers goes into the table, and so into the next choice.
class MprisPlayerControl final : public QObject, public PlayerControl {
    Q_OBJECT

public:
    // Each bus call gives up after this long, so a hung player cannot stall a command.
    static constexpr int kCallTimeoutMs = 1500;
    // The status asked while the media state is read gives up sooner: the host waits 1.5 s for
    // the whole state, and a player that is slow to answer should still leave its last known
    // status in it rather than none.
    static constexpr int kStatusReadTimeoutMs = 1000;

    explicit MprisPlayerControl(QDBusConnection bus, QObject* parent = nullptr);
    ~MprisPlayerControl() override;

    QCoro::Task<ActionOutcome> send(PlayerCommand command) override;
    QCoro::Task<PlaybackStatus> playbackStatus() override;

    // The players as followed so far, in bus-name order, with their status and activity.
    QList<MprisPlayer> players() const;

Q_SIGNALS:
    // A reading of the players on the bus ended, whether or not it succeeded.
    void listingEnded();

private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                             const QDBusMessage& message);
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    // What a player's connection has told: its status and when it last changed.
    struct Followed {
        PlaybackStatus status = PlaybackStatus::Unknown;
        quint64 lastActivity = 0;  // in arrival order; 0 = never seen changing
    };
    // One player's owner and status, asked while the players are read.
    struct PlayerQuery {
        QString name;
        QDBusPendingCall owner;
        QDBusPendingCall status;
    };

    // Completes once the players on the bus have been read; a reading that failed (the bus did
    // not answer) is tried again by the next caller.
    QCoro::Task<> ensureListed();
    QCoro::Task<> listPlayers();
    // Asks a player's connection for its status and takes the answer, unless a signal told a
    // newer one meanwhile. A known status that the answer changes counts as the player's latest
    // activity, as a signal of the change would have.
    QCoro::Task<> readStatus(QString owner, int timeoutMs = kCallTimeoutMs);
    std::optional<MprisPlayer> chosenPlayer() const;

    QDBusConnection bus_;
    std::map<QString, QString> owners_;  // bus name of each player -> its unique connection name
    QHash<QString, Followed> followed_;  // by unique connection name
    quint64 activityCounter_ = 0;
    bool listed_ = false;
    bool listing_ = false;
    QSet<QString> changedWhileListing_;  // player names whose signal is newer than the reading
};

}  // namespace plovaxen
