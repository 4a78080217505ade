/*
 * Dresses a button as a round avatar: the initials over a grey gradient, or a person symbol cut
 * out of the same gradient when there are none. The entry points taking a name or the learner's
 * own initials all end in configureWithInitials, which picks between the two forms. The large
 * content image is drawn separately from the title the button shows, so it comes after them. The
 * title setters at the end also serve other buttons and keep the text free of underlines.
 */
#include "Zova/kit/ButtonHelpers.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/Common.hpp"
#include "Zova/kit/String.hpp"

namespace zova {

namespace {

using platform::Rect;

// Sets the size and the middle apart, which relies on the layer's anchor point being its centre. A
// frame at 10, 20 of 40 by 40 gives bounds from 0, 0 and a position of 30, 40.
void placeLayer(platform::Layer& layer, Rect frame) {
    layer.setBounds({0, 0, frame.width(), frame.height()});
    layer.setPosition(frame.center());
}

// The picture's coverage where it is dark: white letters on a black disc give the disc without them.
std::shared_ptr<platform::Image> darkCoverage(const platform::Image& picture) {
    platform::Data pixels = picture.rgba();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // The brightest channel counts as light. An opaque white pixel ends at alpha 0, an opaque
        // black one at 255, and an opaque grey of 100 at 155.
        int light = std::max({pixels[i], pixels[i + 1], pixels[i + 2]});
        int alpha = pixels[i + 3] * (255 - light) / 255;
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
        pixels[i + 3] = std::uint8_t(alpha);
    }
    return platform::Image::withPixels(picture.width(), picture.height(), std::move(pixels));
}

}  // namespace

std::vector<platform::Color> ButtonHelpers::initialsGradientColors() {
    return {platform::Color{0.71, 0.72, 0.76, 1.0}, platform::Color{0.52, 0.54, 0.58, 1.0}};
}

// The symbol reaches a twelfth of the width past all four edges: bounds 60 wide give 5 points a
// side, so a square of 60 gets a symbol frame of 70 by 70 from -5, -5.
std::shared_ptr<platform::ImageView> ButtonHelpers::personSymbolMask(Rect bounds) {
    double grow = bounds.width() / 12;
    auto symbol = std::make_shared<platform::ImageView>(platform::systemImageNamed(PersonSymbolName));
    symbol->setFrame({bounds.minX() - grow, bounds.minY() - grow, bounds.width() + 2 * grow, bounds.height() + 2 * grow});
    return symbol;
}

// A caller that passes the same layer and view again has them moved and reused; null makes new
// ones. The button needs its final size first, since the radius, the gradient and the mask are
// computed from its bounds here and do not follow later changes.
void ButtonHelpers::configureWithInitials(platform::Button& button, const std::optional<std::string>& initials,
                                          std::shared_ptr<platform::GradientLayer> titleGradientLayer,
                                          std::shared_ptr<platform::View> symbolGradientView) {
    Rect bounds = button.bounds();
    // Half the width, which makes a circle of a square button.
    double radius = bounds.width() * 0.5;
    button.setBackgroundColor(platform::Color::white());
    button.layer()->setCornerRadius(radius);

    auto gradient = titleGradientLayer ? std::move(titleGradientLayer) : std::make_shared<platform::GradientLayer>();
    // The layer may still sit in the button or in the symbol view from an earlier call, so it is
    // detached before it gets its new place.
    gradient->removeFromSuperlayer();
    placeLayer(*gradient, bounds);
    gradient->colors = initialsGradientColors();
    gradient->setCornerRadius(radius);

    if (initials) {
        // At index 0 the gradient lies behind the title.
        button.layer()->insertSublayer(gradient, 0);
        setTitleWithoutAccessibilityButtonShapes(button, initials);
        return;
    }
    // The initials went in as attributed text: both forms go, or they would show over the symbol.
    button.setTitle(std::nullopt);
    button.setAttributedTitle(std::nullopt);
    auto symbol = symbolGradientView ? std::move(symbolGradientView) : std::make_shared<platform::View>();
    symbol->setFrame(bounds);
    symbol->removeFromSuperview();
    symbol->layer()->insertSublayer(gradient, 0);
    // The mask is laid out in the symbol view's own coordinates, so the view's frame must be set
    // before this. The gradient then shows just where the person symbol is drawn.
    symbol->setMaskView(personSymbolMask(symbol->bounds()));
    // Lets touches through to the button underneath.
    symbol->setUserInteractionEnabled(false);
    button.addSubview(symbol);
}

void ButtonHelpers::configureInitialsTitleWithName(platform::Button& button, const std::optional<std::string>& name,
                                                   std::shared_ptr<platform::GradientLayer> titleGradientLayer,
                                                   std::shared_ptr<platform::View> symbolGradientView) {
    // Stays empty without a name, which selects the symbol form.
    std::optional<std::string> initials;
    if (name) initials = String::initials(*name);
    configureWithInitials(button, initials, std::move(titleGradientLayer), std::move(symbolGradientView));
}

void ButtonHelpers::configureUserInitialsWithTitleGradientLayer(platform::Button& button,
                                                                std::shared_ptr<platform::GradientLayer> titleGradientLayer,
                                                                std::shared_ptr<platform::View> symbolGradientView) {
    configureWithInitials(button, Common::learnerInitials(), std::move(titleGradientLayer), std::move(symbolGradientView));
}

// Reads the text the title label holds now, so set the title first. Without text the plain person
// symbol is used and the bounds play no part.
void ButtonHelpers::configureUserInitialsLargeContentImageWithBounds(platform::Button& button, Rect bounds) {
    auto title = button.titleLabel()->text();
    if (!title || title->empty()) {
        button.setLargeContentImage(platform::systemImageNamed(PersonSymbolName));
        return;
    }
    Rect drawn{0, 0, bounds.width(), bounds.height()};
    Rect inner = drawn.insetBy({LargeContentInset, LargeContentInset, LargeContentInset, LargeContentInset});
    platform::ImageRenderer renderer(drawn.size, 1);

    // The named font may not be available; the rounded system font of the same size then stands
    // in.
    auto font = platform::Font::named(InitialsFontName, LargeContentFontSize)
                    .value_or(platform::Font::roundedSystemFont(LargeContentFontSize));
    platform::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = platform::Color::white();
    platform::ParagraphStyle paragraph;
    paragraph.alignment = platform::TextAlignment::Center;
    attributes.paragraphStyle = paragraph;
    // Measured so the text can be centred by hand: in a picture 40 high, text 20 high starts at
    // 10.
    double textHeight = String::boundingHeight(*title, font, inner.width());

    // The disc with its letters in white, then everything but the letters as the mask.
    auto lettered = renderer.image([&](platform::GraphicsContext& g) {
        g.fillEllipse(inner);
        g.strokeEllipse(inner);
        g.drawText(platform::AttributedString(*title, attributes),
                   Rect{0, drawn.height() * 0.5 - textHeight * 0.5, drawn.width(), textHeight});
    });
    auto mask = lettered ? darkCoverage(*lettered) : nullptr;
    // When drawing fails, the button keeps the large content image it had.
    if (!mask) return;
    // The second pass fills the disc through the mask, so the letters become holes that take on
    // whatever lies behind the picture.
    button.setLargeContentImage(renderer.image([&](platform::GraphicsContext& g) {
        g.clipToMask(*mask, drawn);
        g.fillEllipse(inner);
        g.strokeEllipse(inner);
    }));
}

void ButtonHelpers::setTitleWithoutAccessibilityButtonShapes(platform::Button& button, const std::optional<std::string>& title,
                                                             unsigned state) {
    // An absent title changes nothing and does not clear the old one, which is why
    // configureWithInitials clears both titles itself.
    if (!title) return;
    setAttributedTitleWithoutAccessibilityButtonShapes(button, platform::AttributedString(*title), state);
}

// Stores the title, reads back what the button holds for that state, marks its whole length as not
// underlined and stores it again. The explicit attribute is what keeps the underline of the
// button-shapes setting away.
void ButtonHelpers::setAttributedTitleWithoutAccessibilityButtonShapes(platform::Button& button,
                                                                       const std::optional<platform::AttributedString>& title,
                                                                       unsigned state) {
    if (!title) return;
    button.setAttributedTitle(title, state);
    auto current = button.attributedTitleForState(state);
    if (!current) return;
    platform::TextAttributes noUnderline;
    noUnderline.underlineStyle = platform::UnderlineStyle::None;
    current->addAttributes(noUnderline, {0, current->length()});
    button.setAttributedTitle(current, state);
}

}  // namespace zova
