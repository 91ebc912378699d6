/*
 * Formats the what() text once at construction, from message_, since the parameter is already
 * moved from.
 */
#include "net/http/server/HttpError.h"

namespace plovaxen {

HttpError::HttpError(int status, QString message, std::optional<QString> code)
    : status_(status), message_(std::move(message)), code_(std::move(code)),
      what_(QStringLiteral("HTTP %1: %2").arg(status).arg(message_).toUtf8()) {}

}  // namespace plovaxen
