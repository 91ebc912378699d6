/*
 * Turns interface languages into codes and picks the best language for a given tag. One table
 * supplies the tag, name, badge and platform locale of a language, and the searches compare
 * against the same rows. A system language entry is split, its deprecated codes are replaced, and
 * the rejoined tag goes through parseLocaleTag to resolveAppLocale. English is also the fallback
 * there, so a result of en does not by itself tell a match from a miss.
 */
#include "i18n/AppLocale.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace plovaxen {

namespace {

struct LocaleCodes {
    AppLocale locale;
    const char* language;
    const char* script;  // empty when the language needs none
    const char* name;
};

// codesOf uses the enum value as the index, so the rows must stand in the order of the AppLocale
// members. A row out of place would give one language the codes of another.
constexpr std::array<LocaleCodes, kAppLocales.size()> kCodes{{
    {AppLocale::en, "en", "", "en"},
    {AppLocale::ar, "ar", "", "ar"},
    {AppLocale::cs, "cs", "", "cs"},
    {AppLocale::de, "de", "", "de"},
    {AppLocale::el, "el", "", "el"},
    {AppLocale::es, "es", "", "es"},
    {AppLocale::fi, "fi", "", "fi"},
    {AppLocale::fr, "fr", "", "fr"},
    {AppLocale::id, "id", "", "id"},
    {AppLocale::it, "it", "", "it"},
    {AppLocale::ja, "ja", "", "ja"},
    {AppLocale::ko, "ko", "", "ko"},
    {AppLocale::nl, "nl", "", "nl"},
    {AppLocale::pl, "pl", "", "pl"},
    {AppLocale::pt, "pt", "", "pt"},
    {AppLocale::ro, "ro", "", "ro"},
    {AppLocale::ru, "ru", "", "ru"},
    {AppLocale::sv, "sv", "", "sv"},
    {AppLocale::tr, "tr", "", "tr"},
    {AppLocale::uk, "uk", "", "uk"},
    {AppLocale::zhHans, "zh", "Hans", "zhHans"},
    {AppLocale::zhHant, "zh", "Hant", "zhHant"},
}};

const LocaleCodes& codesOf(AppLocale locale) {
    return kCodes[static_cast<std::size_t>(locale)];
}

// Regions whose Chinese is written in traditional characters.
bool usesTraditionalChinese(const QString& region) {
    return region == u"TW" || region == u"HK" || region == u"MO";
}

// An explicit script outranks the region: "zh-Hans-TW" stays simplified, while "zh-TW" has no
// script and becomes traditional through its region.
AppLocale resolveChinese(const QString& script, const QString& region) {
    if (script.compare(u"Hant", Qt::CaseInsensitive) == 0) {
        return AppLocale::zhHant;
    }
    if (script.isEmpty() && usesTraditionalChinese(region)) {
        return AppLocale::zhHant;
    }
    return AppLocale::zhHans;
}

// Deprecated subtags and their current replacements (IANA language subtag registry).
QString currentLanguageCode(const QString& language) {
    static const QHash<QString, QString> replacements{
        {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
    };
    // A code that is not in the table is its own default and passes through unchanged.
    return replacements.value(language, language);
}

QString currentRegionCode(const QString& region) {
    static const QHash<QString, QString> replacements{
        {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"},
    };
    return replacements.value(region, region);
}

struct TagParts {
    QString language;
    QString script;
    QString region;
};

// Splits a system language entry ("de-DE", "zh_Hant_TW", "sr-Latn-RS-u-nu-latn",
// "de_DE.UTF-8@euro") into its codes; variants and extensions are dropped.
TagParts splitSystemEntry(QString entry) {
    // The encoding and modifier must go before the split, because "UTF-8" itself contains a "-"
    // that would produce an extra part.
    const qsizetype end = entry.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (end >= 0) {
        entry.truncate(end);
    }
    const QStringList parts = entry.split(QRegularExpression(QStringLiteral("[-_]")));
    TagParts result;
    // value(0) returns an empty string instead of failing when there is no such part.
    result.language = parts.value(0);
    const auto all = [](const QString& part, auto test) {
        // std::all_of is true for an empty range, so empty parts, as in "de--DE", are ruled out
        // first.
        return !part.isEmpty() && std::all_of(part.begin(), part.end(), test);
    };
    const auto isLetter = [](QChar c) { return c.isLetter(); };
    const auto isDigit = [](QChar c) { return c.isDigit(); };
    qsizetype index = 1;
    // The index moves on only when a script was found, so the region is looked for right after
    // whatever came before it. "zh_Hant_TW" takes Hant from part 1 and TW from part 2; "de-DE" has
    // no script and takes DE from part 1.
    if (parts.size() > index && parts[index].size() == 4 && all(parts[index], isLetter)) {
        result.script = parts[index++];
    }
    if (parts.size() > index) {
        const QString& part = parts[index];
        // Part sizes keep variants out: "1996" in "de-1996" has four digits and so is neither a
        // script nor a region.
        if ((part.size() == 2 && all(part, isLetter)) || (part.size() == 3 && all(part, isDigit))) {
            result.region = part;
        }
    }
    return result;
}

}  // namespace

QString localeTag(AppLocale locale) {
    const LocaleCodes& codes = codesOf(locale);
    QString tag = QString::fromLatin1(codes.language);
    if (*codes.script != '\0') {
        tag += u'-' + QString::fromLatin1(codes.script);
    }
    return tag;
}

QString appLocaleName(AppLocale locale) {
    return QString::fromLatin1(codesOf(locale).name);
}

// The script is left out, so zhHans and zhHant share the badge "ZH".
QString languageBadgeCode(AppLocale locale) {
    return QString::fromLatin1(codesOf(locale).language).toUpper();
}

QLocale platformLocale(AppLocale locale) {
    const LocaleCodes& codes = codesOf(locale);
    const QLocale::Script script = *codes.script != '\0'
        ? QLocale::codeToScript(QString::fromLatin1(codes.script))
        : QLocale::AnyScript;
    return QLocale(QLocale::codeToLanguage(QString::fromLatin1(codes.language)), script,
                   QLocale::AnyTerritory);
}

std::optional<AppLocale> appLocaleFromLanguageTag(QStringView tag) {
    for (AppLocale locale : kAppLocales) {
        // The comparison is exact, including case and separator: "zh-Hans" is found, but "zh_Hans"
        // and plain "zh" are not.
        if (tag == localeTag(locale)) {
            return locale;
        }
    }
    return std::nullopt;
}

AppLocale resolveAppLocale(const QString& language, const QString& script, const QString& region) {
    // Without a region the language and script may name a row exactly, as "zh" with "Hant" does.
    // Plain "zh" matches no row here, since both Chinese rows have a script, and goes on to
    // resolveChinese.
    if (region.isEmpty()) {
        for (const LocaleCodes& codes : kCodes) {
            if (language == QLatin1String(codes.language) && script == QLatin1String(codes.script)) {
                return codes.locale;
            }
        }
    }
    // Chinese must be settled before the search by language alone, which would stop at the zhHans
    // row whatever the script or region.
    if (language == u"zh") {
        return resolveChinese(script, region);
    }
    // Script and region no longer matter here: "pt" with "BR" gives pt.
    for (const LocaleCodes& codes : kCodes) {
        if (language == QLatin1String(codes.language)) {
            return codes.locale;
        }
    }
    return AppLocale::en;
}

AppLocale parseLocaleTag(const QString& tag) {
    // The bracketed forms are accepted so that such tags fall back quietly; they name no
    // language or region.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:([a-z]{2,3})|\[([^\]]+)\])(?:[_-]([A-Za-z]{4}))?(?:[_-](?:([A-Z]{2}|[0-9]{3})|\[([^\]]+)\]))?$)"));
    const QRegularExpressionMatch match = pattern.match(tag);
    // Group 1 is the plain language, 3 the script and 4 the plain region; groups 2 and 5 hold
    // bracketed forms and are not used. A bracketed language therefore matches the pattern but
    // leaves group 1 empty.
    if (!match.hasMatch() || match.captured(1).isEmpty()) {
        return AppLocale::en;
    }
    return resolveAppLocale(match.captured(1), match.captured(3), match.captured(4));
}

AppLocale pickSystemLocale(const QStringList& preferredLanguages) {
    for (const QString& entry : preferredLanguages) {
        const TagParts parts = splitSystemEntry(entry);
        const QString language = currentLanguageCode(parts.language);
        // The tag is rebuilt from the cleaned codes so that parseLocaleTag sees no variants or
        // extensions, which its pattern would reject. "in_ID.UTF-8" becomes "id-ID" and gives id.
        QStringList codes{language};
        if (!parts.script.isEmpty()) {
            codes << parts.script;
        }
        if (!parts.region.isEmpty()) {
            codes << currentRegionCode(parts.region);
        }
        const AppLocale locale = parseLocaleTag(codes.join(u'-'));
        if (locale != AppLocale::en) {
            return locale;
        }
        // An en result may also mean that the entry has no table, so the language code decides.
        // For "nb-NO", "de-DE" the first entry is skipped and de wins; for "en-US", "de-DE" the
        // search ends at English.
        if (language == u"en") {
            return AppLocale::en;
        }
    }
    return AppLocale::en;
}

}  // namespace plovaxen
