/*
 * Turns a history result given by name into the text, colour and faint fill of a chip. setResult
 * parses the name once into value_, and the three getters work from that on each read, so no
 * derived text or colour is stored that could go stale. The setters emit the one changed signal
 * only when their input really differs, and a language change emits it too; bindings then read all
 * the properties again.
 */
#include "ui/components/badges/ResultChipLook.h"

#include "core/records/EnumNames.h"
#include "i18n/Translations.h"

namespace plovaxen {

namespace {

constexpr QRgb performedGreen = 0xFF4CAF50;
constexpr QRgb ignoredOrange = 0xFFFF9800;
constexpr qreal darkFillOpacity = 0.22;
constexpr qreal lightFillOpacity = 0.12;

}  // namespace

QString historyResultText(MediaHistoryResult result, const TranslationTable& texts) {
    const auto& results = texts.history().result();
    switch (result) {
    case MediaHistoryResult::performed:
        return results.performed();
    case MediaHistoryResult::ignored:
        return results.ignored();
    case MediaHistoryResult::failed:
        return results.failed();
    }
    // There is no default case, so compilers that check switches can point out an enumerator added
    // later; a value outside the three would be undefined behaviour here.
    Q_UNREACHABLE();
    return {};
}

QColor historyResultColor(MediaHistoryResult result, const QColor& errorColor) {
    switch (result) {
    case MediaHistoryResult::performed:
        return QColor::fromRgba(performedGreen);
    case MediaHistoryResult::ignored:
        return QColor::fromRgba(ignoredOrange);
    case MediaHistoryResult::failed:
        return errorColor;
    }
    Q_UNREACHABLE();
    return {};
}

QColor historyResultFill(MediaHistoryResult result, const QColor& errorColor, bool dark) {
    QColor fill = historyResultColor(result, errorColor);
    // Replaces the alpha instead of scaling it: opaque green becomes about 56 of 255 on a dark
    // theme and about 31 on a light one.
    fill.setAlphaF(float(dark ? darkFillOpacity : lightFillOpacity));
    return fill;
}

ResultChipLook::ResultChipLook(QObject* parent) : QObject(parent) {
    bindings_.onLanguageChange(this, &ResultChipLook::changed);
}

void ResultChipLook::setResult(const QString& result) {
    if (result == result_) return;
    result_ = result;
    value_ = enumFromName<MediaHistoryResult>(result.toStdString());
    // An empty name is the normal state before a result is set, so it clears value_ without a
    // warning.
    if (!value_ && !result.isEmpty()) qWarning("A result chip was given \"%s\", which is no history result", qPrintable(result));
    Q_EMIT changed();
}

void ResultChipLook::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    Q_EMIT changed();
}

void ResultChipLook::setErrorColor(const QColor& color) {
    if (color == errorColor_) return;
    errorColor_ = color;
    Q_EMIT changed();
}

QString ResultChipLook::text() const {
    return value_ ? historyResultText(*value_, currentTranslations()) : QString();
}

QColor ResultChipLook::color() const {
    return value_ ? historyResultColor(*value_, errorColor_) : QColor(Qt::transparent);
}

QColor ResultChipLook::fillColor() const {
    return value_ ? historyResultFill(*value_, errorColor_, dark_) : QColor(Qt::transparent);
}

}  // namespace plovaxen
