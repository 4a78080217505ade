// The shared content views in the catalogue: collection thumbnails of every kind with their
// markers and progress, at the standard and an accessibility text size, and the rounded footer.

#include <memory>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/discover/ui/RoundedSupplementaryFooterView.hpp"

namespace zova {

namespace {

using platform::Rect;
using platform::View;

// A landscape-ish picture: sky, a hill and a sun, so corners, border and band are easy to see.
std::shared_ptr<platform::Image> contentViewsPicture() {
    // Drawn on the first call and kept for the life of the process, so the thumbnails share one
    // image.
    static const auto picture = [] {
        platform::ImageRenderer renderer({240, 240}, 2);
        return renderer.image([](platform::GraphicsContext& g) {
            g.setFillColor(platform::Color{0.36, 0.62, 0.86, 1});
            g.fillRect({0, 0, 240, 240});
            g.setFillColor(platform::Color{0.98, 0.80, 0.30, 1});
            g.fillEllipse({150, 40, 50, 50});
            g.setFillColor(platform::Color{0.22, 0.55, 0.33, 1});
            // The ellipse is far larger than the canvas and is clipped by it: its top is at y 140
            // in the middle (x 120), and it meets the left and right edges at about y 168.
            g.fillEllipse({-60, 140, 360, 220});
        });
    }();
    return picture;
}

// Lays its children out at a text size of its own.
class ContentViewsSizePanel : public View {
public:
    explicit ContentViewsSizePanel(platform::ContentSizeCategory category) : category_(category) {}
    std::string_view className() const override { return "ContentViewsSizePanel"; }

private:
    // Takes the superview's traits, or default ones while the panel has no superview, and replaces
    // just the text size. The size classes and the rest still follow the window, so a change there
    // reaches the panel's children too.
    platform::TraitCollection inheritedTraits() const override {
        auto parent = superview();
        platform::TraitCollection traits = parent ? parent->traitCollection() : platform::TraitCollection{};
        traits.preferredContentSizeCategory = category_;
        return traits;
    }
    platform::ContentSizeCategory category_;
};

// The font is asked for at the Large category by name, so a caption inside ContentViewsSizePanel
// keeps its normal size while the thumbnails next to it grow. Two lines fit the 36 points the
// callers give it.
std::shared_ptr<platform::Label> contentViewsCaption(const std::string& text) {
    auto label = std::make_shared<platform::Label>();
    label->setText(text);
    label->setFont(platform::Font::preferredFont(platform::TextStyle::Caption1, platform::ContentSizeCategory::Large));
    label->setTextColor(platform::SystemColor::secondaryLabel());
    label->setNumberOfLines(2);
    return label;
}

// Adds the thumbnail to the parent before setting it up, so the parent owns it and the callers
// here can drop the result. No progress is not the same as zero progress: with nullopt the bar is
// switched off and setProgress is not called, while 0 would show an empty bar.
std::shared_ptr<CollectionImageView> contentViewsThumbnail(View& parent, Rect frame, CollectionImageType type, bool shadow,
                                                           bool saved, bool completed, std::optional<float> progress) {
    auto view = std::make_shared<CollectionImageView>(frame);
    parent.addSubview(view);
    view->setCollectionImageType(type);
    view->setShouldShowImageShadow(shadow);
    view->setImage(contentViewsPicture());
    view->setSaved(saved);
    view->setCompleted(completed);
    view->setShouldShowProgress(progress.has_value());
    if (progress) view->setProgress(*progress);
    return view;
}

class CollectionImageGalleryScreen : public platform::ViewController {
public:
    explicit CollectionImageGalleryScreen(bool accessibility) : accessibility_(accessibility) {}
    std::string_view className() const override { return "CollectionImageGalleryScreen"; }
    void viewDidLoad() override { view()->setBackgroundColor(platform::SystemColor::systemBackground()); }
    // Builds the content here and not in viewDidLoad because the frames are worked out by hand
    // from the bounds and safe area, which are settled only once the view is laid out.
    void viewDidLayoutSubviews() override {
        if (built_) return;
        // Layout can run many times, and adding subviews asks for another pass. Setting the flag
        // before anything is added keeps a later pass from adding a second set. The frames are
        // therefore not worked out again when the size changes.
        built_ = true;
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        if (accessibility_) {
            // The detail header's kind at an accessibility size: markers and bar grow by half.
            auto panel = std::make_shared<ContentViewsSizePanel>(platform::ContentSizeCategory::AccessibilityExtraLarge);
            // The panel covers the safe area, so the frames of its children below start from the
            // panel's own corner and do not add area.minX() or area.minY() again.
            panel->setFrame({area.minX(), area.minY(), area.width(), area.height()});
            view()->addSubview(panel);
            auto caption = contentViewsCaption("Detail, regular kind, accessibility size: 200 and 129 points");
            caption->setFrame({16, 12, area.width() - 32, 36});
            panel->addSubview(caption);
            contentViewsThumbnail(*panel, {16, 56, 200, 200}, CollectionImageType::CollectionDetailRegular, false, true, false, 0.6f);
            contentViewsThumbnail(*panel, {232, 56, 129, 129}, CollectionImageType::CollectionDetailRegular, false, true, false, 0.6f);
            return;
        }
        struct Entry {
            CollectionImageType type;
            const char* name;
            bool shadow;
            bool saved, completed;
            std::optional<float> progress;
        };
        // The rows vary the kind, shadow, markers and progress together, so that each state shows
        // up at least once: both markers, one or none, with a bar and without. The two Common rows
        // differ in shadow, saved marker and progress.
        const Entry entries[] = {
            {CollectionImageType::Common, "Common", true, true, false, 0.35f},
            {CollectionImageType::CollectionDetailCompact, "Detail compact", false, true, true, std::nullopt},
            {CollectionImageType::CollectionDetailRegular, "Detail regular", false, true, false, 0.7f},
            {CollectionImageType::LearningNowCompact, "Learning now compact", true, false, false, 0.5f},
            {CollectionImageType::LearningNowRegular, "Learning now regular", true, true, true, std::nullopt},
            {CollectionImageType::Common, "Common, no shadow", false, false, false, 0.9f},
        };
        const double side = 150, gap = 24;
        double x = area.minX() + 24, y = area.minY() + 16;
        for (const auto& entry : entries) {
            // Wraps before placing a thumbnail that would pass the right edge. With an area 390
            // wide starting at 0, x runs 24, 198, then 372; 372 + 150 is over 390, so the third
            // goes back to x 24 and y moves from 16 to 222, giving two in a row. The 56 added to
            // the side holds the caption (6 above it and 36 high) and leaves 14 points before the
            // next row.
            if (x + side > area.maxX()) {
                x = area.minX() + 24;
                y += side + 56;
            }
            contentViewsThumbnail(*view(), {x, y, side, side}, entry.type, entry.shadow, entry.saved, entry.completed, entry.progress);
            auto caption = contentViewsCaption(entry.name);
            caption->setFrame({x, y + side + 6, side, 36});
            view()->addSubview(caption);
            x += side + gap;
        }
    }

private:
    bool accessibility_;
    bool built_ = false;
};

class RoundedFooterGalleryScreen : public platform::ViewController {
public:
    std::string_view className() const override { return "RoundedFooterGalleryScreen"; }
    void viewDidLoad() override { view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground()); }
    void viewDidLayoutSubviews() override {
        // The same guard as in CollectionImageGalleryScreen: build once, at the first layout, when
        // the safe area is known.
        if (built_) return;
        built_ = true;
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        const char* titles[] = {"View all tasks",
                                "View every task of this level, the completed ones and those still to do, in one list"};
        double y = area.minY() + 24;
        for (const char* title : titles) {
            std::shared_ptr<RoundedSupplementaryFooterView> footer;
            // Loading the layout answers a list of objects; the first one that is a footer view is
            // kept. If there is none, the method ends here and the bare footer at the end is not
            // added either.
            for (const auto& object : platform::LayoutResource::load(RoundedSupplementaryFooterView::LayoutName, nullptr))
                if (!footer) footer = std::dynamic_pointer_cast<RoundedSupplementaryFooterView>(object);
            if (!footer) return;
            // The 52 is a first height. The real width has to be in place, and the title set,
            // before the height can be measured below.
            footer->setFrame({area.minX() + 20, y, area.width() - 40, 52});
            view()->addSubview(footer);
            if (auto button = footer->button()) button->setTitle(std::string(title));
            footer->layoutIfNeeded();
            // Width is held at the required priority 1000 and height at 50, so the target height
            // of 0 gives way to what the title needs and the long title gets a taller footer. The
            // next footer starts 20 points below the measured height, not below the first guess.
            const double height = footer->systemLayoutSizeFitting({area.width() - 40, 0}, 1000, 50).height;
            footer->setFrame({area.minX() + 20, y, area.width() - 40, height});
            y += height + 20;
        }
        // This one is made straight from a frame, without the layout resource and without a title,
        // to show the view's look on its own.
        auto bare = std::make_shared<RoundedSupplementaryFooterView>(Rect{area.minX() + 20, y, area.width() - 40, 52});
        view()->addSubview(bare);
    }

private:
    bool built_ = false;
};

}  // namespace

void registerDiscoverContentViewsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("discover.collection-image", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<CollectionImageGalleryScreen>(false));
    });
    catalogue.registerScreen("discover.collection-image.accessibility", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<CollectionImageGalleryScreen>(true));
    });
    catalogue.registerScreen("discover.rounded-footer", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<RoundedFooterGalleryScreen>());
    });
}

}  // namespace zova
