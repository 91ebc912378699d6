#include "core/records/RandomId.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

namespace plovaxen {

QString newRandomId() {
    std::array<quint32, 4> words{};
    // system() reads the operating system's cryptographically secure source.
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

}  // namespace plovaxen
