#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace plovaxen {

// The store's file exists but is not JSON. Only then is it kept aside for a fresh start.
class PreferencesOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The store's file is there but cannot be read (no permission, an I/O error, not a regular
// file, JSON nested deeper than kMaxPreferencesDepth). It must be left exactly as it is: it may
// hold this instance's identity.
class PreferencesReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file could not be written.
class PreferencesWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How deeply arrays and objects may nest in the file. The store's own values nest two levels;
// the limit only keeps a hostile file from making the parser recurse without bound.
inline constexpr int kMaxPreferencesDepth = 1000;

// The file's bytes, or none when there is no file at the path. Never blocks on a FIFO and never
// reads a device. Throws PreferencesReadError, for a link whose target is missing too.
std::optional<std::string> readPreferencesFile(const QString& path);

// The members of the JSON text: empty for blank text or a JSON value that is not an object.
// Reads every RFC 8259 text: a UTF-8 byte order mark is skipped, an escaped lone surrogate
// (which no UTF-8 string can hold) becomes U+FFFD, and a number beyond the range of a double
// becomes null, since it could never be written back as JSON. Throws PreferencesOpenError for a
// text that is not JSON and PreferencesReadError for one nested too deeply to read.
boost::json::object parsePreferences(std::string text, const QString& path);

// Replaces the file with `text`: a temporary file beside it, flushed to the disk, renamed over
// it, and the rename made durable. The folder is made when missing and kept private (0700),
// the file is 0600. Throws PreferencesWriteError, leaving the old file as it was.
void replacePreferencesFile(const QString& directory, const QString& path, const std::string& text);

}  // namespace plovaxen
