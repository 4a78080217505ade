/*
 * Registers one screen with the catalogue: a progress page built from nodes and shown through a
 * hosting controller as the window's root. The page learns the screen's size from a geometry node,
 * then lays a ring, two texts and a button in a column inside a vertical scroll. The ring reads
 * the dynamic type size from the environment to choose its side, and draws its arc, figure and
 * accessibility label from the one fraction it was given.
 */
#include "Platform/ui/declarative/gallery/DeclarativeGallery.hpp"

#include <memory>

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/declarative/Declarative.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform::declarative {

namespace {

// How far the sync has come: a ring that fills clockwise from the top, its figure inside (a
// larger ring for the accessibility text sizes).
struct ProgressRing {
    double fraction;
    Environment<&EnvironmentValues::dynamicTypeSize> typeSize = {};
    Node body() const {
        double side = isAccessibilityCategory(typeSize.get()) ? 260 : 150;
        StrokeStyle line{.lineWidth = 12, .cap = LineCap::Round};
        // The inset of 6 is half the line width of 12, so a stroke centred on the path stays
        // within the frame: a side of 150 gives a circle 138 across and an outer edge at 150. The
        // figure is cut to a whole percent, so 0.999 reads 99%.
        return Layers({Shape::circle().inset(6).stroke(SystemColor::systemGray5(), line),
                       Shape::circle().inset(6).trim(0, fraction).stroke(SystemColor::tint(), line).rotation(-90),
                       Text(std::to_string(int(fraction * 100)) + "%").font(TextStyle::Title2, FontWeight::Bold)})
            .frame(side, side)
            .accessibilityLabel(std::to_string(int(fraction * 100)) + " percent");
    }
};

// Centred on the screen, and scrolling once the text is too large for it.
struct ProgressScreen {
    Node body() const {
        return Geometry([](const GeometryProxy& screen) {
                   Node content =
                       Column({Spacer(),
                               ProgressRing{0.7},
                               Text("Checking your progress")
                                   .font(TextStyle::Title2, FontWeight::Bold)
                                   .multilineTextAlignment(TextAlignment::Center),
                               Text("We are collecting the modules you finished on this device. This takes a few seconds.")
                                   .foregroundColor(SystemColor::secondaryLabel())
                                   .multilineTextAlignment(TextAlignment::Center),
                               Spacer(),
                               Button(Text("Keep learning").fontWeight(FontWeight::Semibold), [] {})
                                   .buttonStyle(ButtonStyle::borderedCapsule())},
                              {.spacing = 20})
                           .padding(Edges::horizontal(), 32)
                           .padding(Edges::vertical(), 24);
                   // The minimum height is the screen's: when the content is shorter, the spacers
                   // take up the rest and the button sits at the bottom; when it is taller, it
                   // scrolls.
                   return Scroll(Axis::Vertical, content.frame(FrameLimits{.maxWidth = Infinity, .minHeight = screen.height}), false);
               })
            .background(SystemColor::systemBackground(), Edges::all());
    }
};

}  // namespace

void registerDeclarativeGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.presentations.declarative",
                             [](Window& window) { window.setRootViewController(std::make_shared<HostingController>(ProgressScreen{})); });
}

}  // namespace platform::declarative
