/*
 * Runs a segue by push or by presentation, both animated; the full-screen flag reaches the
 * destination only once a push is ruled out, so a pushed controller keeps its presentation style.
 */
#include "Platform/ui/controllers/Segue.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

void Segue::perform() {
    if (kind_ == Kind::Show)
        if (auto navigation = source_->navigationController()) {
            navigation->pushViewController(destination_, true);
            return;
        }
    if (fullScreen_) destination_->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
    source_->present(destination_, true);
}

}  // namespace platform
