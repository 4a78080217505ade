// The registration of the streak ring: its layout and catalogue entries showing both forms at
// every level, with no count, a round and a wide badge, and an empty, half and full ring.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "Zova/streaks/ui/StreaksGroups.hpp"

namespace zova {

namespace {

using Type = StreakProgressView::ProgressType;

// One sample ring. The number goes to the badge, the progress is a fraction where 1.0 is full, and
// the text shows only in the detailed form.
struct GalleryRing {
    std::int64_t number;
    double progress;
    const char* text;
};

struct GalleryLevel {
    const char* caption;
    std::int64_t levelCount;
};

constexpr GalleryLevel galleryLevels[] = {{"Level 1", 1}, {"Level 4", 4}, {"Level 16", 16}, {"Level 32", 32}};
// These cover the three badge states: 0 hides the badge, 7 has one digit and stays round, and 100
// has three and turns wide.
constexpr GalleryRing compactRings[] = {{0, 0.0, ""}, {7, 0.5, ""}, {100, 1.0, ""}};
// Entry i is drawn at galleryLevels[i], so the two tables must keep the same length, and an even
// one because the loop takes them in pairs.
constexpr GalleryRing detailedRings[] = {{0, 0.0, "0 of 3"}, {7, 0.5, "1 of 2"},
                                         {100, 1.0, "3 of 3"}, {7, 1.0, "2 of 2"}};
// Sides before text scaling. The layout pass enlarges them for bigger text and never goes below
// them.
constexpr double CompactSide = 44;
constexpr double DetailedSide = 100;

class StreakProgressGalleryScreen : public platform::ViewController {
public:
    // Builds the captions and rings once and gives them no frames; those are set in
    // viewDidLayoutSubviews, which can run again without making any view twice.
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string("Streak"));
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        column_ = std::make_shared<platform::ScrollView>();
        view()->addSubview(column_);
        for (const auto& level : galleryLevels) {
            Row row{caption(std::string(level.caption) + ", compact"), {}, CompactSide};
            for (const auto& made : compactRings) row.rings.push_back(ring(Type::boostCell, made, level.levelCount));
            addRow(std::move(row));
        }
        // The detailed form, one level each, two to a row.
        for (std::size_t at = 0; at < std::size(detailedRings); at += 2) {
            // At 0 the caption reads "Level 1 and Level 4, detailed", at 2 "Level 16 and Level 32,
            // detailed".
            Row row{caption(std::string(galleryLevels[at].caption) + " and " + galleryLevels[at + 1].caption + ", detailed"), {},
                    DetailedSide};
            for (std::size_t i = at; i < at + 2; ++i) row.rings.push_back(ring(Type::detailedCell, detailedRings[i], galleryLevels[i].levelCount));
            addRow(std::move(row));
        }
    }

    // Owners size the ring by the body style, as the card and the overview do.
    void viewDidLayoutSubviews() override {
        ViewController::viewDidLayoutSubviews();
        const auto area = view()->bounds().insetBy(view()->safeAreaInsets());
        column_->setFrame(area);
        const auto category = ViewHelpers::contentSizeCategory(*view());
        // The column is centred and capped at 560. An area 390 wide gives a width of 350 and x =
        // 20; one 1024 wide gives 560 and x = 232.
        const double margin = 20, width = std::min(area.width() - 2 * margin, 560.0), gap = 28;
        const double x = (area.width() - width) / 2;
        double y = 16;
        for (const auto& row : rows_) {
            const double captionHeight = row.caption->sizeThatFits({width, 0}).height;
            row.caption->setFrame({x, y, width, captionHeight});
            y += captionHeight + 10;
            const double side = std::max(row.side, platform::FontMetrics(platform::TextStyle::Body).scaledValue(row.side, category));
            double left = x;
            for (const auto& shown : row.rings) {
                // Wraps a ring that would pass the column's right edge. With x = 20, width 350 and
                // side 180 the second ring would start at 228 and end at 408, past 370, so it
                // moves down. The first test keeps a ring wider than the column on its own line
                // instead of leaving an empty one above it.
                if (left > x && left + side > x + width) {
                    left = x;
                    y += side + gap;
                }
                shown->setFrame({left, y, side, side});
                left += side + gap;
            }
            // The loop adds a side only when it wraps, so the last line's height is added here.
            y += side + 24;
        }
        column_->setContentSize({area.width(), y});
    }

private:
    // What the layout pass needs for one caption and its rings, with the unscaled side.
    struct Row {
        std::shared_ptr<platform::Label> caption;
        std::vector<std::shared_ptr<StreakProgressView>> rings;
        double side;
    };

    static std::shared_ptr<platform::Label> caption(const std::string& text) {
        auto label = std::make_shared<platform::Label>();
        label->setText(text);
        label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline));
        label->setAdjustsFontForContentSizeCategory(true);
        label->setNumberOfLines(0);
        label->setTextColor(platform::SystemColor::secondaryLabel());
        return label;
    }

    // Configures first because animateProgress picks the flame's tint from the level and needs the
    // flame image already set. Without animation the arc stands at its final length at once.
    static std::shared_ptr<StreakProgressView> ring(Type type, const GalleryRing& made, std::int64_t levelCount) {
        auto shown = StreakProgressView::make();
        shown->configure(type, made.text, true, made.number, levelCount);
        shown->animateProgress(false, made.progress);
        return shown;
    }

    // The views join the scroll view before the row is moved into rows_, since the move leaves it
    // empty.
    void addRow(Row row) {
        column_->addSubview(row.caption);
        for (const auto& shown : row.rings) column_->addSubview(shown);
        rows_.push_back(std::move(row));
    }

    std::shared_ptr<platform::ScrollView> column_;
    std::vector<Row> rows_;
};

// Makes a factory for one variant of the screen. An empty option leaves that part of the
// application's profile as it is. The options are captured by value because the factory runs after
// this call has returned.
platform::ScreenCatalogue::Factory progressScreen(std::optional<platform::ContentSizeCategory> category,
                                                  std::optional<platform::UserInterfaceStyle> style) {
    return [category, style](platform::Window& window) {
        if (auto app = platform::Application::shared()) {
            auto profile = app->profile();
            if (category) profile.contentSizeCategory = *category;
            if (style) profile.appearance = *style;
            // Applied before the screen is made, so its views are built under the chosen text size
            // and appearance.
            app->applyProfile(profile);
        }
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<StreakProgressGalleryScreen>()));
    };
}

}  // namespace

void registerStreakProgressLayouts() { StreakProgressView::registerLayout(); }

void registerStreakProgressGallery(platform::ScreenCatalogue& catalogue) {
    using Category = platform::ContentSizeCategory;
    using Style = platform::UserInterfaceStyle;
    catalogue.registerScreen("streaks.progress", progressScreen(std::nullopt, std::nullopt));
    catalogue.registerScreen("streaks.progress.dark", progressScreen(std::nullopt, Style::Dark));
    catalogue.registerScreen("streaks.progress.accessibility", progressScreen(Category::AccessibilityMedium, std::nullopt));
}

}  // namespace zova
