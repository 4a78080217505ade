#pragma once
// An image view that fades in a blurred copy of its image as a scroll view moves down, fading a
// view of its host out in step, with a parallax tilt while the list rests at its top. The blurred
// copy is made on the view's own queue once the list first moves. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/runtime/OperationQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/ObservationToken.hpp"

namespace platform {
class ScrollView;
}

namespace zova {

class NUVBlurView : public platform::ImageView {
public:
    // How far the list moves for the blur to show fully, and the copy's reach past the bounds.
    static constexpr double FadeDistance = 250;
    static constexpr double CopyExtraWidth = 40, CopyExtraHeight = 44;
    static constexpr double StartDelay = 0.4;
    static constexpr double BlurRadius = 28;
    static constexpr double TiltVertical = 10, TiltHorizontal = 15;

    // Observes the scroll view's offset from the start.
    static std::shared_ptr<NUVBlurView> make(platform::Rect frame, const std::shared_ptr<platform::ScrollView>& scrollView);
    explicit NUVBlurView(platform::Rect frame);
    ~NUVBlurView() override;
    std::string_view className() const override { return "NUVBlurView"; }

    bool isObseverAdded() const { return observerAdded_; }
    const std::shared_ptr<platform::ImageView>& blurImageView() const { return blurImageView_; }
    std::shared_ptr<platform::ScrollView> scrollView() const { return scrollView_.lock(); }
    const std::shared_ptr<platform::View>& gradientView() const { return gradientView_; }
    // The parallax effects of the group, as attached while the list rests at its top.
    const std::vector<platform::View::MotionEffect>& parallaxGroup() const { return group_; }
    bool isParallaxAttached() const { return parallaxAttached_; }

    // Shows the image (the big placeholder without one), keeps the host's view, empties the
    // blurred copy, and starts making it again StartDelay seconds later.
    void setOriginalImage(std::shared_ptr<platform::Image> image, std::shared_ptr<platform::View> gradientView);
    // Cancels the pending blur and empties both pictures.
    void clearOriginalImage();
    // Makes the blurred copy unless it has one: the plain picture at once, the blurred one after
    // the queue made it.
    void lazyLoadImage();

    void describeInto(platform::DescribeNode& node) const override;

private:
    void observe(const std::shared_ptr<platform::ScrollView>& scrollView);
    void contentOffsetChanged(double y);
    void initParallax();

    bool observerAdded_ = false;
    bool parallaxAttached_ = false;
    std::shared_ptr<platform::ImageView> blurImageView_;
    std::weak_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> gradientView_;
    std::vector<platform::View::MotionEffect> group_;
    std::shared_ptr<platform::OperationQueue> lazyQueue_;
    platform::ObservationToken offsetToken_;
    // Moves on with every new picture, so a blur of an earlier one is dropped.
    std::uint64_t generation_ = 0;
};

}  // namespace zova
