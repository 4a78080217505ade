/*
 * Assembles the page that the migration views share. A view passes a closure for its header items
 * and a finished button; screen runs the closure once the geometry is known, stacks the results in
 * a scrolling column and layers the product sheet's wrapper with it. The view's button and that
 * wrapper meet only in the shared flag: the button sets it, the wrapper reacts to it. Appearing on
 * screen triggers the analytics report, which depends on the session's learner.
 */
#include "Zova/signin/ui/StorvexMigrationLayout.hpp"

#include <utility>

#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/declarative/Containers.hpp"
#include "Platform/ui/declarative/Picture.hpp"
#include "Platform/ui/declarative/Controls.hpp"
#include "Platform/ui/declarative/Shape.hpp"
#include "Platform/ui/declarative/Stacks.hpp"
#include "Platform/ui/declarative/Text.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/ReadableContentGuidePadding.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/signin/ui/StorvexProductViewControllerRepresentable.hpp"

namespace zova {

namespace dcl = platform::declarative;

dcl::Node StorvexMigrationLayout::screen(const HeaderItems& headerItems, const dcl::Node& button,
                                         const dcl::State<bool>& isDisplayingStorvexPanel, std::int64_t productID,
                                         const std::string& storvexURL, std::string stateName) {
    double bottom = NUVDeviceAdditions::isPalmet() ? PhoneBottomPadding : OtherBottomPadding;
    dcl::Node buttonBlock = button.buttonStyle(dcl::ButtonStyle::plain()).padding(dcl::Edges::bottom(), bottom).padding(dcl::Edges::horizontal());
    // The padding is applied before the minimum height and so counts towards it. On a screen 800
    // high, a padded header and button block of 500 together leave 300 to the spacer; at 900 the
    // column outgrows the screen and scrolls.
    dcl::Node content =
        dcl::Geometry([headerItems, buttonBlock](const dcl::GeometryProxy& frame) {
            dcl::Node header = dcl::Column(headerItems(frame), {.alignment = dcl::HorizontalAlignment::Center, .spacing = HeaderSpacing}).padding();
            // At least the screen's height with the readable padding (a phone's pads every edge),
            // so a short page does not scroll and its button block stands at the bottom.
            dcl::Node column = dcl::Column({header, dcl::Spacer(), buttonBlock})
                                   .modifier(ReadableContentGuidePadding(frame.width))
                                   .frame(dcl::FrameLimits{.minHeight = frame.height});
            return dcl::Scroll(dcl::Axis::Vertical, column, true);
        })
            .background(platform::SystemColor::systemGray6(), dcl::Edges::all())
            .onAppear([stateName = std::move(stateName)] { reportAppearance(stateName); });
    // The wrapper gets a binding, not the flag's present value, because the controller behind it
    // also writes false back after handling a request.
    StorvexProductViewControllerRepresentable sheet{isDisplayingStorvexPanel.binding(), productID, storvexURL};
    return dcl::Layers({content, sheet.node()});
}

// The order of the modifiers matters: the padding precedes the background, so the blue covers it,
// and the width cap comes last, so it limits the finished shape. Offered 400 points the button
// fills them; offered 1000 it stops at 480.
dcl::Node StorvexMigrationLayout::button(const std::string& title, std::function<void()> action) {
    // Centred across the whole width; between two spacers our stacks would wrap it at a third.
    dcl::Node label = dcl::Text(title)
                          .font(platform::TextStyle::Headline, platform::FontWeight::Semibold)
                          .multilineTextAlignment(platform::TextAlignment::Center)
                          .frame(dcl::FrameLimits{.maxWidth = dcl::Infinity})
                          .padding()
                          .foregroundColor(platform::Color::white())
                          .background(platform::SystemColor::systemBlue())
                          .clipShape(dcl::Shape::roundedRectangle(ButtonCornerRadius))
                          .frame(dcl::FrameLimits{.maxWidth = ButtonMaxWidth});
    return dcl::Button(label, std::move(action));
}

// Without learner details, or with product analytics switched off, nothing is gathered or sent.
void StorvexMigrationLayout::reportAppearance(const std::string& stateName) {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || !details->productAnalyticsEnabled) return;
    platform::Dictionary data = NUVCommon::analyiticsMetaData();
    std::optional<platform::Dictionary> context;
    // Empty metadata is passed on as no context at all, not as an empty dictionary.
    if (!data.empty()) context = std::move(data);
    platform::MarketingAnalytics::trackState(stateName, std::move(context));
}

std::string StorvexMigrationLayout::text(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Returned as a list so that a view can append its own message and further items below the title.
std::vector<dcl::Node> StorvexMigrationLayout::iconAndTitle(const char* imageName, double side, const char* titleKey) {
    return {dcl::Picture::named(imageName).resizable().frame(side, side),
            dcl::Text(text(titleKey))
                .font(platform::TextStyle::Title1, platform::FontWeight::Bold)
                .multilineTextAlignment(platform::TextAlignment::Center)};
}

}  // namespace zova
