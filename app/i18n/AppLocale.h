#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

namespace plovaxen {

// The languages of the interface, in the order in which every search runs over them.
enum class AppLocale {
    en,
    ar,
    cs,
    de,
    el,
    es,
    fi,
    fr,
    id,
    it,
    ja,
    ko,
    nl,
    pl,
    pt,
    ro,
    ru,
    sv,
    tr,
    uk,
    zhHans,
    zhHant,
};

inline constexpr std::array<AppLocale, 22> kAppLocales{
    AppLocale::en, AppLocale::ar, AppLocale::cs, AppLocale::de, AppLocale::el, AppLocale::es,
    AppLocale::fi, AppLocale::fr, AppLocale::id, AppLocale::it, AppLocale::ja, AppLocale::ko,
    AppLocale::nl, AppLocale::pl, AppLocale::pt, AppLocale::ro, AppLocale::ru, AppLocale::sv,
    AppLocale::tr, AppLocale::uk, AppLocale::zhHans, AppLocale::zhHant,
};

// The language tag: the language code, then "-" and the script code when there is one
// ("en", "zh-Hans"). It is the stored form of a language choice and names the text file.
QString localeTag(AppLocale locale);

// The member name ("zhHans"), the form in which records write the value.
QString appLocaleName(AppLocale locale);

// The short code that labels the language in the language picker ("EN", "ZH").
QString languageBadgeCode(AppLocale locale);

// The platform locale (language and script) used for dates and numbers of that language.
QLocale platformLocale(AppLocale locale);

// The value whose tag is exactly `tag`; none for anything else.
std::optional<AppLocale> appLocaleFromLanguageTag(QStringView tag);

// The best value for a language with optional script and region codes. Chinese follows its
// script, and without one its region: Hant or TW, HK, MO give traditional characters, anything
// else simplified. A language without a table gives en.
AppLocale resolveAppLocale(const QString& language, const QString& script = {},
                           const QString& region = {});

// The best value for a tag such as "de", "pt_BR", "zh-Hant" or "zh-TW": a lower-case language
// of two or three letters, an optional four-letter script and an optional region (two
// upper-case letters or three digits), joined by "-" or "_". Anything else gives en.
AppLocale parseLocaleTag(const QString& tag);

// The value for the system's preferred languages, most preferred first (as
// QLocale::uiLanguages() lists them): the first entry with a table of its own wins, an English
// entry ends the search with en, and entries without a table are skipped. Deprecated codes
// ("iw", "in", ...) are read as their current ones.
AppLocale pickSystemLocale(const QStringList& preferredLanguages);

}  // namespace plovaxen
