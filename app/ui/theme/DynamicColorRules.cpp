/*
 * Works out which palette and tone a colour role gets, from a table with one rule per role.
 * colorRoleTone first resolves the tone of the role's background by calling itself, then moves the
 * nominal tone if the contrast against that background is too low. Accents and containers go
 * through pairTone, which settles both tones together. The table is the only shared state and does
 * not change once built.
 */
#include "ui/theme/DynamicColorRules.h"

#include "ui/theme/Contrast.h"

#include <algorithm>
#include <optional>

namespace plovaxen::color {

namespace {

// The role a foreground role is read against, which may differ between light and dark.
struct Backdrop {
    ColorRole light;
    ColorRole dark;
};
// The brightest-contrast surface a colour may sit on: the dimmest surface in light schemes,
// the brightest in dark ones.
constexpr Backdrop kHighestSurface{ColorRole::SurfaceDim, ColorRole::SurfaceBright};
constexpr Backdrop on(ColorRole role) {
    return {role, role};
}

// A container and its accent colour: the container stays nearer to the background tone, the
// accent at least `delta` tones farther out.
struct ToneDeltaPair {
    ColorRole nearer;
    ColorRole farther;
    double delta = 10.0;
};

// The helpers below and the table fill this by position, so the order of the fields matters.
// Without a background, the nominal tone is final and contrastRatio plays no part.
struct RoleRule {
    PaletteKind palette = PaletteKind::Neutral;
    double lightTone = 0;
    double darkTone = 0;
    std::optional<Backdrop> background;
    double contrastRatio = 1.0;  // the least contrast against the background
    bool isBackground = false;   // something else is drawn on it
    std::optional<ToneDeltaPair> pair;
};

using enum ColorRole;
using P = PaletteKind;

constexpr ToneDeltaPair kPrimaryPair{PrimaryContainer, Primary};
constexpr ToneDeltaPair kSecondaryPair{SecondaryContainer, Secondary};
constexpr ToneDeltaPair kTertiaryPair{TertiaryContainer, Tertiary};
constexpr ToneDeltaPair kErrorPair{ErrorContainer, Error};

RoleRule accent(P palette, ToneDeltaPair pair) {
    return {palette, 40, 80, kHighestSurface, 4.5, true, pair};
}
RoleRule onAccent(P palette, ColorRole accentRole) {
    return {palette, 100, 20, on(accentRole), 7.0};
}
// A ratio of 1.0 is met by any two tones, so contrast leaves a container at its nominal tone; only
// the pair rules can move it.
RoleRule container(P palette, ToneDeltaPair pair) {
    return {palette, 90, 30, kHighestSurface, 1.0, true, pair};
}
RoleRule onContainer(P palette, ColorRole containerRole) {
    return {palette, 30, 90, on(containerRole), 4.5};
}
RoleRule surfaceTone(P palette, double lightTone, double darkTone) {
    return {palette, lightTone, darkTone, std::nullopt, 1.0, true};
}

// Built once, on the first call, and indexed by the enumerator's value. A role without a set()
// line would keep the default rule, neutral tone 0 with no background, so a new ColorRole needs a
// line here.
const RoleRule& ruleOf(ColorRole role) {
    static const std::array<RoleRule, kColorRoleCount> rules = [] {
        std::array<RoleRule, kColorRoleCount> r;
        const auto set = [&r](ColorRole role, RoleRule rule) { r[size_t(role)] = rule; };
        set(Primary, accent(P::Primary, kPrimaryPair));
        set(OnPrimary, onAccent(P::Primary, Primary));
        set(PrimaryContainer, container(P::Primary, kPrimaryPair));
        set(OnPrimaryContainer, onContainer(P::Primary, PrimaryContainer));
        set(Secondary, accent(P::Secondary, kSecondaryPair));
        set(OnSecondary, onAccent(P::Secondary, Secondary));
        set(SecondaryContainer, container(P::Secondary, kSecondaryPair));
        set(OnSecondaryContainer, onContainer(P::Secondary, SecondaryContainer));
        set(Tertiary, accent(P::Tertiary, kTertiaryPair));
        set(OnTertiary, onAccent(P::Tertiary, Tertiary));
        set(TertiaryContainer, container(P::Tertiary, kTertiaryPair));
        set(OnTertiaryContainer, onContainer(P::Tertiary, TertiaryContainer));
        set(Error, accent(P::Error, kErrorPair));
        set(OnError, onAccent(P::Error, Error));
        set(ErrorContainer, container(P::Error, kErrorPair));
        set(OnErrorContainer, onContainer(P::Error, ErrorContainer));
        set(Surface, surfaceTone(P::Neutral, 98, 6));
        set(OnSurface, {P::Neutral, 10, 90, kHighestSurface, 7.0});
        set(SurfaceVariant, surfaceTone(P::NeutralVariant, 90, 30));
        set(OnSurfaceVariant, {P::NeutralVariant, 30, 80, kHighestSurface, 4.5});
        set(SurfaceDim, surfaceTone(P::Neutral, 87, 6));
        set(SurfaceBright, surfaceTone(P::Neutral, 98, 24));
        set(SurfaceContainerLowest, surfaceTone(P::Neutral, 100, 4));
        set(SurfaceContainerLow, surfaceTone(P::Neutral, 96, 10));
        set(SurfaceContainer, surfaceTone(P::Neutral, 94, 12));
        set(SurfaceContainerHigh, surfaceTone(P::Neutral, 92, 17));
        set(SurfaceContainerHighest, surfaceTone(P::Neutral, 90, 22));
        set(Outline, {P::NeutralVariant, 50, 60, kHighestSurface, 3.0});
        set(OutlineVariant, {P::NeutralVariant, 80, 30, kHighestSurface, 1.0});
        set(InverseSurface, surfaceTone(P::Neutral, 20, 90));
        set(InverseOnSurface, {P::Neutral, 95, 20, on(InverseSurface), 7.0});
        set(InversePrimary, {P::Primary, 80, 40, on(InverseSurface), 4.5});
        set(Shadow, {P::Neutral, 0, 0});
        set(Scrim, {P::Neutral, 0, 0});
        set(SurfaceTint, surfaceTone(P::Primary, 40, 80));
        return r;
    }();
    return rules[size_t(role)];
}

double nominalTone(const RoleRule& rule, bool isDark) {
    return isDark ? rule.darkTone : rule.lightTone;
}

bool inAwkwardBand(double tone) {
    return 50 <= tone && tone < 60;
}

// The nominal tone when it already has the contrast, else the foreground tone that reaches it.
double contrastingTone(const RoleRule& rule, bool isDark, double bgTone) {
    // The ratio is a goal, not a guarantee. OnPrimary in a light scheme is 100 on 40, about 6.5 of
    // the 7.0 asked; no tone reaches 7.0 there, so foregroundTone returns 100 again as the
    // closest.
    const double tone = nominalTone(rule, isDark);
    return contrastRatioOfTones(bgTone, tone) >= rule.contrastRatio ? tone : foregroundTone(bgTone, rule.contrastRatio);
}

// Computes both tones whichever role is asked for, so separate calls for the two roles agree. That
// needs both to have the same background, as accent() and container() do.
double pairTone(ColorRole role, const ToneDeltaPair& pair, double bgTone, bool isDark) {
    const RoleRule& nearer = ruleOf(pair.nearer);
    const RoleRule& farther = ruleOf(pair.farther);
    // Away from the background: darker in light schemes, lighter in dark ones.
    const double outward = isDark ? 1.0 : -1.0;
    double nearTone = contrastingTone(nearer, isDark, bgTone);
    double farTone = contrastingTone(farther, isDark, bgTone);

    // The accent moves first; the container gives way only if the accent hits the end of the
    // scale. In a dark scheme, 95 and 97 are 2 apart: the accent would go to 105 and is clamped to
    // 100, still only 5 away, so the container drops to 90.
    if ((farTone - nearTone) * outward < pair.delta) {
        farTone = std::clamp(nearTone + pair.delta * outward, 0.0, 100.0);
        if ((farTone - nearTone) * outward < pair.delta)
            nearTone = std::clamp(farTone - pair.delta * outward, 0.0, 100.0);
    }

    // The container is tested first because moving it can push the accent too. In a dark scheme,
    // 55 and 65 become 60 and 70; in a light one, 55 and 45 become 49 and 39.
    if (inAwkwardBand(nearTone)) {
        // Both move out of the band, the accent keeping its distance.
        nearTone = outward > 0 ? 60.0 : 49.0;
        farTone = outward > 0 ? std::max(farTone, nearTone + pair.delta * outward)
                              : std::min(farTone, nearTone + pair.delta * outward);
    } else if (inAwkwardBand(farTone)) {
        // Moving the accent outward can only widen the gap, so the container stays put.
        farTone = outward > 0 ? 60.0 : 49.0;
    }
    return role == pair.nearer ? nearTone : farTone;
}

}  // namespace

PaletteKind colorRolePalette(ColorRole role) {
    return ruleOf(role).palette;
}

// The recursion ends at a role without a background: OnPrimary in a light scheme asks for Primary,
// which asks for SurfaceDim, whose nominal 87 is final. Backgrounds in the table must not form a
// cycle, or this would not return.
double colorRoleTone(ColorRole role, bool isDark) {
    const RoleRule& rule = ruleOf(role);
    if (!rule.background) return nominalTone(rule, isDark);
    const double bgTone = colorRoleTone(isDark ? rule.background->dark : rule.background->light, isDark);
    if (rule.pair) return pairTone(role, *rule.pair, bgTone, isDark);

    double tone = contrastingTone(rule, isDark, bgTone);
    // Only roles that are drawn on leave the band; Outline keeps its 50 in light schemes.
    if (rule.isBackground && inAwkwardBand(tone))
        tone = contrastRatioOfTones(49, bgTone) >= rule.contrastRatio ? 49.0 : 60.0;
    return tone;
}

}  // namespace plovaxen::color
