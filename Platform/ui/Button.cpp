/*
 * Keeps a button's titles, colours and images per state and copies those of the current state into
 * its label and image view. The setters change a map and then refresh; highlight, selection and
 * enabling go to Control first, so that the refresh sees the new state. The two subviews exist
 * only once asked for, and until then the current title still serves accessibility and
 * descriptions.
 */
#include "Platform/ui/Button.hpp"

#include "Platform/ui/AccessibilityCustomAction.hpp"
#include "Platform/ui/DescribeNode.hpp"
#include "Platform/ui/ImageView.hpp"
#include "Platform/ui/Label.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// The state's own value, else the normal state's.
template <class Map>
auto lookupForState(const Map& values, unsigned state) -> const typename Map::mapped_type* {
    // The exact combination wins. With titles for Normal and Selected only, a selected and
    // highlighted button gets the Selected one, and a button that is only highlighted gets
    // Normal's. The pointer leads into the map, so it must not be kept past a change to that
    // entry.
    if (auto it = values.find(state); it != values.end()) return &it->second;
    // Highlighted while selected falls back to selected before normal.
    if (state & ControlState::Selected)
        if (auto it = values.find(ControlState::Selected); it != values.end()) return &it->second;
    if (auto it = values.find(ControlState::Normal); it != values.end()) return &it->second;
    return nullptr;
}

}  // namespace

Button::Button(Type type) : type_(type) {}

Button::Button(Type type, Rect frame) : Control(frame), type_(type) {}

Button::~Button() = default;

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    ui_detail::requireMainThread("Button::setTitle");
    // No title removes the entry, so the state falls back again; an empty string is stored and
    // hides the fallback.
    if (title) titles_[state] = std::move(*title);
    else titles_.erase(state);
    refreshContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    auto* title = lookupForState(titles_, state);
    return title ? std::optional<std::string>(*title) : std::nullopt;
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    ui_detail::requireMainThread("Button::setTitleColor");
    if (color) titleColors_[state] = *color;
    else titleColors_.erase(state);
    refreshContent();
}

std::optional<Color> Button::titleColorForState(unsigned state) const {
    auto* color = lookupForState(titleColors_, state);
    if (color) return *color;
    // Reached only when neither the state nor its fallbacks have a colour. A custom button then
    // has none, and refreshContent leaves the label's colour alone.
    if (type_ == Type::System) return tintColor();
    return std::nullopt;
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    ui_detail::requireMainThread("Button::setImage");
    if (image) images_[state] = std::move(image);
    else images_.erase(state);
    refreshContent();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const {
    auto* image = lookupForState(images_, state);
    return image ? *image : nullptr;
}

std::shared_ptr<Label> Button::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        addSubview(titleLabel_);
        // The label must be stored before this call, because refreshContent fills only subviews
        // that exist.
        refreshContent();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        // Index 0 puts the image behind the title, whichever of the two is made first.
        insertSubview(imageView_, 0);
        refreshContent();
    }
    return imageView_;
}

void Button::refreshContent() {
    if (titleLabel_) {
        titleLabel_->setText(currentTitle());
        if (auto color = titleColorForState(state())) titleLabel_->setTextColor(*color);
        titleLabel_->setFrame(bounds());
    }
    if (imageView_) imageView_->setImage(currentImage());
}

std::optional<std::string> Button::largeContentTitle() const {
    // A title set explicitly wins over the button's own, as it does for the accessibility label.
    if (auto set = Control::largeContentTitle()) return set;
    return currentTitle();
}

void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    refreshContent();
}

void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    refreshContent();
}

void Button::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    refreshContent();
}

std::optional<std::string> Button::accessibilityLabel() const {
    if (auto set = Control::accessibilityLabel()) return set;
    return currentTitle();
}

// Adds the button trait to those set on the control, so setting others does not remove it.
std::uint64_t Button::accessibilityTraits() const { return Control::accessibilityTraits() | AccessibilityTrait::Button; }

void Button::describeInto(DescribeNode& node) const {
    node.text = currentTitle();
    node.impliedTraits = AccessibilityTrait::Button;
    node.coversSubviews = true;
    if (isSelected()) node.addWord("selected");
    if (!isEnabled()) node.addWord("disabled");
    if (isHighlighted()) node.addWord("highlighted");
}

// Targets receive the event but not the touch.
void Button::touchEndedInside(const Touch*, const Event* event) {
    sendActions(ControlEvent::PrimaryActionTriggered, event);
}

}  // namespace platform
