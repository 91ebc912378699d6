/*
 * Turns the JSON of a language file into two flat lists, one of texts and one of string lists. The
 * key specifications drive the work: each path is looked up in the nested objects and its value is
 * checked and appended. The first missing or mistyped value throws with the source name and path,
 * so no partly filled object is returned. Keys in the file that have no specification are ignored.
 */
#include "i18n/TranslationTexts.h"

#include "i18n/TextKeySpec.h"
#include "i18n/TranslationError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace plovaxen {

namespace {

QJsonValue valueAt(const QJsonObject& root, const QString& path) {
    const QStringList parts = path.split(u'.');
    QJsonValue value = root;
    // Each part goes one object deeper: "settings.network.title" passes through settings and
    // network to title. A missing key gives Undefined, which the type checks in parse() reject.
    for (const QString& part : parts) {
        if (!value.isObject()) {
            return QJsonValue(QJsonValue::Undefined);
        }
        value = value.toObject().value(part);
    }
    return value;
}

}  // namespace

std::shared_ptr<const TranslationTexts> TranslationTexts::parse(const QByteArray& json,
                                                                const QString& sourceName) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throw TranslationError(QStringLiteral("%1: not valid JSON: %2 at offset %3")
                                   .arg(sourceName, error.errorString())
                                   .arg(error.offset));
    }
    // Valid JSON may also have an array at the top, which has no keys to look up.
    if (!document.isObject()) {
        throw TranslationError(QStringLiteral("%1: not a JSON object").arg(sourceName));
    }
    const QJsonObject root = document.object();
    auto texts = std::make_shared<TranslationTexts>();
    // The order of the specifications fixes the positions, counted separately by kind: Text, List,
    // Text fills texts_[0], lists_[0] and texts_[1].
    for (const TextKeySpec& spec : textKeySpecs()) {
        const QString path = QString::fromLatin1(spec.path);
        const QJsonValue value = valueAt(root, path);
        if (spec.kind == TextKind::Text) {
            if (!value.isString()) {
                throw TranslationError(QStringLiteral("%1: %2: missing or not a text").arg(sourceName, path));
            }
            texts->texts_.push_back(value.toString());
            continue;
        }
        if (!value.isArray()) {
            throw TranslationError(QStringLiteral("%1: %2: missing or not a list").arg(sourceName, path));
        }
        // An empty array passes and gives an empty list; its length is not checked.
        QStringList items;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString()) {
                throw TranslationError(QStringLiteral("%1: %2: an item is not a text").arg(sourceName, path));
            }
            items << item.toString();
        }
        texts->lists_.push_back(items);
    }
    return texts;
}

}  // namespace plovaxen
