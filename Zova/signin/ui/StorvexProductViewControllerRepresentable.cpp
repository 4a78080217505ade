/*
 * Connects the screen's flag to the presenting controller: makeController hands it the binding,
 * and later updates turn a true flag into a presentation request.
 */
#include "Zova/signin/ui/StorvexProductViewControllerRepresentable.hpp"

#include "Zova/signin/ui/StorvexProductViewDelegate.hpp"

namespace zova {

using platform::declarative::NoCoordinator;
using platform::declarative::WrapperContext;

std::shared_ptr<platform::ViewController> StorvexProductViewControllerRepresentable::makeController(
    WrapperContext<NoCoordinator>&) const {
    return std::make_shared<StorvexProductViewDelegate>(isPresentStoreProduct, productID, storvexURL);
}

// The controller resets the flag itself, and an update that reads false ends here, so that reset
// does not start another presentation.
void StorvexProductViewControllerRepresentable::updateController(platform::ViewController& controller,
                                                                 WrapperContext<NoCoordinator>&) const {
    if (!isPresentStoreProduct.get()) return;
    if (auto* presenter = dynamic_cast<StorvexProductViewDelegate*>(&controller)) presenter->presentStoreProduct();
}

platform::declarative::Node StorvexProductViewControllerRepresentable::node() const {
    return platform::declarative::WrappedController(*this).frame(0, 0);
}

}  // namespace zova
