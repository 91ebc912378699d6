/*
 * Drives the accent colour dialog over the stored setting. Swatches, codes, the dynamic switch and
 * cancel all write through store(), while a slider drag only fills previewed_, which shownColor()
 * prefers over the stored colour until store() clears it. When the setting changes or a write
 * ends, followShownColor() brings the sliders into line and tells the view to read everything
 * again. A rejected code is tracked apart from the colour and has its own signal.
 */
#include "ui/dialogs/colors/ColorsViewModel.h"

#include "core/settings/SettingsNotifier.h"
#include "i18n/Translations.h"
#include "ui/dialogs/colors/ColorCode.h"
#include "ui/dialogs/colors/MaterialSwatches.h"
#include "ui/navigation/SharedDialogs.h"
#include "ui/navigation/ViewModelRoute.h"
#include "ui/screens/settings/SettingsInput.h"
#include "ui/toasts/CopyTextWithNotice.h"
#include "ui/toasts/SnackbarNotifier.h"

#include <QPointer>
#include <utility>

namespace plovaxen {
namespace {

const auto& colorTexts() { return currentTranslations().settings().colors(); }

// Matched by index with a swatch's shades, so index 5 is "500"; a swatch may therefore have at
// most ten shades.
const QStringList kShadeLabels{QStringLiteral("50"),  QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"),
                               QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("600"), QStringLiteral("700"),
                               QStringLiteral("800"), QStringLiteral("900")};

}  // namespace

ColorsViewModel::ColorsViewModel(SettingsNotifier& settings, SnackbarNotifier& snackbars,
                                 std::optional<QColor> desktopAccent, QObject* parent)
    : QObject(parent),
      settings_(settings),
      snackbars_(snackbars),
      desktopAccent_(std::move(desktopAccent)),
      colorAtOpen_(settings.state().primaryColor) {
    channels_ = channelsShowing(shownColor(), channels_);
    // If the setting changes during a drag, the sliders stay put, because shownColor() still gives
    // the preview.
    bindings_.onChange(settings_, &SettingsState::primaryColor, this, &ColorsViewModel::followShownColor);
    bindings_.onLanguageChange(this, &ColorsViewModel::textsChanged);
    // The error text is translated when read, so a new language must refresh it as well.
    bindings_.onLanguageChange(this, &ColorsViewModel::codeErrorChanged);
}

QString ColorsViewModel::paletteText() const { return colorTexts().palette(); }
QString ColorsViewModel::customText() const { return colorTexts().wheel(); }
QString ColorsViewModel::dynamicText() const { return colorTexts().dynamicColor(); }
QString ColorsViewModel::codeLabel() const { return colorTexts().colorCode(); }
QString ColorsViewModel::copyText() const { return currentTranslations().common().copy(); }
QString ColorsViewModel::hueText() const { return colorTexts().hue(); }
QString ColorsViewModel::saturationText() const { return colorTexts().saturation(); }
QString ColorsViewModel::brightnessText() const { return colorTexts().brightness(); }

std::optional<QColor> ColorsViewModel::stored() const { return settings_.state().primaryColor; }

QColor ColorsViewModel::shownColor() const {
    return previewed_ ? *previewed_ : shownAccentColor(stored(), desktopAccent_);
}
QString ColorsViewModel::shownCode() const { return colorCode(shownColor()); }
bool ColorsViewModel::dynamic() const { return !stored(); }

QVariantList ColorsViewModel::swatches() const {
    const QRgb shown = shownColor().rgb();
    QVariantList list;
    for (const ColorSwatch& swatch : materialSwatches()) {
        // A swatch is selected when any of its shades is shown, not just the main one, so choosing
        // a lighter shade keeps it marked.
        list.append(QVariantMap{{QStringLiteral("name"), swatch.name},
                                {QStringLiteral("color"), QColor::fromRgb(swatch.main())},
                                {QStringLiteral("selected"), swatch.shades.contains(shown)}});
    }
    return list;
}

QVariantList ColorsViewModel::shades() const {
    const QRgb shown = shownColor().rgb();
    for (const ColorSwatch& swatch : materialSwatches()) {
        // A swatch with a single colour offers no choice of shade, so it gives no row even when
        // its colour is shown.
        if (swatch.shades.size() < 2 || !swatch.shades.contains(shown)) continue;
        QVariantList list;
        for (qsizetype i = 0; i < swatch.shades.size(); ++i) {
            list.append(QVariantMap{{QStringLiteral("label"), swatch.name + u' ' + kShadeLabels.at(i)},
                                    {QStringLiteral("color"), QColor::fromRgb(swatch.shades.at(i))},
                                    {QStringLiteral("selected"), swatch.shades.at(i) == shown}});
        }
        return list;
    }
    return {};
}

QString ColorsViewModel::codeError() const { return codeRejected_ ? colorTexts().invalidColorCode() : QString(); }

void ColorsViewModel::store(const std::optional<QColor>& color) {
    // Cleared before the write, so a change notice from the settings finds the new stored colour
    // and not the old preview. No signal is sent here, which leaves the view as it is until the
    // write reports back.
    previewed_.reset();
    showOnceStored(settings_.setPrimaryColor(color));
}

QCoro::Task<> ColorsViewModel::showOnceStored(QCoro::Task<> storing) {
    // The model may be destroyed while the write is pending. What the failure path needs is
    // therefore held in locals, and the snackbar notifier must outlive the write.
    const QPointer self(this);
    SnackbarNotifier& snackbars = snackbars_;
    const Logger log = log_;
    try {
        co_await std::move(storing);
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        log.warning(QStringLiteral("Storing the accent colour failed"), text);
        snackbars.showSnackbar(text, SnackbarPosition::bottom, SnackbarType::error);
    }
    // Whatever happened, the dialog shows what is stored now; until then the view keeps what it
    // showed, the preview of a slider included.
    if (self) self->followShownColor();
}

void ColorsViewModel::followShownColor() {
    channels_ = channelsShowing(shownColor(), channels_);
    Q_EMIT colorChanged();
}

void ColorsViewModel::setCodeRejected(bool rejected) {
    // Signals only on a real change, so clearing the error at each keystroke costs the view
    // nothing.
    if (std::exchange(codeRejected_, rejected) != rejected) Q_EMIT codeErrorChanged();
}

void ColorsViewModel::pick(const QColor& color) {
    setCodeRejected(false);
    // Rebuilding from the RGB value drops any transparency, so the stored colour is opaque.
    store(QColor::fromRgb(color.rgb()));
}

void ColorsViewModel::preview(int hue, int saturation, int value) {
    // Values out of range are clamped: a hue of 400 becomes 359. The channels are set directly, so
    // a hue chosen for a grey is not lost.
    channels_ = HsvChannels{qBound(0, hue, 359), qBound(0, saturation, 255), qBound(0, value, 255)};
    // In the 8-bit channels the store keeps, so the shown and the stored colour are one.
    previewed_ = channels_.color();
    Q_EMIT colorChanged();
}

void ColorsViewModel::commitPreview() {
    // Without a preview there is nothing to write, so OK after picking a swatch stores nothing
    // more.
    if (previewed_) store(*previewed_);
}

void ColorsViewModel::editCode(const QString& text) {
    setCodeRejected(false);
    const std::optional<QColor> color = colorFromCode(text);
    // Text that matches the shown colour is skipped, so while the desktop's accent is in use, its
    // own code in the field does not turn it into a stored colour.
    if (color && color->rgb() != shownColor().rgb()) store(*color);
}

void ColorsViewModel::enterCode(const QString& text) {
    const std::optional<QColor> color = colorFromCode(text);
    setCodeRejected(!color);
    // Unlike editCode(), Enter stores the colour even when it is already shown, and so fixes a
    // desktop accent as the stored one.
    if (color) store(*color);
}

void ColorsViewModel::copyCode() {
    copyTextWithNotice(shownCode(), snackbars_);
}

void ColorsViewModel::toggleDynamic() {
    // Leaving dynamic mode stores the default accent, not the desktop colour shown until then.
    store(dynamic() ? std::optional<QColor>(QColor::fromRgba(kDefaultAccentColor)) : std::nullopt);
}

void ColorsViewModel::accept() { commitPreview(); }

// Nothing may have been stored at opening; then this removes the stored colour and returns to
// dynamic mode. A preview still in progress is dropped by store().
void ColorsViewModel::cancel() { store(colorAtOpen_); }

void editColors(Navigator& navigator, SettingsNotifier& settings, SnackbarNotifier& snackbars,
                std::optional<QColor> desktopAccent, QObject* owner) {
    openWithModel(navigator, Route::Kind::Dialog, screenView(QStringLiteral("ColorsDialog")),
                  new ColorsViewModel(settings, snackbars, std::move(desktopAccent)), owner);
}

}  // namespace plovaxen
