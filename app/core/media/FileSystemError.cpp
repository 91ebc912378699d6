/*
 * Carries a failed call's path and error number; the number becomes readable text only when
 * osError() is called.
 */
#include "core/media/FileSystemError.h"

#include <cstring>

namespace plovaxen {

FileSystemError::FileSystemError(const QString& message, QString path, int errorNumber)
    : std::runtime_error(message.toStdString()), path_(std::move(path)), errorNumber_(errorNumber)
{
}

QString FileSystemError::osError() const
{
    return QString::fromLocal8Bit(std::strerror(errorNumber_));
}

}  // namespace plovaxen
