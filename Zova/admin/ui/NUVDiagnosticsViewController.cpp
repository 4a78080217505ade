/*
 * Runs the base class's loading step first, then titles the screen from TitleKey.
 */
#include "Zova/admin/ui/NUVDiagnosticsViewController.hpp"

#include "Zova/admin/ui/FeedbackScreenTitle.hpp"

namespace zova {

void NUVDiagnosticsViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    titleFeedbackScreen(*this, TitleKey);
}

}  // namespace zova
