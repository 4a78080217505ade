#include "Platform/ui/Segue.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/NavigationController.hpp"

namespace platform {

void Segue::perform() {
    if (kind_ == Kind::Show)
        if (auto navigation = source_->navigationController()) {
            navigation->pushViewController(destination_, true);
            return;
        }
    // The modal presentation is not in this toolkit yet.
    Log::error("ui", "segue " + identifier_ + ": " + std::string(destination_->className()) +
                         " would be presented, and controllers cannot present yet");
}

}  // namespace platform
