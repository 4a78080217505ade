#pragma once
// Told when the learner is done with a store product sheet (after it closed itself). Main thread.

namespace platform {

class StoreProductViewController;

class StoreProductViewControllerDelegate {
public:
    virtual ~StoreProductViewControllerDelegate() = default;
    virtual void productViewControllerDidFinish(StoreProductViewController& controller) = 0;
};

}  // namespace platform
