/*
 * Builds a link title out of two localized strings and an arrow picture, and keeps the button's
 * size in step with the title label. updateTitle makes the label, has makeAttributedTitle assemble
 * the text for the current layout direction, and hands the result to the button and the label.
 * Sizing and layout read the label through a weak reference and do nothing special until it
 * exists. A layout pass feeds the label's real width back into its wrapping width, which can
 * change the intrinsic size and call for another pass.
 */
#include "Zova/discover/tab/MoreFromSpotlightButton.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/kit/AttributedTextHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// The same pixels, left and right exchanged: the text drawing paints an attachment's pixels as
// they are, so the mirror has to be in them.
std::shared_ptr<platform::Image> moreFromMirrored(const platform::Image& image) {
    if (!image.hasBitmap()) return nullptr;
    const std::uint32_t width = image.width(), height = image.height();
    const auto& in = image.rgba();
    // Each pixel is four bytes, and column x lands in column width - 1 - x of the same row: with a
    // width of 4, column 0 goes to 3 and column 1 to 2. The offsets are widened to size_t before
    // multiplying, so large pictures do not overflow 32 bits.
    platform::Data out(in.size());
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            std::copy_n(in.data() + (std::size_t(y) * width + x) * 4, 4,
                        out.data() + (std::size_t(y) * width + (width - 1 - x)) * 4);
    auto mirrored = platform::Image::withPixels(width, height, std::move(out));
    if (!mirrored) return nullptr;
    // withPixels is given only dimensions and bytes, so scale and name are carried over from the
    // source here.
    return mirrored->withScale(image.scale())->withName(image.name());
}

}  // namespace

MoreFromSpotlightButton::MoreFromSpotlightButton() : platform::Button(platform::Button::Type::System) {}

// Remembers the label weakly, so the const methods can look at it without causing it to be made.
std::shared_ptr<platform::Label> MoreFromSpotlightButton::madeTitleLabel() {
    auto label = titleLabel();
    titleLabelMade_ = label;
    return label;
}

bool MoreFromSpotlightButton::isRightToLeft() const {
    return effectiveLayoutDirection() == platform::TraitLayoutDirection::RightToLeft;
}

std::shared_ptr<platform::Image> MoreFromSpotlightButton::arrowImage() {
    auto image = platform::Image::named(ArrowImageName);
    if (!image) return nullptr;
    return image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
}

platform::AttributedString MoreFromSpotlightButton::makeAttributedTitle() const {
    auto label = titleLabelMade_.lock();
    const platform::Font font = label ? label->font() : platform::Font::systemFont(platform::Button::DefaultFontSize);
    const bool rightToLeft = isRightToLeft();

    platform::TextAttachment attachment;
    // Without an arrow the attachment stays empty, yet it is still added to the title along with
    // its space.
    if (auto arrow = arrowImage()) {
        if (rightToLeft) {
            if (auto mirrored = moreFromMirrored(*arrow)) arrow = mirrored->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
        }
        const platform::Size size = arrow->size();
        // Centres the arrow on the height of the capitals: with a cap height of 12, an arrow 10
        // high sits at 1 and one 16 high at -2, reaching below the baseline.
        attachment.bounds = {0, (font.capHeight() - size.height) / 2, size.width, size.height};
        attachment.image = std::move(arrow);
    }

    auto& localizer = NUVLocalization::sharedLocalizer();
    platform::TextAttributes grey;
    grey.foregroundColor = platform::SystemColor::systemGray();
    const platform::AttributedString lead(localizer.localizedValueForKey(LeadTitleKey), grey);
    const platform::AttributedString section(platform::Text::uppercased(localizer.localizedValueForKey(SectionTitleKey)));
    const platform::AttributedString formatted = AttributedTextHelpers::formatWithAttributedArguments(lead, {section});

    // The space does not break, so the arrow cannot wrap onto a line of its own.
    const platform::AttributedString space("\u00A0");
    const auto arrowText = platform::AttributedString::withAttachment(attachment);
    platform::AttributedString title;
    if (rightToLeft) {
        title.append(arrowText);
        title.append(space);
        title.append(formatted);
    } else {
        title.append(formatted);
        title.append(space);
        title.append(arrowText);
    }
    return title;
}

void MoreFromSpotlightButton::updateTitle() {
    // The label comes first because makeAttributedTitle takes its font for placing the arrow, and
    // would otherwise use the default size.
    auto label = madeTitleLabel();
    const auto title = makeAttributedTitle();
    ++titleBuilds_;
    builtRightToLeft_ = isRightToLeft();
    setTitle(title.string(), platform::ControlState::Normal);
    setAttributedTitle(title, platform::ControlState::Normal);
    label->setAttributedText(title);
    invalidateIntrinsicContentSize();
}

void MoreFromSpotlightButton::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::Button::traitCollectionDidChange(previous);
    // A button whose title was never built is left alone, and a trait change that keeps the
    // direction costs no rebuild.
    if (titleBuilds_ > 0 && builtRightToLeft_ != isRightToLeft()) updateTitle();
}

void MoreFromSpotlightButton::setContentAlignedTrailing(bool trailing) {
    alignsTrailing_ = trailing;
    setNeedsLayout();
}

platform::Size MoreFromSpotlightButton::intrinsicContentSize() const {
    auto label = titleLabelMade_.lock();
    return label ? label->intrinsicContentSize() : platform::Size{0, 0};
}

void MoreFromSpotlightButton::layoutSubviews() {
    auto label = titleLabelMade_.lock();
    // Constraints place a label that does not translate its frame: keep the frame they gave.
    const bool placedByConstraints = label && !label->translatesAutoresizingMaskIntoConstraints();
    // Read before the base class lays out, which may move the label.
    const platform::Rect placed = label ? label->frame() : platform::Rect{};
    platform::Button::layoutSubviews();
    if (!label) return;
    // The constraints give the label its edges and the button its height; nothing ties the
    // label's top, so it is centred (the button is as tall as the label: at 0).
    if (placedByConstraints) label->setFrame({placed.minX(), (bounds().height() - placed.height()) / 2, placed.width(), placed.height()});
    if (alignsTrailing_) label->setTextAlignment(isRightToLeft() ? platform::TextAlignment::Left : platform::TextAlignment::Right);
    // Two lines wrap at the width the label really has.
    const double width = label->frame().width();
    // Only a changed width invalidates the size; doing so on every pass would keep asking for
    // layout.
    if (label->preferredMaxLayoutWidth() != width) {
        label->setPreferredMaxLayoutWidth(width);
        invalidateIntrinsicContentSize();
    }
}

}  // namespace zova
