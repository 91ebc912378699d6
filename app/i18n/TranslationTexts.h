#pragma once

#include "i18n/AppLocale.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace plovaxen {

// What a table says about itself: its language, and replacement texts given by its creator
// (empty unless a caller passes some; nothing in the application does).
struct TranslationMeta {
    AppLocale locale = AppLocale::en;
    QVariantMap overrides;

    friend bool operator==(const TranslationMeta&, const TranslationMeta&) = default;
};

// The texts of one language as read from its text file, held in the order of the table's
// accessors. One object is shared by every table built for that language.
class TranslationTexts {
public:
    // Reads a text file; throws TranslationError naming `sourceName` and the key when the file
    // is not JSON or lacks a key of the table or has one of the wrong kind.
    static std::shared_ptr<const TranslationTexts> parse(const QByteArray& json,
                                                         const QString& sourceName);

    const QString& text(int index) const { return texts_[static_cast<std::size_t>(index)]; }
    const QStringList& list(int index) const { return lists_[static_cast<std::size_t>(index)]; }

private:
    std::vector<QString> texts_;
    std::vector<QStringList> lists_;
};

}  // namespace plovaxen
