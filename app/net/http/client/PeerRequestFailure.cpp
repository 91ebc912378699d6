#include "net/http/client/PeerRequestFailure.h"

namespace plovaxen {

PeerRequestFailure::PeerRequestFailure(Kind kind, QString message, std::optional<Reply> reply)
    : kind_(kind), message_(std::move(message)), reply_(std::move(reply)), what_(message_.toUtf8()) {}

std::optional<int> PeerRequestFailure::status() const {
    if (!reply_) return std::nullopt;
    return reply_->status;
}

QString PeerRequestFailure::kindName(Kind kind) {
    switch (kind) {
    case Kind::ConnectTimeout: return QStringLiteral("connect time-out");
    case Kind::SendTimeout: return QStringLiteral("send time-out");
    case Kind::ReceiveTimeout: return QStringLiteral("receive time-out");
    case Kind::ConnectionError: return QStringLiteral("connection error");
    case Kind::Cancelled: return QStringLiteral("cancelled");
    case Kind::BadStatus: return QStringLiteral("bad status");
    case Kind::Other: return QStringLiteral("other");
    }
    return QStringLiteral("other");
}

}  // namespace plovaxen
