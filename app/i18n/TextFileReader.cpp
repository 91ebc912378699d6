/*
 * Builds the path of a language's text file, reads the file whole, and wraps that read as a
 * background task. Failures travel as text in the result rather than as exceptions.
 */
#include "i18n/TextFileReader.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace plovaxen {

QString textFilePath(const QString& directory, AppLocale locale) {
    return directory + u'/' + localeTag(locale) + QStringLiteral(".json");
}

TextFileRead readTextFile(const QString& directory, AppLocale locale) {
    const QString path = textFilePath(directory, locale);
    QFile file(path);
    if (!file.exists()) {
        return {{}, QStringLiteral("No texts for locale %1 (%2 does not exist)").arg(localeTag(locale), path)};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())};
    }
    return {file.readAll(), {}};
}

TextFileReader textFileReaderFor(const QString& directory) {
    return [directory](AppLocale locale) {
        // Both lambdas hold their own copy of the directory, since the reader and the worker's
        // task can outlive the caller's string.
        return QtConcurrent::run([directory, locale] { return readTextFile(directory, locale); });
    };
}

}  // namespace plovaxen
