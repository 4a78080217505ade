#pragma once
// A PDF document's pages stacked in a scroll view, 8 points apart and 8 points in from the sides,
// each fitted to the width left. Only the pages that show have views: those in sight and one each
// side hold a bitmap at the screen's scale, the others nothing. A tap on a link calls the delegate
// with its URL (mailto too) or scrolls to the page it names; elsewhere it does nothing. Its
// description is "PDF page 1/2": the page at the middle of what shows. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/core/ObservationToken.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

class PDFDocument;
class PDFPageView;
class PDFViewDelegate;
class ScrollView;
class TapGesture;

class PDFView : public View {
public:
    static constexpr double PageGap = 8;

    PDFView();
    explicit PDFView(Rect frame);
    ~PDFView() override;
    std::string_view className() const override { return "PDFView"; }

    std::shared_ptr<PDFDocument> document() const { return document_; }
    // Back to the first page.
    void setDocument(std::shared_ptr<PDFDocument> document);
    std::shared_ptr<PDFViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<PDFViewDelegate>& delegate) { delegate_ = delegate; }

    std::shared_ptr<ScrollView> scrollView() const { return scrollView_; }
    // In the scroll view's content; empty out of range.
    Rect pageFrame(int index) const;
    // The page at the middle of what shows; 0 without pages.
    int currentPageIndex() const;
    // Its top just below the gap (as far as the content lets it go).
    void goToPage(int index, bool animated = false);
    // The pages that have a view and those whose view holds a bitmap, in page order.
    std::vector<int> shownPageIndices() const;
    std::vector<int> cachedPageIndices() const;

    void layoutSubviews() override;
    void describeInto(DescribeNode& node) const override;

private:
    void setup();
    void layOutPages();
    void updatePageViews();
    // Follows the link under a point of the content; false when there is none.
    bool followLink(Point contentPoint);

    std::shared_ptr<PDFDocument> document_;
    std::weak_ptr<PDFViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<TapGesture> tap_;
    ObservationToken offsetToken_;
    // Every page's size in points and frame in the content.
    std::vector<Size> pageSizes_;
    std::vector<Rect> frames_;
    std::vector<std::shared_ptr<PDFPageView>> pageViews_;
    double laidOutWidth_ = -1;
    double laidOutTop_ = 0;
};

}  // namespace platform
