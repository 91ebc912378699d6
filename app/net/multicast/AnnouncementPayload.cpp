/*
 * Writes and reads the short texts by which instances announce themselves and say that they leave.
 * Parsing only splits the text; the third part stays raw until the caller asks isExit() and then
 * tcpPort().
 */
#include "net/multicast/AnnouncementPayload.h"

#include "net/protocol/PeerProtocol.h"

#include <QStringDecoder>
#include <QStringList>

namespace plovaxen {

QByteArray buildAnnouncementPayload(const QString& fingerprint, int tcpPort) {
    return (kProtocolVersion + QLatin1Char('|') + fingerprint + QLatin1Char('|') + QString::number(tcpPort))
        .toUtf8();
}

QByteArray buildExitPayload(const QString& fingerprint) {
    return (kProtocolVersion + QLatin1Char('|') + fingerprint + QLatin1String("|exit")).toUtf8();
}

std::optional<int> ReceivedAnnouncement::tcpPort() const {
    // Five digits at most keep the sum below 100000, so it cannot overflow before the range check:
    // "65536" gets that far and is refused, "00080" gives 80.
    if (endpoint.isEmpty() || endpoint.size() > 5) return std::nullopt;
    int port = 0;
    for (const QChar c : endpoint) {
        if (c < u'0' || c > u'9') return std::nullopt;
        port = port * 10 + (c.unicode() - u'0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

std::optional<ReceivedAnnouncement> parseAnnouncement(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error instead of a rest kept for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder runs on conversion to QString, so hasError() tells something only after this
    // line.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw AnnouncementDecodeError("Announcement is not valid UTF-8");
    const QStringList parts = text.split(QLatin1Char('|'));
    // Only the first character of the version is compared, so another version number after it is
    // still read.
    if (parts.size() < 3 || !parts[0].startsWith(kProtocolVersion.front())) return std::nullopt;
    return ReceivedAnnouncement{parts[1], parts[2]};
}

}  // namespace plovaxen
