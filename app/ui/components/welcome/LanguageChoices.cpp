/*
 * Supplies the language picker with one row per entry of kAppLocales and with the entry that its
 * field shows. The constructor fills the rows at once, then starts a background load of all
 * translation tables and rebuilds the rows when that ends; a language change rebuilds them too.
 * Rows are keyed by tag, which stays fixed while a name changes. The position in kAppLocales
 * doubles as the row number.
 */
#include "ui/components/welcome/LanguageChoices.h"

#include "i18n/Translations.h"

#include <QPointer>

#include <algorithm>

namespace plovaxen {

namespace {

// From the start: the field's padding, the badge and the gap after it; the gap before the
// arrow, the arrow and the padding at the end.
constexpr qreal kPickerFrameWidth = 12 + 32 + 8 + 8 + 24 + 8;

}  // namespace

// The frame adds up to 92, so a picker 300 wide leaves 208 for the name, and one 80 wide gives 0
// instead of -12.
qreal languagePickerLabelWidth(qreal availableWidth) {
    return std::max(0.0, availableWidth - kPickerFrameWidth);
}

std::vector<LanguageChoice> languageChoiceList() {
    std::vector<LanguageChoice> choices;
    for (const AppLocale locale : kAppLocales)
        choices.push_back({localeTag(locale), languageBadgeCode(locale), languageDisplayName(locale)});
    return choices;
}

LanguageChoices::LanguageChoices(QObject* parent)
    : QObject(parent),
      languages_([](const LanguageChoice& choice) { return QVariant(choice.tag); },
                 {{"tag", [](const LanguageChoice& choice) { return QVariant(choice.tag); }},
                  {"badge", [](const LanguageChoice& choice) { return QVariant(choice.badge); }},
                  {"name", [](const LanguageChoice& choice) { return QVariant(choice.name); }}}),
      loading_(QStringLiteral("Interface"), nullptr) {
    languages_.setItems(languageChoiceList());
    bindings_.onLanguageChange(this, &LanguageChoices::refresh);
    // The load can end after this object is destroyed; the QPointer is then null and the refresh
    // is skipped.
    QPointer self(this);
    loading_.run(QStringLiteral("Loading the names of the languages"), [self]() -> QCoro::Task<> {
        co_await preloadAllTables();
        if (self) self->refresh();
    });
}

void LanguageChoices::refresh() {
    languages_.setItems(languageChoiceList());
    Q_EMIT changed();
}

void LanguageChoices::setValue(const QString& value) {
    if (value == value_) return;
    value_ = value;
    // Both signals are needed: value and valueIndex notify through valueChanged, shown through
    // changed.
    Q_EMIT valueChanged();
    Q_EMIT changed();
}

QVariantMap LanguageChoices::shown() const {
    // An empty value stands for the interface's current language here, while valueIndex passes the
    // empty value on as it is. A tag without a row yields a map of three empty strings.
    const int index = indexOf(value_.isEmpty() ? localeTag(currentAppLocale()) : value_);
    const LanguageChoice choice = index >= 0 ? languages_.items()[size_t(index)] : LanguageChoice{};
    return {{QStringLiteral("tag"), choice.tag}, {QStringLiteral("badge"), choice.badge}, {QStringLiteral("name"), choice.name}};
}

QString LanguageChoices::label() const {
    return currentTranslations().settings().language().title();
}

// The result is used as a row number, which holds only while languageChoiceList walks kAppLocales
// in the same order.
int LanguageChoices::indexOf(const QString& tag) const {
    const auto found = appLocaleFromLanguageTag(tag);
    if (!found) return -1;
    return int(std::find(kAppLocales.begin(), kAppLocales.end(), *found) - kAppLocales.begin());
}

}  // namespace plovaxen
