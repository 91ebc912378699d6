#pragma once

#include <QString>
#include <QStringView>

namespace plovaxen {

// How much of one outside text a log line shows.
inline constexpr qsizetype kLogTextLimit = 200;
// Passed as the limit: the whole text, only escaped.
inline constexpr qsizetype kWholeLogText = -1;

// Text from outside (a peer's alias or model, a path, a port, a URL, a datagram field, a header
// value, an error that quotes any of these) as it may stand in a log line or the network log.
// Control characters become escapes (\n, \r, \t, \0, \x1b, \u2028 …), so the text can neither
// end the line nor start a forged one, nor steer a terminal; the text is cut after `maxLength`
// characters with a marker that says how much was left out.
QString escapeForLog(QStringView text, qsizetype maxLength = kLogTextLimit);

}  // namespace plovaxen
