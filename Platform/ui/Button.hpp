#pragma once
// A button: custom or system type, with a title, title colour and image per state (falling back
// to the normal state's), a title label and an image view, and the large-content viewer's facts.
// Its label for accessibility is its current title. Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/Control.hpp"

namespace platform {

class Image;
class Label;
class ImageView;

class Button : public Control {
public:
    enum class Type { Custom, System };

    explicit Button(Type type = Type::Custom);
    Button(Type type, Rect frame);
    ~Button() override;
    std::string_view className() const override { return "Button"; }

    Type buttonType() const { return type_; }
    void setTitle(std::optional<std::string> title, unsigned state = ControlState::Normal);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state = ControlState::Normal);
    std::optional<Color> titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<Image> image, unsigned state = ControlState::Normal);
    std::shared_ptr<Image> imageForState(unsigned state) const;
    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    // Made on first use, as subviews.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    bool showsLargeContentViewer() const { return showsLargeContentViewer_; }
    void setShowsLargeContentViewer(bool shows) { showsLargeContentViewer_ = shows; }
    std::optional<std::string> largeContentTitle() const override;

    void setHighlighted(bool highlighted) override;
    void setSelected(bool selected) override;
    void setEnabled(bool enabled) override;

    std::optional<std::string> accessibilityLabel() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

protected:
    void touchEndedInside(const Touch* touch, const Event* event) override;

private:
    void refreshContent();
    Type type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    bool showsLargeContentViewer_ = false;
};

}  // namespace platform
