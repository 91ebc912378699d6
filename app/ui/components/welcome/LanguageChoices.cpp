#include "ui/components/welcome/LanguageChoices.h"

#include "i18n/Translations.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace plovaxen {

namespace {

// From the start: the field's padding, the badge and the gap after it; the gap before the
// arrow, the arrow and the padding at the end.
constexpr qreal kPickerFrameWidth = 12 + 32 + 8 + 8 + 24 + 8;

}  // namespace

qreal languagePickerLabelWidth(qreal availableWidth) {
    return std::max(0.0, availableWidth - kPickerFrameWidth);
}

LanguageChoices::LanguageChoices(QObject* parent)
    : QObject(parent), loading_(QStringLiteral("Interface"), nullptr) {
    bindings_.onLanguageChange(this, &LanguageChoices::changed);
    QPointer self(this);
    loading_.run(QStringLiteral("Loading the names of the languages"), [self]() -> QCoro::Task<> {
        co_await preloadAllTables();
        if (self) Q_EMIT self->changed();
    });
}

QVariantList languageChoiceList() {
    QVariantList entries;
    for (const AppLocale locale : kAppLocales) {
        entries.append(QVariantMap{
            {QStringLiteral("tag"), localeTag(locale)},
            {QStringLiteral("badge"), languageBadgeCode(locale)},
            {QStringLiteral("name"), languageDisplayName(locale)},
        });
    }
    return entries;
}

QVariantList LanguageChoices::languages() const {
    return languageChoiceList();
}

QString LanguageChoices::currentTag() const {
    return localeTag(currentAppLocale());
}

QString LanguageChoices::label() const {
    return currentTranslations().settings().language().title();
}

int LanguageChoices::indexOf(const QString& tag) const {
    const auto found = appLocaleFromLanguageTag(tag);
    if (!found) return -1;
    return int(std::find(kAppLocales.begin(), kAppLocales.end(), *found) - kAppLocales.begin());
}

}  // namespace plovaxen
