/*
 * Builds two catalogue screens: a grid of results from the image additions, and a news page whose
 * bar holds the previous and next buttons. The image screen draws one sample picture, runs it
 * through the additions and adds each result as a captioned tile, which the layout pass then sets
 * in two columns. The news page is itself the NUVNewsNavigation that the bar is configured from,
 * answering with a fixed position and with the buttons of its own control.
 */
#include "Zova/kit/gallery/KitImagesGallery.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVUpDownNavigationView.hpp"

namespace zova {

namespace {

using platform::Color;
using platform::Image;
using platform::Rect;

// A landscape picture with shapes in several colours, so that the crops, the grey and the blur
// all show what they did.
std::shared_ptr<Image> samplePicture(double width, double height) {
    // The shapes are given as fractions of the size, so they keep their places at other sizes. The
    // ellipse uses the height for both sides and stays a circle: at 160 by 100 it is 60 across, at
    // x 16, y 20.
    return platform::ImageRenderer({width, height}, 2, true).image([&](platform::GraphicsContext& context) {
        context.drawLinearGradient({Color::fromHex(0x1F6FD1), Color::fromHex(0xF2C14E)}, {}, {0, 0}, {width, height});
        context.setFillColor(Color::fromHex(0xD1495B));
        context.fillEllipse({width * 0.1, height * 0.2, height * 0.6, height * 0.6});
        context.setFillColor(Color::fromHex(0x26315C));
        context.fillRect({width * 0.55, height * 0.15, width * 0.3, height * 0.25});
        context.setFillColor(Color::fromHex(0x2E933C));
        context.fillRoundedRect({width * 0.5, height * 0.55, width * 0.4, height * 0.3}, 6);
    });
}

// Each call to add makes one tile, and the tiles fill the grid from left to right in the order of
// those calls.
class ImagesScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        auto picture = samplePicture(160, 100);
        auto frame = platform::ImageRenderer({160, 100}, 2).image([](platform::GraphicsContext& context) {
            context.setStrokeColor(Color::fromHex(0xF28C28));
            context.setLineWidth(6);
            context.strokeRect({3, 3, 154, 94});
        });
        auto blurred = NUVImageAdditions::applyNUVBlurEffect(*picture);
        add("Resized (aspect fill)", NUVImageAdditions::resizeImage(*picture, 100, 100));
        // The resized picture is a temporary and is passed on as a plain pointer. It lives until
        // the whole statement ends, so it is still there while the rounding reads it.
        add("Rounded", NUVImageAdditions::roundedImageWithImage(NUVImageAdditions::resizeImage(*picture, 100, 100).get()));
        add("Circular colour", NUVImageAdditions::circularImageWithColor(NUVColorAdditions::globalTintColor(), {100, 100}));
        add("From text", NUVImageAdditions::imageForText("JD", 40, {100, 100}));
        add("Grey", NUVImageAdditions::imageToGreyImage(*picture));
        add("Blurred", blurred);
        // The frame has to be tested before it is dereferenced. Without one the tile is still
        // added, with its caption and no image, so the other tiles keep their places.
        add("Merged (stretched)", frame ? NUVImageAdditions::mergeImage(*frame, *picture) : nullptr);
        add("Original", picture);
    }
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        // Two columns, at most phone-wide on a tablet, centred.
        double margin = 16, gap = 12, width = std::min(area.width() - 2 * margin, 420.0), columnWidth = (width - gap) / 2;
        // An area 390 wide gives columns of 173 and a left edge 16 in; one 820 wide stops at 420
        // in all, with columns of 204 and a left edge 200 in.
        double left = area.minX() + (area.width() - width) / 2, y = area.minY() + margin;
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            auto& [image, caption] = tiles_[i];
            double x = left + double(i % 2) * (columnWidth + gap);
            image->setFrame({x, y, columnWidth, 100});
            double captionHeight = caption->sizeThatFits({columnWidth, 0}).height;
            caption->setFrame({x, y + 104, columnWidth, captionHeight});
            // Only the right-hand tile moves y on, so both tiles of a row start at the same
            // height.
            if (i % 2 == 1) y += 104 + captionHeight + gap;
        }
    }

private:
    void add(const std::string& title, std::shared_ptr<Image> image) {
        auto imageView = std::make_shared<platform::ImageView>(std::move(image));
        imageView->setContentMode(platform::ContentMode::ScaleAspectFit);
        imageView->setIsAccessibilityElement(true);
        // The spoken name adds a word to the caption, such as "Grey picture", which tells the
        // image apart from the label below it.
        imageView->setAccessibilityLabel(title + " picture");
        auto caption = std::make_shared<platform::Label>();
        caption->setText(title);
        caption->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        caption->setTextAlignment(platform::TextAlignment::Center);
        caption->setNumberOfLines(0);
        view()->addSubview(imageView);
        view()->addSubview(caption);
        // The pair keeps an image with its caption, so the layout can place both from a single
        // index.
        tiles_.emplace_back(imageView, caption);
    }

    std::vector<std::pair<std::shared_ptr<platform::ImageView>, std::shared_ptr<platform::Label>>> tiles_;
};

// The first of three news items: previous is off, next on.
class NewsDetailScreen : public platform::ViewController, public NUVNewsNavigation {
public:
    void viewDidLoad() override {
        setTitle(std::string("News"));
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        // The control must be made before the bar is configured: the two button methods below go
        // through control_, which is null until this line has run.
        control_ = upDownnavigationView();
        navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withCustomView(control_));
        configureNavigationBarForNewsNavigation();
        body_ = std::make_shared<platform::Label>();
        body_->setText(std::string("New spring range arrives in stores on Monday"));
        body_->setFont(platform::Font::preferredFont(platform::TextStyle::Title2));
        body_->setNumberOfLines(0);
        view()->addSubview(body_);
    }
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        double width = area.width() - 40;
        // The text is measured at the width it will be shown in, 20 in from each side, so that a
        // wrapped title gets its full height.
        body_->setFrame({area.minX() + 20, area.minY() + 20, width, body_->sizeThatFits({width, 0}).height});
    }

    // Item 0 of 3 has nothing before it and two items after it, which gives the control one button
    // that is off and one that is on.
    std::int64_t currentNewsItemIndex() const override { return 0; }
    std::int64_t newsItemCount() const override { return 3; }
    std::shared_ptr<platform::Button> nuvnewsnav_previousButton() const override { return control_->previousButton(); }
    std::shared_ptr<platform::Button> nuvnewsnav_nextButton() const override { return control_->nextButton(); }

private:
    std::shared_ptr<NUVUpDownNavigationView> control_;
    std::shared_ptr<platform::Label> body_;
};

}  // namespace

void registerKitImagesScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.images", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<ImagesScreen>());
    });
    // The control sits in a navigation item, so this screen is wrapped in a navigation controller
    // that supplies the bar.
    catalogue.registerScreen("kit.newsbar", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<NewsDetailScreen>()));
    });
}

}  // namespace zova
