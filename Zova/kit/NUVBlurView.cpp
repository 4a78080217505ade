/*
 * Shows a picture that turns into a blurred, tinted copy of itself as a scroll view moves. The
 * view itself holds the sharp image, and a subview on top holds the blurred one, whose alpha
 * follows the scroll offset. Setting an image starts a delayed load, which scrolling can bring
 * forward. The blur is computed on the view's own queue and delivered on the main queue, where a
 * generation number rejects results for an image since replaced or cleared.
 */
#include "Zova/kit/NUVBlurView.hpp"

#include <algorithm>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"

namespace zova {

using platform::Rect;
namespace Mask = platform::AutoresizingMask;

std::shared_ptr<NUVBlurView> NUVBlurView::make(Rect frame, const std::shared_ptr<platform::ScrollView>& scrollView) {
    auto view = std::make_shared<NUVBlurView>(frame);
    // Done after construction because observe() calls shared_from_this(), which works only once a
    // shared_ptr owns the object.
    view->observe(scrollView);
    return view;
}

NUVBlurView::NUVBlurView(Rect frame)
    : blurImageView_(std::make_shared<platform::ImageView>()),
      lazyQueue_(std::make_shared<platform::OperationQueue>("com.nuv.blurview.lazy")) {
    setFrame(frame);
    auto bounds = this->bounds();
    blurImageView_->setFrame({bounds.origin.x, bounds.origin.y, bounds.size.width + CopyExtraWidth,
                              bounds.size.height + CopyExtraHeight});
    blurImageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    setContentMode(platform::ContentMode::ScaleAspectFill);
    blurImageView_->setBackgroundColor(platform::Color::clear());
    blurImageView_->setSemanticContentAttribute(platform::SemanticContentAttribute::ForceLeftToRight);
    blurImageView_->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleHeight);
    addSubview(blurImageView_);
    initParallax();
}

NUVBlurView::~NUVBlurView() {
    lazyQueue_->cancelAllOperations();
    blurImageView_->removeFromSuperview();
    if (observerAdded_) offsetToken_.reset();
}

void NUVBlurView::observe(const std::shared_ptr<platform::ScrollView>& scrollView) {
    scrollView_ = scrollView;
    if (!scrollView) return;
    // Held weakly so that the stored callback does not keep the view alive.
    std::weak_ptr<NUVBlurView> weakSelf = std::static_pointer_cast<NUVBlurView>(shared_from_this());
    offsetToken_ = scrollView->observeContentOffset([weakSelf](platform::Point offset) {
        if (auto self = weakSelf.lock()) self->contentOffsetChanged(offset.y);
    });
    observerAdded_ = true;
}

void NUVBlurView::initParallax() {
    group_ = {{"center.y", false, -TiltVertical, TiltVertical}, {"center.x", true, -TiltHorizontal, TiltHorizontal}};
    addMotionEffectGroup(group_);
    parallaxAttached_ = true;
}


void NUVBlurView::setOriginalImage(std::shared_ptr<platform::Image> image, std::shared_ptr<platform::View> gradientView) {
    if (!image) {
        auto placeholder = NUVLearnPersistentService::learnAssetDetailBigPlaceholder();
        image = placeholder ? std::make_shared<platform::Image>(*placeholder) : nullptr;
    }
    setImage(std::move(image));
    gradientView_ = std::move(gradientView);
    // Blur work for the previous image may still be running. If it began at generation 4, this
    // step to 5 makes its result fail the check on delivery.
    ++generation_;
    blurImageView_->setHidden(true);
    // An empty overlay is what lets lazyLoadImage() start again; with the old copy left in place
    // it would return at once.
    blurImageView_->setImage(nullptr);
    std::weak_ptr<NUVBlurView> weakSelf = std::static_pointer_cast<NUVBlurView>(shared_from_this());
    platform::DispatchQueue::main()->asyncAfter(StartDelay, [weakSelf] {
        if (auto self = weakSelf.lock()) self->lazyLoadImage();
    });
}

void NUVBlurView::clearOriginalImage() {
    // Cancelling alone is not enough, since a block already running can still deliver; the new
    // generation covers that case.
    lazyQueue_->cancelAllOperations();
    ++generation_;
    setImage(nullptr);
    blurImageView_->setImage(nullptr);
}

void NUVBlurView::lazyLoadImage() {
    auto original = image();
    if (blurImageView_->image() || !original) return;
    // The sharp image stands in until the blur is ready and also marks the load as started, so the
    // timer and repeated scroll callbacks queue only one blur per image.
    blurImageView_->setImage(original);
    blurImageView_->setHidden(false);
    std::weak_ptr<NUVBlurView> weakSelf = std::static_pointer_cast<NUVBlurView>(shared_from_this());
    auto generation = generation_;
    lazyQueue_->addOperationWithBlock([original, weakSelf, generation] {
        auto size = original->size();
        auto half = NUVImageAdditions::resizeImage(*original, size.width / 2, size.height / 2);
        auto blurred = half ? NUVImageAdditions::applyBlurWithRadius(*half, BlurRadius, platform::Color::withWhite(0.11, 0.63), 1.0)
                             : nullptr;
        auto full = blurred ? NUVImageAdditions::resizeImage(*blurred, size.width, size.height) : nullptr;
        if (!full) return;
        platform::DispatchQueue::main()->async([weakSelf, generation, full] {
            auto self = weakSelf.lock();
            if (self && self->generation_ == generation) self->blurImageView_->setImage(full);
        });
    });
}

void NUVBlurView::contentOffsetChanged(double y) {
    double progress = std::min(y / FadeDistance, 100.0);
    // A pull below the top gives a negative progress, which also starts the load although the
    // overlay stays transparent.
    if (progress != 0) lazyLoadImage();
    // Halfway through FadeDistance the overlay and the gradient are both at 0.5; from the full
    // distance on, the overlay is opaque and the gradient gone.
    double shown = std::clamp(progress, 0.0, 1.0);
    blurImageView_->setAlpha(shown);
    if (gradientView_) gradientView_->setAlpha(1 - shown);
    // The toolkit keeps motion effects as data only and cannot take a group off again, so the
    // group is stored once and its being attached is this flag.
    parallaxAttached_ = y <= 0;
}

void NUVBlurView::describeInto(platform::DescribeNode& node) const {
    ImageView::describeInto(node);
    node.addWord("blur=" + platform::DescribeNode::number(blurImageView_->alpha()));
    if (parallaxAttached_) node.addWord("parallax");
}

}  // namespace zova
