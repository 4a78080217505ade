// The journey's Leave action: the tap recorded, the program's opt-out content in the web viewer,
// and everything closed together once the learner has left there.

#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

void ProgramJourneyViewController::leaveProgram() {
    auto program = journeyDetails ? journeyDetails->program : nullptr;
    if (!program || program->isDeleted() || !program->optOutEnabled().value_or(false)) return;
    const auto resource = program->optOutResourceID();
    if (!resource) return;
    auto asset = NUVLearnPersistentService::fetchAssetForAssetID(*resource);
    if (!asset) return;

    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ProgramLeaveButtonClickEvent,
                                  platform::Dictionary{{"ulmarProgramID", program->ulmarProgramID().value_or(0)}});

    auto viewer = WebViewViewController::init();
    viewer->setHidesBottomBarWhenPushed(true);
    viewer->setAsset(asset);
    viewer->setProgram(program);
    // Held strongly: the journey must outlive the viewer's own dismissal to close itself after it.
    viewer->setOptOutContentDismissBlock([screen = self()] { screen->dismissOptOutContent(); });
    auto navigation = navigationController();
    if (!navigation) return;
    auto wrapper = platform::NavigationController::withRoot(viewer);
    wrapper->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    navigation->present(wrapper, true);
}

void ProgramJourneyViewController::dismissOptOutContent() {
    auto navigation = navigationController();
    auto afterwards = [] {
        // The dashboard under the journey is left too.
        auto visible = AppViewControllerHelpers::visibleViewController();
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(visible);
        if (!stack && visible) stack = visible->navigationController();
        if (stack) stack->popToRootViewController(true);
    };
    if (!navigation) return afterwards();
    // From below the journey, so that the content still over it goes too.
    auto below = navigation->presentingViewController();
    (below ? below : navigation)->dismiss(true, afterwards);
}

}  // namespace zova
