#pragma once
// Constraints from the visual format: "H:|-[title]-8-[badge(==24)]-|", "V:[banner(==height@750)]".
//   orientation  "H:" (the default) or "V:"
//   "|"          the superview's edge (of the view next to it)
//   "[name]"     a view from `views`, with an optional size list "(==100,>=minimum@750)"
//   "-"          the standard spacing: 8 points between siblings, 20 to a superview edge
//   "-20-"       an explicit spacing; "-(>=20@999)-" with a relation and priority
//   ""           views side by side: no spacing
// Numbers may be metric names from `metrics`; a size may name another view ("[b(==a)]").
// Alignment options line the views up across the orientation. A malformed format is a
// programming error: it aborts with its message in debug builds and gives no constraints in
// release builds. The constraints come back inactive.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/layout/LayoutConstraint.hpp"

namespace platform {

class View;

namespace FormatOptions {
inline constexpr unsigned None = 0;
inline constexpr unsigned AlignAllLeft = 1 << 1;
inline constexpr unsigned AlignAllRight = 1 << 2;
inline constexpr unsigned AlignAllTop = 1 << 3;
inline constexpr unsigned AlignAllBottom = 1 << 4;
inline constexpr unsigned AlignAllLeading = 1 << 5;
inline constexpr unsigned AlignAllTrailing = 1 << 6;
inline constexpr unsigned AlignAllCenterX = 1 << 9;
inline constexpr unsigned AlignAllCenterY = 1 << 10;
inline constexpr unsigned AlignAllFirstBaseline = 1 << 12;
inline constexpr unsigned AlignAllLastBaseline = 1 << 11;
}  // namespace FormatOptions

class VisualFormat {
public:
    static constexpr double StandardSpacing = 8;
    static constexpr double StandardEdgeSpacing = 20;
    static std::vector<std::shared_ptr<LayoutConstraint>> constraints(
        std::string_view format, unsigned options, const std::map<std::string, double>& metrics,
        const std::map<std::string, std::shared_ptr<View>>& views);
};

}  // namespace platform
