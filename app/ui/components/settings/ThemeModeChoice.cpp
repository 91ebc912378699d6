#include "ui/components/settings/ThemeModeChoice.h"

#include "i18n/Translations.h"
#include "ui/theme/icons/IconGlyphs.h"

#include <QVariantMap>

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

ThemeModeChoice::ThemeModeChoice(QObject* parent) : QObject(parent) {
    bindings_.onLanguageChange(this, &ThemeModeChoice::changed);
}

void ThemeModeChoice::setMode(const QString& mode) {
    const std::optional<ThemeMode> chosen = themeModeFromName(mode);
    if (!chosen) {
        qWarning("The theme row was given \"%s\", which is no theme mode", qPrintable(mode));
        return;
    }
    if (*chosen == mode_) return;
    mode_ = *chosen;
    Q_EMIT changed();
}

QString ThemeModeChoice::title() const {
    return currentTranslations().theme().title();
}

QString ThemeModeChoice::modeLabel() const {
    return themeModeLabel(mode_, currentTranslations());
}

QVariantList ThemeModeChoice::buttons() const {
    const TranslationTable& texts = currentTranslations();
    QVariantList buttons;
    for (const ThemeMode mode : themeModeButtonOrder) {
        buttons.append(QVariantMap{
            {QStringLiteral("mode"), themeModeName(mode)},
            {QStringLiteral("label"), themeModeLabel(mode, texts)},
            {QStringLiteral("iconName"), iconName(themeModeIcon(mode))},
            {QStringLiteral("selected"), mode == mode_},
        });
    }
    return buttons;
}

}  // namespace plovaxen
