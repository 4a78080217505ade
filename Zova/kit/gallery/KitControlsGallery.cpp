#include "Zova/kit/gallery/KitControlsGallery.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/kit/HighlightButton.hpp"

namespace zova {

namespace {

using platform::Color;
using platform::Label;
using platform::Rect;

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
        double height;
        double width = 0;  // 0: the column's width
    };

    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        column_ = std::make_shared<platform::ScrollView>();
        view()->addSubview(column_);
        build();
    }
    virtual void build() = 0;
    void addRow(const std::string& text, std::shared_ptr<platform::View> shown, double height, double width = 0) {
        auto label = caption(text);
        column_->addSubview(label);
        column_->addSubview(shown);
        rows_.push_back({label, std::move(shown), height, width});
    }
    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        column_->setFrame(area);
        double margin = 20, width = std::min(area.width() - 2 * margin, 560.0);
        double x = (area.width() - width) / 2, y = 16;
        for (const auto& row : rows_) {
            double captionHeight = row.caption->sizeThatFits({width, 0}).height;
            row.caption->setFrame({x, y, width, captionHeight});
            y += captionHeight + 8;
            double shownWidth = row.width > 0 ? row.width : width;
            row.view->setFrame({x, y, shownWidth, row.height});
            y += row.height + 20;
        }
        column_->setContentSize({area.width(), y});
    }

private:
    std::shared_ptr<platform::ScrollView> column_;
    std::vector<Row> rows_;
};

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
            button->setHighlighted(pressed);
            addRow(pressed ? "Highlight button, held down" : "Highlight button, let go", button, 52, 200);
        }
    }
};

}  // namespace

void registerKitControlLayouts() {}

void registerKitControlScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.gradients", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<GradientsScreen>());
    });
}

}  // namespace zova
