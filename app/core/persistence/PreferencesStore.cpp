/*
 * Serves typed settings from a JSON object in memory and passes changes to a writer that owns the
 * disk work. Typed reads go through find(), and single-key writes go through replace(), which
 * edits memory before submit() numbers the change and queues it. Failed writes are not pushed back
 * into memory: they wait in the writer until the next read, write, clear or waitForWrites() runs
 * catchUp(). The change numbers let catchUp() tell whether a failed change is still the latest for
 * its member.
 */
#include "core/persistence/PreferencesStore.h"

#include "core/logging/Log.h"
#include "core/persistence/PreferencesWriter.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QScopeGuard>

#include <cmath>
#include <limits>
#include <utility>

namespace plovaxen {
namespace {

// The prefix is part of the stored name, so key "theme" is looked up and written as "prefs.theme".
std::string memberName(const QString& key) { return "prefs." + key.toStdString(); }

boost::json::value jsonStringList(const QStringList& value) {
    boost::json::array array;
    array.reserve(size_t(value.size()));
    for (const auto& item : value) array.emplace_back(item.toStdString());
    return boost::json::value(std::move(array));
}

}  // namespace

const Logger& persistenceLog() {
    static const Logger logger("Persistence");
    return logger;
}

// A variable that is set but empty counts as unset, since both give an empty string here.
QString PreferencesStore::defaultDirectory() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/plovaxen");
}

PreferencesStore PreferencesStore::open(const QString& directory) {
    const QString path = directory + QLatin1Char('/') + QLatin1String(kFileName);
    std::optional<std::string> text = readPreferencesFile(path);
    if (!text) return PreferencesStore(directory, {});
    return PreferencesStore(directory, parsePreferences(std::move(*text), path));
}

// The writer gets its own copy of the values, so later edits to values_ do not reach it except as
// submitted changes. directory_ is used because the parameter has already been moved from.
PreferencesStore::PreferencesStore(QString directory, boost::json::object values)
    : directory_(std::move(directory)), values_(std::move(values)) {
    writer_ = std::make_unique<PreferencesWriter>(directory_, filePath(), boost::json::object(values_));
}

// Defaulted here, where PreferencesWriter is complete; the header only declares it, and unique_ptr
// needs the full type to destroy it.
PreferencesStore::PreferencesStore(PreferencesStore&&) noexcept = default;
PreferencesStore& PreferencesStore::operator=(PreferencesStore&&) noexcept = default;
PreferencesStore::~PreferencesStore() = default;

QString PreferencesStore::filePath() const { return directory_ + QLatin1Char('/') + QLatin1String(kFileName); }

void PreferencesStore::catchUp() const {
    // A moved-from store has no writer, hence the null check.
    if (!writer_ || !writer_->hasReverted()) return;
    for (RevertedChange& reverted : writer_->takeReverted()) {
        if (reverted.kind == PreferencesChange::Kind::clear) {
            // The file keeps what it held, and so does memory; writes are taken again.
            values_ = std::move(reverted.held->get_object());
            refusingWrites_ = false;
            continue;
        }
        // Say change 4 of a member fails after change 5 of it was made: latest_ holds 5, so
        // undoing 4 is skipped and the newer value stays in memory.
        const auto latest = latest_.find(reverted.member);
        if (latest == latest_.end() || latest->second != reverted.number) continue;
        // An absent held value means the member is to be missing again, so it is erased rather
        // than set to null.
        if (reverted.held)
            values_[reverted.member] = std::move(*reverted.held);
        else
            values_.erase(reverted.member);
    }
}

// The pointer leads into values_, so use it before anything changes the store; even a const call
// can do so through catchUp().
const boost::json::value* PreferencesStore::find(const QString& key) const {
    catchUp();
    return values_.if_contains(memberName(key));
}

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
    // Boost.JSON parses integers above the signed range as unsigned. 9223372036854775808 is one
    // past the maximum, so it gets the warning instead of wrapping to a negative number. A value
    // written as 5.0 is a double and is refused too.
    if (value->is_uint64() && value->get_uint64() <= uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(value->get_uint64());
    warnWrongType(key, "an integer");
    return std::nullopt;
}

std::optional<double> PreferencesStore::readDouble(const QString& key) const {
    const auto* value = find(key);
    if (!value) return std::nullopt;
    // Integers are accepted as well, so a stored 3 reads as 3.0.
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
            // One item of another type rejects the whole list, so callers never get a shortened
            // one.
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

QFuture<QString> PreferencesStore::writeBool(const QString& key, bool value) {
    return replace(key, boost::json::value(value), OnWriteFailure::revert);
}
QFuture<QString> PreferencesStore::writeInt(const QString& key, qint64 value) {
    return replace(key, boost::json::value(std::int64_t(value)), OnWriteFailure::revert);
}
QFuture<QString> PreferencesStore::writeDouble(const QString& key, double value) {
    // A stored null is not a number, so readDouble() later warns and returns none for it.
    return replace(key, std::isfinite(value) ? boost::json::value(value) : boost::json::value(nullptr),
                   OnWriteFailure::revert);
}
QFuture<QString> PreferencesStore::writeString(const QString& key, const QString& value) {
    return replace(key, boost::json::value(value.toStdString()), OnWriteFailure::revert);
}
QFuture<QString> PreferencesStore::writeStringList(const QString& key, const QStringList& value,
                                                   OnWriteFailure onFailure) {
    return replace(key, jsonStringList(value), onFailure);
}
QFuture<QString> PreferencesStore::remove(const QString& key) { return replace(key, std::nullopt, OnWriteFailure::revert); }

bool PreferencesStore::refuses(const QString& key) {
    if (!refusesWrites()) return false;
    // The flag is never reset, so a store warns once at most, even if a failed clear lets writes
    // in again and a later clear refuses them.
    if (!std::exchange(warnedRefusal_, true))
        persistenceLog().warning(QStringLiteral("The settings were reset: nothing more is stored until Plovaxen "
                                                "starts again (first refused key: %1)")
                                     .arg(key));
    return true;
}

// Catches up first because a failed clear, once taken back, turns refusal off.
bool PreferencesStore::refusesWrites() const {
    catchUp();
    return refusingWrites_;
}

QFuture<QString> PreferencesStore::replace(const QString& key, std::optional<boost::json::value> value,
                                           OnWriteFailure onFailure) {
    // A refused write returns a finished future with an empty text, which callers see as success.
    if (refuses(key)) return QtFuture::makeReadyFuture(QString());
    PreferencesChange change;
    change.member = memberName(key);
    change.keepOnFailure = onFailure == OnWriteFailure::keep;
    if (value) {
        change.kind = PreferencesChange::Kind::set;
        // Copied into memory first, because the next line moves the value into the change.
        values_[change.member] = *value;
        change.value = std::move(*value);
    } else {
        change.kind = PreferencesChange::Kind::remove;
        values_.erase(change.member);
    }
    return submit(std::move(change));
}

QFuture<QString> PreferencesStore::clearAndRefuseWrites() {
    if (refusesWrites()) return QtFuture::makeReadyFuture(QString());
    values_ = boost::json::object();
    // Set before submitting; submit() does not check it, so the clear itself still goes through.
    refusingWrites_ = true;
    PreferencesChange change;
    change.kind = PreferencesChange::Kind::clear;
    return submit(std::move(change));
}

QFuture<QString> PreferencesStore::submit(PreferencesChange change) {
    change.number = ++changes_;
    // A clear has no member name and so leaves no entry in latest_.
    if (!change.member.empty()) latest_[change.member] = change.number;
    // Inside writeTogether() the change only joins the group, and every write in it returns the
    // same future.
    if (group_) {
        group_->changes.push_back(std::move(change));
        return group_->future;
    }
    QPromise<QString> done;
    QFuture<QString> future = done.future();
    std::vector<PreferencesChange> changes;
    changes.push_back(std::move(change));
    writer_->submit(std::move(changes), std::move(done));
    return future;
}

QFuture<QString> PreferencesStore::writeTogether(const std::function<void()>& writes) {
    group_ = std::make_unique<Group>();
    group_->future = group_->done.future();
    std::unique_ptr<Group> group;
    {
        // Empties group_ even if writes() throws; otherwise later writes would keep joining a
        // group that is never submitted.
        const auto ended = qScopeGuard([&] { group = std::move(group_); });
        writes();
    }
    // Reached when writes() stored nothing, or when each of its writes was refused.
    if (group->changes.empty()) return QtFuture::makeReadyFuture(QString());
    writer_->submit(std::move(group->changes), std::move(group->done));
    return group->future;
}

void PreferencesStore::waitForWrites() {
    writer_->waitForWrites();
    // Failures that surfaced during the wait are undone now, so memory is up to date on return.
    catchUp();
}

// The future is taken by value so that the coroutine keeps its own copy while suspended.
QCoro::Task<> awaitWritten(QFuture<QString> writing) {
    const QString failure = co_await writing;
    if (!failure.isEmpty()) throw PreferencesWriteError(failure.toStdString());
}

}  // namespace plovaxen
