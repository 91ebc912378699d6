#pragma once

#include "core/persistence/PreferencesFile.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace plovaxen {

class Logger;
class PreferencesWriter;
struct PreferencesChange;

// The logger of the settings file and of its loading, "Persistence".
const Logger& persistenceLog();

// What a write whose file fails leaves behind: taken back (every setting), or kept in memory so
// that the next write that succeeds stores it (the history, which stays complete in memory).
enum class OnWriteFailure { revert, keep };

// The key-value store behind every persisted setting: one JSON object in
// <data folder>/shared_preferences.json, member names "prefs.<key>". The whole object lives in
// memory, so reads never wait. A write changes memory at once and hands the change to one
// serialised worker (PreferencesWriter), which replaces the file atomically (temporary file,
// flush, rename) in the order of the writes; the event loop never waits on the disk. The
// folder is private (0700) and the file 0600: it holds the key.
//
// Each write gives a future: an empty text once the file holds the change, else why it could
// not be written. A failed change is taken back from memory as well (unless a later write of
// the same key is on its way), so the store keeps what its file holds.
class PreferencesStore {
public:
    static constexpr const char* kFileName = "shared_preferences.json";

    // $XDG_DATA_HOME/plovaxen, else ~/.local/share/plovaxen.
    static QString defaultDirectory();

    // Reads the file; a missing or empty file, or JSON that is not an object, is an empty store.
    // Throws PreferencesOpenError when the file is not JSON, PreferencesReadError when it cannot
    // be read at all.
    static PreferencesStore open(const QString& directory);

    PreferencesStore(PreferencesStore&&) noexcept;
    PreferencesStore& operator=(PreferencesStore&&) noexcept;
    // Waits for the writes still on their way.
    ~PreferencesStore();

    QString directory() const { return directory_; }
    QString filePath() const;

    bool contains(const QString& key) const;

    // Typed reads: none when the key is missing. A value of another type also reads as none
    // and logs one warning naming the key; it is left in the file untouched.
    std::optional<bool> readBool(const QString& key) const;
    std::optional<qint64> readInt(const QString& key) const;
    std::optional<double> readDouble(const QString& key) const;
    std::optional<QString> readString(const QString& key) const;
    std::optional<QStringList> readStringList(const QString& key) const;

    QFuture<QString> writeBool(const QString& key, bool value);
    QFuture<QString> writeInt(const QString& key, qint64 value);
    // A number that is not finite has no JSON form: it is stored as null.
    QFuture<QString> writeDouble(const QString& key, double value);
    QFuture<QString> writeString(const QString& key, const QString& value);
    QFuture<QString> writeStringList(const QString& key, const QStringList& value,
                                     OnWriteFailure onFailure = OnWriteFailure::revert);
    QFuture<QString> remove(const QString& key);

    // Stores every write that `writes` makes (through this store, on this thread) in one write
    // of the file: all of them or none. The future stands for them all, as does each write's
    // own. For a notifier that stores several keys of one state at once.
    QFuture<QString> writeTogether(const std::function<void()>& writes);

    // Empties the store, in memory and in the file, and from then on refuses every write: it
    // changes neither memory nor the file and fails nothing; the first one logs a warning. For a
    // reset, so that what the running program still holds (history, paired devices, window
    // bounds) is not written back beside the new identity the next start makes. When the file
    // cannot be emptied, memory comes back and writes are taken again.
    QFuture<QString> clearAndRefuseWrites();
    bool refusesWrites() const;

    // Blocks until every write made so far is in the file or has failed. For the exit and
    // tests; the event loop awaits the futures instead.
    void waitForWrites();

private:
    PreferencesStore(QString directory, boost::json::object values);

    const boost::json::value* find(const QString& key) const;
    // True (with one warning for the first key) once writes are refused.
    bool refuses(const QString& key);
    void warnWrongType(const QString& key, const char* expected) const;
    QFuture<QString> replace(const QString& key, std::optional<boost::json::value> value, OnWriteFailure onFailure);
    QFuture<QString> submit(PreferencesChange change);

    // The changes of a writeTogether() under way, and the promise of their one write.
    struct Group {
        std::vector<PreferencesChange> changes;
        QPromise<QString> done;
        QFuture<QString> future;
    };

    // Takes back, in memory, the changes whose write failed.
    void catchUp() const;

    QString directory_;
    mutable boost::json::object values_;
    // The number of the latest change of each member, and of all: a failed change is taken
    // back only while no later change of its member is on its way.
    mutable std::unordered_map<std::string, quint64> latest_;
    quint64 changes_ = 0;
    mutable bool refusingWrites_ = false;
    bool warnedRefusal_ = false;
    std::unique_ptr<Group> group_;
    std::unique_ptr<PreferencesWriter> writer_;
};

// Waits, on the event loop, for a write of the store; throws PreferencesWriteError with its
// reason when the file could not be written.
QCoro::Task<> awaitWritten(QFuture<QString> writing);

}  // namespace plovaxen
