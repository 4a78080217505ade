/*
 * Builds a view with one centered, localized message that fills it, on a named background color.
 */
#include "Zova/discover/tab/SubNavigationView.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

// The way to get a finished view: setup calls shared_from_this, which works only once a shared_ptr
// owns the view, so the constructors leave it empty.
std::shared_ptr<SubNavigationView> SubNavigationView::make(platform::Rect frame) {
    auto view = std::make_shared<SubNavigationView>(frame);
    view->setup();
    return view;
}

SubNavigationView::SubNavigationView() : SubNavigationView(platform::Rect{}) {}

SubNavigationView::SubNavigationView(platform::Rect frame) : platform::View(frame) {}

void SubNavigationView::setup() {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    // If the color cannot be found, the background stays as it was.
    if (auto color = platform::Color::named(BackgroundColorName)) setBackgroundColor(*color);
    titleLabel_ = std::make_shared<platform::Label>();
    addSubview(titleLabel_);
    titleLabel_->setText(NUVLocalization::sharedLocalizer().localizedValueForKey(MessageKey));
    // Taken at the Large category because FontMetrics scales from that size.
    auto large = platform::Font::preferredFont(platform::TextStyle::Subheadline, platform::ContentSizeCategory::Large);
    titleLabel_->setFont(platform::FontMetrics(platform::TextStyle::Subheadline)
                             .scaledFont(platform::Font::systemFont(large.pointSize(), platform::FontWeight::Semibold)));
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    ViewHelpers::addSubviewPinned(titleLabel_, std::static_pointer_cast<platform::View>(shared_from_this()));
    // Marks the layout as pending so that layoutIfNeeded performs it at once.
    setNeedsLayout();
    layoutIfNeeded();
}

}  // namespace zova
