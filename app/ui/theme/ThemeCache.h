#pragma once

#include "ui/theme/Theme.h"

#include <memory>
#include <utility>
#include <vector>

namespace plovaxen {

// Built themes by everything they depend on, so that rebuilding the root (theme mode, language
// or colour changes) reuses them. Small on purpose: when a ninth theme is needed, all are
// dropped, since the themes in use are rebuilt on the next miss anyway.
class ThemeCache {
public:
    static constexpr int kCapacity = 8;

    // The cached theme for these inputs, built and stored on a miss. The same inputs give the
    // same theme object while it stays cached.
    std::shared_ptr<const Theme> buildThemeCached(Brightness brightness, std::optional<QRgb> primaryColor,
                                                  const std::optional<SystemColors>& systemColors,
                                                  const QString& localeTag);

    int size() const { return int(m_entries.size()); }

private:
    struct Key {
        Brightness brightness;
        std::optional<QRgb> primaryColor;
        std::optional<SystemColors> systemColors;
        QString localeTag;

        bool operator==(const Key&) const = default;
    };

    std::vector<std::pair<Key, std::shared_ptr<const Theme>>> m_entries;
};

}  // namespace plovaxen
