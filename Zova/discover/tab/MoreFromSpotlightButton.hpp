#pragma once
// The link under Discover's first spotlights: "More from SPOTLIGHT" and an arrow, the arrow last
// left to right and first (mirrored) right to left. A system button that builds its own title
// from the localizer and the image "arrow"; its size is its title label's, wrapping at the width
// the label really gets. Main thread only.

#include <memory>

#include "Platform/ui/controls/Button.hpp"

namespace platform {
class Image;
class Label;
}  // namespace platform

namespace zova {

class MoreFromSpotlightButton : public platform::Button {
public:
    static constexpr const char* LeadTitleKey = "VST.SPOTLIGHT.MOREFROM.TITLE";
    static constexpr const char* SectionTitleKey = "VST.SPOTLIGHT.TITLE";
    static constexpr const char* ArrowImageName = "arrow";
    static constexpr char16_t NoBreakSpace = 0x00A0;

    MoreFromSpotlightButton();
    std::string_view className() const override { return "MoreFromSpotlightButton"; }

    // The title as plain text, attributed text and the title label's text, all from
    // makeAttributedTitle.
    void updateTitle();
    platform::AttributedString makeAttributedTitle() const;
    // The app's "arrow" (the bundled picture, else the same shape drawn here), as a template.
    static std::shared_ptr<platform::Image> arrowImage();
    // How often the title was built (each text-size change rebuilds it once).
    int titleBuildCount() const { return titleBuilds_; }
    // The title label's text keeps to the trailing edge of the layout direction.
    void setContentAlignedTrailing(bool trailing);

    platform::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    // A new layout direction puts the arrow on the other side.
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

private:
    std::shared_ptr<platform::Label> madeTitleLabel();
    bool isRightToLeft() const;

    int titleBuilds_ = 0;
    bool alignsTrailing_ = false;
    // The direction the title was last built for.
    bool builtRightToLeft_ = false;
    // The title label once made (the button makes it on first use).
    std::weak_ptr<platform::Label> titleLabelMade_;
};

}  // namespace zova
