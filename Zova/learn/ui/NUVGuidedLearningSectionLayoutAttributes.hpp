#pragma once
// The guided-learning layout's attributes: the panel's colour and which horizontal edges it draws.
// Copies carry them; attributes differing only in them are unequal, so a change re-applies.

#include <memory>
#include <optional>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/core/LayoutAttributes.hpp"

namespace zova {

class NUVGuidedLearningSectionLayoutAttributes : public platform::LayoutAttributes {
public:
    static constexpr const char* PanelColorHex = "f0f0f0";

    // A decoration of the kind at the path; outside collection section 0 in the panel colour.
    static std::shared_ptr<NUVGuidedLearningSectionLayoutAttributes> layoutAttributesForDecorationViewOfKind(
        const std::string& kind, const platform::IndexPath& path);

    const std::optional<platform::Color>& color() const { return color_; }
    void setColor(std::optional<platform::Color> color) { color_ = std::move(color); }
    bool drawTop() const { return drawTop_; }
    void setDrawTop(bool draw) { drawTop_ = draw; }
    bool drawBottom() const { return drawBottom_; }
    void setDrawBottom(bool draw) { drawBottom_ = draw; }

    std::shared_ptr<platform::LayoutAttributes> copy() const override;
    bool isEqual(const platform::LayoutAttributes& other) const override;

private:
    std::optional<platform::Color> color_;
    bool drawTop_ = false;
    bool drawBottom_ = false;
};

}  // namespace zova
