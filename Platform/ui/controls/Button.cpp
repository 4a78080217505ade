/*
 * Keeps titles, colours and images per control state and pushes the ones for the current state
 * into a label and an image view made on demand. The content setters and state changes meet in
 * refreshContent, which asks shownTitle, currentImage and contentColor what to show, then requests
 * layout and drawing. Sizing and layout share titleSize, imageSize, spacing and insets, so the
 * intrinsic size agrees with what layoutSubviews places. While a configuration is set it takes
 * over title, colours, insets and background, but images still come from the per-state map.
 */
#include "Platform/ui/controls/Button.hpp"

#include <algorithm>

#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/presentations/MenuView.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

namespace {

// The state's own value, else the normal state's.
template <class Map>
auto lookupForState(const Map& values, unsigned state) -> const typename Map::mapped_type* {
    // States are bit masks and the whole mask is tried first. Highlighted with Selected then tries
    // Selected and Normal, while Highlighted with Disabled goes straight to Normal. The returned
    // pointer refers into the map, so it must not be kept past an erase of that entry.
    if (auto it = values.find(state); it != values.end()) return &it->second;
    // Highlighted while selected falls back to selected before normal.
    if (state & ControlState::Selected)
        if (auto it = values.find(ControlState::Selected); it != values.end()) return &it->second;
    if (auto it = values.find(ControlState::Normal); it != values.end()) return &it->second;
    return nullptr;
}

}  // namespace

Button::Button(Type type) : type_(type) {
    // Turning button shapes on or off changes the shown title's underline without any setter of
    // this button running, so the content has to be rebuilt from here.
    buttonShapes_ = NotificationCenter::defaultCenter().observe(
        Accessibility::ButtonShapesEnabledStatusDidChangeNotification, nullptr, nullptr, [this](const Notification&) {
            refreshContent();
            invalidateIntrinsicContentSize();
        });
}

Button::Button(Type type, Rect frame) : Button(type) { setFrame(frame); }

Button::~Button() = default;

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    ui_detail::requireMainThread("Button::setTitle");
    // No value removes the state's entry, which brings the fallback back. An empty string is
    // stored as a value and so hides the normal title for that state.
    if (title) titles_[state] = std::move(*title);
    else titles_.erase(state);
    refreshContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    auto* title = lookupForState(titles_, state);
    return title ? std::optional<std::string>(*title) : std::nullopt;
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
    ui_detail::requireMainThread("Button::setAttributedTitle");
    if (title) attributedTitles_[state] = std::move(*title);
    else attributedTitles_.erase(state);
    refreshContent();
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
    auto* title = lookupForState(attributedTitles_, state);
    return title ? std::optional<AttributedString>(*title) : std::nullopt;
}

std::optional<std::string> Button::currentTitle() const {
    // A configuration without a title yields none here; the per-state titles are not consulted
    // while it is set.
    if (configuration_) return configuration_->title;
    if (auto attributed = attributedTitleForState(state())) return attributed->string();
    return titleForState(state());
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    ui_detail::requireMainThread("Button::setTitleColor");
    if (color) titleColors_[state] = *color;
    else titleColors_.erase(state);
    refreshContent();
}

// A stored colour wins, and a normal-state colour counts for the other states through the
// fallback. The grey for a disabled system button therefore appears only when neither its own
// state nor the normal one has a colour.
std::optional<Color> Button::titleColorForState(unsigned state) const {
    auto* color = lookupForState(titleColors_, state);
    if (color) return *color;
    if (type_ == Type::System) return state & ControlState::Disabled ? SystemColor::systemGray() : tintColor();
    if (type_ == Type::Custom) return Color::white();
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
        // The member must be set before refreshContent runs, because refreshContent calls
        // titleLabel() whenever the member is null and the two would otherwise recurse without
        // end.
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setFont(Font::systemFont(DefaultFontSize));
        titleLabel_->setTextAlignment(TextAlignment::Center);
        addSubview(titleLabel_);
        refreshContent();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        // Index 0 puts the image view beneath the button's other subviews, the title label
        // included.
        insertSubview(imageView_, 0);
        refreshContent();
    }
    return imageView_;
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
    contentInsets_ = insets;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

// Looks at the same attributed string the label receives, so the answer covers underlines from
// button shapes, from the title itself and from a configuration. One underlined run is enough.
bool Button::isTitleUnderlined() const {
    auto shown = shownTitle();
    if (!shown || shown->empty()) return false;
    bool underlined = false;
    shown->enumerate(TextAttribute::UnderlineStyle, {0, shown->length()}, false, [&](const TextAttributes& a, TextRange, bool&) {
        underlined = underlined || (a.underlineStyle && *a.underlineStyle != UnderlineStyle::None);
    });
    return underlined;
}

void Button::setConfiguration(std::optional<ButtonConfiguration> configuration) {
    ui_detail::requireMainThread("Button::setConfiguration");
    configuration_ = std::move(configuration);
    refreshContent();
}

std::optional<AttributedString> Button::shownTitle() const {
    bool shapes = Accessibility::shared().settings().buttonShapes;
    if (configuration_) {
        if (!configuration_->title) return std::nullopt;
        TextAttributes attributes = configuration_->titleAttributes(tintColor());
        // An underline style already chosen, for example by the configuration's transformer, is
        // left alone, even when it is None.
        if (shapes && !attributes.underlineStyle) attributes.underlineStyle = UnderlineStyle::Single;
        return AttributedString(*configuration_->title, attributes);
    }
    if (auto attributed = attributedTitleForState(state())) {
        if (!shapes) return attributed;
        // Where the title says nothing of underlining, button shapes underline it.
        AttributedString shown = *attributed;
        // Tracks where the current run starts: runs of length 3 and 5 give the ranges {0, 3} and
        // {3, 5}. The loop walks the original while the copy is changed, so added attributes
        // cannot disturb the runs being walked.
        std::size_t at = 0;
        for (auto& run : attributed->runs()) {
            if (!run.attributes.underlineStyle) {
                TextAttributes underline;
                underline.underlineStyle = UnderlineStyle::Single;
                shown.addAttributes(underline, {at, run.length});
            }
            at += run.length;
        }
        return shown;
    }
    auto title = titleForState(state());
    if (!title) return std::nullopt;
    TextAttributes attributes;
    if (shapes) attributes.underlineStyle = UnderlineStyle::Single;
    return AttributedString(*title, attributes);
}

// Brings label and image view in line with the current state. A subview is made only once there is
// something to show, but after that it is updated even when its content is gone, so old text or an
// old image does not linger.
void Button::refreshContent() {
    if (titleLabel_ || currentTitle() || attributedTitleForState(state())) {
        if (!titleLabel_) {
            (void)titleLabel();
            // Making the label has already run a complete nested refresh with the label in place,
            // so this outer pass has nothing left to do. The image view below works the same way.
            return;
        }
        titleLabel_->setAttributedText(shownTitle());
        if (auto color = contentColor()) titleLabel_->setTextColor(*color);
    }
    if (imageView_ || currentImage()) {
        if (!imageView_) {
            (void)imageView();
            return;
        }
        imageView_->setImage(currentImage());
        imageView_->setTintColor(contentColor());
    }
    // Only custom buttons dim through alpha; system buttons dim through the colour in
    // contentColor, so the two effects do not stack. A title colour or image stored for exactly
    // Highlighted turns the dimming off, as the app has then given that state its own look.
    double alpha = type_ == Type::Custom && isHighlighted() && !titleColors_.count(ControlState::Highlighted) &&
                           !images_.count(ControlState::Highlighted)
                       ? CustomHighlightedAlpha
                       : 1;
    if (titleLabel_) titleLabel_->setAlpha(alpha);
    if (imageView_) imageView_->setAlpha(alpha);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

bool Button::drawsSelectedPlate() const {
    // The exact keys are checked rather than the fallback lookup, so a normal-state colour does
    // not suppress the plate, while a colour for Selected, alone or with Highlighted, does.
    return type_ == Type::System && isSelected() && !titleColors_.count(ControlState::Selected) &&
           !titleColors_.count(ControlState::Selected | ControlState::Highlighted);
}

// The order matters: a configuration decides alone, then the state's colour is found, then the
// plate replaces it with the background colour so the content stands out from the tint, and last
// the highlight scales the alpha of whichever colour resulted.
std::optional<Color> Button::contentColor() const {
    if (configuration_) return configuration_->foregroundColor(tintColor());
    auto color = titleColorForState(state());
    if (type_ != Type::System || !color) return color;
    if (drawsSelectedPlate()) color = SystemColor::systemBackground();
    // The full state mask must have its own colour to avoid dimming. With only a Selected colour
    // stored, a highlighted and selected button is still dimmed, from alpha 1 to 0.2.
    if (isHighlighted() && !titleColors_.count(state())) color = color->withAlphaComponent(color->a * HighlightedAlpha);
    return color;
}

double Button::spacing() const {
    // A gap counts only between two visible parts; with a title or an image alone it would push
    // the content off centre.
    return imageSize().width > 0 && titleSize().width > 0 ? imageTitleSpacing_ : 0;
}

void Button::setImagePlacement(ImagePlacement placement, double spacing) {
    ui_detail::requireMainThread("Button::setImagePlacement");
    placement_ = placement;
    imageTitleSpacing_ = spacing;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void Button::draw(GraphicsContext& context, const Rect&) {
    // A configured button paints just its own background and leaves, so the selected plate is not
    // drawn under it. A plain configuration gives no fill and paints nothing.
    if (configuration_) {
        if (auto fill = configuration_->backgroundColor(tintColor())) {
            context.setFillColor(*fill);
            context.fillRoundedRect(bounds(), configuration_->backgroundCornerRadius(bounds().size));
        }
        return;
    }
    if (!drawsSelectedPlate()) return;
    // The plate hugs the content, a little outside it, within the bounds.
    Rect content;
    // Relies on the frames set by layoutSubviews. Parts that are missing or have an empty frame
    // are skipped so they do not stretch the union.
    for (auto& part : {std::static_pointer_cast<View>(imageView_), std::static_pointer_cast<View>(titleLabel_)})
        if (part && !part->frame().isEmpty()) content = content.isEmpty() ? part->frame() : content.unionWith(part->frame());
    if (content.isEmpty()) return;
    // Negative insets enlarge the rectangle, by 6 horizontally and 3 vertically, and the
    // intersection keeps it from spilling outside the button.
    Rect plate = content.insetBy(-SelectedPlateRadius, -SelectedPlateRadius / 2).intersection(bounds());
    context.setFillColor(tintColor());
    context.fillRoundedRect(plate, SelectedPlateRadius);
}

Size Button::titleSize() const {
    // A label without text counts as zero size, which also removes the gap in spacing().
    if (!titleLabel_ || !titleLabel_->text() || titleLabel_->text()->empty()) return {};
    return titleLabel_->intrinsicContentSize();
}

Size Button::imageSize() const {
    auto image = currentImage();
    return image ? image->size() : Size{};
}

// With a 40 by 18 title, a 16 by 16 image, spacing 4 and no insets, the leading placement gives 60
// by 18 and the top placement 40 by 38.
Size Button::intrinsicContentSize() const {
    Size title = titleSize(), image = imageSize();
    const EdgeInsets padding = insets();
    double horizontal = padding.left + padding.right, vertical = padding.top + padding.bottom;
    if (placement_ == ImagePlacement::Top)
        return {std::max(title.width, image.width) + horizontal, title.height + image.height + spacing() + vertical};
    return {title.width + image.width + spacing() + horizontal, std::max(title.height, image.height) + vertical};
}

// The offered size is ignored, so a narrow offer does not make the title wrap or the button
// shrink.
Size Button::sizeThatFits(Size) const { return intrinsicContentSize(); }

void Button::layoutSubviews() {
    Control::layoutSubviews();
    Rect content = bounds().insetBy(insets());
    Size image = imageSize();
    Size title = titleSize();
    double gap = spacing();
    if (placement_ == ImagePlacement::Top) {
        // Only the title gives way when width is short; the image keeps its size. Image, gap and
        // title are then centred vertically as one block.
        title.width = std::min(title.width, content.width());
        double y = content.minY() + (content.height() - image.height - gap - title.height) / 2;
        if (imageView_) imageView_->setFrame({content.midX() - image.width / 2, y, image.width, image.height});
        if (titleLabel_ && titleLabel_->translatesAutoresizingMaskIntoConstraints())
            titleLabel_->setFrame({content.midX() - title.width / 2, y + image.height + gap, title.width, title.height});
        return;
    }
    // The title gets what the image and gap leave, never less than zero. In a content width of 50
    // with a 16 wide image and gap 4, a 40 wide title is cut to 30 and the row starts at the
    // content's left edge.
    title.width = std::min(title.width, std::max(0.0, content.width() - image.width - gap));
    double x = content.minX() + (content.width() - image.width - gap - title.width) / 2;
    if (imageView_) imageView_->setFrame({x, content.minY() + (content.height() - image.height) / 2, image.width, image.height});
    // A title the app pinned with constraints (a wrapping one, say) keeps the place they give it.
    if (titleLabel_ && titleLabel_->translatesAutoresizingMaskIntoConstraints())
        titleLabel_->setFrame({x + image.width + gap, content.minY() + (content.height() - title.height) / 2, title.width, title.height});
}

std::optional<std::string> Button::largeContentTitle() const {
    if (auto set = Control::largeContentTitle()) return set;
    return currentTitle();
}

// The base class stores the flag and asks for a redraw only. The state also selects title, colour
// and image, so the content is refreshed afterwards, once state() reports the new value. Selected
// and enabled follow the same order.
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

void Button::tintColorDidChange() {
    Control::tintColorDidChange();
    // A custom button without a configuration takes no content colour from the tint, so it has
    // nothing to refresh.
    if (type_ == Type::System || configuration_) refreshContent();
}

void Button::traitCollectionDidChange(const TraitCollection& previous) {
    Control::traitCollectionDidChange(previous);
    invalidateIntrinsicContentSize();
}

std::optional<std::string> Button::accessibilityLabel() const {
    if (auto set = Control::accessibilityLabel()) return set;
    return currentTitle();
}

std::uint64_t Button::accessibilityTraits() const { return Control::accessibilityTraits() | AccessibilityTrait::Button; }

void Button::describeInto(DescribeNode& node) const {
    node.text = currentTitle();
    node.impliedTraits = AccessibilityTrait::Button;
    node.coversSubviews = true;
    // The image's name stands in only when there is no title to identify the button by.
    if (!node.text)
        if (auto image = currentImage(); image && !image->name().empty()) node.addWord("image=" + DescribeNode::quoted(image->name()));
    if (configuration_) {
        if (configuration_->style == ButtonConfiguration::Style::Filled) node.addWord("filled");
        if (configuration_->cornerStyle == ButtonConfiguration::CornerStyle::Capsule) node.addWord("capsule");
    }
    if (isTitleUnderlined()) node.addWord("underlined");
    if (isSelected()) node.addWord("selected");
    if (!isEnabled()) node.addWord("disabled");
    if (isHighlighted()) node.addWord("highlighted");
}

// Control calls this after sending TouchUpInside, so those actions run even when a menu opens. The
// touch and event are null when activation comes from accessibility.
void Button::touchEndedInside(const Touch*, const Event* event) {
    // Both a menu and the flag are needed; a menu alone leaves the primary action event in force.
    if (menu_ && showsMenu_) {
        (void)MenuView::open(menu_, std::static_pointer_cast<View>(shared_from_this()));
        return;
    }
    sendActions(ControlEvent::PrimaryActionTriggered, event);
}

}  // namespace platform
