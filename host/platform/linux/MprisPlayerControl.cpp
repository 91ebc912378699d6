/*
 * Keeps a table of the MPRIS players and sends media keys to the one chosen from it. owners_ maps
 * each player's bus name to its connection, and followed_ holds what each connection told;
 * signals, the initial listing and single status reads all write to them. activityCounter_ orders
 * these events, so a late reply cannot overwrite a newer signal. Each coroutine that uses members
 * after a wait first checks a QPointer, since the object may be destroyed while it is suspended.
 */
#include "platform/linux/MprisPlayerControl.h"

#include <QCoro/QCoroDBus>
#include <QCoro/QCoroSignal>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPointer>

#include <chrono>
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

QDBusMessage statusQuery(const QString& busName) {
    QDBusMessage query = QDBusMessage::createMethodCall(busName, kPlayerPath, kPropertiesInterface, QStringLiteral("Get"));
    query << kPlayerInterface << kPlaybackStatus;
    return query;
}

// Nothing means that the call failed, which leaves the known status alone; a reply with an
// unrecognised text is Unknown instead.
std::optional<PlaybackStatus> statusOf(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return playbackStatusFromMpris(reply.arguments().constFirst().value<QDBusVariant>().variant().toString());
}

}  // namespace

// The empty service name subscribes to property changes from any sender at the player path, so
// players need no subscription of their own.
MprisPlayerControl::MprisPlayerControl(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    // Listening first, so that nothing that happens while the players are read is missed.
    bus_.connect(QString(), kPlayerPath, kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList, QDBusMessage)));
    bus_.connect(kBusService, kBusPath, kBusService, QStringLiteral("NameOwnerChanged"), this,
                 SLOT(onNameOwnerChanged(QString, QString, QString)));
    // The task is not awaited: it runs up to its first wait here and goes on from the event loop.
    ensureListed();
}

MprisPlayerControl::~MprisPlayerControl() = default;

void MprisPlayerControl::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList& invalidated, const QDBusMessage& message) {
    if (interface != kPlayerInterface) return;
    // On a received signal this is the sender's unique connection name, not its org.mpris name,
    // which is why followed_ is keyed by connection.
    const QString owner = message.service();
    if (changed.contains(kPlaybackStatus)) {
        // Creates the entry when the connection is new, so a signal that overtakes the listing is
        // kept.
        Followed& player = followed_[owner];
        player.status = playbackStatusFromMpris(changed.value(kPlaybackStatus).toString());
        player.lastActivity = ++activityCounter_;
    } else if (invalidated.contains(kPlaybackStatus)) {
        // The change is counted before the value is asked for, because readStatus notes the
        // counter as it starts. From 4 the counter goes to 5, the read notes 5, and its reply is
        // accepted since 5 is not greater than 5.
        followed_[owner].lastActivity = ++activityCounter_;
        readStatus(owner);
    }
}

void MprisPlayerControl::onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner) {
    // A unique name is never reused, so what it told can go with it.
    if (name.startsWith(u':') && newOwner.isEmpty()) followed_.remove(oldOwner);
    if (!name.startsWith(kPlayerPrefix)) return;
    // Tells a listing under way that its own replies about this name may be out of date.
    if (listing_) changedWhileListing_.insert(name);
    // Only the name goes; what its connection told stays until the connection itself ends.
    if (newOwner.isEmpty()) {
        owners_.erase(name);
        return;
    }
    owners_[name] = newOwner;
    // A connection already followed, such as one that takes a second player name, is not asked
    // again.
    if (!followed_.contains(newOwner)) readStatus(newOwner);
}

QCoro::Task<> MprisPlayerControl::readStatus(QString owner, int timeoutMs) {
    const QPointer<MprisPlayerControl> self(this);
    const quint64 asked = activityCounter_;
    const QDBusPendingCall call = bus_.asyncCall(statusQuery(owner), timeoutMs);
    const QDBusMessage reply = co_await call;
    if (!self) co_return;
    const std::optional<PlaybackStatus> status = statusOf(reply);
    if (!status) co_return;
    Followed& player = followed_[owner];
    // If the counter was 7 when asking and a signal has since set this player's activity to 8, the
    // reply is older and is dropped. An unchanged status is no activity, so polling a player does
    // not move it ahead of others.
    if (player.lastActivity > asked || player.status == *status) co_return;
    // A player first read has not been seen doing anything yet.
    if (player.status != PlaybackStatus::Unknown) player.lastActivity = ++activityCounter_;
    player.status = *status;
}

QCoro::Task<> MprisPlayerControl::ensureListed() {
    // Without a bus the table stays as it is and listed_ stays false, so a later call tries again.
    if (listed_ || !bus_.isConnected()) co_return;
    // A second caller waits for the running listing; starting another would clear
    // changedWhileListing_ under the first one.
    if (listing_) {
        // Bounded: the reading under way gives up on its own within two call time-outs.
        co_await qCoro(this, &MprisPlayerControl::listingEnded, std::chrono::milliseconds(3 * kCallTimeoutMs));
        co_return;
    }
    auto listing = listPlayers();
    co_await std::move(listing);
}

QCoro::Task<> MprisPlayerControl::listPlayers() {
    const QPointer<MprisPlayerControl> self(this);
    // Set before the first wait, so that callers and signals arriving during it see the listing.
    listing_ = true;
    changedWhileListing_.clear();
    const quint64 asked = activityCounter_;
    QDBusConnection bus = bus_;
    const QDBusPendingCall listCall = bus.asyncCall(
        QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("ListNames")), kCallTimeoutMs);
    const QDBusMessage listReply = co_await listCall;
    if (!self) co_return;

    // Ask every player at once.
    std::vector<PlayerQuery> queries;
    const bool answered = listReply.type() == QDBusMessage::ReplyMessage && !listReply.arguments().isEmpty();
    for (const QString& name : answered ? listReply.arguments().constFirst().toStringList() : QStringList()) {
        if (!name.startsWith(kPlayerPrefix)) continue;
        QDBusMessage ownerCall = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("GetNameOwner"));
        ownerCall << name;
        queries.push_back({name, bus.asyncCall(ownerCall, kCallTimeoutMs), bus.asyncCall(statusQuery(name), kCallTimeoutMs)});
    }
    // The calls are already on their way, so their time-outs run side by side: 1500 ms for the
    // names plus about 1500 ms for all players stays below the 4500 ms that waiting callers allow.
    for (const PlayerQuery& query : queries) {
        const QDBusMessage ownerReply = co_await query.owner;
        const QDBusMessage statusReply = co_await query.status;
        if (!self) co_return;
        // A player that came, went or changed hands meanwhile is known from its signal.
        if (changedWhileListing_.contains(query.name)) continue;
        if (ownerReply.type() != QDBusMessage::ReplyMessage || ownerReply.arguments().isEmpty()) continue;  // gone
        const QString owner = ownerReply.arguments().constFirst().toString();
        owners_[query.name] = owner;
        Followed& player = followed_[owner];
        // The status is taken only if no signal changed it since the listing began. The activity
        // is left alone, so a player merely found here ranks behind those seen changing.
        if (const std::optional<PlaybackStatus> status = statusOf(statusReply); status && player.lastActivity <= asked)
            player.status = *status;
    }
    // An answer without any players still counts as listed. Both flags are set before the signal,
    // as its waiters may go on from within it.
    listed_ = answered;
    listing_ = false;
    Q_EMIT listingEnded();
}

QList<MprisPlayer> MprisPlayerControl::players() const {
    QList<MprisPlayer> list;
    list.reserve(qsizetype(owners_.size()));
    for (const auto& [busName, owner] : owners_) {
        // A connection that has told nothing yet reads as Unknown with activity 0. The map's
        // sorted keys give the bus-name order that the chooser's tie-break relies on.
        const Followed told = followed_.value(owner);
        list.append(MprisPlayer{busName, owner, told.status, told.lastActivity});
    }
    return list;
}

std::optional<MprisPlayer> MprisPlayerControl::chosenPlayer() const {
    const QList<MprisPlayer> known = players();
    if (const std::optional<qsizetype> chosen = chooseMprisPlayer(known)) return known[*chosen];
    return std::nullopt;
}

QCoro::Task<ActionOutcome> MprisPlayerControl::send(PlayerCommand command) {
    const QPointer<MprisPlayerControl> self(this);
    const QString member = commandMember(command);
    if (!bus_.isConnected())
        co_return ActionOutcome::failed(QStringLiteral("MPRIS %1 failed: there is no D-Bus session bus").arg(member));
    auto listing = ensureListed();
    co_await std::move(listing);
    if (!self) co_return ActionOutcome::failed(QStringLiteral("MPRIS %1 failed: the host is shutting down").arg(member));
    const std::optional<MprisPlayer> player = chosenPlayer();
    if (!player) co_return ActionOutcome::failed(QStringLiteral("MPRIS %1 failed: no media player is running").arg(member));
    const QDBusPendingCall call =
        bus_.asyncCall(QDBusMessage::createMethodCall(player->busName, kPlayerPath, kPlayerInterface, member), kCallTimeoutMs);
    const QDBusMessage reply = co_await call;
    // From here on only locals are used, so the object may be gone by now without harm.
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return ActionOutcome::failed(
            QStringLiteral("MPRIS %1 failed: %2 answered %3").arg(member, player->busName, reply.errorMessage()));
    co_return ActionOutcome::done();
}

QCoro::Task<PlaybackStatus> MprisPlayerControl::playbackStatus() {
    const QPointer<MprisPlayerControl> self(this);
    auto listing = ensureListed();
    co_await std::move(listing);
    if (!self) co_return PlaybackStatus::Unknown;
    const std::optional<MprisPlayer> player = chosenPlayer();
    if (!player) co_return PlaybackStatus::Unknown;
    // Asked afresh for players that change without a word; one that does not answer in time
    // keeps the status known of it.
    auto reading = readStatus(player->owner, kStatusReadTimeoutMs);
    co_await std::move(reading);
    if (!self) co_return PlaybackStatus::Unknown;
    // The answer can change the choice (a player that stopped playing): the state is the one of
    // the player a media key would now reach.
    const std::optional<MprisPlayer> chosen = chosenPlayer();
    co_return chosen ? chosen->status : PlaybackStatus::Unknown;
}

}  // namespace plovaxen
