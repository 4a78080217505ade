#pragma once
// A blurred backdrop with a content view for what sits on it; the blur is data for the drawing.
// Main thread only.

#include <memory>
#include <optional>

#include "Platform/ui/core/View.hpp"

namespace platform {

// The materials the app uses, with their style numbers.
enum class BlurStyle { Light = 1, Regular = 4, Prominent = 5, SystemChromeMaterial = 10 };

class VisualEffectView : public View {
public:
    explicit VisualEffectView(std::optional<BlurStyle> effect = std::nullopt);
    std::string_view className() const override { return "VisualEffectView"; }

    std::optional<BlurStyle> effect() const { return effect_; }
    void setEffect(std::optional<BlurStyle> effect) { effect_ = effect; setNeedsDisplay(); }
    // Sized with this view; add subviews here.
    std::shared_ptr<View> contentView();

    // The blur's radius in points and the material's tint over the blur, for the appearance.
    static double blurRadius(BlurStyle style);
    static Color tint(BlurStyle style);
    // Blurs what was drawn behind it, then lays the material's tint over it.
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    std::optional<BlurStyle> effect_;
    std::shared_ptr<View> contentView_;
};

}  // namespace platform
