/*
 * Reads the about pages' texts from files and wraps them for QML. Both readers go through readAll,
 * which throws when the file does not open; one then parses a JSON array, the other decodes UTF-8.
 * The view-models receive finished data and do no reading themselves.
 */
#include "ui/screens/about/AboutDocuments.h"

#include "i18n/Translations.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace plovaxen {
namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}

}  // namespace

QList<LicenseEntry> readLicenses(const QString& path) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readAll(path), &error);
    // A failed parse leaves a null document, which is no array either, so this one test catches
    // broken JSON as well as a top level of another kind.
    if (!document.isArray())
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, error.errorString()).toStdString());
    QList<LicenseEntry> entries;
    for (const QJsonValue& value : document.array()) {
        // Lenient per element: one that is no object, or lacks a key, still adds an entry, with
        // empty strings for what is missing.
        const QJsonObject entry = value.toObject();
        entries.append({entry.value(QStringLiteral("name")).toString(), entry.value(QStringLiteral("package")).toString(),
                        entry.value(QStringLiteral("text")).toString()});
    }
    return entries;
}

QString readDocument(const QString& path) { return QString::fromUtf8(readAll(path)); }

LicensesViewModel::LicensesViewModel(QList<LicenseEntry> entries, QObject* parent)
    : QObject(parent), entries_(std::move(entries)) {
    bindings_.onLanguageChange(this, &LicensesViewModel::textsChanged);
}

QString LicensesViewModel::title() const { return currentTranslations().links().licenses(); }

QVariantList LicensesViewModel::entries() const {
    QVariantList list;
    for (const LicenseEntry& entry : entries_)
        list.append(QVariantMap{{QStringLiteral("name"), entry.name},
                                {QStringLiteral("package"), entry.package},
                                {QStringLiteral("text"), entry.text}});
    return list;
}

DocumentViewModel::DocumentViewModel(QString title, QString markdown, QObject* parent)
    : QObject(parent), title_(std::move(title)), markdown_(std::move(markdown)) {
    // "# Terms\n\nText" becomes "Text", and a text that is only a heading becomes empty. A text
    // opening with "## " does not match and stays untouched, blanks included.
    if (markdown_.startsWith(QStringLiteral("# "))) markdown_ = markdown_.section(u'\n', 1).trimmed();
}

}  // namespace plovaxen
