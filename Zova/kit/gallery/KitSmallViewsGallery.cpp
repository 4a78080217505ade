/*
 * Shows the small views in two screens: a content-unavailable panel under a heading, and a page
 * that stacks a blurring picture header, a bordered box, a card with a gradient and a corner band,
 * a translucent cover and a scrolling list. The views are created when the screen loads, where the
 * order of adding them decides what lies on top. Frames are worked out at layout from measured
 * text heights, passed down the page as a running y. The first layout of the second screen also
 * scrolls the list and sets a blurred picture, so that the header shows a half-way state.
 */
#include "Zova/kit/gallery/KitSmallViewsGallery.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/NUVBlurView.hpp"
#include "Zova/kit/NUVContentUnavailableView.hpp"
#include "Zova/kit/NUVFlagView.hpp"
#include "Zova/kit/NUVGradientLayerAdditions.hpp"
#include "Zova/kit/NUVRoundedRectangleView.hpp"
#include "Zova/kit/NUVTranslucentView.hpp"

namespace zova {

namespace {

using platform::Color;
using platform::Label;
using platform::Rect;
using platform::View;

// Scales with the user's text size and wraps without a line limit, so callers must measure the
// height at the width they will use. The corner band's label undoes the scaling.
std::shared_ptr<Label> galleryLabel(const std::string& text, platform::TextStyle style, Color color) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(platform::Font::preferredFont(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setNumberOfLines(0);
    label->setTextColor(color);
    return label;
}

// A store front of our own: an evening sky in bands over a row of lit windows.
std::shared_ptr<platform::Image> storeFrontPicture() {
    constexpr int width = 390, height = 220;
    // The bitmap is 780 by 440 pixels at scale 2, while the drawing below works in points, 390 by
    // 220.
    auto bitmap = platform::BitmapContext::make(width * 2, height * 2, platform::BitmapContext::Format::PremultipliedBGRA, 2);
    auto& g = bitmap->context();
    for (int band = 0; band < 11; ++band) {
        // Eleven bands give the steps 0, 0.1 and so on up to 1, so the first band has exactly the
        // one colour and the last exactly the other.
        g.setFillColor(Color::fromHex(0x24306E).interpolated(Color::fromHex(0xF2A65A), band / 10.0));
        g.fillRect({0, band * 14.0, double(width), 14});
    }
    g.setFillColor(Color::fromHex(0x2B2B33));
    // The bands end at 11 * 14 = 154 and the ground begins at 150, so it covers the last 4 points
    // and no gap can show between them.
    g.fillRect({0, 150, double(width), 70});
    for (int i = 0; i < 7; ++i) {
        g.setFillColor(Color::fromHex(0xFFE8A3));
        // The windows are 34 wide and repeat every 54, so the seventh runs from 342 to 376 and
        // stays within the width of 390.
        g.fillRect({18 + i * 54.0, 164, 34, 40});
    }
    g.setFillColor(Color::white().withAlphaComponent(0.8));
    g.fillEllipse({300, 24, 40, 40});
    return bitmap->makeImage();
}

class ContentUnavailableScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        heading_ = galleryLabel("Store training", platform::TextStyle::Headline, platform::SystemColor::label());
        view()->addSubview(heading_);
        // Placed below the heading, away from the origin, as the detail screen places it.
        panel_ = NUVContentUnavailableView::make();
        view()->addSubview(panel_);
    }
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        double headingHeight = heading_->sizeThatFits({area.width() - 32, 0}).height;
        heading_->setFrame({area.minX() + 16, area.minY() + 12, area.width() - 32, headingHeight});
        // The 24 is the 12 above the heading and another 12 below it; the panel takes what is left
        // down to the bottom of the safe area.
        double top = area.minY() + 24 + headingHeight;
        panel_->setFrame({area.minX(), top, area.width(), area.maxY() - top});
    }

private:
    std::shared_ptr<Label> heading_;
    std::shared_ptr<NUVContentUnavailableView> panel_;
};

// The header watches the list, and both must exist before the header gets its picture, so the
// creation order in viewDidLoad is part of how this screen works.
class SmallViewsScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        list_ = std::make_shared<platform::ScrollView>();
        list_->setClipsToBounds(true);
        view()->addSubview(list_);
        for (const char* row : {"Welcome to the new season", "Returns desk basics", "Greeting a customer", "Product care",
                                "Closing the store", "Weekend checklist", "Stock room safety", "Gift wrapping"}) {
            auto label = galleryLabel(row, platform::TextStyle::Body, platform::SystemColor::label());
            list_->addSubview(label);
            rows_.push_back(label);
        }
        // The list is passed in when the header is made, so it has to be created first.
        header_ = NUVBlurView::make({}, list_);
        header_->setClipsToBounds(true);
        view()->addSubview(header_);
        fade_ = galleryLabel("Fades as the list moves", platform::TextStyle::Title3, Color::white());
        // Added after the header and as its sibling, so the label lies over the picture and is not
        // clipped by the header.
        view()->addSubview(fade_);
        picture_ = storeFrontPicture();
        // The header gets the label along with the picture. The picture is also kept in a field,
        // because the first layout makes its blurred copy from it.
        header_->setOriginalImage(picture_, fade_);

        rounded_ = std::make_shared<NUVRoundedRectangleView>();
        rounded_->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        rounded_->setCornerRadius({14, 14});
        rounded_->setStrokeColor(Color::named("GlobalTint"));
        rounded_->setLineWidth(2);
        view()->addSubview(rounded_);
        roundedText_ = galleryLabel("Rounded, with a border", platform::TextStyle::Subheadline, platform::SystemColor::label());
        rounded_->addSubview(roundedText_);

        card_ = std::make_shared<View>();
        card_->setBackgroundColor(Color::fromHex(0x3B7A57));
        card_->setClipsToBounds(true);
        card_->layer()->setCornerRadius(10);
        view()->addSubview(card_);
        gradient_ = NUVGradientLayerAdditions::assetCardTitleGradientLayer();
        // The gradient goes in before the band and the title, so both are drawn over it.
        card_->layer()->addSublayer(gradient_);
        // Without a material: the toolkit blurs a turned view's whole bounding box, past the card's clip.
        flag_ = std::make_shared<NUVFlagView>();
        flag_->setBackgroundColor(Color::fromHex(0xF2C14E));
        card_->addSubview(flag_);
        // The band is a fixed decoration: its word keeps its size.
        flagText_ = galleryLabel("NEW", platform::TextStyle::Caption2, Color::black());
        // Turns off the scaling that galleryLabel switched on; the fixed font of size 11 then
        // replaces the preferred one, so the word keeps fitting a band 24 high.
        flagText_->setAdjustsFontForContentSizeCategory(false);
        flagText_->setFont(platform::Font::systemFont(11, platform::FontWeight::Semibold));
        flagText_->setTextAlignment(platform::TextAlignment::Center);
        flag_->contentView()->addSubview(flagText_);
        cardTitle_ = galleryLabel("Card title over the gradient", platform::TextStyle::Headline, Color::white());
        card_->addSubview(cardTitle_);

        coverBase_ = galleryLabel("Under a translucent cover", platform::TextStyle::Subheadline, platform::SystemColor::label());
        view()->addSubview(coverBase_);
        cover_ = std::make_shared<NUVTranslucentView>();
        view()->addSubview(cover_);
    }

    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        double fadeHeight = fade_->sizeThatFits({area.width() - 32, 0}).height;
        // The header is at least 180 high and grows with the label: a text height of 150 still
        // gives 180, one of 200 gives 224.
        double headerHeight = std::max(180.0, fadeHeight + 24);
        header_->setFrame({area.minX(), area.minY(), area.width(), headerHeight});
        fade_->setFrame({area.minX() + 16, area.minY() + headerHeight - fadeHeight - 12, area.width() - 32, fadeHeight});

        // From here on y is the top of the next block; a block adds its own height and the gap
        // after it.
        double y = area.minY() + headerHeight + 16;
        double margin = 16, width = area.width() - 2 * margin;
        // Measured at the width less 32 because the text sits 16 in from both sides of the box;
        // measuring at the full width could give too few lines.
        double textHeight = roundedText_->sizeThatFits({width - 32, 0}).height;
        rounded_->setFrame({area.minX() + margin, y, width, textHeight + 32});
        roundedText_->setFrame({16, 16, width - 32, textHeight});
        y += textHeight + 32 + 12;

        double titleHeight = cardTitle_->sizeThatFits({width - 32, 0}).height;
        // The 56 leaves 12 below the title and at least 44 above it, where the band lies. A title
        // of 22 keeps the minimum of 110, and one of 80 makes the card 136 high.
        double cardHeight = std::max(110.0, titleHeight + 56);
        card_->setFrame({area.minX() + margin, y, width, cardHeight});
        gradient_->setBounds({0, 0, width, cardHeight});
        // The position is the middle of the layer, so half the card's size places the gradient
        // exactly over the card. It is a bare layer, so it has to be resized here whenever the
        // card is.
        gradient_->setPosition({width / 2, cardHeight / 2});
        // A band across the top trailing corner.
        flag_->setBounds({0, 0, 110, 24});
        // The band is turned, so it is placed by bounds and centre; a frame is not reliable on a
        // view with a transform. Its centre lies 24 from the top and trailing edges and it is 110
        // long, so its ends reach past the card and are clipped there.
        flag_->setCenter({width - 24, 24});
        flagText_->setFrame({0, 0, 110, 24});
        cardTitle_->setFrame({16, cardHeight - titleHeight - 12, width - 32, titleHeight});
        y += cardHeight + 12;

        double coverHeight = coverBase_->sizeThatFits({width, 0}).height + 16;
        coverBase_->setFrame({area.minX() + margin, y, width, coverHeight});
        // The cover spans 60 percent of the width, so covered and uncovered text can be compared
        // on one line.
        cover_->setFrame({area.minX() + margin, y, width * 0.6, coverHeight});
        y += coverHeight + 12;

        // With large text the blocks above may use up the whole height; the limit keeps the list
        // from getting a negative one.
        list_->setFrame({area.minX(), y, area.width(), std::max(0.0, area.maxY() - y)});
        double rowY = 0;
        for (const auto& row : rows_) {
            // The row height includes 10 above and 10 below the text: a text of 22 makes a row of
            // 42, with the label at 10 and the next row starting at 42.
            double rowHeight = row->sizeThatFits({width, 0}).height + 20;
            row->setFrame({margin, rowY + 10, width, rowHeight - 20});
            rowY += rowHeight;
        }
        // The extra 400 gives the list room to scroll even when its rows would fit, so the offset
        // set below lies within the content.
        list_->setContentSize({area.width(), rowY + 400});
        if (!scrolled_) {
            // Set before the offset changes, so that a layout pass caused by the scrolling cannot
            // enter this block again; later passes leave the user's scroll position alone.
            scrolled_ = true;
            // Half way to the full blur; the picture is blurred here at once so the gallery shows it.
            list_->setContentOffset({0, NUVBlurView::FadeDistance / 2});
            // Half the radius goes with half the fade distance, so the blur and the list position
            // agree. If one fraction is changed, the other has to follow.
            header_->blurImageView()->setImage(NUVImageAdditions::applyBlurWithRadius(
                *picture_, NUVBlurView::BlurRadius / 2, Color::withWhite(0.11, 0.63), 1.0));
        }
    }

private:
    std::shared_ptr<platform::ScrollView> list_;
    std::vector<std::shared_ptr<Label>> rows_;
    std::shared_ptr<NUVBlurView> header_;
    std::shared_ptr<Label> fade_;
    std::shared_ptr<platform::Image> picture_;
    std::shared_ptr<NUVRoundedRectangleView> rounded_;
    std::shared_ptr<Label> roundedText_;
    std::shared_ptr<View> card_;
    std::shared_ptr<platform::GradientLayer> gradient_;
    std::shared_ptr<NUVFlagView> flag_;
    std::shared_ptr<Label> flagText_;
    std::shared_ptr<Label> cardTitle_;
    std::shared_ptr<Label> coverBase_;
    std::shared_ptr<NUVTranslucentView> cover_;
    bool scrolled_ = false;
};

}  // namespace

// Kept apart from the screen registration, which does not call it, so a caller that needs the
// panel's layout registered has to call both.
void registerKitSmallViewLayouts() { NUVContentUnavailableView::registerLayout(); }

void registerKitSmallViewScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.content-unavailable", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<ContentUnavailableScreen>());
    });
    catalogue.registerScreen("kit.small-views", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<SmallViewsScreen>());
    });
}

}  // namespace zova
