#include "platform/linux/MprisPlayerControl.h"

#include <QCoro/QCoroDBus>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace plovaxen {
namespace {

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPlaybackStatus = QStringLiteral("PlaybackStatus");

QString commandMember(PlayerCommand command) {
    switch (command) {
    case PlayerCommand::Previous:
        return QStringLiteral("Previous");
    case PlayerCommand::PlayPause:
        return QStringLiteral("PlayPause");
    case PlayerCommand::Next:
        break;
    }
    return QStringLiteral("Next");
}

}  // namespace

MprisPlayerControl::MprisPlayerControl(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    bus_.connect(QString(), kPlayerPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    bus_.connect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), this,
                 SLOT(onNameOwnerChanged(QString, QString, QString)));
}

void MprisPlayerControl::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList& invalidated, const QDBusMessage& message) {
    if (interface != kPlayerInterface) return;
    if (changed.contains(kPlaybackStatus) || invalidated.contains(kPlaybackStatus))
        lastActivity_.insert(message.service(), ++activityCounter_);
}

void MprisPlayerControl::onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner) {
    // A unique name is never reused, so its activity can go with it.
    if (name.startsWith(u':') && newOwner.isEmpty()) lastActivity_.remove(oldOwner);
}

QCoro::Task<QList<MprisPlayer>> MprisPlayerControl::players() {
    const QPointer<MprisPlayerControl> self(this);
    QDBusConnection bus = bus_;
    if (!bus.isConnected()) co_return {};
    const QDBusPendingCall listCall = bus.asyncCall(
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("ListNames")), kCallTimeoutMs);
    const QDBusMessage listReply = co_await listCall;
    if (!self || listReply.type() != QDBusMessage::ReplyMessage || listReply.arguments().isEmpty()) co_return {};
    QStringList names = listReply.arguments().constFirst().toStringList();
    names.erase(std::remove_if(names.begin(), names.end(), [](const QString& name) { return !name.startsWith(kPlayerPrefix); }),
                names.end());
    names.sort();

    // Ask every player at once; the answers are collected in bus-name order.
    struct Query {
        QString name;
        QDBusPendingCall owner;
        QDBusPendingCall status;
    };
    std::vector<Query> queries;
    for (const QString& name : names) {
        QDBusMessage ownerCall = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetNameOwner"));
        ownerCall << name;
        QDBusMessage statusCall = QDBusMessage::createMethodCall(name, kPlayerPath, kPropertiesInterface, QStringLiteral("Get"));
        statusCall << kPlayerInterface << kPlaybackStatus;
        queries.push_back({name, bus.asyncCall(ownerCall, kCallTimeoutMs), bus.asyncCall(statusCall, kCallTimeoutMs)});
    }
    QList<MprisPlayer> found;
    for (const Query& query : queries) {
        const QDBusMessage ownerReply = co_await query.owner;
        const QDBusMessage statusReply = co_await query.status;
        if (!self) co_return {};
        if (ownerReply.type() != QDBusMessage::ReplyMessage || ownerReply.arguments().isEmpty()) continue;  // gone
        MprisPlayer player;
        player.busName = query.name;
        player.owner = ownerReply.arguments().constFirst().toString();
        if (statusReply.type() == QDBusMessage::ReplyMessage && !statusReply.arguments().isEmpty())
            player.status = playbackStatusFromMpris(
                statusReply.arguments().constFirst().value<QDBusVariant>().variant().toString());
        player.lastActivity = lastActivity_.value(player.owner);
        found.append(player);
    }
    co_return found;
}

QCoro::Task<std::optional<MprisPlayer>> MprisPlayerControl::choosePlayer() {
    const QList<MprisPlayer> found = co_await players();
    if (const std::optional<qsizetype> chosen = chooseMprisPlayer(found)) co_return found[*chosen];
    co_return std::nullopt;
}

QCoro::Task<ActionOutcome> MprisPlayerControl::send(PlayerCommand command) {
    const QPointer<MprisPlayerControl> self(this);
    const QString member = commandMember(command);
    if (!bus_.isConnected())
        co_return ActionOutcome::failed(QStringLiteral("MPRIS %1 failed: there is no D-Bus session bus").arg(member));
    const std::optional<MprisPlayer> player = co_await choosePlayer();
    if (!self) co_return ActionOutcome::failed(QStringLiteral("MPRIS %1 failed: the host is shutting down").arg(member));
    if (!player) co_return ActionOutcome::failed(QStringLiteral("MPRIS %1 failed: no media player is running").arg(member));
    const QDBusPendingCall call =
        bus_.asyncCall(QDBusMessage::createMethodCall(player->busName, kPlayerPath, kPlayerInterface, member), kCallTimeoutMs);
    const QDBusMessage reply = co_await call;
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return ActionOutcome::failed(
            QStringLiteral("MPRIS %1 failed: %2 answered %3").arg(member, player->busName, reply.errorMessage()));
    co_return ActionOutcome::done();
}

QCoro::Task<PlaybackStatus> MprisPlayerControl::playbackStatus() {
    const std::optional<MprisPlayer> player = co_await choosePlayer();
    co_return player ? player->status : PlaybackStatus::Unknown;
}

}  // namespace plovaxen
