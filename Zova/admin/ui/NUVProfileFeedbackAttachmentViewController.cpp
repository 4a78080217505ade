/*
 * Titles the screen as its view loads, after the base class has done its part.
 */
#include "Zova/admin/ui/NUVProfileFeedbackAttachmentViewController.hpp"

#include "Zova/admin/ui/FeedbackScreenTitle.hpp"

namespace zova {

void NUVProfileFeedbackAttachmentViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    titleFeedbackScreen(*this, TitleKey);
}

}  // namespace zova
