/*
 * Chooses the orientations afresh at each query: a tablet gets the full mask, and every other
 * device kind gets portrait alone.
 */
#include "Zova/signin/ui/PortraitHostingController.hpp"

#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"

namespace zova {

unsigned PortraitHostingController::supportedInterfaceOrientations() const {
    namespace mask = platform::InterfaceOrientationMask;
    return platform::Device::current().idiom() == platform::Device::Idiom::Tablet ? mask::All : mask::Portrait;
}

}  // namespace zova
