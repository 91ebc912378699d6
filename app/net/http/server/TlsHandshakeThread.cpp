#include "net/http/server/TlsHandshakeThread.h"

#include <QMutexLocker>
#include <QSslSocket>

#include <unordered_map>

#include <unistd.h>

namespace plovaxen {

// Lives on the handshake thread and owns the sockets whose handshake runs there.
class TlsHandshakeThread::Runner final : public QObject {
public:
    Runner(std::shared_ptr<Mailbox> mailbox, TlsHandshakeThread* owner)
        : mailbox_(std::move(mailbox)), owner_(owner), ownerThread_(owner->thread()) {}

    void begin(Id id, qintptr descriptor, const QSslConfiguration& configuration) {
        auto* socket = new QSslSocket(this);
        socket->setSslConfiguration(configuration);
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(int(descriptor));
            delete socket;
            post(id, nullptr);
            return;
        }
        sockets_.emplace(id, socket);
        // The socket is handed over once its own code has returned: it goes on reading from
        // the inside of this signal, and from then on the other thread may use it.
        connect(socket, &QSslSocket::encrypted, this,
                [this, id] { QMetaObject::invokeMethod(this, [this, id] { handOver(id); }, Qt::QueuedConnection); });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, id] { fail(id); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, id] { fail(id); });
        socket->startServerEncryption();
    }

    void cancel(Id id) {
        if (QSslSocket* socket = take(id)) close(socket);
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
        post(id, nullptr);
    }

    void handOver(Id id) {
        QSslSocket* socket = take(id);
        if (!socket) return;
        socket->setParent(nullptr);
        socket->moveToThread(ownerThread_);
        post(id, socket);
    }

    void post(Id id, QSslSocket* socket) {
        {
            const QMutexLocker lock(&mailbox_->mutex);
            if (socket)
                mailbox_->encrypted.emplace_back(id, socket);
            else
                mailbox_->failed.push_back(id);
        }
        // The owner outlives this thread's work: its destructor stops the thread first.
        QMetaObject::invokeMethod(owner_, [owner = owner_] { owner->takeMail(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<Mailbox> mailbox_;
    TlsHandshakeThread* owner_;
    QThread* ownerThread_;
    std::unordered_map<Id, QSslSocket*> sockets_;
};

TlsHandshakeThread::TlsHandshakeThread(std::function<void(Id, QSslSocket*)> encrypted, std::function<void(Id)> failed,
                                       QObject* parent)
    : QObject(parent), encrypted_(std::move(encrypted)), failed_(std::move(failed)) {
    runner_ = new Runner(mailbox_, this);
    runner_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("TLS handshakes"));
    thread_.start();
}

TlsHandshakeThread::~TlsHandshakeThread() {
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
    running_.insert(id);
    QMetaObject::invokeMethod(
        runner_, [runner = runner_, id, descriptor, configuration] { runner->begin(id, descriptor, configuration); },
        Qt::QueuedConnection);
}

void TlsHandshakeThread::cancel(Id id) {
    if (running_.erase(id) == 0) return;
    QMetaObject::invokeMethod(runner_, [runner = runner_, id] { runner->cancel(id); }, Qt::QueuedConnection);
}

void TlsHandshakeThread::cancelAll() {
    if (running_.empty()) return;
    running_.clear();
    QMetaObject::invokeMethod(runner_, [runner = runner_] { runner->cancelAll(); }, Qt::QueuedConnection);
}

void TlsHandshakeThread::takeMail() {
    std::vector<std::pair<Id, QSslSocket*>> encrypted;
    std::vector<Id> failed;
    {
        const QMutexLocker lock(&mailbox_->mutex);
        encrypted.swap(mailbox_->encrypted);
        failed.swap(mailbox_->failed);
    }
    for (const Id id : failed) {
        if (running_.erase(id)) failed_(id);
    }
    for (const auto& [id, socket] : encrypted) {
        if (running_.erase(id)) {
            encrypted_(id, socket);
        } else {
            // Cancelled while it was on its way.
            socket->abort();
            delete socket;
        }
    }
}

}  // namespace plovaxen
