/*
 * Draws a compliance status as a picture made from system symbols, and answers how many such
 * circles fit in a row. circleImage resolves its colours through namedOr for the requested style,
 * then either tints one symbol or merges a tinted ring over a tinted disc. Nothing is cached or
 * shared between calls. A symbol that cannot be made comes back as null through the helpers to the
 * caller.
 */
#include "Zova/programs/ui/dashboard/ComplianceActivityCircle.hpp"

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"

namespace zova {

namespace {

// Size is fixed by SymbolPointSize, so a ring and a disc made here differ in weight and tint but
// not in point size. The null check comes before tinting because the system lookup may find no
// symbol.
std::shared_ptr<platform::Image> complianceCircleSymbol(const char* name, const platform::Color& color,
                                                        platform::FontWeight weight, double screenScale) {
    auto configuration = platform::SymbolConfiguration::withPointSize(ComplianceActivityCircle::SymbolPointSize, weight);
    auto symbol = platform::systemImageNamed(name, configuration, screenScale);
    return symbol ? symbol->withTintColor(color) : nullptr;
}

// The ring drawn over its disc, `offsetY` points down (negative: up), cut to the disc's bounds.
std::shared_ptr<platform::Image> complianceCircleRing(const platform::Color& ringColor, platform::FontWeight ringWeight,
                                                      const platform::Color& baseColor, double offsetY,
                                                      double screenScale) {
    auto ring = complianceCircleSymbol("circle", ringColor, ringWeight, screenScale);
    auto base = complianceCircleSymbol("circle.fill", baseColor, platform::FontWeight::Regular, screenScale);
    if (!ring || !base) return nullptr;
    // The rect keeps the ring's own size, so the ring is shifted by offsetY and not stretched to
    // the disc.
    const platform::Size size = ring->size();
    auto merged = NUVImageAdditions::mergeImageAtRect(*base, *ring, platform::Rect{0, offsetY, size.width, size.height});
    // AlwaysOriginal keeps the two colours; drawn as a template, the merged picture would be
    // flattened to a single tint.
    return merged ? merged->withRenderingMode(platform::ImageRenderingMode::AlwaysOriginal) : nullptr;
}

}  // namespace

platform::Color ComplianceActivityCircle::namedOr(const char* name, const platform::Color& standIn,
                                                  platform::UserInterfaceStyle style) {
    auto named = platform::Color::named(name);
    // Resolving here fixes the colour to the style asked for, whatever appearance is current when
    // the picture is drawn.
    return (named ? *named : standIn).resolved(style);
}

platform::Color ComplianceActivityCircle::fillColor(platform::UserInterfaceStyle style) {
    return namedOr(FillColorName, platform::SystemColor::systemBlue(), style);
}

platform::Color ComplianceActivityCircle::secondaryFillColor(platform::UserInterfaceStyle style) {
    return namedOr(SecondaryFillColorName, platform::SystemColor::systemGray5(), style);
}

platform::Color ComplianceActivityCircle::inactiveBorderColor(platform::UserInterfaceStyle style) {
    return namedOr(InactiveBorderColorName, platform::SystemColor::systemGray5(), style);
}

platform::Color ComplianceActivityCircle::neutralColor(platform::UserInterfaceStyle style) {
    return style == platform::UserInterfaceStyle::Dark ? platform::Color::white() : platform::Color::lightGray();
}

std::shared_ptr<platform::Image> ComplianceActivityCircle::circleImage(ActivityStatus status, platform::UserInterfaceStyle style,
                                                                       double screenScale) {
    const platform::Color fill = fillColor(style);
    const platform::Color secondary = secondaryFillColor(style);
    switch (status) {
        case ActivityStatus::complete:
        case ActivityStatus::pastComplete:
            return complianceCircleSymbol("checkmark.circle.fill", fill, platform::FontWeight::Regular, screenScale);
        case ActivityStatus::pastCompleteWithOutJourney:
        case ActivityStatus::completeWithOutJourney:
            return complianceCircleSymbol("checkmark.circle.fill", neutralColor(style), platform::FontWeight::Regular, screenScale);
        case ActivityStatus::missed:
            return complianceCircleSymbol("xmark.circle.fill", neutralColor(style), platform::FontWeight::Regular, screenScale);
        case ActivityStatus::inactive:
            return complianceCircleRing(inactiveBorderColor(style), platform::FontWeight::UltraLight, secondary, 0, screenScale);
        case ActivityStatus::active:
            // An offset of -1 draws the bold ring one point higher than the white disc's origin,
            // while the inactive ring above uses 0.
            return complianceCircleRing(fill, platform::FontWeight::Bold, platform::Color::white(), -1, screenScale);
    }
    // Reached for a value outside the cases. With no default label, a compiler's switch warnings
    // can point at a newly added status.
    return nullptr;
}

// Types other than monthly take the quarterly counts. Twelve months fill 2 rows of 6, or 4 rows of
// 3 at an accessibility size. The result is at least 2, so callers can divide by it.
int ComplianceActivityCircle::itemsPerRow(ActivityType type, platform::ContentSizeCategory category) {
    const bool accessible = platform::isAccessibilityCategory(category);
    if (type == ActivityType::monthly) return accessible ? 3 : 6;
    return accessible ? 2 : 4;
}

int ComplianceActivityCircle::itemsPerRow(ActivityType type) {
    // Reads the current traits; layout code that is handed its own environment should pass that
    // category to the other overload.
    return itemsPerRow(type, platform::TraitCollection::current().preferredContentSizeCategory);
}

}  // namespace zova
