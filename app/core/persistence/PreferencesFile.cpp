#include "core/persistence/PreferencesFile.h"

#include "core/logging/Log.h"
#include "core/persistence/PreferencesStore.h"

#include <QDir>
#include <QFile>

#include <boost/json/parse.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plovaxen {
namespace {

QString fileSystemError(const QString& what, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

QString fileKind(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of the escape "\uXXXX" at `at` (pointing at the backslash), or -1.
int escapedCodeUnit(const std::string& text, size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    int unit = 0;
    for (size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// RFC 8259 lets a string escape any code unit, a lone surrogate too, but Boost.JSON 1.81 cannot
// hold one and rejects the whole text. Each becomes U+FFFD (the escape keeps its length), as
// later versions of the library do when asked to.
void replaceLoneSurrogateEscapes(std::string& text) {
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!inString) {
            inString = c == '"';
            continue;
        }
        if (c == '"') {
            inString = false;
        } else if (c == '\\') {
            const int unit = escapedCodeUnit(text, i);
            if (unit < 0) {
                ++i;  // a two-character escape, or a broken one the parser reports
            } else if (isHighSurrogate(unit) && isLowSurrogate(escapedCodeUnit(text, i + 6))) {
                i += 11;
            } else {
                if (isHighSurrogate(unit) || isLowSurrogate(unit)) text.replace(i + 2, 4, "fffd");
                i += 5;
            }
        }
    }
}

// Whether `value` held a number no double can hold (the parser made it infinite); such numbers
// become null, so that the next write does not put "Infinity" into the file, which is not JSON.
bool dropInfiniteNumbers(boost::json::value& value) {
    bool dropped = false;
    if (value.is_double()) {
        if (!std::isfinite(value.get_double())) {
            value = nullptr;
            dropped = true;
        }
    } else if (value.is_array()) {
        for (auto& item : value.get_array()) dropped = dropInfiniteNumbers(item) || dropped;
    } else if (value.is_object()) {
        for (auto& member : value.get_object()) dropped = dropInfiniteNumbers(member.value()) || dropped;
    }
    return dropped;
}

}  // namespace

std::optional<std::string> readPreferencesFile(const QString& path) {
    // Non-blocking, so that a named pipe at the path cannot hold the start-up forever.
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        // No file, or a file where a folder of its path should be: there are no settings yet,
        // and making them says what is in the way.
        if (errno == ENOTDIR) return std::nullopt;
        if (errno == ENOENT) {
            // A link whose target is gone (a drive not mounted yet, say) is not a first start:
            // writing new settings would replace the link and lose the identity behind it.
            const QString target = QFile::symLinkTarget(path);
            if (target.isEmpty()) return std::nullopt;
            throw PreferencesReadError(QStringLiteral("%1 is a link to %2, which is not there").arg(path, target).toStdString());
        }
        throw PreferencesReadError(fileSystemError(QStringLiteral("Cannot open"), path).toStdString());
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        throw PreferencesReadError(fileSystemError(QStringLiteral("Cannot look at"), path).toStdString());
    if (!S_ISREG(status.st_mode))
        throw PreferencesReadError(QStringLiteral("%1 is %2, not the settings file").arg(path, fileKind(status.st_mode)).toStdString());
    std::string bytes;
    bytes.reserve(size_t(std::max<off_t>(status.st_size, 0)));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw PreferencesReadError(fileSystemError(QStringLiteral("Cannot read"), path).toStdString());
        }
        bytes.append(chunk, size_t(n));
    }
    return bytes;
}

boost::json::object parsePreferences(std::string text, const QString& path) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    if (QByteArrayView(text.data(), qsizetype(text.size())).trimmed().isEmpty()) return {};
    replaceLoneSurrogateEscapes(text);
    boost::json::parse_options options;
    options.max_depth = kMaxPreferencesDepth;
    boost::system::error_code ec;
    boost::json::value parsed = boost::json::parse(text, ec, {}, options);
    if (ec == boost::json::error::too_deep)
        throw PreferencesReadError(QStringLiteral("%1 nests arrays or objects deeper than %2 levels, which Plovaxen does not read")
                                       .arg(path)
                                       .arg(kMaxPreferencesDepth)
                                       .toStdString());
    if (ec)
        throw PreferencesOpenError(
            QStringLiteral("%1 is not valid JSON: %2").arg(path, QString::fromStdString(ec.message())).toStdString());
    if (!parsed.is_object()) return {};
    boost::json::object values = std::move(parsed.get_object());
    for (auto& member : values) {
        if (dropInfiniteNumbers(member.value()))
            persistenceLog().warning(QStringLiteral("\"%1\" holds a number too large to store; it is read as null")
                                         .arg(QString::fromUtf8(member.key().data(), qsizetype(member.key().size()))));
    }
    return values;
}

void replacePreferencesFile(const QString& directory, const QString& path, const std::string& text) {
    if (!QDir().mkpath(directory))
        throw PreferencesWriteError(QStringLiteral("Cannot create the folder %1").arg(directory).toStdString());
    ::chmod(QFile::encodeName(directory).constData(), 0700);

    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw PreferencesWriteError(fileSystemError(QStringLiteral("Cannot create"), QFile::decodeName(temporary)).toStdString());
    size_t written = 0;
    bool ok = ::fchmod(fd, 0600) == 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const QString failure = ok ? QString() : fileSystemError(QStringLiteral("Cannot write"), QFile::decodeName(temporary));
    ::close(fd);
    if (!ok) {
        ::unlink(temporary.constData());
        throw PreferencesWriteError(failure.toStdString());
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const QString renameFailure = fileSystemError(QStringLiteral("Cannot replace"), QFile::decodeName(target));
        ::unlink(temporary.constData());
        throw PreferencesWriteError(renameFailure.toStdString());
    }
    // Make the rename itself durable.
    const int folder = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace plovaxen
