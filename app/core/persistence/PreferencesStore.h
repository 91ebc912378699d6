#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <memory>
#include <optional>
#include <stdexcept>

namespace plovaxen {

class Logger;

// The logger of the settings file and of its loading, "Persistence".
const Logger& persistenceLog();

// The store's file exists but is not valid JSON.
class PreferencesOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file could not be written; the memory copy was rolled back to what the file holds.
class PreferencesWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key-value store behind every persisted setting: one JSON object in
// <data folder>/shared_preferences.json, member names "prefs.<key>". The whole object lives in
// memory; every write replaces the file atomically (temporary file, flush, rename), so a crash
// never leaves half a file. The folder is private (0700) and the file 0600: it holds the key.
//
// Writes go to the file in the order they were made: a background write that a later write has
// overtaken is not written at all, since the later one holds everything it held.
class PreferencesStore {
public:
    static constexpr const char* kFileName = "shared_preferences.json";

    // $XDG_DATA_HOME/plovaxen, else ~/.local/share/plovaxen.
    static QString defaultDirectory();

    // Reads the file; a missing or empty file, or JSON that is not an object, is an empty store.
    // Throws PreferencesOpenError when the file is not valid JSON.
    static PreferencesStore open(const QString& directory);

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

    // Writes throw PreferencesWriteError, leaving memory and file as they were.
    void writeBool(const QString& key, bool value);
    void writeInt(const QString& key, qint64 value);
    void writeDouble(const QString& key, double value);
    void writeString(const QString& key, const QString& value);
    void writeStringList(const QString& key, const QStringList& value);
    void remove(const QString& key);
    // Empties the store, in memory and in the file.
    void clear();
    // From now on every write is refused: it changes neither memory nor the file and throws
    // nothing; the first one logs a warning. Set after a reset, so that what the running program
    // still holds (history, paired devices, window bounds) is not written back beside the new
    // identity the next start makes.
    void refuseWritesUntilRestart() { refusingWrites_ = true; }
    bool refusesWrites() const { return refusingWrites_; }

    // writeStringList for lists that are written often (the history): memory changes at once,
    // and the file is written on a worker thread, so the caller never waits for the disk. The
    // future gives the reason the file could not be written, or an empty text. Memory keeps the
    // value either way, so the next write of any key stores it.
    QFuture<QString> writeStringListInBackground(const QString& key, const QStringList& value);

private:
    class File;

    PreferencesStore(QString directory, boost::json::object values);

    const boost::json::value* find(const QString& key) const;
    // True (with one warning for the first key) once writes are refused.
    bool refuses(const QString& key);
    void warnWrongType(const QString& key, const char* expected) const;
    void replace(const QString& key, std::optional<boost::json::value> value);
    void writeFile(const boost::json::object& values);

    QString directory_;
    boost::json::object values_;
    std::shared_ptr<File> file_;
    quint64 version_ = 0;  // of the last write handed to the file
    bool refusingWrites_ = false;
    bool warnedRefusal_ = false;
};

}  // namespace plovaxen
