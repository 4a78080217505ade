/*
 * Gives a feedback screen its background and localized title; the caller passes a string key, not
 * the text to show.
 */
#include "Zova/admin/ui/FeedbackScreenTitle.hpp"

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

void titleFeedbackScreen(platform::ViewController& screen, const char* titleKey) {
    screen.view()->setBackgroundColor(platform::SystemColor::systemBackground());
    // Looked up once per call, so a title already set does not follow a later change of strings.
    screen.setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(titleKey));
}

}  // namespace zova
