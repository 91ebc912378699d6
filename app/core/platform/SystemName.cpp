/*
 * Finds a display name for the running system by parsing os-release text into a key-value table
 * and choosing among its name fields. Files are tried in order until one yields a name, with a
 * fixed name as the last resort.
 */
#include "core/platform/SystemName.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace plovaxen {
namespace {

// A value may be bare, or quoted with " or ' where a backslash escapes the next character.
QString unquote(QStringView value) {
    // Only a matching pair of quotes is stripped; a lone quote or a mismatched pair stays part of
    // the value.
    if (value.size() < 2 || (value.front() != u'"' && value.front() != u'\'') || value.back() != value.front())
        return value.toString();
    const QStringView inner = value.mid(1, value.size() - 2);
    QString text;
    text.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // Skips the backslash and takes the next character literally, so a\"b becomes a"b. A
        // backslash at the very end has nothing to escape and is kept.
        if (inner[i] == u'\\' && i + 1 < inner.size()) ++i;
        text.append(inner[i]);
    }
    return text;
}

QHash<QString, QString> parseOsRelease(const QString& text) {
    QHash<QString, QString> fields;
    for (const QString& rawLine : text.split(u'\n')) {
        const QStringView line = QStringView(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype equals = line.indexOf(u'=');
        // Drops lines with no equals sign and lines with nothing before it. Only the first sign
        // splits, so a value may contain more of them.
        if (equals <= 0) continue;
        fields.insert(line.left(equals).trimmed().toString(), unquote(line.mid(equals + 1).trimmed()).trimmed());
    }
    return fields;
}

}  // namespace

QString systemNameFromOsRelease(const QString& osRelease) {
    const QHash<QString, QString> fields = parseOsRelease(osRelease);
    if (const QString pretty = fields.value(QStringLiteral("PRETTY_NAME")); !pretty.isEmpty()) return pretty;
    QStringList parts;
    for (const QString& key : {QStringLiteral("NAME"), QStringLiteral("VERSION")}) {
        // Skipping empty fields avoids a stray space: Debian and 12 give "Debian 12", Debian alone
        // gives "Debian".
        if (const QString value = fields.value(key); !value.isEmpty()) parts << value;
    }
    return parts.join(u' ');
}

QString runningSystemName() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString name = systemNameFromOsRelease(QString::fromUtf8(file.readAll()));
        // A file that opens but names nothing does not end the search.
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("Linux");
}

}  // namespace plovaxen
