/*
 * Turns the list's offset changes into a refresh and keeps the list's top inset in step with it.
 * attach subscribes offsetChanged, which calls beginRefreshing once the pull is long enough; that
 * opens the inset through hold, and endRefreshing closes it and scrolls back. held_ is the inset
 * this control has added, and both offsetChanged and placeInList subtract it to find the list's
 * own top.
 */
#include "Platform/ui/lists/refresh/RefreshControl.hpp"

#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/ViewAnimationContext.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

RefreshControl::RefreshControl() {
    spinner_ = std::make_shared<ActivityIndicatorView>();
    spinner_->setHidesWhenStopped(false);
    addSubview(spinner_);
    label_ = std::make_shared<Label>();
    label_->setTextAlignment(TextAlignment::Center);
    label_->setHidden(true);
    addSubview(label_);
}

RefreshControl::~RefreshControl() = default;

CapturePoint<>& RefreshControl::valueChangedCapture() {
    static auto* point = new CapturePoint<>("PullToRefresh.valueChanged");
    return *point;
}

void RefreshControl::setAttributedTitle(std::optional<AttributedString> title) {
    title_ = std::move(title);
    label_->setAttributedText(title_);
    label_->setHidden(!title_);
    setNeedsLayout();
}

void RefreshControl::tintColorDidChange() {
    Control::tintColorDidChange();
    spinner_->setColor(tintColor());
}

void RefreshControl::attach(ListBase& list) {
    list_ = std::static_pointer_cast<ListBase>(list.shared_from_this());
    spinner_->setColor(tintColor());
    std::weak_ptr<Object> weak = weak_from_this();
    offsetToken_ = list.observeContentOffset([weak](Point offset) {
        if (auto self = weak.lock()) static_cast<RefreshControl&>(*self).offsetChanged(offset);
    });
}

void RefreshControl::detach() {
    // Comes before list_ is reset, since hold does nothing without a list and the added inset
    // would stay behind.
    hold(false);
    offsetToken_.reset();
    list_.reset();
    removeFromSuperview();
}

void RefreshControl::hold(bool on) {
    auto list = list_.lock();
    if (!list) return;
    double wanted = on ? Height : 0;
    if (held_ == wanted) return;
    EdgeInsets inset = list->contentInset();
    // Adds the difference alone, so the app's own inset survives: 10 becomes 70 while held and 10
    // again after.
    inset.top += wanted - held_;
    held_ = wanted;
    list->setContentInset(inset);
}

void RefreshControl::offsetChanged(Point offset) {
    auto list = list_.lock();
    if (!list) return;
    if (!list->isDragging()) {
        // The flag is cleared by an offset change outside a drag, so one drag triggers at most
        // once, even if the refresh ends during it.
        pulledThisDrag_ = false;
        return;
    }
    // With an own top inset of 88 the pull triggers at an offset of -148 or less; while held the
    // adjusted inset is 148, and less 60 it is 88 again.
    double top = list->adjustedContentInset().top - held_;
    if (refreshing_ || pulledThisDrag_ || offset.y > -top - TriggerDistance) return;
    pulledThisDrag_ = true;
    auto self = shared_from_this();
    // Begins before the actions are sent, so an action that calls endRefreshing at once finds a
    // refresh to end.
    beginRefreshing();
    sendActions(ControlEvent::ValueChanged);
    valueChangedCapture().notify(*this);
}

void RefreshControl::beginRefreshing() {
    ui_detail::requireMainThread("RefreshControl::beginRefreshing");
    if (refreshing_) return;
    // Set before hold(true): if the new inset moves the offset, offsetChanged must find a refresh
    // already under way.
    refreshing_ = true;
    spinner_->startAnimating();
    hold(true);
}

void RefreshControl::endRefreshing() {
    ui_detail::requireMainThread("RefreshControl::endRefreshing");
    if (!refreshing_) return;
    refreshing_ = false;
    spinner_->stopAnimating();
    auto list = list_.lock();
    hold(false);
    if (!list || list->isDragging()) return;
    // Back to the top of the content where the held inset showed the spinner.
    Point least = list->minimumContentOffset();
    if (list->contentOffset().y < least.y) {
        bool animated = !ui_detail::animationsDisabled() && list->window();
        list->setContentOffset({list->contentOffset().x, least.y}, animated);
    }
}

void RefreshControl::placeInList() {
    auto list = list_.lock();
    if (!list) return;
    // Just above the first row, below whatever bars cover the list's top.
    double top = list->adjustedContentInset().top - held_;
    Rect frame{list->contentOffset().x, -Height, list->bounds().width(), Height};
    if (this->frame() != frame) setFrame(frame);
    // Hidden until pulled into view or refreshing.
    double reveal = -top - list->contentOffset().y;
    // At an inset of 88, offset -100 reveals 12 points and shows the control; offset -88 reveals
    // none.
    setAlpha(refreshing_ || reveal > 0 ? 1 : 0);
    setNeedsLayout();
    layoutIfNeeded();
}

void RefreshControl::layoutSubviews() {
    Rect b = bounds();
    Size spinner = spinner_->intrinsicContentSize();
    double titleHeight = title_ ? label_->sizeThatFits({b.width(), 0}).height : 0;
    double gap = title_ ? 4 : 0;
    // Centres spinner, gap and title as one block: heights of 20, 4 and 16 in 60 start at 10, with
    // the title at 34.
    double top = b.midY() - (spinner.height + gap + titleHeight) / 2;
    spinner_->setFrame({b.midX() - spinner.width / 2, top, spinner.width, spinner.height});
    if (title_) label_->setFrame({b.minX(), top + spinner.height + gap, b.width(), titleHeight});
}

void RefreshControl::describeInto(DescribeNode& node) const {
    if (title_) node.text = title_->string();
    if (refreshing_) node.addWord("refreshing");
    node.coversSubviews = true;
}

}  // namespace platform
