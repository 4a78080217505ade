#pragma once
// The program dashboard's sections as compositional layout sections, one builder per section
// kind: the overview card, inset-grouped lists (the activity groups' header rows without a line
// below), the compliance grid (header, rows of circles, warning, streak) on a rounded background,
// the workshops' footer and the further resources' header. Plain values in, a plain value out;
// the screen decides the side inset and what the compliance section holds.

#include <cstddef>
#include <optional>

#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardSectionKind.hpp"

namespace zova {

struct ProgramDashboardLayout {
    static constexpr const char* BackgroundDecorationKind = "SectionBackgroundDecorationView";
    static constexpr double CompactSideInset = 20;
    static constexpr double SectionBottomInset = 10;
    static constexpr double OverviewEstimatedHeight = 180;
    static constexpr double MoreResourcesEstimatedHeight = 100;
    static constexpr double MoreResourcesHeaderEstimatedHeight = 50;
    static constexpr double Spacing = 10;

    // What the compliance grid lays out: the circles the section holds, in rows of `columns`, and
    // the warning and streak rows when they show.
    struct ComplianceGrid {
        std::size_t circles = 0;
        std::size_t columns = 1;
        bool warning = false;
        bool streak = false;
        // Circle rows: the count rounded up to whole rows.
        std::size_t rows() const { return columns == 0 ? 0 : (circles + columns - 1) / columns; }
    };

    // The section of a kind. The compliance section without a grid (no data yet) is a plain
    // inset-grouped list without the side insets; every other section gets them.
    static platform::LayoutSection section(ProgramDashboardSectionKind kind, const platform::LayoutEnvironment& environment,
                                           double sideInset, const std::optional<ComplianceGrid>& compliance);
    // The inset-grouped list every list section starts from.
    static platform::LayoutSection insetGroupedList(const platform::LayoutEnvironment& environment, bool hideFirstRowBottomLine);
    static platform::LayoutSection complianceSection(const ComplianceGrid& grid, double sideInset);
};

}  // namespace zova
