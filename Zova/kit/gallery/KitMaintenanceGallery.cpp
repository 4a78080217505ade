/*
 * Puts two screens in the catalogue: a maintenance notice, and a heading above a sideways strip of
 * twelve numbered tiles. A new controller is built inside the callback whenever an entry is run,
 * so nothing carries over between runs. The strip screen makes its tiles and hands them over when
 * its view loads, but moves the strip only at layout, once there is a width.
 */
#include "Zova/kit/gallery/KitMaintenanceGallery.hpp"

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/InfiniteScrollView.hpp"
#include "Zova/kit/NUVMaintenanceViewController.hpp"

namespace zova {

namespace {

using platform::Color;
using platform::Rect;
using platform::View;

constexpr double TileWidth = 132;
constexpr double TileHeight = 96;
constexpr double TileGap = 6;

// A numbered card on a colour of its own, inset so the strip shows gaps between the tiles.
std::shared_ptr<View> card(int number, const Color& colour) {
    auto tile = std::make_shared<View>();
    // The tile gets no frame here, so the face is measured from the constants: 132 by 96 less 6 on
    // each side gives 120 by 84, and two neighbours show 12 between their faces. The same
    // constants must go to setImageSize or the gaps come out uneven.
    auto face = std::make_shared<View>(Rect{TileGap, TileGap, TileWidth - 2 * TileGap, TileHeight - 2 * TileGap});
    face->setBackgroundColor(colour);
    face->layer()->setCornerRadius(10);
    tile->addSubview(face);
    auto label = std::make_shared<platform::Label>();
    label->setText("Module " + std::to_string(number));
    label->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
    label->setTextColor(Color::white());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFrame(face->bounds().insetBy({8, 8, 8, 8}));
    face->addSubview(label);
    return tile;
}

class StripScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        heading_ = std::make_shared<platform::Label>();
        heading_->setText("Keep going");
        heading_->setFont(platform::Font::preferredFont(platform::TextStyle::Title2));
        heading_->setTextColor(platform::SystemColor::label());
        view()->addSubview(heading_);
        const std::vector<unsigned> colours{0x1F6FD1, 0x2E7D6B, 0xA0522D, 0x6A3D8F, 0x1B4F9C, 0xB8860B,
                                            0x1E8A4C, 0x8E3B46, 0x3B4FA0, 0x5B6770, 0xC0504D, 0x00796B};
        std::vector<std::shared_ptr<View>> tiles;
        for (std::size_t i = 0; i < colours.size(); ++i) tiles.push_back(card(int(i) + 1, Color::fromHex(colours[i])));
        strip_ = std::make_shared<InfiniteScrollView>();
        view()->addSubview(strip_);
        strip_->setImageSize({TileWidth, TileHeight});
        strip_->setImages(std::move(tiles));
    }

    void viewDidLayoutSubviews() override {
        Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        double height = heading_->sizeThatFits({area.width() - 32, 0}).height;
        heading_->setFrame({area.minX() + 16, area.minY() + 24, area.width() - 32, height});
        strip_->setFrame({area.minX(), heading_->frame().maxY() + 8, area.width(), TileHeight});
        // Skips passes that come before the strip has a width, and runs once, so that a later pass
        // such as a rotation does not shift the strip again.
        if (!scrolled_ && strip_->bounds().width() > 0) {
            // Part-way through a drag to the left: the tile before the first shows at the start.
            strip_->layoutIfNeeded();
            // The offset is read after the strip's own layout and moved back from there: 132 * 0.6
            // is 79.2, so a little over half of the preceding tile comes into view.
            strip_->setContentOffset({strip_->contentOffset().x - TileWidth * 0.6, 0});
            scrolled_ = true;
        }
    }

private:
    std::shared_ptr<platform::Label> heading_;
    std::shared_ptr<InfiniteScrollView> strip_;
    bool scrolled_ = false;
};

}  // namespace

void registerKitMaintenanceAndStripScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.maintenance", [](platform::Window& window) {
        auto screen = std::make_shared<NUVMaintenanceViewController>();
        // The type is chosen before the window takes the controller, so the notice has it by the
        // time it is shown.
        screen->setMaintenanceType(NUVMaintenanceViewController::ServerMaintenanceType);
        window.setRootViewController(screen);
    });
    catalogue.registerScreen("kit.strip", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<StripScreen>());
    });
}

}  // namespace zova
