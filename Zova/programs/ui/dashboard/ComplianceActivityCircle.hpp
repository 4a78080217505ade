#pragma once
// The pictures and row widths of a program's compliance periods: the circle of a period's status
// in the compliance colours (a tick, a cross, or a ring over a disc), and how many circles a row
// holds at a text size. Drawn anew at each call (the neutral colour follows the appearance).
// Usable on any thread.

#include <memory>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Zova/programs/data/ProgramComplianceKinds.hpp"

namespace platform {
class Image;
struct Color;
}  // namespace platform

namespace zova {

struct ComplianceActivityCircle {
    using ActivityStatus = ProgramComplianceKinds::ActivityStatus;
    using ActivityType = ProgramComplianceKinds::ActivityType;

    static constexpr const char* FillColorName = "ComplianceCellFillColor";
    static constexpr const char* SecondaryFillColorName = "ComplianceCellSecondaryFillColor";
    static constexpr const char* InactiveBorderColorName = "ComplianceCellInactiveBorderColor";
    // The circle's size in points before scaling: the cell's circle at the default text size.
    static constexpr double SymbolPointSize = 20;

    // Nothing when a symbol cannot be drawn.
    static std::shared_ptr<platform::Image> circleImage(ActivityStatus status, platform::UserInterfaceStyle style,
                                                        double screenScale = 2);
    // The colours the pictures use, plain for the style: each named colour, or its system stand-in.
    static platform::Color fillColor(platform::UserInterfaceStyle style);
    static platform::Color secondaryFillColor(platform::UserInterfaceStyle style);
    static platform::Color inactiveBorderColor(platform::UserInterfaceStyle style);
    // The app's colour of that name for the style, or the stand-in when the resources lack it.
    static platform::Color namedOr(const char* name, const platform::Color& standIn, platform::UserInterfaceStyle style);
    // White in dark appearance, light grey otherwise.
    static platform::Color neutralColor(platform::UserInterfaceStyle style);

    // Circles per row: 6 monthly and 4 quarterly, halved at the accessibility text sizes.
    static int itemsPerRow(ActivityType type, platform::ContentSizeCategory category);
    // For the key window's text size now (main thread).
    static int itemsPerRow(ActivityType type);
};

}  // namespace zova
