/*
 * Builds the placed-badge card as a declarative node tree and carries out what its buttons ask
 * for. body() reads the badge's colours, the text size category and the last measured content
 * size, and returns a new tree from them. A tapped swatch goes through selectFrameColor() to the
 * shared ARBadge, so the card's thumbnail and the frame in the room follow the same value. The
 * content's height travels the other way: the tree reports it as a preference, it lands in
 * sheetSize, and the next body() uses it to limit the card. removeBadge() works on a badge that
 * has an anchor and closes the card last, once the controller's collections are up to date.
 */
#include "Zova/achievements/ui/ar/ARBadgesSheet.hpp"

#include <cstdint>

#include "Platform/ar/Scene.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/declarative/Declarative.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/achievements/ui/ar/ARBadge.hpp"
#include "Zova/achievements/ui/ar/ARViewContainerViewModel.hpp"
#include "Zova/achievements/ui/ar/ARViewController.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/kit/AXHStack.hpp"
#include "Zova/kit/MarketingAnalyticsHelper.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"

namespace zova {

namespace {

namespace ui = platform::declarative;
using platform::Color;
using ui::Node;

constexpr const char* FrameColorKey = "VST.ARACHIEVEMENTS.FRAMECOLOR";
constexpr const char* RemoveKey = "VST.ARACHIEVEMENTS.REMOVE";
constexpr const char* CloseKey = "VST.CLOSE.TITLE";
constexpr const char* FrameColorChangedEventID = "ARAchievementFrameColorChanged";
constexpr const char* RemovedEventID = "ARAchievementRemoved";

// Unscaled sizes, in points.
constexpr double RingSide = 34;
// With the 34-point ring outside it, the dot leaves 4 points on each side, 1 for the ring's line
// and 3 of clear gap.
constexpr double DotSide = 26;
constexpr double RingLineWidth = 1;
constexpr double CardMinimumWidth = 300;
constexpr double CardMaximumWidth = 500;
constexpr double CardCornerRadius = 10;
// The thumbnail's squares of 40, 38 and 36 points are stacked largest first, so when centred the
// frame colour and the canvas colour each show as a rim one point wide around the image.
constexpr double ThumbnailFrameSide = 40;
constexpr double ThumbnailCanvasSide = 38;
constexpr double ThumbnailCornerRadius = 8;
constexpr double BadgeImageSide = 36;
constexpr double CloseButtonSide = 44;
constexpr double BottomSpace = 20;

std::string localized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// An empty string stands for "no path"; body() tests for it before choosing how to draw the image.
std::string badgeImagePath(long badgeID) {
    return NUVNetworkImageFetcher::sharedInstance().imagePathForType(NUVImageTypeAchievementBadge, badgeID).value_or("");
}

}  // namespace

ARBadgesSheet::ARBadgesSheet(std::weak_ptr<ARViewController> controller, std::shared_ptr<ARBadge> badge,
                             std::optional<platform::Size> size, ColorSelectionChanged callback)
    : arViewController(std::move(controller)),
      presentedBadge(std::move(badge)),
      sheetSize(size),
      colorSelectionChanged(std::move(callback)),
      accessibilityColorLabels{
          {Color(0.96, 0.96, 0.87), localized("VST.ARACHIEVEMENTS.COLORS.BEIGE")},
          {Color(0.98, 0.90, 0.73), localized("VST.ARACHIEVEMENTS.COLORS.PEACH")},
          {Color(0.91, 0.92, 0.93), localized("VST.ARACHIEVEMENTS.COLORS.PEWTER")},
          {Color(1.00, 0.99, 0.84), localized("VST.ARACHIEVEMENTS.COLORS.CREAM")},
      } {}

// The order here is the order of the swatches. body() marks a swatch as selected by comparing it
// with the badge's colour for equality, so a badge colour that is not in this list leaves no
// swatch selected.
std::vector<Color> ARBadgesSheet::frameColors() {
    namespace colors = ui::Colors;
    return {colors::white(), colors::black(),  colors::gray(), colors::red(),   colors::orange(),
            colors::yellow(), colors::green(), colors::blue(), colors::purple()};
}

// The first entry equal to the colour wins. The comparison is on equality, not nearness, so a
// slightly different shade gets the general description.
std::string ARBadgesSheet::accessibilityLabel(const Color& color) const {
    for (const auto& [labelled, label] : accessibilityColorLabels)
        if (labelled == color) return label;
    return ui::Colors::description(color);
}

Node ARBadgesSheet::body() const {
    // The badge must not be null: it is dereferenced here and in the actions without a test.
    ARBadge& badge = *presentedBadge;
    const platform::ContentSizeCategory category = dynamicTypeSize.get();
    const bool accessibilitySize = platform::isAccessibilityCategory(category);
    const platform::FontMetrics metrics(platform::TextStyle::Title3);
    // Lengths passed through this grow with the user's text size at the rate of the Title3 style,
    // which keeps the thumbnail and swatches in proportion to the texts. The close button, corner
    // radii and bottom space stay fixed.
    auto scaled = [&](double value) { return metrics.scaledValue(value, category); };
    const Color frameColor = badge.selectedFrameColor.get();
    const Color canvasColor = badge.selectedCanvasColor.get();
    const auto continuous = ui::Shape::CornerStyle::Continuous;
    // The button actions run long after body() has returned, so they capture this copy by value
    // and not the this pointer, which may no longer be valid then.
    const ARBadgesSheet self = *this;

    const std::string path = badgeImagePath(badge.badgeID);
    // Without a path an empty picture takes the image's place. The frame given to it below is the
    // same in both cases, so the thumbnail keeps its layout.
    Node image = path.empty() ? Node(ui::Picture::image(nullptr)) : Node(ui::Picture::file(path).resizable());
    Node thumbnail = ui::Layers({
        ui::Shape::roundedRectangle(ThumbnailCornerRadius, continuous).fill(frameColor).frame(scaled(ThumbnailFrameSide), scaled(ThumbnailFrameSide)),
        ui::Shape::roundedRectangle(ThumbnailCornerRadius, continuous).fill(canvasColor).frame(scaled(ThumbnailCanvasSide), scaled(ThumbnailCanvasSide)),
        image.frame(scaled(BadgeImageSide), scaled(BadgeImageSide)),
    });
    Node texts = ui::Column({ui::Text(badge.badgeTitle).font(platform::TextStyle::Subheadline, platform::FontWeight::Semibold),
                             ui::Text(badge.badgeDescription).font(platform::TextStyle::Footnote)},
                            {.alignment = ui::HorizontalAlignment::Leading});
    // The minimum frame enlarges the button beyond its symbol, and the rectangular content shape
    // makes the whole 44 by 44 area respond to taps, not just the drawn glyph.
    Node close = ui::Button(ui::Picture::symbol("xmark.circle.fill")
                                .font(platform::TextStyle::Title3)
                                .frame(ui::FrameLimits{.minWidth = CloseButtonSide, .minHeight = CloseButtonSide})
                                .contentShape(ui::Shape::rectangle()),
                            [dismiss = dismiss] { dismiss(); })
                     .buttonStyle(ui::ButtonStyle::plain())
                     .accessibilityLabel(localized(CloseKey));
    // The texts take the width they need before the free space goes between them and the button.
    Node header = ui::Row({Node(AXHStack({thumbnail, texts}, std::nullopt, ui::HorizontalAlignment::Leading,
                                         ui::VerticalAlignment::Center))
                               .frame(ui::FrameLimits{.maxWidth = ui::Infinity, .alignment = ui::Alignment::leading()}),
                           close},
                          {.alignment = accessibilitySize ? ui::VerticalAlignment::Top : ui::VerticalAlignment::Center})
                      .padding(ui::Edges::top() | ui::Edges::leading() | ui::Edges::trailing());

    Node divider = ui::Fill(platform::SystemColor::separator()).frame(std::nullopt, 0.5);
    Node frameColorTitle = ui::Text(localized(FrameColorKey))
                               .font(platform::TextStyle::Title3, platform::FontWeight::Semibold)
                               .frame(ui::FrameLimits{.maxWidth = ui::Infinity, .alignment = ui::Alignment::leading()})
                               .padding(ui::Edges::top() | ui::Edges::leading() | ui::Edges::trailing());

    std::vector<Node> swatches;
    for (const Color& color : frameColors()) {
        const bool selected = color == frameColor;
        const double ringLine = scaled(RingLineWidth);
        // A stroke is centred on its path, so the circle is inset by half the line width: a line
        // of 1 is inset by 0.5 and stays inside the frame. An unselected ring is drawn clear, not
        // left out, so that swatches keep their size when the selection moves.
        Node ring = ui::Shape::circle()
                        .inset(ringLine / 2)
                        .stroke(selected ? ui::Colors::primary() : ui::Colors::clear(), ui::StrokeStyle{.lineWidth = ringLine})
                        .frame(scaled(RingSide), scaled(RingSide));
        // The blurred black outline, masked to the same circle, leaves a soft shadow inside the
        // edge. It gives pale colours such as white a visible border; without the mask the blur
        // would spill outside the dot.
        Node dot = ui::Layers({ui::Shape::circle().fill(color),
                               ui::Shape::circle()
                                   .stroke(ui::Colors::black(), ui::StrokeStyle{.lineWidth = 1})
                                   .blur(1)
                                   .mask(ui::Shape::circle().fill(ui::Colors::black()))})
                       .frame(scaled(DotSide), scaled(DotSide));
        swatches.push_back(ui::Button(ui::Layers({ring, dot}), [self, color] { self.selectFrameColor(color); })
                               .buttonStyle(ui::ButtonStyle::plain())
                               .accessibilityLabel(accessibilityLabel(color))
                               .accessibilityAddTraits(selected ? platform::AccessibilityTrait::Selected
                                                                : platform::AccessibilityTrait::None));
    }
    // Nine rings of 34 points take 306 points before any gaps, already more than the card's
    // 300-point minimum, and they grow with the text size, so the row has to scroll.
    Node swatchRow = ui::Scroll(ui::Axis::Horizontal, ui::Row(std::move(swatches)).padding(ui::Edges::horizontal()), false);

    Node remove = ui::Button(ui::Row({ui::Picture::symbol("trash"), ui::Text(localized(RemoveKey))}),
                             [self] { self.removeBadge(); }, ui::ButtonRole::Destructive)
                      .buttonStyle(ui::ButtonStyle::borderedCapsule())
                      .padding();

    auto state = sheetSize;
    // The clear fill sits in the background so that it takes the content's size without
    // influencing it. The fixed space at the bottom is part of the column and therefore counts in
    // the measured height.
    Node content = ui::Column({header, divider, frameColorTitle, swatchRow, remove, Node().frame(0, BottomSpace)})
                       .background(ui::Geometry([](const ui::GeometryProxy& proxy) {
                           return ui::Fill(ui::Colors::clear())
                               .preference<ViewSizePreferenceKey>(platform::Size{proxy.width, proxy.height});
                       }))
                       .onPreferenceChange<ViewSizePreferenceKey>([state](const std::optional<platform::Size>& size) {
                           // Only a changed size is stored. Setting the state causes another
                           // body(), which reports its size again; without this test an unchanged
                           // size would keep triggering redraws.
                           if (size != state.get()) state.set(size);
                       });

    // Before the first measurement the maximum height is 0. Once the content reports, say, 320
    // points, the next pass lets the card reach 320; on a screen with less room the content
    // scrolls inside the card.
    const std::optional<platform::Size> measured = sheetSize.get();
    Node card = ui::Scroll(ui::Axis::Vertical, content, false)
                    .frame(ui::FrameLimits{.minWidth = CardMinimumWidth,
                                           .maxWidth = scaled(CardMaximumWidth),
                                           .maxHeight = measured ? measured->height : 0})
                    .background(ui::Material::UltraThin)
                    .clipShape(ui::Shape::roundedRectangle(CardCornerRadius, continuous))
                    .padding(ui::Edges::horizontal());

    // This comes first in the layers, so it lies beneath the card and gets the taps the card does
    // not cover. It is hidden from accessibility because the labelled close button does the same.
    Node outside = ui::Button(ui::Fill(ui::Colors::clear()), [dismiss = dismiss] { dismiss(); })
                       .buttonStyle(ui::ButtonStyle::plain())
                       .accessibilityHidden();
    // The card sits at the bottom of the screen, as tall as its content up to the whole height
    // (a spacer above it would take half of a tall screen); what it does not cover closes it.
    return ui::Layers({outside, card.frame(ui::FrameLimits{.maxWidth = ui::Infinity, .maxHeight = ui::Infinity,
                                                            .alignment = ui::Alignment::bottom()})})
        .onAppear([self] { self.trackAppearance(); });
}

// Setting the published colour updates what the card shows, while applyFrameColor() repaints the
// entities in the room; one does not replace the other. The callback then gets both colours read
// back from the badge, the canvas colour unchanged, and may be empty.
void ARBadgesSheet::selectFrameColor(Color color) const {
    ARBadge& badge = *presentedBadge;
    badge.selectedFrameColor.set(color);
    badge.applyFrameColor(color);
    if (colorSelectionChanged) colorSelectionChanged(badge.selectedFrameColor.value(), badge.selectedCanvasColor.value());
    NUVTeleMetrics::sharedInstance()->recordEventWithTelemetricsID(FrameColorChangedEventID, structName,
                                                                   ui::Colors::description(color));
}

void ARBadgesSheet::removeBadge() const {
    const std::shared_ptr<ARBadge>& badge = presentedBadge.get();
    // A badge without an anchor is not in the room, so nothing is removed, recorded or dismissed.
    if (!badge->anchor) return;
    auto controller = arViewController.lock();
    // If the controller is already gone there is no scene or list to update, but the event is
    // still recorded and the card still closes. The anchor leaves both the scene and the
    // controller's stack, the stack finding it by its address.
    if (controller) {
        if (auto view = controller->arView.lock()) view->scene().removeAnchor(badge->anchor);
        (void)controller->arBadgeStack.remove(badge->anchor.get());
    }
    NUVTeleMetrics::sharedInstance()->recordEventWithTelemetricsID(RemovedEventID, structName, std::to_string(badge->badgeID));
    // The same badge object goes back to the list, with its colours kept. Its anchor pointer is
    // not cleared here.
    if (controller && controller->viewModel) controller->viewModel->append(badge);
    dismiss();
}

void ARBadgesSheet::trackAppearance() const {
    MarketingAnalyticsHelper::trackState(structName, MarketingAnalyticsHelper::baseContextData());
}

}  // namespace zova
