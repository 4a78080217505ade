/*
 * Shows one of two states of the learner polling, chosen by the model's progress flag: the wait
 * with its countdown ring, or an error with a retry button. The body reads the observed model and
 * builds the matching content from the small helpers, then puts it in a scrolling page. Retrying
 * goes back to the model through restartPolling.
 */
#include "Zova/signin/ui/LearnerDetailsPollingView.hpp"

#include <memory>
#include <string>

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/declarative/Containers.hpp"
#include "Platform/ui/declarative/Controls.hpp"
#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/Picture.hpp"
#include "Platform/ui/declarative/Shape.hpp"
#include "Platform/ui/declarative/Stacks.hpp"
#include "Platform/ui/declarative/Text.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/signin/ui/CountDownView.hpp"

namespace zova {

namespace dcl = platform::declarative;

namespace {

std::string pollingText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

dcl::Node pollingIcon(const std::shared_ptr<platform::Image>& icon) {
    return dcl::Picture::image(icon)
        .imageScale(platform::SymbolConfiguration::Scale::Large)
        .foregroundColor(platform::SystemColor::tint())
        .clipShape(dcl::Shape::roundedRectangle(LearnerDetailsPollingView::CornerRadius));
}

dcl::Node pollingTitle(const char* key) {
    return dcl::Text(pollingText(key))
        .font(platform::TextStyle::Title1, platform::FontWeight::Bold)
        .multilineTextAlignment(platform::TextAlignment::Center);
}

dcl::Node pollingMessage(const char* key) {
    return dcl::Text(pollingText(key))
        .font(platform::TextStyle::Subheadline)
        .foregroundColor(platform::Color::gray())
        .multilineTextAlignment(platform::TextAlignment::Center)
        .frame(dcl::FrameLimits{.maxWidth = LearnerDetailsPollingView::MessageWidth});
}

// The width is left open and only the height is fixed, so unlike a plain spacer it does not take
// up spare room.
dcl::Node pollingGap(double height) { return dcl::Spacer().frame(std::nullopt, height); }

}  // namespace

dcl::Node LearnerDetailsPollingView::body() const {
    auto model = viewModel.get();
    bool counting = model->pollingInProgress.get();
    // Only the shown branch is built: the body runs at every tick of the countdown.
    dcl::Node countingContent, errorContent;
    // The other node stays empty, which is harmless because the If below shows only the one
    // matching the same flag.
    if (counting) {
        countingContent = dcl::Group({pollingIcon(appIcon), pollingTitle(TitleKey), pollingGap(10), pollingMessage(MessageKey),
                                      pollingGap(30), CountDownView{viewModel}});
    } else {
        // The button's handler must not keep the model alive; a tap after the model has gone does
        // nothing.
        std::weak_ptr<LearnerPollingViewModel> weak = model;
        // The side inset depends on the text size, so the button's width can be tuned apart for
        // accessibility sizes.
        double side = platform::isAccessibilityCategory(typeSize.get()) ? LargeTextRetryInset : RetryInset;
        dcl::Node label = dcl::Text(pollingText(RetryLabelKey))
                              .padding(platform::EdgeInsets{10, side, 10, side})
                              .foregroundColor(platform::Color::white())
                              .background(platform::SystemColor::tint())
                              .clipShape(dcl::Shape::roundedRectangle(CornerRadius));
        // The two plain spacers centre the message and push the button to the bottom. If the rest
        // needs 600 of an 800 high page, each takes about 100.
        errorContent = dcl::Group({dcl::Spacer(), pollingIcon(appIcon), pollingTitle(ErrorTitleKey), pollingGap(10),
                                   pollingMessage(ErrorMessageKey), dcl::Spacer(), dcl::Button(label, [weak] {
                                       if (auto shown = weak.lock()) shown->restartPolling();
                                   })});
    }
    dcl::Node column = dcl::Column({dcl::If(counting, countingContent, errorContent)}).padding();
    // At least the screen's height, so the error state's spaces share it; scrolling once large
    // text makes it taller. Opaque: it is presented over the sign-in screen's context.
    return dcl::Geometry([column](const dcl::GeometryProxy& screen) {
               return dcl::Scroll(dcl::Axis::Vertical,
                                  column.frame(dcl::FrameLimits{.maxWidth = dcl::Infinity, .minHeight = screen.height}), false);
           })
        .background(platform::SystemColor::systemBackground(), dcl::Edges::all());
}

}  // namespace zova
