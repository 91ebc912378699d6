#include "net/http/server/TlsHandshakeThread.h"

#include "net/security/Fingerprint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslSocket>

#include <unordered_map>

#include <unistd.h>

namespace plovaxen {
namespace {

// A call posted to an object's thread with a priority of its own (QMetaObject::invokeMethod
// posts at normal priority only): posted events of higher priority are sent first.
class CallEvent final : public QEvent {
public:
    explicit CallEvent(std::function<void()> call) : QEvent(type()), call_(std::move(call)) {}

    static QEvent::Type type() {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }
    void run() { call_(); }

private:
    std::function<void()> call_;
};

void postCall(QObject* receiver, std::function<void()> call, Qt::EventPriority priority) {
    QCoreApplication::postEvent(receiver, new CallEvent(std::move(call)), priority);
}

}  // namespace

// Lives on the handshake thread and owns the sockets whose handshake runs there.
class TlsHandshakeThread::Runner final : public QObject {
public:
    Runner(std::shared_ptr<Mailbox> mailbox, TlsHandshakeThread* owner)
        : mailbox_(std::move(mailbox)), owner_(owner), ownerThread_(owner->thread()) {}

    bool event(QEvent* event) override {
        if (event->type() != CallEvent::type()) return QObject::event(event);
        static_cast<CallEvent*>(event)->run();
        return true;
    }

    void begin(Id id, const std::shared_ptr<Ticket>& ticket, const QSslConfiguration& configuration) {
        int waiting = Ticket::Waiting;
        // Cancelled before it came to start: cancel() has closed the descriptor.
        if (!ticket->state.compare_exchange_strong(waiting, Ticket::Started)) return;
        auto* socket = new QSslSocket(this);
        socket->setSslConfiguration(configuration);
        if (!socket->setSocketDescriptor(ticket->descriptor)) {
            ::close(int(ticket->descriptor));
            delete socket;
            mail([id](Mailbox& mailbox) { mailbox.failed.push_back(id); });
            return;
        }
        sockets_.emplace(id, socket);
        // The socket is handed over once its own code has returned: it goes on reading from
        // the inside of this signal, and from then on the other thread may use it. Who the
        // client is, is known now already.
        connect(socket, &QSslSocket::encrypted, this, [this, id, socket] {
            mail([id, fingerprint = fingerprintOf(socket->peerCertificate())](Mailbox& mailbox) {
                mailbox.presented.emplace_back(id, fingerprint);
            });
            postCall(this, [this, id] { handOver(id); }, Qt::HighEventPriority);
        });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, id] { fail(id); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, id] { fail(id); });
        socket->startServerEncryption();
    }

    void cancel(Id id) {
        if (QSslSocket* socket = take(id)) close(socket);
        // Also when it had ended meanwhile: the other side counts it as closing until it hears.
        mail([id](Mailbox& mailbox) { mailbox.released.push_back(id); });
    }

    void cancelAll() {
        for (const auto& [id, socket] : std::exchange(sockets_, {})) close(socket);
    }

private:
    QSslSocket* take(Id id) {
        const auto found = sockets_.find(id);
        if (found == sockets_.end()) return nullptr;
        QSslSocket* socket = found->second;
        sockets_.erase(found);
        socket->disconnect(this);
        return socket;
    }

    static void close(QSslSocket* socket) {
        socket->abort();
        socket->deleteLater();
    }

    void fail(Id id) {
        QSslSocket* socket = take(id);
        if (!socket) return;
        close(socket);
        mail([id](Mailbox& mailbox) { mailbox.failed.push_back(id); });
    }

    void handOver(Id id) {
        QSslSocket* socket = take(id);
        if (!socket) return;
        socket->setParent(nullptr);
        socket->moveToThread(ownerThread_);
        mail([id, socket](Mailbox& mailbox) { mailbox.encrypted.emplace_back(id, socket); });
    }

    // Puts a notice into the mailbox and wakes the owner, once for all notices it has not taken.
    void mail(const std::function<void(Mailbox&)>& put) {
        {
            const QMutexLocker lock(&mailbox_->mutex);
            put(*mailbox_);
            if (std::exchange(mailbox_->wakePending, true)) return;
        }
        // The owner outlives this thread's work: its destructor stops the thread first.
        QMetaObject::invokeMethod(owner_, [owner = owner_] { owner->takeMail(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<Mailbox> mailbox_;
    TlsHandshakeThread* owner_;
    QThread* ownerThread_;
    std::unordered_map<Id, QSslSocket*> sockets_;
};

TlsHandshakeThread::TlsHandshakeThread(Events events, QObject* parent) : QObject(parent), events_(std::move(events)) {
    runner_ = new Runner(mailbox_, this);
    runner_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("TLS handshakes"));
    thread_.start();
}

TlsHandshakeThread::~TlsHandshakeThread() {
    // Handshakes still waiting to start are closed here; the thread closes those it runs.
    for (const auto& [id, ticket] : std::exchange(running_, {})) {
        int waiting = Ticket::Waiting;
        if (ticket->state.compare_exchange_strong(waiting, Ticket::Cancelled)) ::close(int(ticket->descriptor));
    }
    QMetaObject::invokeMethod(runner_, [runner = runner_] { runner->cancelAll(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete runner_;
    // Sockets handed over but not taken yet belong to this thread already.
    for (const auto& [id, socket] : mailbox_->encrypted) {
        socket->abort();
        delete socket;
    }
}

void TlsHandshakeThread::begin(Id id, qintptr descriptor, const QSslConfiguration& configuration) {
    auto ticket = std::make_shared<Ticket>(descriptor);
    running_.emplace(id, ticket);
    postCall(runner_, [runner = runner_, id, ticket, configuration] { runner->begin(id, ticket, configuration); },
             Qt::NormalEventPriority);
}

void TlsHandshakeThread::cancel(Id id) {
    const auto found = running_.find(id);
    if (found == running_.end()) return;
    const std::shared_ptr<Ticket> ticket = found->second;
    running_.erase(found);
    cancelTicket(id, ticket);
}

void TlsHandshakeThread::cancelAll() {
    for (const auto& [id, ticket] : std::exchange(running_, {})) cancelTicket(id, ticket);
}

bool TlsHandshakeThread::isWaiting(Id id) const {
    const auto found = running_.find(id);
    return found != running_.end() && found->second->state == Ticket::Waiting;
}

void TlsHandshakeThread::cancelTicket(Id id, const std::shared_ptr<Ticket>& ticket) {
    int waiting = Ticket::Waiting;
    if (ticket->state.compare_exchange_strong(waiting, Ticket::Cancelled)) {
        ::close(int(ticket->descriptor));
        return;
    }
    closing_.insert(id);
    postCall(runner_, [runner = runner_, id] { runner->cancel(id); }, Qt::HighEventPriority);
}

void TlsHandshakeThread::deliverPresented() {
    std::vector<std::pair<Id, QString>> presented;
    {
        const QMutexLocker lock(&mailbox_->mutex);
        presented.swap(mailbox_->presented);
    }
    for (const auto& [id, fingerprint] : presented) {
        if (running_.contains(id) && events_.presented) events_.presented(id, fingerprint);
    }
}

void TlsHandshakeThread::takeMail() {
    std::vector<std::pair<Id, QString>> presented;
    std::vector<std::pair<Id, QSslSocket*>> encrypted;
    std::vector<Id> failed;
    std::vector<Id> released;
    {
        const QMutexLocker lock(&mailbox_->mutex);
        presented.swap(mailbox_->presented);
        encrypted.swap(mailbox_->encrypted);
        failed.swap(mailbox_->failed);
        released.swap(mailbox_->released);
        mailbox_->wakePending = false;
    }
    for (const auto& [id, fingerprint] : presented) {
        if (running_.contains(id) && events_.presented) events_.presented(id, fingerprint);
    }
    for (const Id id : failed) {
        if (running_.erase(id)) events_.failed(id);
    }
    for (const auto& [id, socket] : encrypted) {
        if (running_.erase(id)) {
            events_.encrypted(id, socket);
        } else {
            // Cancelled while it was on its way.
            socket->abort();
            delete socket;
        }
    }
    bool anyReleased = false;
    for (const Id id : released) anyReleased = closing_.erase(id) > 0 || anyReleased;
    if (anyReleased && events_.released) events_.released();
}

}  // namespace plovaxen
