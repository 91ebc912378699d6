#pragma once

#include <QString>

#include <stdexcept>

namespace plovaxen {

// The operating system failed a file-system call. what() is the short message ("Exists
// failed"); path() names the file or folder and osError() the system's reason.
class FileSystemError : public std::runtime_error {
public:
    FileSystemError(const QString& message, QString path, int errorNumber);

    const QString& path() const { return path_; }
    int errorNumber() const { return errorNumber_; }
    QString osError() const;

private:
    QString path_;
    int errorNumber_;
};

}  // namespace plovaxen
