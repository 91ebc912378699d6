/*
 * Runs a small XSMP session manager inside the test process, driven by Qt socket notifiers. A
 * listening socket's notifier leads to accept(), which gives the new connection its own notifier;
 * that one calls processMessages(), and libICE and libSM then call back into Callbacks, which
 * record the client's answers in the manager. The `listening` pointer ties the process-wide libSM
 * handler to one manager object, so a second manager cannot listen beside the first. Teardown
 * keeps one order throughout: the XSMP connection is cleaned up before the ICE connection beneath
 * it is closed.
 */
#include "XsmpSessionManager.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEutil.h>
#include <X11/SM/SMlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace plovaxen::testing {

namespace {

constexpr char kCookieAuth[] = "MIT-MAGIC-COOKIE-1";
// In bytes. The same length goes into generating the cookie, into the authority file and into the
// table libICE checks against, so the three must agree.
constexpr int kCookieLength = 16;

// libSM takes one handler of new clients per process; it reaches the manager that listens now.
XsmpSessionManager* listening = nullptr;

// libICE's and libSM's own handlers end the process on a broken connection; here a broken
// connection is what processMessages sees, and the other errors are the test's to read.
void ignoreIoError(IceConn) {}
void warnIceError(IceConn, Bool, int minorOpcode, unsigned long, int errorClass, int severity, IcePointer) {
    qWarning("XSMP session manager: ICE error (class %d, severity %d) about message %d", errorClass, severity,
             minorOpcode);
}
void warnSmError(SmsConn, Bool, int minorOpcode, unsigned long, int errorClass, int severity, SmPointer) {
    qWarning("XSMP session manager: XSMP error (class %d, severity %d) about message %d", errorClass, severity,
             minorOpcode);
}

}  // namespace

// What libSM calls with the client's messages, `data` being the manager.
struct XsmpSessionManager::Callbacks {
    // Runs when a client opens XSMP on an ICE connection. Returning 0 refuses it with the reason
    // in `failure`, which is duplicated on the heap because libSM frees it. The manager comes from
    // `listening`, since SmsInitialize was given no data pointer.
    static Status newClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char** failure) {
        XsmpSessionManager* manager = listening;
        if (!manager || manager->client_) {
            *failure = ::strdup("this session manager takes one client at a time");
            return 0;
        }
        std::memset(callbacks, 0, sizeof *callbacks);
        // libSM calls some of them without looking at the mask: every one is set.
        callbacks->register_client = {registerClient, manager};
        // Permission to interact is granted at once, so a client never waits for its turn; phase 2
        // of a save is granted the same way below.
        callbacks->interact_request = {[](SmsConn connection, SmPointer, int) { SmsInteract(connection); }, manager};
        callbacks->interact_done = {[](SmsConn, SmPointer, Bool) {}, manager};
        callbacks->save_yourself_request = {[](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}, manager};
        callbacks->save_yourself_phase2_request = {
            [](SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }, manager};
        callbacks->save_yourself_done = {saveYourselfDone, manager};
        callbacks->close_connection = {closeConnection, manager};
        callbacks->set_properties = {setProperties, manager};
        callbacks->delete_properties = {deleteProperties, manager};
        callbacks->get_properties = {[](SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); },
                                     manager};
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
                SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
                SmsGetPropertiesProcMask;
        return 1;
    }

    // A new client gets an id, then at once a SaveYourself of its local state, as a desktop's
    // session manager does, so that it is known how to start it again.
    static Status registerClient(SmsConn connection, SmPointer data, char* previousId) {
        auto* manager = static_cast<XsmpSessionManager*>(data);
        // The callback owns this string, which is null for a client that names no earlier session.
        // The client gets a fresh id either way.
        std::free(previousId);
        char* id = SmsGenerateClientID(connection);
        if (!id) return 0;
        const Status replied = SmsRegisterClientReply(connection, id);
        std::free(id);
        if (!replied) return 0;
        // Set only once the reply has gone out, so a failed registration leaves no client behind.
        // The SaveYourself has to follow the reply, because the client must be registered before
        // it can be asked to save.
        manager->client_ = connection;
        manager->registered_ = true;
        SmsSaveYourself(connection, SmSaveLocal, False, SmInteractStyleNone, False);
        return 1;
    }

    static void saveYourselfDone(SmsConn, SmPointer data, Bool success) {
        // The answer to the SaveYourself sent at registration lands in this list too, so a test of
        // a logout should expect an entry before the logout's own.
        static_cast<XsmpSessionManager*>(data)->saveYourselfDone_ << bool(success);
    }

    // libSM hands over the array and every property in it: the bytes are copied out first, then
    // each property and finally the array are freed. Setting a name again replaces its whole list
    // of values.
    static void setProperties(SmsConn, SmPointer data, int count, SmProp** properties) {
        auto* manager = static_cast<XsmpSessionManager*>(data);
        for (int i = 0; i < count; ++i) {
            QList<QByteArray> values;
            for (int v = 0; v < properties[i]->num_vals; ++v)
                values << QByteArray(static_cast<const char*>(properties[i]->vals[v].value),
                                     properties[i]->vals[v].length);
            manager->properties_.insert(properties[i]->name, values);
            SmFreeProperty(properties[i]);
        }
        std::free(properties);
    }

    static void deleteProperties(SmsConn, SmPointer data, int count, char** names) {
        auto* manager = static_cast<XsmpSessionManager*>(data);
        for (int i = 0; i < count; ++i) {
            // A name that was never set is simply not found; its string still has to be freed.
            manager->properties_.remove(names[i]);
            std::free(names[i]);
        }
        std::free(names);
    }

    static void closeConnection(SmsConn connection, SmPointer data, int count, char** reasons) {
        auto* manager = static_cast<XsmpSessionManager*>(data);
        SmFreeReasons(count, reasons);
        // Fetched before SmsCleanUp, which frees the XSMP connection it is read from.
        IceConn ice = SmsGetIceConnection(connection);
        SmsCleanUp(connection);
        manager->client_ = nullptr;
        // `registered_` stays true, so a test can still tell that the client had registered before
        // it left.
        manager->clientClosed_ = true;
        // Inside IceProcessMessages the connection closes once it returns (ConnectionClosed).
        IceSetShutdownNegotiation(ice, False);
        IceCloseConnection(ice);
    }
};

XsmpSessionManager::XsmpSessionManager(const QString& folder, QObject* parent) : QObject(parent) {
    if (listening) {
        // With `address_` left empty, isListening() reports false, and the destructor finds
        // nothing of this object to release.
        error_ = QStringLiteral("another XSMP session manager of this process still listens");
        return;
    }
    // These handlers are process-wide and go in before any connection exists, so the libraries'
    // exiting defaults never see a client's failure.
    IceSetIOErrorHandler(ignoreIoError);
    IceSetErrorHandler(warnIceError);
    SmsSetErrorHandler(warnSmError);
    if (listen(folder)) listening = this;
}

XsmpSessionManager::~XsmpSessionManager() {
    // A manager that failed to start must not clear the pointer of the one that is listening.
    if (listening == this) listening = nullptr;
    if (client_) SmsCleanUp(client_);
    for (auto it = connections_.cbegin(); it != connections_.cend(); ++it) {
        // The notifier goes before its connection is closed, so it never watches a closed
        // descriptor.
        delete it.value();
        IceSetShutdownNegotiation(it.key(), False);
        IceCloseConnection(it.key());
    }
    qDeleteAll(listenerNotifiers_);
    if (listeners_) IceFreeListenObjs(listenerCount_, listeners_);
    if (!authorityFile_.isEmpty()) QFile::remove(authorityFile_);
}

bool XsmpSessionManager::listen(const QString& folder) {
    std::array<char, 256> error{};
    // A static local, so libSM is initialized once per process and later managers reuse the
    // result.
    static const Status initialized =
        SmsInitialize("plovaxen-tests", "1.0", Callbacks::newClient, nullptr, nullptr, int(error.size()), error.data());
    if (!initialized) {
        error_ = QStringLiteral("libSM did not start: %1").arg(QString::fromLocal8Bit(error.data()));
        return false;
    }
    if (!IceListenForConnections(&listenerCount_, &listeners_, int(error.size()), error.data())) {
        error_ = QStringLiteral("cannot listen for ICE connections: %1").arg(QString::fromLocal8Bit(error.data()));
        return false;
    }

    // One cookie guards each local socket, for the ICE connection and for XSMP on it. ICE also
    // opens TCP sockets: nobody is told of them, and nothing is accepted there.
    const QString authorityPath = QDir(folder).filePath(QStringLiteral("ICEauthority"));
    FILE* authority = std::fopen(QFile::encodeName(authorityPath).constData(), "wb");
    // The mode is narrowed to the owner before any cookie is written to the file.
    if (!authority || ::fchmod(fileno(authority), 0600) != 0) {
        if (authority) std::fclose(authority);
        error_ = QStringLiteral("cannot write the ICE authority file %1").arg(authorityPath);
        return false;
    }
    // Recorded before the entries are written, so the destructor removes the file even when a
    // later step fails.
    authorityFile_ = authorityPath;
    char* cookie = IceGenerateMagicCookie(kCookieLength);
    std::vector<QByteArray> networkIds;
    for (int i = 0; i < listenerCount_; ++i) {
        char* id = IceGetListenConnectionString(listeners_[i]);
        const QByteArray networkId(id);
        std::free(id);
        // A socket whose id starts with, say, "tcp/" gets neither a notifier nor a cookie entry.
        if (!networkId.startsWith("local/")) continue;
        networkIds.push_back(networkId);
        auto* notifier = new QSocketNotifier(IceGetListenConnectionNumber(listeners_[i]), QSocketNotifier::Read);
        IceListenObj listener = listeners_[i];
        connect(notifier, &QSocketNotifier::activated, this, [this, listener] { accept(listener); });
        listenerNotifiers_ << notifier;
    }
    std::vector<IceAuthDataEntry> entries;
    bool written = true;
    for (QByteArray& networkId : networkIds) {
        for (const char* protocol : {"ICE", "XSMP"}) {
            IceAuthFileEntry fileEntry{const_cast<char*>(protocol), 0, nullptr, networkId.data(),
                                       const_cast<char*>(kCookieAuth), kCookieLength, cookie};
            // Each socket yields two entries, so two local sockets give four, all with the same
            // cookie. The entries point into `networkIds`, which must stay unchanged until
            // IceSetPaAuthData has copied them.
            written = written && IceWriteAuthFileEntry(authority, &fileEntry);
            entries.push_back({const_cast<char*>(protocol), networkId.data(), const_cast<char*>(kCookieAuth),
                               kCookieLength, cookie});
        }
    }
    IceSetPaAuthData(int(entries.size()), entries.data());
    std::free(cookie);
    // fclose comes first in the condition so that the file is closed even after a failed write; a
    // failure to flush counts as a failed write.
    written = std::fclose(authority) == 0 && written;
    if (!written || networkIds.empty()) {
        error_ = networkIds.empty() ? QStringLiteral("ICE opened no local socket")
                                    : QStringLiteral("cannot write the ICE authority file %1").arg(authorityPath);
        return false;
    }
    // Set last, because a non-empty address is what makes isListening() true.
    address_ = QString::fromLatin1(networkIds.front());
    return true;
}

void XsmpSessionManager::accept(IceListenObj listener) {
    IceAcceptStatus status = IceAcceptFailure;
    IceConn connection = IceAcceptConnection(listener, &status);
    if (!connection) {
        qWarning("XSMP session manager: accepting a connection failed (status %d)", int(status));
        return;
    }
    // The ICE handshake is not finished here: its messages also arrive through this notifier and
    // are handled by processMessages().
    auto* notifier = new QSocketNotifier(IceConnectionNumber(connection), QSocketNotifier::Read);
    connections_.insert(connection, notifier);
    connect(notifier, &QSocketNotifier::activated, this, [this, connection] { processMessages(connection); });
}

void XsmpSessionManager::processMessages(IceConn connection) {
    // May run the Callbacks before it returns, so `client_` can have changed by the next line.
    // After ConnectionClosed the pointer serves only as a key for forget().
    const IceProcessMessagesStatus status = IceProcessMessages(connection, nullptr, nullptr);
    if (status == IceProcessMessagesConnectionClosed) {
        // The client's CloseConnection closed it (Callbacks::closeConnection).
        forget(connection);
        return;
    }
    if (status == IceProcessMessagesSuccess && IceConnectionStatus(connection) != IceConnectRejected) return;
    // Its socket went away, or it could not prove the cookie.
    if (client_ && SmsGetIceConnection(client_) == connection) {
        SmsCleanUp(client_);
        client_ = nullptr;
        clientClosed_ = true;
    }
    forget(connection);
    // Without negotiation the close takes effect at once instead of waiting for the peer to agree.
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
}

void XsmpSessionManager::forget(IceConn connection) {
    QSocketNotifier* notifier = connections_.take(connection);
    // This runs inside the notifier's own signal, so deletion is deferred; disabling it first
    // stops it from watching a descriptor that is about to close.
    notifier->setEnabled(false);
    notifier->deleteLater();
}

void XsmpSessionManager::saveYourselfToShutDown() {
    // Only sends the request; the answer arrives later through the event loop, in
    // saveYourselfDone().
    if (client_) SmsSaveYourself(client_, SmSaveBoth, True, SmInteractStyleAny, False);
}

void XsmpSessionManager::die() {
    if (client_) SmsDie(client_);
}

std::optional<int> XsmpSessionManager::restartStyleHint() const {
    const QList<QByteArray> values = properties_.value(SmRestartStyleHint);
    // A CARD8 value: its first byte (Qt sends the whole int the hint is kept in).
    if (values.size() != 1 || values.front().isEmpty()) return std::nullopt;
    return int(quint8(values.front().front()));
}

}  // namespace plovaxen::testing
