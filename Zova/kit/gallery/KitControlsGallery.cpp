/*
 * Builds three catalogue screens that show the kit's gradient, initials and bezel controls. Two of
 * them share ColumnScreen: its viewDidLoad makes the scrolling column and calls the subclass's
 * build, which adds captioned rows, and each layout pass then stacks those rows from top to
 * bottom. The bezel screen lays out its own strips, and starts its bezels only once it has
 * appeared. The registration functions at the end hand the catalogue a maker for each screen, so a
 * screen is built when its maker is called.
 */
#include "Zova/kit/gallery/KitControlsGallery.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/BezelView.hpp"
#include "Zova/kit/ButtonHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/kit/HighlightButton.hpp"
#include "Zova/kit/UserInitialsView.hpp"

namespace zova {

namespace {

using platform::Color;
using platform::Label;
using platform::Rect;

// Zero lines lets the text wrap, so a caption's height depends on the column's width and the text
// size. The layout pass therefore measures it and never assumes one line.
std::shared_ptr<Label> caption(const std::string& text) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setNumberOfLines(0);
    label->setTextColor(platform::SystemColor::secondaryLabel());
    return label;
}

// Captions and the views they name, one below the other in a scrolling column.
class ColumnScreen : public platform::ViewController {
protected:
    struct Row {
        std::shared_ptr<Label> caption;
        std::shared_ptr<platform::View> view;
        // Fixed by the caller of addRow; the layout measures only the caption.
        double height;
        double width = 0;  // 0: the column's width
    };

    // The column has to exist before build runs, because addRow puts its views straight into it. A
    // subclass that overrides this method must call it before using anything that build makes.
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        column_ = std::make_shared<platform::ScrollView>();
        view()->addSubview(column_);
        build();
    }
    virtual void build() = 0;
    // Rows are laid out in the order they are added. The label and the view become subviews of the
    // column here, but get their frames only in the next layout pass.
    void addRow(const std::string& text, std::shared_ptr<platform::View> shown, double height, double width = 0) {
        auto label = caption(text);
        column_->addSubview(label);
        column_->addSubview(shown);
        rows_.push_back({label, std::move(shown), height, width});
    }
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        column_->setFrame(area);
        // Margins of 20, and at most 560 wide, centred: an area 390 wide gives a width of 350 at x
        // 20, and one 800 wide gives 560 at x 120.
        double margin = 20, width = std::min(area.width() - 2 * margin, 560.0);
        double x = (area.width() - width) / 2, y = 16;
        for (const auto& row : rows_) {
            double captionHeight = row.caption->sizeThatFits({width, 0}).height;
            row.caption->setFrame({x, y, width, captionHeight});
            y += captionHeight + 8;
            // A row's own width is taken as it is, from the left edge of the column, and is not
            // cut to the column's width.
            double shownWidth = row.width > 0 ? row.width : width;
            row.view->setFrame({x, y, shownWidth, row.height});
            y += row.height + 20;
        }
        // By now y includes the 20 below the last row, which becomes the space at the end of the
        // scrolled content.
        column_->setContentSize({area.width(), y});
    }

private:
    std::shared_ptr<platform::ScrollView> column_;
    std::vector<Row> rows_;
};

// The rounded gradients also clip to their bounds, so that what they draw is cut at the corners.
// The two buttons differ only in title and highlighted state.
class GradientsScreen : public ColumnScreen {
    void build() override {
        auto vertical = std::make_shared<GradientView>();
        vertical->setFirstColor(NUVColorAdditions::namedColor("viewGradientColorOne"));
        vertical->setSecondColor(NUVColorAdditions::namedColor("viewGradientColorTwo"));
        vertical->layer()->setCornerRadius(12);
        vertical->setClipsToBounds(true);
        addRow("Vertical, the screens' background colours", vertical, 150);

        auto horizontal = std::make_shared<GradientView>();
        horizontal->direction = GradientDirection::horizontal;
        horizontal->setFirstColor(Color::fromHex(0x3B7A57));
        horizontal->setSecondColor(Color::fromHex(0xF2C14E));
        horizontal->layer()->setCornerRadius(12);
        horizontal->setClipsToBounds(true);
        addRow("Horizontal, left to right", horizontal, 110);

        for (bool pressed : {true, false}) {
            auto button = std::make_shared<HighlightButton>();
            button->setTitle(pressed ? "Pressed" : "Resting");
            button->setTitleColor(platform::SystemColor::label());
            button->titleLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body));
            button->titleLabel()->setAdjustsFontForContentSizeCategory(true);
            button->layer()->setCornerRadius(10);
            // The state is set by hand, so the held-down look shows without a touch.
            button->setHighlighted(pressed);
            addRow(pressed ? "Highlight button, held down" : "Highlight button, let go", button, 52, 200);
        }
    }
};

// A row of discs of one size side by side.
class DiscRow : public platform::View {
public:
    // The row's height sets the size of each disc, whatever frame the disc was made with. At a
    // height of 64 the discs start at x 0, 88, 176 and so on, with 24 between them; the row's
    // width plays no part.
    void layoutSubviews() override {
        double side = bounds().height(), x = 0;
        for (const auto& disc : subviews()) {
            disc->setFrame({x, 0, side, side});
            x += side + 24;
        }
    }
};

class InitialsScreen : public ColumnScreen {
    void viewDidLoad() override {
        // The base call comes first because it runs build, and build makes the preview_ that the
        // end of this method fills.
        ColumnScreen::viewDidLoad();
        navigationItem()->setTitle("Leaderboard");
        // The bar button: the learner's disc, and its enlarged preview below.
        barButton_ = std::make_shared<platform::Button>(platform::Button::Type::Custom, Rect{0, 0, 32, 32});
        barButton_->titleLabel()->setFont(*platform::Font::named(ButtonHelpers::InitialsFontName, 13));
        ButtonHelpers::configureInitialsTitleWithName(*barButton_, "Ann Lee");
        barButton_->setShowsLargeContentViewer(true);
        // The picture is asked for at 120 by 120, the same size as the preview's row in the
        // column.
        ButtonHelpers::configureUserInitialsLargeContentImageWithBounds(*barButton_, {0, 0, 120, 120});
        navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withCustomView(barButton_));
        // The viewer shows the picture in the text colour, as it does a symbol.
        if (auto image = barButton_->largeContentImage()) preview_->setImage(image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate));
    }
    void build() override {
        auto discs = std::make_shared<DiscRow>();
        // A null text stands for a disc without initials. It is passed on as nullopt, not as an
        // empty string, and the second disc then shows the person symbol.
        for (auto [text, side] : {std::pair<const char*, double>{"AL", 64}, {nullptr, 64}}) {
            auto disc = UserInitialsView::make({0, 0, side, side});
            if (text) disc->setText(text);
            else disc->setText(std::nullopt);
            discs->addSubview(disc);
        }
        addRow("Initials on the disc, and the person symbol without them", discs, 64);

        auto buttons = std::make_shared<DiscRow>();
        // The empty name is there to show what the helper makes of a button that has no initials
        // to display.
        for (const char* name : {"Jo Park", "Sam Ortiz", ""}) {
            auto button = std::make_shared<platform::Button>(platform::Button::Type::Custom, Rect{0, 0, 44, 44});
            button->titleLabel()->setFont(*platform::Font::named(ButtonHelpers::InitialsFontName, 17));
            buttons->addSubview(button);
            ButtonHelpers::configureInitialsTitleWithName(*button, std::string(name));
        }
        // Three buttons of 44 and the two gaps of 24 between them make a width of 180.
        addRow("Rank cells' buttons", buttons, 44, 44 * 3 + 48);

        preview_ = std::make_shared<platform::ImageView>();
        // The tint gives the preview its colour, since viewDidLoad later sets the picture as a
        // template.
        preview_->setTintColor(platform::SystemColor::label());
        preview_->setContentMode(platform::ContentMode::ScaleAspectFit);
        addRow("The bar button's enlarged preview", preview_, 120, 120);
    }

    std::shared_ptr<platform::Button> barButton_;
    std::shared_ptr<platform::ImageView> preview_;
};

// The three confirmations one below the other, each on a strip of the screen's background.
class BezelsScreen : public platform::ViewController {
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        column_ = std::make_shared<platform::ScrollView>();
        view()->addSubview(column_);
        for (auto kind : AllOptionTypes) {
            auto strip = std::make_shared<platform::View>();
            column_->addSubview(strip);
            auto bezel = BezelView::load();
            // A bezel that does not load goes into neither list, so strips_ and bezels_ keep the
            // same length and the layout can use one index for both.
            if (!bezel) continue;
            strip->addSubview(bezel);
            bezel->optionType = kind;
            // Held up for the picture.
            bezel->displayTime = 24 * 60 * 60;
            strips_.push_back(strip);
            bezels_.push_back(bezel);
        }
    }
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        column_->setFrame(area);
        double side = BezelView::sideForCategory(view()->traitCollection().preferredContentSizeCategory);
        // The extra 16 leaves 8 above and 8 below a bezel of that side when it is centred in its
        // strip.
        double stripHeight = side + 16, y = 8;
        for (std::size_t i = 0; i < strips_.size(); ++i) {
            strips_[i]->setFrame({0, y, area.width(), stripHeight});
            y += stripHeight;
            // The bezels are configured only once, so a later layout pass, after a rotation for
            // example, has to centre them again itself. Before they are configured only the strips
            // are placed.
            if (configured_) bezels_[i]->setCenter(strips_[i]->bounds().center());
        }
        column_->setContentSize({area.width(), y + 8});
    }

    // Once on screen, with the strips laid out, as a screen confirms after the learner's action.
    void viewDidAppear(bool animated) override {
        platform::ViewController::viewDidAppear(animated);
        // A screen can appear more than once, for instance after another one has covered it; the
        // bezels are started the first time only.
        if (configured_) return;
        configured_ = true;
        // Finishes any pending layout before the bezels are configured, so that their strips have
        // frames. The flag is already set, so a pass run here also centres the bezels.
        view()->layoutIfNeeded();
        for (const auto& bezel : bezels_) bezel->configureBezel();
        // The picture shows the bezels as they stand once faded in: after the show has begun
        // (queued first), their fade-in is done with.
        platform::DispatchQueue::main()->async([bezels = bezels_] {
            for (const auto& bezel : bezels) bezel->layer()->animations().removeAll();
        });
    }

    std::shared_ptr<platform::ScrollView> column_;
    std::vector<std::shared_ptr<platform::View>> strips_;
    std::vector<std::shared_ptr<BezelView>> bezels_;
    bool configured_ = false;
};

}  // namespace

void registerKitControlLayouts() {
    UserInitialsView::registerLayout();
    BezelView::registerLayout();
}

void registerKitControlScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.gradients", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<GradientsScreen>());
    });
    catalogue.registerScreen("kit.bezel", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<BezelsScreen>());
    });
    // This screen sets a title and a right bar button on its navigation item, so it needs a
    // navigation controller around it to show them; the other two screens stand alone.
    catalogue.registerScreen("kit.initials", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<InitialsScreen>()));
    });
}

}  // namespace zova
