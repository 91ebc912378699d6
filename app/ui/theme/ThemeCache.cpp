/*
 * Looks themes up by comparing whole keys in a short list, and builds and appends one on a miss.
 */
#include "ui/theme/ThemeCache.h"

#include <algorithm>

namespace plovaxen {

std::shared_ptr<const Theme> ThemeCache::buildThemeCached(Brightness brightness, std::optional<QRgb> primaryColor,
                                                          const std::optional<SystemColors>& systemColors,
                                                          const QString& localeTag) {
    Key key{brightness, primaryColor, systemColors, localeTag};
    const auto hit = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&key](const auto& entry) { return entry.first == key; });
    if (hit != m_entries.end()) return hit->second;

    // Clearing before the insert keeps the size within capacity. Themes already handed out live on
    // through their shared pointers, but asking again builds a new object.
    if (m_entries.size() >= size_t(kCapacity)) m_entries.clear();
    auto theme = std::make_shared<const Theme>(buildTheme(brightness, primaryColor, systemColors, localeTag));
    m_entries.emplace_back(std::move(key), theme);
    return theme;
}

}  // namespace plovaxen
