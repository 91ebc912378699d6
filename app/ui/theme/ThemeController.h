#pragma once

#include "core/settings/SettingsState.h"
#include "core/state/Notifier.h"
#include "ui/bridge/NotifierBindings.h"
#include "ui/theme/ThemeCache.h"

#include <QObject>

namespace plovaxen {

class AppTheme;
class DesktopAppearance;
class TranslationRegistry;

// Decides the current theme: builds the light and the dark theme (through the theme cache) from
// the theme mode, the chosen primary colour, the desktop's accent colour and the language, and
// shows the one the theme mode asks for ("system": the desktop's preference). It rebuilds only
// when one of those four changes; a change of the desktop's light/dark preference only switches
// between the two built themes. Arabic lays the interface out right to left.
class ThemeController : public QObject {
    Q_OBJECT

public:
    ThemeController(AppTheme& theme, Notifier<SettingsState>& settings, DesktopAppearance& appearance,
                    TranslationRegistry& texts, QObject* parent = nullptr);

    // How many themes the cache holds (at most ThemeCache::kCapacity).
    int cachedThemes() const { return cache_.size(); }

private:
    void rebuild();
    void show();

    AppTheme& theme_;
    Notifier<SettingsState>& settings_;
    DesktopAppearance& appearance_;
    TranslationRegistry& texts_;
    ThemeCache cache_;
    std::shared_ptr<const Theme> light_;
    std::shared_ptr<const Theme> dark_;
    std::optional<QColor> accent_;
    NotifierBindings bindings_;
};

// Whether the theme mode shows the dark theme, given the desktop's preference for "system".
bool showsDarkTheme(ThemeMode mode, bool desktopPrefersDark);

}  // namespace plovaxen
