/*
 * Formats instants through ICU with patterns fitted to a language, and caches the costly
 * formatters. A call resolves the time zone, looks up or builds the formatter for language,
 * skeleton and zone, then converts the ICU text back to Qt's string type. If ICU cannot supply a
 * formatter, Qt's own short format is used.
 */
#include "ui/text/LocalDateTime.h"

#include "i18n/Translations.h"

#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <tuple>

namespace plovaxen {
namespace {

// Both sides hold UTF-16, so the units are taken over as they are; the explicit length matters
// because a view need not end in a null.
icu::UnicodeString toIcu(QStringView text) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Making a formatter loads the language's calendar data; lists format hundreds of instants, so
// each language, skeleton and zone gets one, kept for the process (the interface thread only).
const icu::SimpleDateFormat* formatterFor(AppLocale locale, QStringView skeleton, const QByteArray& zone) {
    using Key = std::tuple<AppLocale, QString, QByteArray>;
    static std::map<Key, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    const Key key{locale, skeleton.toString(), zone};
    if (const auto found = formatters.find(key); found != formatters.end()) return found->second.get();

    // ICU calls do nothing once `status` holds a failure, so one check covers several calls. A
    // failed build is not cached and is tried again on the next request.
    UErrorCode status = U_ZERO_ERROR;
    // Latin digits in every language, Arabic included, as in every other text of the interface.
    const icu::Locale icuLocale =
        icu::Locale::forLanguageTag((localeTag(locale) + QStringLiteral("-u-nu-latn")).toStdString(), status);
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status)) return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
    if (U_FAILURE(status)) return nullptr;
    // The formatter takes ownership of the zone object.
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone(toIcu(QString::fromLatin1(zone))));
    return formatters.emplace(key, std::move(formatter)).first->second.get();
}

}  // namespace

LocalDateTime LocalDateTime::current() { return LocalDateTime{currentAppLocale(), {}}; }

QString LocalDateTime::format(const QDateTime& instant, QStringView skeleton) const {
    if (!instant.isValid()) return {};
    // The system zone is looked up on each call and becomes part of the cache key, so a changed
    // zone gets its own formatter instead of a stale one.
    const QByteArray zoneId = zone.isEmpty() ? QTimeZone::systemTimeZoneId() : zone;
    const icu::SimpleDateFormat* formatter = formatterFor(locale, skeleton, zoneId);
    if (!formatter) return QLocale(platformLocale(locale)).toString(instant.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch as a double, so one second after it is 1000.0.
    formatter->format(UDate(instant.toMSecsSinceEpoch()), text);
    return fromIcu(text);
}

QString LocalDateTime::dateAndTime(const QDateTime& instant, QStringView timeSkeleton) const {
    // Without this check an invalid instant would give a lone blank, from two empty texts joined.
    if (!instant.isValid()) return {};
    return format(instant, u"yMd") + QLatin1Char(' ') + format(instant, timeSkeleton);
}

}  // namespace plovaxen
