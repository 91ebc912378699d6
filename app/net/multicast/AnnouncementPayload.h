#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace plovaxen {

// "Q10|<fingerprint>|<tcp port>" announces the HTTPS endpoint of the instance with that
// certificate fingerprint; "Q10|<fingerprint>|exit" says that it is leaving. UTF-8.
QByteArray buildAnnouncementPayload(const QString& fingerprint, int tcpPort);
QByteArray buildExitPayload(const QString& fingerprint);

// A received text that has the shape of an announcement: at least three "|"-separated parts,
// the first starting with "Q". Parts after the third are ignored.
struct ReceivedAnnouncement {
    QString fingerprint;
    QString endpoint;  // the third part as received: "exit" or the TCP port

    bool isExit() const { return endpoint == QLatin1String("exit"); }
    // The TCP port when the endpoint is a decimal number in 1..65535.
    std::optional<int> tcpPort() const;
};

// Datagram bytes that are not valid UTF-8.
class AnnouncementDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// None for a text that is no announcement; throws AnnouncementDecodeError for bytes that are no
// text at all.
std::optional<ReceivedAnnouncement> parseAnnouncement(const QByteArray& bytes);

}  // namespace plovaxen
