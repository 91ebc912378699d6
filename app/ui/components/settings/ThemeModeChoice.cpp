/*
 * Holds the current theme mode and derives from it the row's texts, the mode that a tap leads to
 * and a list model with one entry per button. A new mode and a language change both go through
 * refresh, which rebuilds the button records from mode_ and the current translations and then
 * emits changed. The free functions are plain switches over the mode, so the labels and the tap
 * order can be used without the object.
 */
#include "ui/components/settings/ThemeModeChoice.h"

#include "i18n/Translations.h"
#include "ui/theme/icons/IconGlyphs.h"

namespace plovaxen {

namespace {

IconId themeModeIcon(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light:
        return IconId::themeLight;
    case ThemeMode::system:
        return IconId::themeSystem;
    case ThemeMode::dark:
        return IconId::themeDark;
    }
    Q_UNREACHABLE();
    return IconId::themeSystem;
}

}  // namespace

// The cycle follows themeModeButtonOrder but is written out separately, so a change to one needs
// the same change in the other.
ThemeMode nextThemeMode(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light:
        return ThemeMode::system;
    case ThemeMode::system:
        return ThemeMode::dark;
    case ThemeMode::dark:
        return ThemeMode::light;
    }
    Q_UNREACHABLE();
    return ThemeMode::system;
}

QString themeModeLabel(ThemeMode mode, const TranslationTable& texts) {
    switch (mode) {
    case ThemeMode::light:
        return texts.theme().light();
    case ThemeMode::system:
        return texts.theme().system();
    case ThemeMode::dark:
        return texts.theme().dark();
    }
    Q_UNREACHABLE();
    return {};
}

// The first function gives each row's key. It is the mode's name, which stays the same when the
// label or the selection changes.
ThemeModeChoice::ThemeModeChoice(QObject* parent)
    : QObject(parent),
      buttons_([](const ThemeModeButton& button) { return QVariant(button.mode); },
               {{"mode", [](const ThemeModeButton& button) { return QVariant(button.mode); }},
                {"label", [](const ThemeModeButton& button) { return QVariant(button.label); }},
                {"iconName", [](const ThemeModeButton& button) { return QVariant(button.iconName); }},
                {"selected", [](const ThemeModeButton& button) { return QVariant(button.selected); }}}) {
    // Fills the model at once, so the rows exist before any mode is set or the language changes.
    refresh();
    bindings_.onLanguageChange(this, &ThemeModeChoice::refresh);
}

void ThemeModeChoice::refresh() {
    const TranslationTable& texts = currentTranslations();
    std::vector<ThemeModeButton> buttons;
    for (const ThemeMode mode : themeModeButtonOrder)
        buttons.push_back({themeModeName(mode), themeModeLabel(mode, texts), iconName(themeModeIcon(mode)), mode == mode_});
    // The rows are replaced before the signal, so whoever reacts to changed finds the buttons
    // already in step with mode_.
    buttons_.setItems(std::move(buttons));
    Q_EMIT changed();
}

void ThemeModeChoice::setMode(const QString& mode) {
    const std::optional<ThemeMode> chosen = themeModeFromName(mode);
    if (!chosen) {
        qWarning("The theme row was given \"%s\", which is no theme mode", qPrintable(mode));
        return;
    }
    if (*chosen == mode_) return;
    // Has to come before refresh, which marks as selected the button equal to mode_: going from
    // system to dark clears the second row and sets the third.
    mode_ = *chosen;
    refresh();
}

QString ThemeModeChoice::title() const {
    return currentTranslations().theme().title();
}

QString ThemeModeChoice::modeLabel() const {
    return themeModeLabel(mode_, currentTranslations());
}

}  // namespace plovaxen
