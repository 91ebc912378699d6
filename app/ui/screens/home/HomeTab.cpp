/*
 * Maps each home tab to its fixed text, translated title and icon names, and a page index back to
 * its tab. Titles are read from the current translations on every call, so a caller asks again
 * after a language change. The enum, kHomeTabs and the icon table must keep the same order,
 * because one index serves them all.
 */
#include "ui/screens/home/HomeTab.h"

#include "i18n/Translations.h"

namespace plovaxen {

QString homeTabText(HomeTab tab) {
    switch (tab) {
    case HomeTab::media: return QStringLiteral("HomeTab.media");
    case HomeTab::history: return QStringLiteral("HomeTab.history");
    case HomeTab::devices: return QStringLiteral("HomeTab.devices");
    case HomeTab::settings: return QStringLiteral("HomeTab.settings");
    case HomeTab::about: return QStringLiteral("HomeTab.about");
    }
    return {};
}

std::optional<HomeTab> homeTabAt(int index) {
    // The sign is tested before the cast, as -1 would turn into a huge unsigned index; 5 is the
    // first index too high.
    if (index < 0 || index >= int(kHomeTabs.size())) return std::nullopt;
    return kHomeTabs[std::size_t(index)];
}

QString homeTabTitle(HomeTab tab) {
    const auto& navigation = currentTranslations().navigation();
    switch (tab) {
    case HomeTab::media: return navigation.media();
    case HomeTab::history: return navigation.history();
    case HomeTab::devices: return navigation.devices();
    case HomeTab::settings: return navigation.settings();
    case HomeTab::about: return navigation.about();
    }
    return {};
}

QString homeTabIcon(HomeTab tab, bool selected) {
    // Rows follow the enum order: history is index 1, so its selected icon is names[1][1]. A new
    // tab needs its row at the same position.
    static const char* const names[][2] = {
        {"tabMedia", "tabMediaSelected"},       {"tabHistory", "tabHistorySelected"},
        {"tabDevices", "tabDevicesSelected"},   {"tabSettings", "tabSettingsSelected"},
        {"tabAbout", "tabAboutSelected"},
    };
    return QString::fromLatin1(names[homeTabIndex(tab)][selected ? 1 : 0]);
}

}  // namespace plovaxen
