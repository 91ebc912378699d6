#pragma once

#include "i18n/AppLocale.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>

namespace plovaxen {

// The bytes of one language's text file, or why they could not be read.
struct TextFileRead {
    QByteArray bytes;
    QString error;  // empty when the bytes were read
};

// Reads a language's text file without blocking the caller.
using TextFileReader = std::function<QFuture<TextFileRead>(AppLocale)>;

// The path of a language's text file in `directory` ("<directory>/<tag>.json").
QString textFilePath(const QString& directory, AppLocale locale);

// Reads a language's text file from `directory`; a missing file fails with
// "No texts for locale <tag> (...)".
TextFileRead readTextFile(const QString& directory, AppLocale locale);

// A reader that runs readTextFile on a worker thread.
TextFileReader textFileReaderFor(const QString& directory);

}  // namespace plovaxen
