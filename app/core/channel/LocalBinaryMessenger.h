#pragma once

#include "core/channel/BinaryMessenger.h"

#include <QHash>
#include <QObject>

namespace plovaxen {

// The messenger between the application and the host in one process. A message is delivered
// on a later turn of the event loop, never inside send(), so a handler never runs in the middle
// of its caller. The handler is looked up at delivery; a channel without one gets the empty
// reply. Messages still queued when the messenger is destroyed are dropped.
class LocalBinaryMessenger final : public QObject, public BinaryMessenger {
    Q_OBJECT

public:
    explicit LocalBinaryMessenger(QObject* parent = nullptr);

    void send(const QString& channel, const QByteArray& message, Reply reply) override;
    void setMessageHandler(const QString& channel, Handler handler) override;

private:
    void deliver(const QString& channel, const QByteArray& message, const Reply& reply);

    QHash<QString, Handler> handlers_;
};

}  // namespace plovaxen
