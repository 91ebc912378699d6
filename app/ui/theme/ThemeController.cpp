/*
 * Keeps the shown theme in step with settings, language and desktop. Changes to what themes are
 * built from go through rebuild(), which refreshes both themes and ends in show(); show() merely
 * picks one of the two and hands it to the application theme with the layout direction.
 */
#include "ui/theme/ThemeController.h"

#include "i18n/Translations.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/DesktopAppearance.h"
#include "ui/theme/SystemColors.h"

namespace plovaxen {

namespace {

// The part of the settings the theme depends on, comparable so that other settings can be told
// apart from it.
struct ThemeChoice {
    ThemeMode mode;
    std::optional<QColor> primaryColor;
    bool operator==(const ThemeChoice&) const = default;
};

}  // namespace

bool showsDarkTheme(ThemeMode mode, bool desktopPrefersDark) {
    switch (mode) {
    case ThemeMode::dark: return true;
    case ThemeMode::light: return false;
    case ThemeMode::system: break;
    }
    return desktopPrefersDark;
}

ThemeController::ThemeController(AppTheme& theme, Notifier<SettingsState>& settings, DesktopAppearance& appearance,
                                 TranslationRegistry& texts, QObject* parent)
    : QObject(parent), theme_(theme), settings_(settings), appearance_(appearance), texts_(texts),
      accent_(appearance.accentColor()) {
    bindings_.onChange(
        settings_, [](const SettingsState& state) { return ThemeChoice{state.themeMode, state.primaryColor}; }, this,
        &ThemeController::rebuild);
    connect(&texts_, &TranslationRegistry::localeChanged, this, &ThemeController::rebuild);
    connect(&appearance_, &DesktopAppearance::changed, this, [this] {
        // One signal covers accent and light/dark preference, so the remembered accent tells them
        // apart. It is updated before rebuild(), which reads `accent_`.
        if (appearance_.accentColor() != accent_) {
            accent_ = appearance_.accentColor();
            rebuild();
        } else {
            show();
        }
    });
    // The first build fills both theme pointers, which show() relies on.
    rebuild();
}

void ThemeController::rebuild() {
    const SettingsState& settings = settings_.state();
    const std::optional<QRgb> primary =
        settings.primaryColor ? std::optional<QRgb>(settings.primaryColor->rgba()) : std::nullopt;
    const std::optional<SystemColors> system = systemColorsOf(accent_);
    const QString tag = localeTag(texts_.currentAppLocale());
    // Both, every time: switching the theme mode then finds them cached.
    light_ = cache_.buildThemeCached(Brightness::Light, primary, system, tag);
    // If this miss empties a full cache, `light_` still owns the theme fetched just before.
    dark_ = cache_.buildThemeCached(Brightness::Dark, primary, system, tag);
    show();
}

void ThemeController::show() {
    const bool dark = showsDarkTheme(settings_.state().themeMode, appearance_.prefersDark());
    theme_.setTheme(dark ? dark_ : light_, texts_.currentAppLocale() == AppLocale::ar);
}

}  // namespace plovaxen
