#pragma once

#include "backends/PlayerControl.h"
#include "platform/linux/MprisPlayerChoice.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

class QDBusMessage;

namespace plovaxen {

// Media keys as MPRIS calls on the session bus: Previous, PlayPause and Next go to the chosen
// player (see chooseMprisPlayer), and its PlaybackStatus is the playback status. The players'
// status changes are watched from construction on, to know which one was active last.
class MprisPlayerControl final : public QObject, public PlayerControl {
    Q_OBJECT

public:
    // Each bus call gives up after this long, so a hung player cannot stall a command.
    static constexpr int kCallTimeoutMs = 1500;

    explicit MprisPlayerControl(QDBusConnection bus, QObject* parent = nullptr);

    QCoro::Task<ActionOutcome> send(PlayerCommand command) override;
    QCoro::Task<PlaybackStatus> playbackStatus() override;

    // The players on the bus right now, in bus-name order, with their status and activity.
    QCoro::Task<QList<MprisPlayer>> players();

private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated,
                             const QDBusMessage& message);
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    QCoro::Task<std::optional<MprisPlayer>> choosePlayer();

    QDBusConnection bus_;
    QHash<QString, quint64> lastActivity_;  // by unique connection name
    quint64 activityCounter_ = 0;
};

}  // namespace plovaxen
