/*
 * Once the view has loaded, runs the base step, then gives the screen its title.
 */
#include "Zova/admin/ui/NUVFeedbackDetailTableViewController.hpp"

#include "Zova/admin/ui/FeedbackScreenTitle.hpp"

namespace zova {

void NUVFeedbackDetailTableViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    titleFeedbackScreen(*this, TitleKey);
}

}  // namespace zova
