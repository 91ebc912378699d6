/*
 * Finds out whether the keyboard focus of a given process sits in an editable text object, by
 * asking the accessibility bus. The work goes in three steps under one shared deadline: get a
 * connection to that bus, find the application whose connection belongs to the process, then
 * search its object tree for the focused object. The connection and the process ids learned on it
 * are kept between queries and are replaced together when a new connection is made. Failure at a
 * step ends in false, and code that resumes after a wait checks that the object still exists
 * before using its members.
 */
#include "platform/linux/AtspiFocusQuery.h"

#include "platform/linux/DBusSocketProbe.h"

#include <QCoro/QCoroDBus>
#include <QCoro/QCoroFuture>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>
#include <vector>

namespace plovaxen {
namespace {

const QString kAccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kRegistryService = QStringLiteral("org.a11y.atspi.Registry");
const QString kDaemonService = QStringLiteral("org.freedesktop.DBus");

// AT-SPI state bits (AtspiStateType), sent as two 32-bit words.
enum StateBit : int {
    kActive = 1,
    kEditable = 7,
    kFocused = 12,
    kShowing = 25,
    kManagesDescendants = 31,
    // Lies in the second word, as its bit 11 (43 - 32).
    kReadOnly = 43,
};

bool has(quint64 states, StateBit bit) { return (states >> bit) & 1U; }

// Each call gets only what is left of the shared deadline, so the waits do not add up. An expired
// deadline reports 0, which is raised to 1 ms.
int remainingMs(const QDeadlineTimer& deadline) { return std::max(1, int(deadline.remainingTime())); }

QDBusMessage accessibleCall(const QString& service, const QString& path, const QString& member) {
    return QDBusMessage::createMethodCall(service, path, kAccessibleInterface, member);
}

// Gives nothing for an error or empty reply, which differs from an object that answered with no
// bits set.
std::optional<quint64> statesIn(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().constFirst());
    if (words.isEmpty()) return std::nullopt;
    // The first word holds bits 0 to 31, the second 32 to 63; a missing second word reads as 0.
    // Words 4224 and 0 give bits 7 and 12, editable and focused; a second word of 2048 would add
    // bit 43, read-only.
    return quint64(words.value(0)) | (quint64(words.value(1)) << 32);
}

}  // namespace

AtspiFocusQuery::AtspiFocusQuery(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), sessionBus_(std::move(sessionBus)) {}

AtspiFocusQuery::~AtspiFocusQuery() {
    if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
}

// Unpacks a list of service and path pairs. An error reply or another type gives an empty list, so
// to the callers a failed call looks like an object without children.
QList<AtspiFocusQuery::ObjectRef> AtspiFocusQuery::refsIn(const QDBusMessage& reply) {
    QList<ObjectRef> refs;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return refs;
    const QVariant first = reply.arguments().constFirst();
    // QtDBus leaves a compound value packed in a QDBusArgument; the signature is compared before
    // reading because the loop below extracts exactly a string and an object path per structure.
    if (first.userType() != qMetaTypeId<QDBusArgument>()) return refs;
    const QDBusArgument array = first.value<QDBusArgument>();
    if (array.currentSignature() != u"a(so)") return refs;
    array.beginArray();
    while (!array.atEnd()) {
        QString service;
        QDBusObjectPath path;
        array.beginStructure();
        array >> service >> path;
        array.endStructure();
        refs.append(ObjectRef{service, path.path()});
    }
    array.endArray();
    return refs;
}

QCoro::Task<bool> AtspiFocusQuery::focusIsInEditableText(quint32 processId) {
    const QPointer<AtspiFocusQuery> self(this);
    const QDeadlineTimer deadline(kTimeLimit);
    // An owner reply that is not a number converts to 0 in applicationOf(), so 0 must not be
    // searched for.
    if (processId == 0) co_return false;
    auto connecting = accessibilityBus(deadline);
    const std::optional<QDBusConnection> bus = co_await std::move(connecting);
    // Tested after each wait: the object may have been deleted while the coroutine was suspended.
    if (!self || !bus) co_return false;
    auto finding = applicationOf(*bus, processId, deadline);
    const std::optional<ObjectRef> application = co_await std::move(finding);
    if (!self || !application) co_return false;
    auto looking = focusedObjectIsEditable(*bus, *application, deadline);
    co_return co_await std::move(looking);
}

QCoro::Task<std::optional<QDBusConnection>> AtspiFocusQuery::accessibilityBus(QDeadlineTimer deadline) {
    const QPointer<AtspiFocusQuery> self(this);
    QDBusConnection session = sessionBus_;
    if (!session.isConnected()) co_return std::nullopt;
    // Asked every time: the launcher hands out a new address when it was restarted.
    const QDBusPendingCall addressCall = session.asyncCall(
        QDBusMessage::createMethodCall(QString::fromLatin1("org.a11y.Bus"), QString::fromLatin1("/org/a11y/bus"),
                                       QString::fromLatin1("org.a11y.Bus"), QString::fromLatin1("GetAddress")),
        remainingMs(deadline));
    const QDBusMessage addressReply = co_await addressCall;
    if (!self || addressReply.type() != QDBusMessage::ReplyMessage || addressReply.arguments().isEmpty())
        co_return std::nullopt;
    const QString address = addressReply.arguments().constFirst().toString();
    if (address.isEmpty()) co_return std::nullopt;
    // The same address alone is not enough, as the daemon may have dropped the connection; in that
    // case a new one is made below.
    if (address == address_ && !connectionName_.isEmpty()) {
        QDBusConnection known(connectionName_);
        if (known.isConnected()) co_return known;
    }

    // Only one look at a daemon that may hang; the presses meanwhile go without the answer.
    if (probing_) co_return std::nullopt;
    // There is no wait between the test and this line, so two queries on the same thread cannot
    // both start a probe.
    probing_ = true;
    // Runs on a pool thread because a daemon that does not answer would otherwise hold up the
    // event loop; connectToBus() below blocks its caller and is reached only after a positive
    // answer.
    QFuture<bool> probe = QtConcurrent::run(dbusDaemonAnswers, address,
                                            std::chrono::milliseconds(remainingMs(deadline)));
    const bool answers = co_await std::move(probe);
    if (!self) co_return std::nullopt;
    // Cleared before the result is looked at, so a failed probe does not stop later queries from
    // trying again.
    probing_ = false;
    if (!answers) co_return std::nullopt;

    if (!connectionName_.isEmpty()) QDBusConnection::disconnectFromBus(connectionName_);
    // QtDBus hands back the existing connection when a name is already in use, so each new
    // connection gets its own number, starting with plovaxen-accessibility-1.
    connectionName_ = QString::fromLatin1("plovaxen-accessibility-%1").arg(++connections_);
    address_ = address;
    // Connection names mean something only on the bus that gave them out: on a new daemon the same
    // name may belong to another process.
    processIds_.clear();
    QDBusConnection connection = QDBusConnection::connectToBus(address, connectionName_);
    if (!connection.isConnected()) {
        QDBusConnection::disconnectFromBus(connectionName_);
        // An empty name tells the next query and the destructor that there is no connection to
        // reuse or close.
        connectionName_.clear();
        co_return std::nullopt;
    }
    co_return connection;
}

// Matches the registry's applications to the process by asking the bus daemon who owns each
// connection. Known owners come from processIds_, so a repeated query usually needs only the
// registry's list.
QCoro::Task<std::optional<AtspiFocusQuery::ObjectRef>> AtspiFocusQuery::applicationOf(QDBusConnection bus,
                                                                                       quint32 processId,
                                                                                       QDeadlineTimer deadline) {
    const QPointer<AtspiFocusQuery> self(this);
    const QDBusPendingCall listCall =
        bus.asyncCall(accessibleCall(kRegistryService, kRootPath, QString::fromLatin1("GetChildren")), remainingMs(deadline));
    const QDBusMessage listReply = co_await listCall;
    if (!self) co_return std::nullopt;
    const QList<ObjectRef> applications = refsIn(listReply);

    // The process behind each connection, asked at once of every one not yet known.
    std::vector<std::pair<ObjectRef, QDBusPendingCall>> asked;
    for (const ObjectRef& application : applications) {
        if (const auto known = processIds_.constFind(application.service); known != processIds_.cend()) {
            // Returns without waiting for requests already sent in this loop; their owners stay
            // unknown and are asked for again when needed.
            if (*known == processId) co_return application;
            continue;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kDaemonService, QString::fromLatin1("/org/freedesktop/DBus"),
                                                           kDaemonService, QString::fromLatin1("GetConnectionUnixProcessID"));
        call << application.service;
        // Sending everything before the first wait lets the replies overlap: twenty applications
        // take about one round trip instead of twenty.
        asked.emplace_back(application, bus.asyncCall(call, remainingMs(deadline)));
    }
    std::optional<ObjectRef> found;
    for (const auto& [application, call] : asked) {
        const QDBusMessage reply = co_await call;
        if (!self) co_return std::nullopt;
        // A failed reply is not stored, so that connection is asked again by the next query.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) continue;
        const quint32 owner = reply.arguments().constFirst().toUInt();
        processIds_.insert(application.service, owner);
        // The first match in the registry's order wins, but the loop goes on so that the remaining
        // owners are remembered too.
        if (owner == processId && !found) found = application;
    }
    co_return found;
}

// Level by level from the application down, asking every object of a level at once. Only the
// active window, and of it only what is showing, can hold the keyboard focus.
QCoro::Task<bool> AtspiFocusQuery::focusedObjectIsEditable(QDBusConnection bus, ObjectRef application,
                                                           QDeadlineTimer deadline) {
    QList<ObjectRef> level;
    level.append(application);
    int looked = 0;
    // Limit and deadline are checked between levels, so a level once begun is asked in full. Depth
    // 0 is the application, depth 1 its windows.
    for (int depth = 0; !level.isEmpty() && looked < kObjectLimit && !deadline.hasExpired(); ++depth) {
        looked += int(level.size());
        std::vector<std::pair<QDBusPendingCall, QDBusPendingCall>> asked;
        for (const ObjectRef& object : level)
            asked.emplace_back(bus.asyncCall(accessibleCall(object.service, object.path, QString::fromLatin1("GetState")),
                                             remainingMs(deadline)),
                               bus.asyncCall(accessibleCall(object.service, object.path, QString::fromLatin1("GetChildren")),
                                             remainingMs(deadline)));
        std::vector<std::pair<quint64, QList<ObjectRef>>> answers;
        for (const auto& [stateCall, childrenCall] : asked) {
            const QDBusMessage stateReply = co_await stateCall;
            const QDBusMessage childrenReply = co_await childrenCall;
            const std::optional<quint64> states = statesIn(stateReply);
            // Without a state reply the 0 has no focus bit, so states is dereferenced only when
            // present. The first focused object settles the question: an editable one that is also
            // read-only gives false.
            if (has(states.value_or(0), kFocused)) co_return has(*states, kEditable) && !has(*states, kReadOnly);
            // The application itself need not be showing; anything below that does not answer is left.
            if (depth == 0 || (states && has(*states, kShowing) && !has(*states, kManagesDescendants)))
                answers.emplace_back(states.value_or(0), refsIn(childrenReply));
        }
        // Of the windows, the active one when the program marks one.
        const bool windows = depth == 1;
        // With two windows of which one is marked active, only that one's children are followed;
        // if neither is marked, the children of both are, since some programs may not set the bit.
        const bool oneActive = windows && std::any_of(answers.begin(), answers.end(), [](const auto& answer) {
                                   return has(answer.first, kActive);
                               });
        QList<ObjectRef> next;
        for (const auto& [states, children] : answers)
            if (!oneActive || has(states, kActive)) next.append(children);
        level = std::move(next);
    }
    // Reached when no focused object turned up before the tree, the object limit or the time ran
    // out.
    co_return false;
}

}  // namespace plovaxen
