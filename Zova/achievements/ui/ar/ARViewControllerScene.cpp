/*
 * Registers the controller's layout and its screen in the main storyboard, both under
 * StoryboardIdentifier, so that ARViewContainer can instantiate it by that name.
 */
#include "Platform/ar/Session.hpp"
#include "Platform/arview/ARSceneView.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/ui/ar/ARGroups.hpp"
#include "Zova/achievements/ui/ar/ARViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"

namespace zova {

void ARViewController::registerLayout(std::shared_ptr<platform::ar::Session> session) {
    platform::LayoutResource::registerLayout(StoryboardIdentifier, [session](platform::LayoutBuilder& build) {
        auto root = build.makeTopLevel<platform::View>();
        auto arView = build.make<platform::ar::ARSceneView>(platform::Rect{}, session);
        // The AR view starts with an empty frame, so it relies on this mask to follow the root
        // view's size.
        arView->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        root->addSubview(arView);
        // The name must match the outlet the controller declares; without it arView stays empty
        // and setupARSession() returns at once.
        build.outlet(ArViewOutlet, arView);
    });
}

void registerARViewControllerScene() {
    ARViewController::registerLayout();
    (void)NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::MainStoryboardName,
                                            ARViewController::StoryboardIdentifier,
                                            [] { return std::make_shared<ARViewController>(); });
}

}  // namespace zova
