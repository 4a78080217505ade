/*
 * Builds two scrolling catalogue screens, one for section decorations, thumbnails, a wrapping
 * button and a segment picker, the other for three special labels. Both create their views once in
 * viewDidLoad and keep them in members. Each layout pass then walks down the page with a running
 * y, measures the texts at the current width, sets the frames and finally gives the scroll view
 * its content height. What is shown in one place is matched by index, so lists that belong
 * together must be filled in the same order.
 */
#include "Zova/kit/gallery/KitLayoutGallery.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/GradientBackgroundDecorationView.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/kit/NUVRoundedTextLabel.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/RoundedRectDecorationView.hpp"
#include "Zova/kit/SectionBackgroundDecorationView.hpp"
#include "Zova/kit/SectionSecondaryBackgroundColorDecorationView.hpp"
#include "Zova/kit/SegmentedControlHelpers.hpp"
#include "Zova/kit/VerticallyAlignedUILabel.hpp"

namespace zova {

namespace {

using platform::Color;
using platform::Font;
using platform::Label;
using platform::Rect;
using platform::TextStyle;
using platform::View;

// Zero lines, the default, means as many as the text needs. The colour set here is a starting
// value that callers replace for secondary text.
std::shared_ptr<Label> textLabel(const std::string& text, TextStyle style, int lines = 0) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(Font::preferredFont(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setNumberOfLines(lines);
    label->setTextColor(platform::SystemColor::label());
    return label;
}

// A thumbnail of our own: a diagonal wash with a lighter disc, like a product photo.
std::shared_ptr<platform::Image> sampleThumbnail(const Color& from, const Color& to) {
    // The side is in pixels, and at a scale of 2 the drawing area is 120 by 120 points, which the
    // twelve bands of 10 below fill exactly.
    constexpr int side = 240;
    auto bitmap = platform::BitmapContext::make(side, side, platform::BitmapContext::Format::PremultipliedBGRA, 2);
    auto& context = bitmap->context();
    for (int band = 0; band < 12; ++band) {
        // Dividing by 11 and not 12 makes the last band reach the second colour fully: band 0
        // gives 0, band 11 gives 1.
        context.setFillColor(from.interpolated(to, band / 11.0));
        context.fillRect({0, band * 10.0, 120, 10});
    }
    context.setFillColor(Color::white().withAlphaComponent(0.55));
    context.fillEllipse({30, 24, 60, 60});
    return bitmap->makeImage();
}

// One decorated section: the decoration behind a title and a line of text.
struct Section {
    // The three views are siblings in the scroll view, not nested, so the layout has to offset the
    // texts from the decoration itself.
    std::shared_ptr<View> decoration;
    std::shared_ptr<Label> title;
    std::shared_ptr<Label> detail;
};

// The sections come first, then a row of four thumbnails with captions, then the button and the
// segment picker.
class ContainersScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        scroll_ = std::make_shared<platform::ScrollView>();
        view()->addSubview(scroll_);
        addSection(std::make_shared<GradientBackgroundDecorationView>(), "Discover", "A gradient behind the home sections");
        addSection(std::make_shared<RoundedRectDecorationView>(), "Course work", "Rounder corners on a full-width tablet");
        addSection(std::make_shared<SectionBackgroundDecorationView>(), "Program dashboard", "A grouped card");
        addSection(std::make_shared<SectionSecondaryBackgroundColorDecorationView>(), "For You",
                   "The secondary background of a section");

        // The number says which one of the three marks below is switched on; 0 matches none of
        // them and leaves the thumbnail plain.
        const std::vector<std::pair<std::string, int>> states{{"New", 0}, {"Completed", 1}, {"Saved", 2}, {"Viewed", 3}};
        const std::vector<std::pair<Color, Color>> washes{{Color::fromHex(0x2E7D6B), Color::fromHex(0xA8E0C8)},
                                                          {Color::fromHex(0x3B4FA0), Color::fromHex(0xB3C2F2)},
                                                          {Color::fromHex(0xA0522D), Color::fromHex(0xF3C89B)},
                                                          {Color::fromHex(0x6A3D8F), Color::fromHex(0xD9B8F0)}};
        // One index runs through states and washes, so a state added to the first list needs a
        // pair of colours in the second.
        for (std::size_t i = 0; i < states.size(); ++i) {
            auto thumbnail = ResourceImageView::make();
            thumbnail->setImage(sampleThumbnail(washes[i].first, washes[i].second));
            thumbnail->setCompleted(states[i].second == 1);
            thumbnail->setIsSaved(states[i].second == 2);
            thumbnail->setDarkOverlayIsVisible(states[i].second == 3);
            if (auto image = thumbnail->resourceImageView()) image->layer()->setBorderWidth(0.5);
            scroll_->addSubview(thumbnail);
            thumbnails_.push_back(thumbnail);
            auto caption = textLabel(states[i].first, TextStyle::Caption1, 1);
            caption->setTextAlignment(platform::TextAlignment::Center);
            scroll_->addSubview(caption);
            captions_.push_back(caption);
        }

        button_ = MultiLineButton::make(platform::Button::Type::System);
        button_->setTitle(std::string("Tip: ask a colleague to walk you through the returns desk before your first weekend shift"));
        button_->titleLabel()->setFont(Font::preferredFont(TextStyle::Body));
        button_->titleLabel()->setAdjustsFontForContentSizeCategory(true);
        scroll_->addSubview(button_);

        segments_ = std::make_shared<platform::SegmentPicker>(
            std::vector<std::string>{"Published", "In review", "Archived"});
        segments_->setSelectedSegmentIndex(0);
        scroll_->addSubview(segments_);
    }

    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        scroll_->setFrame(area);
        // The wider margin starts above 600, so an area of exactly 600 still gets 16.
        double margin = area.width() > 600 ? 40 : 16;
        double width = area.width() - 2 * margin;
        double y = 16;
        for (auto& section : sections_) {
            double inner = width - 32;
            double titleHeight = section.title->sizeThatFits({inner, 0}).height;
            double detailHeight = section.detail->sizeThatFits({inner, 0}).height;
            // Padding of 16 above and below and 4 between the texts: a title 22 high and a detail
            // 20 high make 78, with the detail starting 42 below the top of the section.
            double height = 16 + titleHeight + 4 + detailHeight + 16;
            section.decoration->setFrame({margin, y, width, height});
            section.title->setFrame({margin + 16, y + 16, inner, titleHeight});
            section.detail->setFrame({margin + 16, y + 20 + titleHeight, inner, detailHeight});
            y += height + 12;
        }
        // Adds to the 12 left after the last section, which makes 16 before the thumbnails.
        y += 4;
        double gap = 12;
        // Four thumbnails and three gaps share the width, up to 120 each: an area 390 wide leaves
        // 358 and gives 80.5, while a width of 620 would give 146 and is held at 120.
        double side = std::min(120.0, (width - gap * 3) / 4);
        double captionHeight = 0;
        // The tallest caption sets the height for the whole row, so what follows clears all four.
        for (auto& caption : captions_) captionHeight = std::max(captionHeight, caption->sizeThatFits({side, 0}).height);
        for (std::size_t i = 0; i < thumbnails_.size(); ++i) {
            double x = margin + i * (side + gap);
            thumbnails_[i]->setFrame({x, y, side, side});
            // A caption is wider than its thumbnail by half a gap on each side, so neighbouring
            // captions meet but do not overlap.
            captions_[i]->setFrame({x - gap / 2, y + side + 4, side + gap, captionHeight});
        }
        y += side + 4 + captionHeight + 20;

        double buttonWidth = std::min(width, 420.0);
        // The height comes from the title measured at the button's width, since the long tip wraps
        // onto more lines as the width shrinks.
        double buttonHeight = button_->titleLabel()->sizeThatFits({buttonWidth, 0}).height;
        button_->setFrame({margin, y, buttonWidth, buttonHeight});
        y += buttonHeight + 20;

        // The width of 120 is only a start, because the helper called next adjusts it. The height
        // of 32 is counted again below, where y moves on, so the two must change together.
        segments_->setFrame({margin, y, 120, 32});
        // Titles measured in the default attributes come out narrower than the control's own
        // font draws them, so the width the control needs is the minimum, as the staging list
        // passes its control's fitted width.
        SegmentedControlHelpers::adjustWidthForSegmentTitlesWithMinWidth(*segments_, segments_->intrinsicContentSize().width,
                                                                         width);
        y += 32 + 24;
        scroll_->setContentSize({area.width(), y});
    }

private:
    // Needs scroll_ to be there already. The decoration is added before the two labels, because
    // later subviews lie in front of earlier ones and it would otherwise cover the text.
    void addSection(std::shared_ptr<View> decoration, const std::string& title, const std::string& detail) {
        Section section{std::move(decoration), textLabel(title, TextStyle::Headline), textLabel(detail, TextStyle::Subheadline)};
        section.detail->setTextColor(platform::SystemColor::secondaryLabel());
        scroll_->addSubview(section.decoration);
        scroll_->addSubview(section.title);
        scroll_->addSubview(section.detail);
        sections_.push_back(std::move(section));
    }

    std::shared_ptr<platform::ScrollView> scroll_;
    std::vector<Section> sections_;
    std::vector<std::shared_ptr<ResourceImageView>> thumbnails_;
    std::vector<std::shared_ptr<Label>> captions_;
    std::shared_ptr<MultiLineButton> button_;
    std::shared_ptr<platform::SegmentPicker> segments_;
};

// Shows three captioned examples below one another: a pill, a round label and a text held at the
// top of a box that is too high for it. The pill and the round label are not simply given new
// frames on each pass, since their own code changes their size as well.
class LabelsScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        scroll_ = std::make_shared<platform::ScrollView>();
        view()->addSubview(scroll_);
        // The order counts: the layout asks for these captions by index, 0 for the pill, 1 for the
        // round label and 2 for the box.
        for (auto text : {"A pill with padding", "A round label", "Text from the top"}) {
            auto caption = textLabel(text, TextStyle::Footnote);
            caption->setTextColor(platform::SystemColor::secondaryLabel());
            scroll_->addSubview(caption);
            captions_.push_back(caption);
        }
        pill_ = std::make_shared<PaddingLabel>();
        pill_->setText(std::string("250 XP"));
        pill_->setFont(Font::preferredFont(TextStyle::Headline));
        pill_->setAdjustsFontForContentSizeCategory(true);
        pill_->setTextColor(Color::white());
        // The system's tint steps in when no colour of that name is found.
        pill_->setBackgroundColor(Color::named("GlobalTint").value_or(platform::SystemColor::tint()));
        pill_->setTextAlignment(platform::TextAlignment::Center);
        pill_->setUsesRoundedCorners(true);
        scroll_->addSubview(pill_);

        round_ = std::make_shared<NUVRoundedTextLabel>();
        round_->setText(std::string("12"));
        round_->setFont(Font::preferredFont(TextStyle::Title2));
        round_->setAdjustsFontForContentSizeCategory(true);
        round_->setTextAlignment(platform::TextAlignment::Center);
        round_->setTextColor(Color::white());
        round_->setBackgroundColor(platform::SystemColor::systemOrange());
        scroll_->addSubview(round_);

        box_ = std::make_shared<View>();
        box_->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
        box_->layer()->setCornerRadius(10);
        scroll_->addSubview(box_);
        top_ = std::make_shared<VerticallyAlignedUILabel>();
        top_->setText(std::string("Greet every customer within ten seconds of them entering the store."));
        top_->setFont(Font::preferredFont(TextStyle::Body));
        top_->setAdjustsFontForContentSizeCategory(true);
        top_->setNumberOfLines(0);
        top_->setTextColor(platform::SystemColor::label());
        box_->addSubview(top_);
    }

    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        scroll_->setFrame(area);
        double margin = 20, width = area.width() - 2 * margin, y = 20;
        // Takes y by reference, so each call places its caption at the current height and moves y
        // on to where the example belongs.
        auto caption = [&](std::size_t index) {
            double height = captions_[index]->sizeThatFits({width, 0}).height;
            captions_[index]->setFrame({margin, y, width, height});
            y += height + 8;
        };
        caption(0);
        if (!pillSized_) {
            // Sized once: every setInsets grows the frame again.
            auto natural = pill_->sizeThatFits({width, 0});
            pill_->setFrame({0, 0, natural.width, natural.height});
            pill_->setInsets(6, 6, 14, 14);
            pillSized_ = true;
        }
        // Reads back the size that the insets have produced. Later passes skip the block above, so
        // they keep this size and change only the position.
        auto pill = pill_->frame();
        pill_->setFrame({margin, y, pill.width(), pill.height()});
        y += pill.height() + 24;

        caption(1);
        // The label makes itself a circle on its centre: room for the circle, the text's frame
        // in its middle.
        auto natural = round_->sizeThatFits({0, 0});
        // The circle has to hold the longer side: a text of 28 by 28 gives 44, and its frame then
        // starts 8 lower so that the centres agree.
        double side = std::max(natural.width + 16, natural.height);
        // The frame is set only while the label's last layout size has no width. After that the
        // label's own frame is left alone, but y still moves on by the same side.
        if (round_->lastLayoutSize().width == 0) {
            round_->setFrame({margin, y + (side - natural.height) / 2, natural.width + 16, natural.height});
        }
        y += side + 24;

        caption(2);
        double inner = width - 24;
        double textHeight = top_->sizeThatFits({inner, 0}).height;
        // The 24 is the inset of 12 above and below, and the 60 is spare room that makes the
        // alignment visible: a text 66 high gets a box of 150 and a label of 126, so the lower 60
        // of the label stay empty.
        double boxHeight = textHeight + 24 + 60;
        box_->setFrame({margin, y, width, boxHeight});
        // These are coordinates within box_, the label's parent, so neither margin nor y appears
        // in them.
        top_->setFrame({12, 12, inner, boxHeight - 24});
        y += boxHeight + 24;
        scroll_->setContentSize({area.width(), y});
    }

private:
    std::shared_ptr<platform::ScrollView> scroll_;
    std::vector<std::shared_ptr<Label>> captions_;
    std::shared_ptr<PaddingLabel> pill_;
    std::shared_ptr<NUVRoundedTextLabel> round_;
    std::shared_ptr<View> box_;
    std::shared_ptr<VerticallyAlignedUILabel> top_;
    bool pillSized_ = false;
};

}  // namespace

// Each maker creates a new screen and makes it the window's root, so flags such as pillSized_
// start afresh every time a screen is opened.
void registerKitLayoutScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.containers", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<ContainersScreen>());
    });
    catalogue.registerScreen("kit.labels", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<LabelsScreen>());
    });
}

}  // namespace zova
