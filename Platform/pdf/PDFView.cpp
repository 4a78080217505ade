/*
 * Stacks a document's pages in one scrolling column and keeps views just for the pages near the
 * visible part. setDocument reads the page sizes once, layOutPages turns them into frames_, and
 * updatePageViews compares those frames with the visible rectangle to add, keep or remove page
 * views. A new width arrives through layoutSubviews and a scroll through the offset observer; both
 * end in updatePageViews. pageSizes_ and frames_ share the page index, so layOutPages has to run
 * after the sizes change and before anything looks up a frame.
 */
#include "Platform/pdf/PDFView.hpp"

#include <algorithm>

#include "Platform/pdf/PDFDocument.hpp"
#include "Platform/pdf/PDFPageView.hpp"
#include "Platform/pdf/PDFViewDelegate.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

PDFView::PDFView() : View(Rect{0, 0, 320, 480}) { setup(); }
PDFView::PDFView(Rect frame) : View(frame) { setup(); }
// The scroll view may outlive this view (someone holds it): its tap must not reach back here.
PDFView::~PDFView() { scrollView_->removeGestureRecognizer(tap_); }

void PDFView::setup() {
    scrollView_ = std::make_shared<ScrollView>(bounds());
    scrollView_->setBackgroundColor(SystemColor::secondarySystemBackground());
    scrollView_->setShowsHorizontalScrollIndicator(false);
    addSubview(scrollView_);
    offsetToken_ = scrollView_->observeContentOffset([this](Point) { updatePageViews(); });
    tap_ = GestureRecognizer::make<TapGesture>(nullptr, Action("pdfPageTapped", [this](Object*, const Event*) {
        if (tap_->state() == GestureRecognizerState::Ended) (void)followLink(tap_->locationInView(scrollView_.get()));
    }));
    scrollView_->addGestureRecognizer(tap_);
}

void PDFView::setDocument(std::shared_ptr<PDFDocument> document) {
    ui_detail::requireMainThread("PDFView::setDocument");
    document_ = std::move(document);
    pageSizes_.clear();
    if (document_)
        for (int i = 0; i < document_->pageCount(); ++i) pageSizes_.push_back(document_->pageSize(i));
    for (const auto& page : pageViews_) page->removeFromSuperview();
    pageViews_.clear();
    // No view is -1 wide, so layOutPages cannot return early here, even when the new document has
    // as many pages as the old one and the width is the same.
    laidOutWidth_ = -1;
    layOutPages();
    scrollView_->setContentOffset(scrollView_->minimumContentOffset());
    laidOutTop_ = scrollView_->contentOffset().y;
    // Called directly, so the new pages get their views whether or not the offset just changed.
    updatePageViews();
}

Rect PDFView::pageFrame(int index) const {
    if (index < 0 || index >= static_cast<int>(frames_.size())) return {};
    return frames_[static_cast<std::size_t>(index)];
}

void PDFView::layoutSubviews() {
    scrollView_->setFrame(bounds());
    layOutPages();
    // A view at its top stays there when the bars' insets come or change.
    const Point top = scrollView_->minimumContentOffset();
    if (scrollView_->contentOffset().y == laidOutTop_ && top.y != laidOutTop_) scrollView_->setContentOffset(top);
    laidOutTop_ = top.y;
    updatePageViews();
}

void PDFView::layOutPages() {
    const double width = bounds().size.width;
    if (width == laidOutWidth_ && frames_.size() == pageSizes_.size()) return;
    laidOutWidth_ = width;
    frames_.clear();
    const double pageWidth = std::max(0.0, width - 2 * PageGap);
    double y = PageGap;
    for (const Size& size : pageSizes_) {
        // The width sets the scale and the height follows. In a view 320 wide, pageWidth is 304,
        // so a 420 by 595 page becomes 304 * 595 / 420 = 430.67 high and the next page starts at 8
        // + 430.67 + 8 = 446.67.
        const double height = size.width > 0 ? pageWidth * size.height / size.width : 0;
        frames_.push_back(Rect{PageGap, y, pageWidth, height});
        y += height + PageGap;
    }
    scrollView_->setContentSize(Size{width, frames_.empty() ? 0 : y});
    for (const auto& page : pageViews_) page->setFrame(pageFrame(page->pageIndex()));
}

void PDFView::updatePageViews() {
    // A page whose edge meets the visible edge (both sums of the same heights, rounded apart) is
    // not in sight.
    const Rect visible = scrollView_->bounds().insetBy(0, 1e-6);
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(frames_.size()); ++i) {
        if (!frames_[static_cast<std::size_t>(i)].intersects(visible)) continue;
        if (first < 0) first = i;
        last = i;
    }
    std::vector<std::shared_ptr<PDFPageView>> kept;
    // One page more on each side is made ready before it scrolls in: with pages 3 and 4 of ten in
    // sight, the range becomes 2 to 5. With nothing in sight both ends stay -1, which no page
    // index matches, so the loop below removes every view.
    if (first >= 0) {
        first = std::max(0, first - 1);
        last = std::min(static_cast<int>(frames_.size()) - 1, last + 1);
    }
    for (const auto& page : pageViews_) {
        if (page->pageIndex() >= first && page->pageIndex() <= last) kept.push_back(page);
        else page->removeFromSuperview();
    }
    const double displayScale = traitCollection().displayScale > 0 ? traitCollection().displayScale : 2;
    for (int i = first; first >= 0 && i <= last; ++i) {
        auto found = std::find_if(kept.begin(), kept.end(), [i](const auto& page) { return page->pageIndex() == i; });
        std::shared_ptr<PDFPageView> page;
        if (found == kept.end()) {
            page = std::make_shared<PDFPageView>(document_, i);
            page->setFrame(pageFrame(i));
            scrollView_->addSubview(page);
            kept.push_back(page);
        } else {
            page = *found;
        }
        // Runs for kept pages too: after a width change their bitmap has the wrong size and is
        // made anew, otherwise the call returns at once.
        page->makeBitmap(displayScale);
    }
    // New pages were appended behind the kept ones, so scrolling up leaves them out of order;
    // shownPageIndices and cachedPageIndices rely on page order.
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a->pageIndex() < b->pageIndex(); });
    pageViews_ = std::move(kept);
}

int PDFView::currentPageIndex() const {
    // The middle of what the bars leave in sight.
    const Rect visible = scrollView_->bounds().insetBy(scrollView_->adjustedContentInset());
    const double middle = visible.midY();
    int current = 0;
    // The last page that starts at or above the middle wins, so a middle that falls in a gap
    // counts for the page before it.
    for (int i = 0; i < static_cast<int>(frames_.size()); ++i)
        if (frames_[static_cast<std::size_t>(i)].minY() <= middle) current = i;
    return current;
}

void PDFView::goToPage(int index, bool animated) {
    ui_detail::requireMainThread("PDFView::goToPage");
    if (index < 0 || index >= static_cast<int>(frames_.size())) return;
    // Leaves the gap visible above the page and keeps both clear of the top inset: a page at
    // 446.67 under an inset of 50 asks for the offset 388.67.
    const double top = frames_[static_cast<std::size_t>(index)].minY() - PageGap - scrollView_->adjustedContentInset().top;
    const double y = std::clamp(top, scrollView_->minimumContentOffset().y, scrollView_->maximumContentOffset().y);
    scrollView_->setContentOffset(Point{scrollView_->contentOffset().x, y}, animated);
}

std::vector<int> PDFView::shownPageIndices() const {
    std::vector<int> shown;
    for (const auto& page : pageViews_) shown.push_back(page->pageIndex());
    return shown;
}

std::vector<int> PDFView::cachedPageIndices() const {
    std::vector<int> cached;
    for (const auto& page : pageViews_)
        if (page->hasBitmap()) cached.push_back(page->pageIndex());
    return cached;
}

bool PDFView::followLink(Point contentPoint) {
    if (!document_) return false;
    for (int i = 0; i < static_cast<int>(frames_.size()); ++i) {
        const Rect frame = frames_[static_cast<std::size_t>(i)];
        if (!frame.contains(contentPoint) || frame.width() <= 0) continue;
        // Undoes the fit of layOutPages. For a page 420 wide shown 304 wide the factor is 1.38, so
        // a tap 152 in from its left edge lies at 210 on the page. Width and height were scaled
        // alike, so one factor serves both axes.
        const double toPage = pageSizes_[static_cast<std::size_t>(i)].width / frame.width();
        const Point onPage{(contentPoint.x - frame.minX()) * toPage, (contentPoint.y - frame.minY()) * toPage};
        // The first link that contains the point ends the search, and its URL goes before its
        // page. The result is true even when the delegate is gone and nobody hears of the URL.
        for (const PDFLink& link : document_->links(i)) {
            if (!link.bounds.contains(onPage)) continue;
            if (link.url) {
                if (auto delegate = delegate_.lock()) delegate->pdfViewWillClickOnLink(*this, *link.url);
            } else if (link.destinationPage) {
                goToPage(*link.destinationPage, true);
            }
            return true;
        }
        // Page frames do not overlap, so once the tapped page has no link there, no other page can
        // have one.
        return false;
    }
    return false;
}

void PDFView::describeInto(DescribeNode& node) const {
    const int count = static_cast<int>(frames_.size());
    node.text = count > 0 ? "PDF page " + std::to_string(currentPageIndex() + 1) + "/" + std::to_string(count)
                          : std::string("PDF without pages");
    node.coversSubviews = true;
}

}  // namespace platform
