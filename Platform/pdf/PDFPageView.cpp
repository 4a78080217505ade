/*
 * Draws one PDF page, either from a bitmap rendered beforehand or straight from the document.
 * makeBitmap records the size it rendered for, and draw uses the bitmap only while the bounds
 * still have that size. After a resize, drawing therefore goes through the document until
 * makeBitmap runs again.
 */
#include "Platform/pdf/PDFPageView.hpp"

#include <cmath>

#include "Platform/pdf/PDFDocument.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

PDFPageView::PDFPageView(std::shared_ptr<const PDFDocument> document, int pageIndex)
    : document_(std::move(document)), pageIndex_(pageIndex), pageWidth_(document_->pageSize(pageIndex_).width) {
    setBackgroundColor(Color::white());
}

void PDFPageView::makeBitmap(double scale) {
    ui_detail::requireMainThread("PDFPageView::makeBitmap");
    const Size size = bounds().size;
    if (size.width <= 0 || size.height <= 0 || pageWidth_ <= 0) {
        bitmap_.reset();
        return;
    }
    const double pixels = size.width * size.height * scale * scale;
    // Pixels grow with the square of the scale, so the root brings them to the limit: four times
    // too many halves the scale. The lowered value is compared and stored below, so a repeated
    // call still finds its bitmap.
    if (pixels > MaximumBitmapPixels) scale *= std::sqrt(MaximumBitmapPixels / pixels);
    if (bitmap_ && bitmapSize_ == size && bitmapScale_ == scale) return;
    const double fit = size.width / pageWidth_;
    bitmap_ = ImageRenderer(size, scale, true).image([&](GraphicsContext& context) {
        (void)document_->drawPage(pageIndex_, context, fit);
    });
    bitmapSize_ = size;
    bitmapScale_ = scale;
}

void PDFPageView::draw(GraphicsContext& context, const Rect&) {
    const Size size = bounds().size;
    if (bitmap_ && bitmapSize_ == size) {
        context.drawImage(*bitmap_, Rect{{0, 0}, size});
        return;
    }
    if (pageWidth_ > 0) (void)document_->drawPage(pageIndex_, context, size.width / pageWidth_);
}

}  // namespace platform
