/*
 * Builds a colour scheme from a seed and gives access to its colours by role. One constant table
 * ties each role to its name and its struct member, and both index operators and the name lookup
 * read it by the role's integer value. Building a scheme walks the roles and writes through the
 * same operator, so the enum, the struct and the table have to stay in step.
 */
#include "ui/theme/ColorScheme.h"

#include "ui/theme/CorePalette.h"
#include "ui/theme/DynamicColorRules.h"

namespace plovaxen {

namespace {

// A pointer to member names a field without an object, so one table serves every scheme. The
// table's size comes from the enum: with an entry too few it still compiles, leaving an empty name
// and a null member pointer at the end, while an entry too many is a compile error.
struct RoleField {
    QLatin1StringView name;
    QRgb ColorScheme::*member;
};

// Spelling and member pointer come from the same token, so a name cannot drift from its field.
#define PLOVAXEN_ROLE_FIELD(member) RoleField{QLatin1StringView(#member), &ColorScheme::member}

// In ColorRole order.
constexpr std::array<RoleField, kColorRoleCount> kRoleFields{
    PLOVAXEN_ROLE_FIELD(primary), PLOVAXEN_ROLE_FIELD(onPrimary),
    PLOVAXEN_ROLE_FIELD(primaryContainer), PLOVAXEN_ROLE_FIELD(onPrimaryContainer),
    PLOVAXEN_ROLE_FIELD(secondary), PLOVAXEN_ROLE_FIELD(onSecondary),
    PLOVAXEN_ROLE_FIELD(secondaryContainer), PLOVAXEN_ROLE_FIELD(onSecondaryContainer),
    PLOVAXEN_ROLE_FIELD(tertiary), PLOVAXEN_ROLE_FIELD(onTertiary),
    PLOVAXEN_ROLE_FIELD(tertiaryContainer), PLOVAXEN_ROLE_FIELD(onTertiaryContainer),
    PLOVAXEN_ROLE_FIELD(error), PLOVAXEN_ROLE_FIELD(onError),
    PLOVAXEN_ROLE_FIELD(errorContainer), PLOVAXEN_ROLE_FIELD(onErrorContainer),
    PLOVAXEN_ROLE_FIELD(surface), PLOVAXEN_ROLE_FIELD(onSurface),
    PLOVAXEN_ROLE_FIELD(surfaceVariant), PLOVAXEN_ROLE_FIELD(onSurfaceVariant),
    PLOVAXEN_ROLE_FIELD(surfaceDim), PLOVAXEN_ROLE_FIELD(surfaceBright),
    PLOVAXEN_ROLE_FIELD(surfaceContainerLowest), PLOVAXEN_ROLE_FIELD(surfaceContainerLow),
    PLOVAXEN_ROLE_FIELD(surfaceContainer), PLOVAXEN_ROLE_FIELD(surfaceContainerHigh),
    PLOVAXEN_ROLE_FIELD(surfaceContainerHighest),
    PLOVAXEN_ROLE_FIELD(outline), PLOVAXEN_ROLE_FIELD(outlineVariant),
    PLOVAXEN_ROLE_FIELD(inverseSurface), PLOVAXEN_ROLE_FIELD(inverseOnSurface),
    PLOVAXEN_ROLE_FIELD(inversePrimary),
    PLOVAXEN_ROLE_FIELD(shadow), PLOVAXEN_ROLE_FIELD(scrim), PLOVAXEN_ROLE_FIELD(surfaceTint),
};

#undef PLOVAXEN_ROLE_FIELD

}  // namespace

// The index is not checked, so `role` must be a real enumerator; PrimaryContainer, for example,
// has the value 2 and selects the third entry.
QRgb& ColorScheme::operator[](ColorRole role) {
    return this->*kRoleFields[size_t(role)].member;
}

QRgb ColorScheme::operator[](ColorRole role) const {
    return this->*kRoleFields[size_t(role)].member;
}

QLatin1StringView colorRoleName(ColorRole role) {
    return kRoleFields[size_t(role)].name;
}

std::array<ColorRole, kColorRoleCount> allColorRoles() {
    std::array<ColorRole, kColorRoleCount> roles{};
    // Relies on the enumerators running from 0 without gaps.
    for (int i = 0; i < kColorRoleCount; ++i) roles[size_t(i)] = ColorRole(i);
    return roles;
}

ColorScheme buildColorScheme(QRgb seedArgb, bool isDark) {
    const color::CorePalette palettes = color::CorePalette::fromSeed(seedArgb);
    ColorScheme scheme;
    // The role alone picks the palette, while the tone also depends on `isDark`; light and dark
    // schemes of one seed therefore share their palettes and differ only in tones.
    for (const ColorRole role : allColorRoles())
        scheme[role] = palettes[color::colorRolePalette(role)].tone(color::colorRoleTone(role, isDark));
    return scheme;
}

}  // namespace plovaxen
