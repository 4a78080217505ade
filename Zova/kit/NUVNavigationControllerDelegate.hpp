#pragma once
// The delegate the screens that push the asset detail pager give their navigation controller: a
// push runs its own animator, every other operation the standard transition. Made in code or by
// a layout file. Main thread only.

#include <memory>

#include "Platform/ui/controllers/NavigationControllerDelegate.hpp"
#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace zova {

class NUVLearnAssetDetailBounceAnimator;

class NUVNavigationControllerDelegate : public platform::Object,
                                        public platform::OutletHolder,
                                        public platform::NavigationControllerDelegate {
public:
    NUVNavigationControllerDelegate();
    ~NUVNavigationControllerDelegate() override;
    std::string_view className() const override { return "NUVNavigationControllerDelegate"; }

    const std::shared_ptr<NUVLearnAssetDetailBounceAnimator>& animator() const { return animator_; }

    void awakeFromNib() override;
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerFor(platform::NavigationController& navigation,
                                                                            Operation operation,
                                                                            platform::ViewController& from,
                                                                            platform::ViewController& to) override;

private:
    std::shared_ptr<NUVLearnAssetDetailBounceAnimator> animator_;
};

}  // namespace zova
