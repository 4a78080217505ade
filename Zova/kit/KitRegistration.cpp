/*
 * Gathers the kit's registrations into three entry points, one for each kind: layout files, scene
 * screens and catalogue screens. The functions only pass the call on to the pieces or groups that
 * know their own names and content, and they share no state. A new piece becomes reachable through
 * them once its call is added to the matching list.
 */
#include "Zova/kit/KitRegistration.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/KitStatesRegistration.hpp"
#include "Zova/kit/ModalProgressViewController.hpp"
#include "Zova/kit/NUVMaintenanceViewController.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/kit/gallery/KitControlsGallery.hpp"
#include "Zova/kit/gallery/KitFireworksGallery.hpp"
#include "Zova/kit/gallery/KitImageEffectsGallery.hpp"
#include "Zova/kit/gallery/KitImagesGallery.hpp"
#include "Zova/kit/gallery/KitNavigationBarGallery.hpp"
#include "Zova/kit/gallery/KitLayoutGallery.hpp"
#include "Zova/kit/gallery/KitMaintenanceGallery.hpp"
#include "Zova/kit/gallery/KitPresentationsGallery.hpp"
#include "Zova/kit/gallery/KitSmallViewsGallery.hpp"
#include "Zova/kit/gallery/KitStatesGallery.hpp"
#include "Zova/kit/gallery/KitTextGallery.hpp"

namespace zova {

// The image view registers itself; the other three calls each stand for a group, so a new state,
// small view or control joins its group's function.
void registerKitLayouts() {
    ResourceImageView::registerLayout();
    registerKitStateLayouts();
    registerKitSmallViewLayouts();
    registerKitControlLayouts();
}

void registerKitSceneScreens() {
    NUVMaintenanceViewController::registerScreen();
    ModalProgressViewController::registerScreen();
}

// The catalogue is borrowed for the call and handed to each group in turn.
void registerKitScreens(platform::ScreenCatalogue& catalogue) {
    registerKitImagesScreens(catalogue);
    registerKitNavigationBarScreens(catalogue);
    registerKitLayoutScreens(catalogue);
    registerKitTextScreens(catalogue);
    registerKitMaintenanceAndStripScreens(catalogue);
    registerKitStateScreens(catalogue);
    registerKitSmallViewScreens(catalogue);
    registerKitPresentationScreens(catalogue);
    registerKitFireworksScreens(catalogue);
    registerKitImageEffectsScreens(catalogue);
    registerKitControlScreens(catalogue);
}

}  // namespace zova
