#include "core/persistence/PreferencesStore.h"

#include "core/logging/Log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <boost/json.hpp>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plovaxen {
namespace {

std::string memberName(const QString& key) { return "prefs." + key.toStdString(); }

QString systemError(const QString& what, const QString& path) {
    return QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

// The file on disk, written from the event loop and from worker threads one write at a time, in
// the order the writes were made.
class PreferencesStore::File {
public:
    File(QString directory, QString path) : directory_(std::move(directory)), path_(std::move(path)) {}

    // Writes `text` as the file's content unless a write made after it (a higher version) is
    // already there. Throws PreferencesWriteError.
    void write(const std::string& text, quint64 version);

private:
    void replaceFile(const std::string& text) const;

    const QString directory_;
    const QString path_;
    std::mutex mutex_;
    quint64 written_ = 0;
};

void PreferencesStore::File::write(const std::string& text, quint64 version) {
    const std::lock_guard lock(mutex_);
    if (version <= written_) return;
    replaceFile(text);
    written_ = version;
}

void PreferencesStore::File::replaceFile(const std::string& text) const {
    if (!QDir().mkpath(directory_))
        throw PreferencesWriteError(QStringLiteral("Cannot create the folder %1").arg(directory_).toStdString());
    ::chmod(QFile::encodeName(directory_).constData(), 0700);

    const QByteArray target = QFile::encodeName(path_);
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw PreferencesWriteError(systemError("Cannot create", QFile::decodeName(temporary)).toStdString());
    size_t written = 0;
    bool ok = ::fchmod(fd, 0600) == 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += size_t(n);
    }
    ok = ok && ::fsync(fd) == 0;
    const QString failure = ok ? QString() : systemError("Cannot write", QFile::decodeName(temporary));
    ::close(fd);
    if (!ok) {
        ::unlink(temporary.constData());
        throw PreferencesWriteError(failure.toStdString());
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const QString renameFailure = systemError("Cannot replace", QFile::decodeName(target));
        ::unlink(temporary.constData());
        throw PreferencesWriteError(renameFailure.toStdString());
    }
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(directory_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

const Logger& persistenceLog() {
    static const Logger logger("Persistence");
    return logger;
}

QString PreferencesStore::defaultDirectory() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/plovaxen");
}

PreferencesStore PreferencesStore::open(const QString& directory) {
    const QString path = directory + QLatin1Char('/') + QLatin1String(kFileName);
    QFile file(path);
    if (!file.exists()) return PreferencesStore(directory, {});
    if (!file.open(QIODevice::ReadOnly))
        throw PreferencesOpenError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty()) return PreferencesStore(directory, {});
    boost::system::error_code ec;
    boost::json::value parsed = boost::json::parse(std::string_view(bytes.constData(), size_t(bytes.size())), ec);
    if (ec)
        throw PreferencesOpenError(
            QStringLiteral("%1 is not valid JSON: %2").arg(path, QString::fromStdString(ec.message())).toStdString());
    if (!parsed.is_object()) return PreferencesStore(directory, {});
    return PreferencesStore(directory, std::move(parsed.as_object()));
}

PreferencesStore::PreferencesStore(QString directory, boost::json::object values)
    : directory_(std::move(directory)), values_(std::move(values)),
      file_(std::make_shared<File>(directory_, filePath())) {}

QString PreferencesStore::filePath() const { return directory_ + QLatin1Char('/') + QLatin1String(kFileName); }

const boost::json::value* PreferencesStore::find(const QString& key) const { return values_.if_contains(memberName(key)); }

bool PreferencesStore::contains(const QString& key) const { return find(key) != nullptr; }

void PreferencesStore::warnWrongType(const QString& key, const char* expected) const {
    persistenceLog().warning(QStringLiteral("Stored value of \"%1\" is not %2; using the default").arg(key, QLatin1String(expected)));
}

std::optional<bool> PreferencesStore::readBool(const QString& key) const {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (value->is_bool()) return value->get_bool();
    warnWrongType(key, "a boolean");
    return std::nullopt;
}

std::optional<qint64> PreferencesStore::readInt(const QString& key) const {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (value->is_int64()) return value->get_int64();
    if (value->is_uint64() && value->get_uint64() <= uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(value->get_uint64());
    warnWrongType(key, "an integer");
    return std::nullopt;
}

std::optional<double> PreferencesStore::readDouble(const QString& key) const {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (value->is_number()) return value->to_number<double>();
    warnWrongType(key, "a number");
    return std::nullopt;
}

std::optional<QString> PreferencesStore::readString(const QString& key) const {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (value->is_string()) {
        const auto& s = value->get_string();
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    warnWrongType(key, "a text");
    return std::nullopt;
}

std::optional<QStringList> PreferencesStore::readStringList(const QString& key) const {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    if (value->is_array()) {
        QStringList list;
        for (const auto& item : value->get_array()) {
            if (!item.is_string()) {
                warnWrongType(key, "a list of texts");
                return std::nullopt;
            }
            list.append(QString::fromUtf8(item.get_string().data(), qsizetype(item.get_string().size())));
        }
        return list;
    }
    warnWrongType(key, "a list of texts");
    return std::nullopt;
}

void PreferencesStore::writeBool(const QString& key, bool value) { replace(key, boost::json::value(value)); }
void PreferencesStore::writeInt(const QString& key, qint64 value) { replace(key, boost::json::value(std::int64_t(value))); }
void PreferencesStore::writeDouble(const QString& key, double value) { replace(key, boost::json::value(value)); }
void PreferencesStore::writeString(const QString& key, const QString& value) {
    replace(key, boost::json::value(value.toStdString()));
}
namespace {

boost::json::value jsonStringList(const QStringList& value) {
    boost::json::array array;
    array.reserve(size_t(value.size()));
    for (const auto& item : value) array.emplace_back(item.toStdString());
    return boost::json::value(std::move(array));
}

}  // namespace

void PreferencesStore::writeStringList(const QString& key, const QStringList& value) {
    replace(key, jsonStringList(value));
}

QFuture<QString> PreferencesStore::writeStringListInBackground(const QString& key, const QStringList& value) {
    if (refuses(key)) return QtFuture::makeReadyFuture(QString());
    values_[memberName(key)] = jsonStringList(value);
    // Copying the store is much cheaper than writing it out as text, so the worker does that;
    // the copy owns its memory, and the version taken here keeps the file in call order.
    boost::json::object snapshot(values_, boost::json::storage_ptr());
    return QtConcurrent::run([file = file_, values = std::move(snapshot), version = ++version_] {
        try {
            file->write(boost::json::serialize(values), version);
        } catch (const PreferencesWriteError& error) {
            return QString::fromStdString(error.what());
        }
        return QString();
    });
}

void PreferencesStore::remove(const QString& key) { replace(key, std::nullopt); }

void PreferencesStore::clear() {
    boost::json::object empty;
    writeFile(empty);
    values_ = std::move(empty);
}

bool PreferencesStore::refuses(const QString& key) {
    if (!refusingWrites_) return false;
    if (!std::exchange(warnedRefusal_, true))
        persistenceLog().warning(QStringLiteral("The settings were reset: nothing more is stored until Plovaxen "
                                                "starts again (first refused key: %1)")
                                     .arg(key));
    return true;
}

void PreferencesStore::replace(const QString& key, std::optional<boost::json::value> value) {
    if (refuses(key)) return;
    boost::json::object next = values_;
    if (value)
        next[memberName(key)] = std::move(*value);
    else
        next.erase(memberName(key));
    writeFile(next);
    values_ = std::move(next);
}

void PreferencesStore::writeFile(const boost::json::object& values) {
    file_->write(boost::json::serialize(values), ++version_);
}

}  // namespace plovaxen
