/*
 * Adds one step to the base class's view loading: the title is set from TitleKey.
 */
#include "Zova/admin/ui/NUVProfileFeedbackAttachmentDetailViewController.hpp"

#include "Zova/admin/ui/FeedbackScreenTitle.hpp"

namespace zova {

void NUVProfileFeedbackAttachmentDetailViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    titleFeedbackScreen(*this, TitleKey);
}

}  // namespace zova
