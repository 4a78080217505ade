#pragma once
// One page of a PDF view, fitted to its bounds: drawn from its bitmap when it has one (made at the
// screen's scale while it is near what shows), else straight from the document. Main thread.

#include <memory>

#include "Platform/ui/core/View.hpp"

namespace platform {

class Image;
class PDFDocument;

class PDFPageView : public View {
public:
    // The most pixels a page's bitmap holds (a very tall page gets a coarser one).
    static constexpr double MaximumBitmapPixels = 4096.0 * 4096.0;

    PDFPageView(std::shared_ptr<const PDFDocument> document, int pageIndex);
    std::string_view className() const override { return "PDFPageView"; }

    int pageIndex() const { return pageIndex_; }
    bool hasBitmap() const { return bitmap_ != nullptr; }
    // Made for the bounds' size at `scale` unless one of that size is there.
    void makeBitmap(double scale);
    void dropBitmap() { bitmap_.reset(); }

    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    std::shared_ptr<const PDFDocument> document_;
    int pageIndex_;
    double pageWidth_;  // in points, read once: the document's lookup takes its lock
    std::shared_ptr<Image> bitmap_;
    Size bitmapSize_;
    double bitmapScale_ = 0;
};

}  // namespace platform
