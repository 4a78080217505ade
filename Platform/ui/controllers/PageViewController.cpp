/*
 * Turns sideways between child controllers. Swipes come in through turnPage, which asks the data
 * source for the neighbour, and code comes in through setViewControllers; both end in show. That
 * makes the new pages current at once, opens the child and appearance calls, slides the two views
 * if it can, and closes everything in one finish step, run directly or when the slide ends. While
 * a slide runs, transitioning_ refuses further turns and keeps layout away from the page's frame.
 * The dots are refreshed from the data source after each change of page.
 */
#include "Platform/ui/controllers/PageViewController.hpp"

#include "Platform/ui/controls/ContainerView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/controls/PageDots.hpp"
#include "Platform/ui/controllers/PageViewControllerDataSource.hpp"
#include "Platform/ui/controllers/PageViewControllerDelegate.hpp"
#include "Platform/ui/gestures/SwipeGesture.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/layout/ScrollView.hpp"

namespace platform {

namespace {

// A page's own scroll view grabs a stroke after 10 points, long before a swipe (50) is sure. When
// that scroll view has nothing to scroll sideways the stroke belongs to the pages too. A scroll
// view whose pan answers to its own delegate (a list's row actions) keeps the stroke.
class PageSwipeSharing : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer& other) override {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(other.view());
        // Just the scroll view's own pan qualifies, not another recognizer attached to the same
        // view.
        if (!scroll || scroll->panGestureRecognizer().get() != &other || other.delegate()) return false;
        auto inset = scroll->adjustedContentInset();
        // With bounds 320 wide, content of 320 and no insets shares the stroke (320 <= 320); a
        // left inset of 10 makes it 330, so the scroll view can move and sharing is refused.
        return scroll->contentSize().width + inset.left + inset.right <= scroll->bounds().width();
    }
};

}  // namespace

PageViewController::PageViewController() = default;
PageViewController::~PageViewController() = default;

CapturePoint<std::shared_ptr<PageViewControllerDataSource>&>& PageViewController::dataSourceCapture() {
    // Allocated once and never deleted, so the reference stays valid even while statics are
    // destroyed at exit.
    static auto* point = new CapturePoint<std::shared_ptr<PageViewControllerDataSource>&>("PageViewController.setDataSource");
    return *point;
}

void PageViewController::setDataSource(const std::shared_ptr<PageViewControllerDataSource>& dataSource) {
    ui_detail::requireMainThread("PageViewController::setDataSource");
    dataSource_ = dataSource;
    // Observers may overwrite this copy; dataSource_ keeps pointing at the app's own object.
    auto asked = dataSource;
    dataSourceCapture().notify(*this, asked);
    // Left untouched, the source stays weakly held and any wrapper from an earlier call is
    // dropped, so askedDataSource falls back to dataSource_.
    wrapper_ = asked != dataSource ? asked : nullptr;
    updateIndicator();
}

std::vector<std::shared_ptr<ViewController>> PageViewController::childrenOnScreen() const {
    if (pages_.empty()) return {};
    return {pages_.front()};
}

std::shared_ptr<PageViewControllerDataSource> PageViewController::askedDataSource() const {
    return wrapper_ ? wrapper_ : dataSource_.lock();
}

void PageViewController::loadView() {
    auto container = std::make_shared<ContainerView>("Pages");
    container->setClipsToBounds(true);
    // The view's callbacks and the swipe actions hold the controller weakly, so they don't keep it
    // alive.
    std::weak_ptr<PageViewController> weakSelf = std::static_pointer_cast<PageViewController>(shared_from_this());
    container->onLayout = [weakSelf] {
        if (auto self = weakSelf.lock()) self->layoutPages();
    };
    container->onDescribe = [weakSelf](DescribeNode& node) {
        auto self = weakSelf.lock();
        // currentPage counts from zero: the first of three pages reads page=1/3.
        if (self && self->dots_)
            node.addWord("page=" + std::to_string(self->dots_->currentPage() + 1) + "/" +
                         std::to_string(self->dots_->numberOfPages()));
    };
    if (!swipeSharing_) swipeSharing_ = std::make_shared<PageSwipeSharing>();
    for (auto [direction, turn] : {std::pair{SwipeDirection::Left, Direction::Forward},
                                   std::pair{SwipeDirection::Right, Direction::Reverse}}) {
        auto swipe = GestureRecognizer::make<SwipeGesture>(
            nullptr, Action("pageSwiped", [weakSelf, turn](Object*, const Event*) {
                if (auto self = weakSelf.lock()) (void)self->turnPage(turn);
            }));
        swipe->direction = direction;
        swipe->setDelegate(swipeSharing_);
        container->addGestureRecognizer(swipe);
    }
    setView(container);
    // Pages set before the view was loaded could not be inserted by show, so the front one goes in
    // here, at index 0 to stay beneath the dots.
    if (!pages_.empty()) container->insertSubview(pages_.front()->view(), 0);
    updateIndicator();
}

void PageViewController::layoutPages() {
    auto container = viewIfLoaded();
    if (!container) return;
    Rect bounds = container->bounds();
    // During a slide the animation owns the page frames; setting them here would snap the new page
    // into place.
    if (!transitioning_ && !pages_.empty()) pages_.front()->view()->setFrame(bounds);
    if (dots_)
        dots_->setFrame({0, bounds.height() - container->safeAreaInsets().bottom - PageDots::Height, bounds.width(),
                         PageDots::Height});
}

void PageViewController::updateIndicator() {
    auto source = askedDataSource();
    auto count = source ? source->presentationCount(*this) : std::nullopt;
    auto index = source ? source->presentationIndex(*this) : std::nullopt;
    auto container = viewIfLoaded();
    // The dots need a count, an index and a loaded view; if one is missing they are taken down,
    // and a later call builds them afresh.
    if (!count || !index || !container) {
        if (dots_) dots_->removeFromSuperview();
        dots_.reset();
        return;
    }
    if (!dots_) {
        dots_ = std::make_shared<PageDots>();
        container->addSubview(dots_);
    }
    dots_->setNumberOfPages(*count);
    dots_->setCurrentPage(*index);
    container->setNeedsLayout();
}

void PageViewController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                            Direction direction, bool animated, std::function<void(bool)> completion) {
    ui_detail::requireMainThread("PageViewController::setViewControllers");
    // A refused call changes nothing and reports false before it returns.
    if (transitioning_ || controllers.empty()) {
        if (completion) completion(false);
        return;
    }
    show(controllers, direction, animated, false, std::move(completion));
}

bool PageViewController::turnPage(Direction direction) {
    ui_detail::requireMainThread("PageViewController::turnPage");
    auto source = askedDataSource();
    if (transitioning_ || !source || pages_.empty()) return false;
    auto next = direction == Direction::Forward ? source->pageAfter(*this, *pages_.front())
                                                : source->pageBefore(*this, *pages_.front());
    if (!next) return false;
    // Told before show swaps pages_, so viewControllers() still answers the old page here.
    if (auto delegate = this->delegate()) delegate->pageViewControllerWillTransition(*this, {next});
    show({next}, direction, true, true, {});
    return true;
}

// Needs at least one page, which both callers ensure. Just the first is shown; the others are
// merely kept in pages_.
void PageViewController::show(std::vector<std::shared_ptr<ViewController>> pages, Direction direction, bool animated,
                              bool byUser, std::function<void(bool)> completion) {
    auto self = std::static_pointer_cast<PageViewController>(shared_from_this());
    auto previous = pages_;
    auto from = previous.empty() ? nullptr : previous.front();
    auto to = pages.front();
    pages_ = std::move(pages);
    // With the same page in front, the list is replaced but no child, appearance or view work is
    // done, and the completion hears true at once.
    if (from == to) {
        if (completion) completion(true);
        return;
    }
    // Read once and reused in finish, so each begun appearance transition is ended even if the
    // controller leaves the screen during the slide.
    bool visible = isOnScreen();
    addChild(to);
    if (from) from->willMoveToParent(nullptr);
    if (visible) {
        if (from) from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    auto container = viewIfLoaded();
    std::shared_ptr<View> fromView = from ? from->viewIfLoaded() : nullptr;
    Rect bounds = container ? container->bounds() : Rect{};
    if (container) {
        to->view()->setFrame(bounds);
        container->insertSubview(to->view(), 0);
    }
    auto finish = [self, from, to, fromView, previous, visible, byUser, completion](bool finished) {
        // The old view is removed only if it still sits in this container; one moved elsewhere
        // during the slide is left there.
        if (fromView && fromView->superview() == self->viewIfLoaded()) fromView->removeFromSuperview();
        if (visible) {
            if (from) from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        if (from) from->removeFromParent();
        to->didMoveToParent(self.get());
        // Cleared before the completion and the delegate are called, so either of them can start
        // the next turn.
        self->transitioning_ = false;
        self->updateIndicator();
        if (completion) completion(finished);
        if (byUser)
            if (auto delegate = self->delegate()) delegate->pageViewControllerDidFinishAnimating(*self, finished, previous, true);
    };
    // Without a slide, as for the very first page, the new view already has its final frame and
    // finish runs before show returns.
    if (!(animated && visible && fromView && container)) {
        finish(true);
        return;
    }
    transitioning_ = true;
    double width = bounds.width();
    // Forward at width 320, the new page travels from x 320 to 0 while the old one goes from 0 to
    // -320; Reverse mirrors this, starting at -320 and pushing the old one to 320.
    double sign = direction == Direction::Forward ? 1 : -1;
    to->view()->setFrame(bounds.offsetBy(sign * width, 0));
    View::animate(
        TurnDuration,
        [&] {
            to->view()->setFrame(bounds);
            fromView->setFrame(bounds.offsetBy(-sign * width, 0));
        },
        finish);
}

}  // namespace platform
