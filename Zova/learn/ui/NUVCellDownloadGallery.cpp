/*
 * Builds two catalogue screens that show the learn module's download indicators and its download
 * control in fixed states. Registering a screen stores a callback that makes its controller the
 * window's root and lays the window out at once. The indicator screen builds its panels in its
 * first layout pass, because their frames come from the bounds and the safe area. The control
 * screen makes its cells on load and only places them during layout. Each of those cells inserts
 * its own records and hands them to its handler the first time it is laid out.
 */
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/ui/NUVCellDownloadGallery.hpp"

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"
#include "Zova/kit/NUVRadialProgressIndicator.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using platform::Color;
using platform::Label;
using platform::Rect;
using platform::View;

std::shared_ptr<Label> downloadGalleryLabel(const std::string& text, platform::TextStyle style, Color colour) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(platform::Font::preferredFont(style));
    label->setTextColor(colour);
    // Zero means no limit on lines, so a long text wraps inside the frame the caller sets.
    label->setNumberOfLines(0);
    return label;
}

// A panel that lays out its children at a text size of its own, so both sizes show side by side.
class IndicatorsGallerySizePanel : public View {
public:
    explicit IndicatorsGallerySizePanel(platform::ContentSizeCategory category) : category_(category) {}
    std::string_view className() const override { return "IndicatorsGallerySizePanel"; }

private:
    // Starts from the parent's traits and replaces only the text size, so everything else still
    // comes from above. Without a superview it starts from default traits.
    platform::TraitCollection inheritedTraits() const override {
        auto parent = superview();
        platform::TraitCollection traits = parent ? parent->traitCollection() : platform::TraitCollection{};
        traits.preferredContentSizeCategory = category_;
        return traits;
    }
    platform::ContentSizeCategory category_;
};

// One panel: the progress indicator spinning and at 0.4 with its stop square, then the completion
// indicator at 0, 0.5 and 1, each over its caption.
// The panel goes on screen first: a trait change later would rebuild the indicators' layers.
void indicatorsGalleryPanel(View& parent, platform::ContentSizeCategory category, platform::UserInterfaceStyle style,
                            const std::string& caption, Rect frame) {
    auto panel = std::make_shared<IndicatorsGallerySizePanel>(category);
    panel->setFrame(frame);
    parent.addSubview(panel);
    panel->setOverrideUserInterfaceStyle(style);
    // Resolved against the panel's own style, so a dark panel gets the dark colour whatever style
    // the window has.
    panel->setBackgroundColor(platform::SystemColor::systemBackground().resolved(style));
    panel->setTintColor(Color::fromHex(0x1F6FD1));
    auto heading = downloadGalleryLabel(caption, platform::TextStyle::Subheadline,
                                        platform::SystemColor::label().resolved(style));
    heading->setFrame({16, 10, frame.width() - 32, 22});
    panel->addSubview(heading);

    // Five equal columns between margins of 16. At a width of 332 the pitch is 60, so a 26-point
    // indicator in column 1 starts at 16 + 60 + 17 = 93.
    const double pitch = (frame.width() - 32) / 5, top = 50;
    auto slot = [&](int index, double side) {
        return Rect{16 + pitch * index + (pitch - side) / 2, top, side, side};
    };
    bool large = platform::isAccessibilityCategory(category);
    double progressSide = large ? 39 : 26;
    auto spinning = std::make_shared<NUVRadialProgressIndicator>(slot(0, progressSide), std::nullopt);
    panel->addSubview(spinning);
    spinning->beginIndeterminateAnimation();
    // Hidden here so that the stop square shows only on the indicator at 0.4.
    spinning->setStopButtonHidden(true);
    auto filling = std::make_shared<NUVRadialProgressIndicator>(slot(1, progressSide), std::nullopt);
    panel->addSubview(filling);
    filling->setProgress(0.4, false);

    double completionSide = large ? 34 : 23;
    const double completions[] = {0, 0.5, 1};
    // Columns 0 and 1 are taken by the progress indicators, so these three go in columns 2 to 4.
    for (int i = 0; i < 3; ++i) {
        auto completion = std::make_shared<NUVRadialCompletionIndicator>(slot(2 + i, completionSide));
        panel->addSubview(completion);
        completion->setProgress(completions[i]);
    }
    // Same order as the slots above: a caption belongs to an indicator only through its column
    // number.
    const char* captions[] = {"spinning", "0.4", "0 %", "50 %", "100 %"};
    for (int i = 0; i < 5; ++i) {
        auto label = downloadGalleryLabel(captions[i], platform::TextStyle::Caption1,
                                          platform::SystemColor::secondaryLabel().resolved(style));
        label->setTextAlignment(platform::TextAlignment::Center);
        // A caption ends at 50 + 36 + 18 = 104 in a standard panel and at 50 + 48 + 18 = 116 in a
        // large one. The screen gives these panels heights of 110 and 130, so change the offsets
        // and the heights together.
        label->setFrame({16 + pitch * i, top + (large ? 48 : 36), pitch, 18});
        panel->addSubview(label);
    }
}

class IndicatorsGalleryScreen : public platform::ViewController {
public:
    std::string_view className() const override { return "IndicatorsGalleryScreen"; }
    void viewDidLoad() override { view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground()); }
    void viewDidLayoutSubviews() override {
        // Layout can run many times, and without the flag each pass would add another four panels.
        // The panels keep the frames worked out in the first pass.
        if (built_) return;
        built_ = true;
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        using Category = platform::ContentSizeCategory;
        using Style = platform::UserInterfaceStyle;
        struct Row {
            Category category;
            Style style;
            const char* caption;
        };
        const Row rows[] = {{Category::Large, Style::Light, "Standard size, light"},
                            {Category::AccessibilityLarge, Style::Light, "Accessibility size, light"},
                            {Category::Large, Style::Dark, "Standard size, dark"},
                            {Category::AccessibilityLarge, Style::Dark, "Accessibility size, dark"}};
        double y = area.minY() + 12;
        // Panels stack with 12 points between them: measured from the top of the safe area, they
        // start at 12, 134, 276 and 398.
        for (const auto& row : rows) {
            double height = platform::isAccessibilityCategory(row.category) ? 130 : 110;
            indicatorsGalleryPanel(*view(), row.category, row.style, row.caption, {area.minX() + 12, y, area.width() - 24, height});
            y += height + 12;
        }
    }

private:
    bool built_ = false;
};

// The catalogue's records live in files of their own in the app's temporary folder, made afresh
// by each process: the learner's store is never touched.
const std::shared_ptr<platform::ManagedObjectContext>& downloadGalleryContext() {
    return learnGalleryContext("LearnDownloadControlGallery");
}

struct DownloadGalleryFixture {
    std::int64_t assetID;
    const char* title;
    const char* contentType;
    bool downloaded;
    // Shown as a download under way (the gallery runs no transfer): the indicator at 0.6.
    bool downloading;
};

// Inserts the two records a cell needs, the asset's metadata and one learner's state, joined by a
// common asset ID and by the metadata link. Each call inserts a new pair, so a cell must call it
// only once. The function does not save the context itself.
std::shared_ptr<NUVLearnAssetUserData> downloadGalleryAsset(const DownloadGalleryFixture& fixture) {
    const auto& context = downloadGalleryContext();
    auto meta = context->insert<NUVLearnAssetMetaData>();
    meta->setAssetID(fixture.assetID);
    meta->setPrincipalAssetID(fixture.assetID);
    meta->setTitle(fixture.title);
    meta->setAssetContentType(fixture.contentType);
    meta->setAssetSize(2048);
    auto user = context->insert<NUVLearnAssetUserData>();
    user->setAssetID(fixture.assetID);
    user->setLearnerID(1001);
    user->setIsDownloaded(fixture.downloaded);
    user->setMetaData(meta);
    return user;
}

// A list cell as the asset lists build one: title, a download button at the trailing edge with a
// small mark beside it, and the handler that keeps them in step.
class DownloadGalleryCell : public View {
public:
    // Creates the views and gives them to the handler, but binds no asset yet; layoutSubviews does
    // that once the views have frames.
    explicit DownloadGalleryCell(const DownloadGalleryFixture& fixture) : fixture_(fixture) {
        setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        layer()->setCornerRadius(10);
        content_ = std::make_shared<View>();
        addSubview(content_);
        title_ = downloadGalleryLabel(fixture.title, platform::TextStyle::Body, platform::SystemColor::label());
        content_->addSubview(title_);
        button_ = std::make_shared<platform::Button>(platform::Button::Type::System);
        button_->setImage(NUVLearnAssetCellDownloadHandler::downloadButtonImage());
        button_->setAccessibilityLabel(std::string("Download ") + fixture.title);
        content_->addSubview(button_);
        flag_ = std::make_shared<View>();
        flag_->setBackgroundColor(Color::fromHex(0xE8A33D));
        flag_->layer()->setCornerRadius(4);
        content_->addSubview(flag_);
        handler_ = NUVLearnAssetCellDownloadHandler::make();
        handler_->setContentView(content_);
        handler_->setDownloadButton(button_);
        handler_->setFlagView(flag_);
        handler_->setTintColor(Color::fromHex(0x1F6FD1));
    }
    std::string_view className() const override { return "DownloadGalleryCell"; }

    void layoutSubviews() override {
        View::layoutSubviews();
        content_->setFrame(bounds());
        double h = bounds().height();
        // Measured from the trailing edge, so the parts never overlap. In a cell 343 wide the
        // title runs from 16 to 269, the mark from 281 to 289 and the button from 293 to 327,
        // which leaves 16 at the edge.
        title_->setFrame({16, 0, bounds().width() - 90, h});
        button_->setFrame({bounds().width() - 50, h / 2 - 17, 34, 34});
        flag_->setFrame({bounds().width() - 62, h / 2 - 4, 8, 8});
        // Done after the frames are set, so the handler starts from a button that is already in
        // place. The flag is raised first and keeps later passes from inserting the records again
        // or resetting the control.
        if (!configured_) {
            configured_ = true;
            handler_->setAsset(downloadGalleryAsset(fixture_));
            if (fixture_.downloading) {
                // No transfer drives this state, so it is set by hand: the button gives way to the
                // indicator, the spinning stops, and the progress is fixed at 0.6. The indicator
                // is fetched only after the handler has been told to show it.
                button_->setHidden(true);
                handler_->showProgressIndicator();
                auto indicator = handler_->progressIndicator();
                indicator->stopIndeterminateAnimation();
                indicator->setStopButtonHidden(false);
                indicator->setProgress(0.6, false);
            }
        }
    }
    void describeInto(platform::DescribeNode& node) const override {
        View::describeInto(node);
        // The downloading state is set only on the views, and the record says merely that the
        // asset is not downloaded, so the word comes from the fixture. In the other cases the
        // handler's own text is used, which makes the description follow its real state.
        node.addWord(std::string("download control: ") + (fixture_.downloading ? "downloading" : handler_->stateText()));
    }

private:
    // A copy, because the array it comes from is local to viewDidLoad. The titles are string
    // literals, so the copied pointers stay valid.
    DownloadGalleryFixture fixture_;
    std::shared_ptr<View> content_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<View> flag_;
    std::shared_ptr<NUVLearnAssetCellDownloadHandler> handler_;
    bool configured_ = false;
};

class DownloadControlGalleryScreen : public platform::ViewController {
public:
    std::string_view className() const override { return "DownloadControlGalleryScreen"; }
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // The order here is the order on screen, since cells_ is filled and laid out in the same
        // sequence.
        const DownloadGalleryFixture fixtures[] = {
            {4101, "Opening the store", "PDF", false, false},
            {4102, "Till procedures", "VIDEO", false, true},
            {4103, "Safety at work", "ZIP", true, false},
            {4104, "Training shell", NUVLearnAssetCellDownloadHandler::TrainingShellContentType, false, false},
        };
        for (const auto& fixture : fixtures) {
            auto cell = std::make_shared<DownloadGalleryCell>(fixture);
            view()->addSubview(cell);
            cells_.push_back(cell);
        }
    }
    // Only sets frames, so it can run on any pass and the cells follow a change of bounds. With a
    // height of 64 and a step of 76 there are 12 points between cells, which start at 16, 92, 168
    // and 244 below the safe area's top.
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        double y = area.minY() + 16;
        for (auto& cell : cells_) {
            cell->setFrame({area.minX() + 16, y, area.width() - 32, 64});
            y += 76;
        }
    }

private:
    std::vector<std::shared_ptr<View>> cells_;
};

}  // namespace

void registerIndicatorsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("learn.indicators", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<IndicatorsGalleryScreen>());
        // Forces the pass in which the panels are built, so the screen is filled when the callback
        // returns.
        window.layoutIfNeeded();
    });
}

void registerDownloadControlGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("learn.downloadControl", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<DownloadControlGalleryScreen>());
        window.layoutIfNeeded();
        // The cells bind their assets and change their controls during the first pass. The second
        // settles any layout that those changes asked for.
        window.layoutIfNeeded();
    });
}

}  // namespace zova
