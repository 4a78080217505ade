/*
 * Shows a picture with its centred square framed and the rest shaded, and hands that square over
 * on Choose. loadView builds the views, and viewDidLayoutSubviews computes where the fitted
 * picture's square lies on screen. The frame is only a preview: centredSquare cuts the pixels by
 * itself with the same centring rule, so a change to one needs the same change in the other.
 * Neither button closes the screen; that is left to the callbacks.
 */
#include "Platform/pickers/internal/ImageCropViewController.hpp"

#include <algorithm>
#include <cstring>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform::pickers_detail {

namespace {

constexpr double CropBarHeight = 88;

std::shared_ptr<Button> barButton(const char* title, const char* identifier, Action action) {
    auto button = std::make_shared<Button>(Button::Type::System);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::preferredFont(TextStyle::Body));
    button->setAccessibilityIdentifier(std::string(identifier));
    button->addTarget(nullptr, std::move(action), ControlEvent::TouchUpInside);
    return button;
}

}  // namespace

ImageCropViewController::ImageCropViewController(std::shared_ptr<Image> original, Choose choose, Cancel cancel)
    : original_(std::move(original)), choose_(std::move(choose)), cancel_(std::move(cancel)) {}

// Cuts the largest centred square out of the stored pixels. A 4000 by 3000 image gives side 3000,
// left 500 and top 0. When the difference is odd the division rounds down, so 5 by 4 starts at
// column 0 and loses its last column. An image with a zero side or without a bitmap gives null.
std::shared_ptr<Image> ImageCropViewController::centredSquare(const Image& image) {
    const std::uint32_t side = std::min(image.width(), image.height());
    if (side == 0 || !image.hasBitmap()) return nullptr;
    const std::uint32_t left = (image.width() - side) / 2;
    const std::uint32_t top = (image.height() - side) / 2;
    // Widened to size_t before multiplying, because side * side * 4 no longer fits 32 bits from a
    // side of 32768 on.
    Data pixels(std::size_t(side) * side * 4);
    const Data& source = image.rgba();
    // Copied row by row, since a source row is image.width() pixels long and a target row only
    // side pixels, at four bytes each.
    for (std::uint32_t y = 0; y < side; ++y)
        std::memcpy(&pixels[std::size_t(y) * side * 4], &source[(std::size_t(top + y) * image.width() + left) * 4], std::size_t(side) * 4);
    auto cropped = Image::withPixels(side, side, std::move(pixels));
    // The pixels were cut without applying scale or orientation, so both are carried over;
    // otherwise a rotated picture would show turned after the crop.
    return cropped ? cropped->withScale(image.scale())->withOrientation(image.imageOrientation()) : nullptr;
}

void ImageCropViewController::loadView() {
    auto root = std::make_shared<View>(Rect{0, 0, 375, 667});
    root->setBackgroundColor(Color::black());
    setView(root);
    std::weak_ptr<ImageCropViewController> weakSelf = std::static_pointer_cast<ImageCropViewController>(shared_from_this());
    picture_ = std::make_shared<ImageView>(original_);
    picture_->setContentMode(ContentMode::ScaleAspectFit);
    root->addSubview(picture_);
    // The shades go above the picture and below the square's border, so the border stays at full
    // brightness.
    for (auto& shade : shades_) {
        shade = std::make_shared<View>();
        shade->setBackgroundColor(Color(0, 0, 0, 0.55));
        shade->setUserInteractionEnabled(false);
        root->addSubview(shade);
    }
    square_ = std::make_shared<View>();
    square_->setUserInteractionEnabled(false);
    square_->layer()->setBorderWidth(1);
    square_->layer()->setBorderColor(Color::white());
    root->addSubview(square_);
    bar_ = std::make_shared<View>();
    bar_->setBackgroundColor(Color(0, 0, 0, 0.6));
    root->addSubview(bar_);
    cancelButton_ = barButton("Cancel", "crop.cancel", Action("cancel", [weakSelf](Object*, const Event*) {
                                  if (auto self = weakSelf.lock()) self->cancel();
                              }));
    chooseButton_ = barButton("Choose", "crop.choose", Action("choose", [weakSelf](Object*, const Event*) {
                                  if (auto self = weakSelf.lock()) self->choose();
                              }));
    bar_->addSubview(cancelButton_);
    bar_->addSubview(chooseButton_);
}

void ImageCropViewController::viewDidLayoutSubviews() {
    auto root = viewIfLoaded();
    // loadView sets the view before it creates picture_, so having a view does not yet mean that
    // the picture exists.
    if (!root || !picture_) return;
    const Rect bounds = root->bounds();
    const EdgeInsets safe = root->safeAreaInsets();
    const double barTop = bounds.height() - CropBarHeight - safe.bottom;
    const Rect area{0, safe.top, bounds.width(), std::max(0.0, barTop - safe.top)};
    picture_->setFrame(area);
    // Where the fitted picture lies, and its centred square inside it.
    const Size size = original_ ? original_->size() : Size{1, 1};
    // The smaller ratio is the one that fits the whole picture in. For 400 by 300 in an area of
    // 375 by 579, fit is 0.9375 and the square's side 281.25, placed at x 46.875 and y 148.875.
    // Raising the divisors to at least 1 prevents a division by zero.
    const double fit = std::min(area.width() / std::max(1.0, size.width), area.height() / std::max(1.0, size.height));
    const double side = std::min(size.width, size.height) * fit;
    const Rect square{area.minX() + (area.width() - side) / 2, area.minY() + (area.height() - side) / 2, side, side};
    square_->setFrame(square);
    // The top and bottom shades span the full width, and the side ones are only as tall as the
    // square, so no two translucent shades overlap and darken a strip twice.
    shades_[0]->setFrame({0, 0, bounds.width(), square.minY()});
    shades_[1]->setFrame({0, square.maxY(), bounds.width(), std::max(0.0, barTop - square.maxY())});
    shades_[2]->setFrame({0, square.minY(), square.minX(), side});
    shades_[3]->setFrame({square.maxX(), square.minY(), std::max(0.0, bounds.width() - square.maxX()), side});
    bar_->setFrame({0, barTop, bounds.width(), CropBarHeight + safe.bottom});
    const Size cancelSize = cancelButton_->sizeThatFits({bounds.width() / 2, CropBarHeight});
    const Size chooseSize = chooseButton_->sizeThatFits({bounds.width() / 2, CropBarHeight});
    cancelButton_->setFrame({safe.left + 20, (CropBarHeight - cancelSize.height) / 2, cancelSize.width, cancelSize.height});
    chooseButton_->setFrame({bounds.width() - safe.right - 20 - chooseSize.width, (CropBarHeight - chooseSize.height) / 2,
                             chooseSize.width, chooseSize.height});
}

void ImageCropViewController::choose() {
    ui_detail::requireMainThread("ImageCropViewController::choose");
    // Without an original nothing is reported. The callback must accept null, which centredSquare
    // returns when it cannot cut the picture.
    if (choose_ && original_) choose_(centredSquare(*original_));
}

void ImageCropViewController::cancel() {
    ui_detail::requireMainThread("ImageCropViewController::cancel");
    if (cancel_) cancel_();
}

}  // namespace platform::pickers_detail
