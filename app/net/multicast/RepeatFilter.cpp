#include "net/multicast/RepeatFilter.h"

#include <QCryptographicHash>

namespace plovaxen {
namespace {

// A digest, so that a long datagram costs the memory of a short one and no sender can make its
// text pass for another's.
QByteArray repeatKey(quint32 source, const QByteArray& payload) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const char address[4] = {char(source >> 24), char(source >> 16), char(source >> 8), char(source)};
    hash.addData(QByteArrayView(address, 4));
    hash.addData(payload);
    return hash.result();
}

}  // namespace

bool RepeatFilter::admit(quint32 source, const QByteArray& payload, MonotonicTime now) {
    forgetOld(now);
    const QByteArray key = repeatKey(source, payload);
    if (heard_.contains(key)) return false;
    heard_.insert(key);
    order_.push_back({key, now});
    return true;
}

void RepeatFilter::forgetOld(MonotonicTime now) {
    while (!order_.empty() && (now - order_.front().at >= kRepeatWindow || qsizetype(order_.size()) >= kMemory)) {
        heard_.remove(order_.front().key);
        order_.pop_front();
    }
}

}  // namespace plovaxen
