/*
 * Adds the feedback form and its attachment detail to the "Profile" storyboard's screens, each as
 * a function that creates the screen.
 */
#include "Zova/admin/ui/AdminScreensRegistration.hpp"

#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackAttachmentDetailViewController.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"

namespace zova {

namespace {

constexpr const char* AdminAttachmentDetailIdentifier = "SBIDProfileProfileFeedbackAttachmentDetailVC";

}  // namespace

void registerAdminScreens() {
    // The factory returns a whole navigation stack with the form inside, so whoever asks for this
    // identifier gets the navigation controller and not the form.
    NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::ProfileStoryboardName,
                                      NUVProfileFeedbackViewController::StoryboardIdentifier,
                                      [] { return NUVProfileFeedbackViewController::makeNavigationController(); });
    NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::ProfileStoryboardName, AdminAttachmentDetailIdentifier,
                                      [] { return std::make_shared<NUVProfileFeedbackAttachmentDetailViewController>(); });
}

}  // namespace zova
