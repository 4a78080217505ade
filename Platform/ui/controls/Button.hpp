#pragma once
// A button: custom or system type, with a title (plain or attributed), title colour and image per
// state (falling back to the normal state's), a title label and an image view, content insets,
// and the large-content viewer's facts. Its intrinsic size is its image beside its title plus the
// content insets. Its label for accessibility is its current title. Main thread only.
//
// States without values of their own: highlighted draws the content dimmed (a system button's
// title and image in its tint at HighlightedAlpha, a custom button's content at
// CustomHighlightedAlpha); a selected system button draws a plate of its tint behind the content,
// which takes the background colour. Image and title sit ImageTitleSpacing apart.
//
// Button shapes: while that accessibility setting is on, a title is drawn and described
// underlined, except where an attributed title carries an explicit underline style of its own
// (0 included: a title set that way stays plain).

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

class Image;
class Label;
class ImageView;
class Menu;

class Button : public Control {
public:
    enum class Type { Custom, System };
    static constexpr double DefaultFontSize = 15;
    static constexpr double ImageTitleSpacing = 4;
    static constexpr double HighlightedAlpha = 0.2;
    static constexpr double CustomHighlightedAlpha = 0.5;
    static constexpr double SelectedPlateRadius = 6;
    // Where the image sits against the title: before it (the default) or above it.
    enum class ImagePlacement { Leading, Top };

    explicit Button(Type type = Type::Custom);
    Button(Type type, Rect frame);
    ~Button() override;
    std::string_view className() const override { return "Button"; }

    Type buttonType() const { return type_; }
    void setTitle(std::optional<std::string> title, unsigned state = ControlState::Normal);
    std::optional<std::string> titleForState(unsigned state) const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state = ControlState::Normal);
    std::optional<AttributedString> attributedTitleForState(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state = ControlState::Normal);
    std::optional<Color> titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<Image> image, unsigned state = ControlState::Normal);
    std::shared_ptr<Image> imageForState(unsigned state) const;
    // The attributed title's characters when one is set for the state.
    std::optional<std::string> currentTitle() const;
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    // Made on first use, as subviews.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();
    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets insets);
    ImagePlacement imagePlacement() const { return placement_; }
    // `spacing` between image and title (ImageTitleSpacing unless given).
    void setImagePlacement(ImagePlacement placement, double spacing = ImageTitleSpacing);
    // Whether the title shows underlined now (button shapes).
    bool isTitleUnderlined() const;

    // While set, the configuration's title, colours, insets and background replace the button's
    // own (which are kept for when it is cleared).
    const std::optional<ButtonConfiguration>& configuration() const { return configuration_; }
    void setConfiguration(std::optional<ButtonConfiguration> configuration);

    // A menu as the button's primary action: a tap opens it (MenuView) in place of the primary
    // action event. A new menu replaces the old for the next tap.
    std::shared_ptr<Menu> menu() const { return menu_; }
    void setMenu(std::shared_ptr<Menu> menu) { menu_ = std::move(menu); }
    bool showsMenuAsPrimaryAction() const { return showsMenu_; }
    void setShowsMenuAsPrimaryAction(bool shows) { showsMenu_ = shows; }

    std::optional<std::string> largeContentTitle() const override;

    void setHighlighted(bool highlighted) override;
    void setSelected(bool selected) override;
    void setEnabled(bool enabled) override;
    void tintColorDidChange() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    std::optional<std::string> accessibilityLabel() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

protected:
    void touchEndedInside(const Touch* touch, const Event* event) override;

private:
    void refreshContent();
    // What the title label shows for the current state.
    std::optional<AttributedString> shownTitle() const;
    Size titleSize() const;
    Size imageSize() const;
    // A selected system button without a selected title colour of its own.
    bool drawsSelectedPlate() const;
    // The colour title and image take now, the states' looks applied.
    std::optional<Color> contentColor() const;
    double spacing() const;
    EdgeInsets insets() const { return configuration_ ? configuration_->effectiveContentInsets() : contentInsets_; }

    Type type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    ImagePlacement placement_ = ImagePlacement::Leading;
    double imageTitleSpacing_ = ImageTitleSpacing;
    std::shared_ptr<Menu> menu_;
    bool showsMenu_ = false;
    NotificationCenter::Observation buttonShapes_;
    std::optional<ButtonConfiguration> configuration_;
};

}  // namespace platform
