/*
 * Gathers the galleries of the toolkit and of the app into one screen catalogue, so a tool needs a
 * single call to have them all. The function holds no state and makes no decisions: it hands the
 * caller's catalogue to one registration function after another, the toolkit's first and then the
 * app's. Each of those functions is declared by a header included above, so a new gallery needs
 * both its include and its call here.
 */
#include "tools/galleries/AllGalleries.hpp"

#include "Platform/arview/testing/ARViewGallery.hpp"
#include "Platform/calendar/gallery/CalendarGallery.hpp"
#include "Platform/documents/testing/DocumentsGallery.hpp"
#include "Platform/maps/testing/MapGallery.hpp"
#include "Platform/media/playerui/gallery/PlayerGallery.hpp"
#include "Platform/pdf/testing/PDFGallery.hpp"
#include "Platform/pickers/testing/PickersGallery.hpp"
#include "Platform/services/testing/PhotosGallery.hpp"
#include "Platform/storefront/testing/StoreProductGallery.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/testing/WebGallery.hpp"
#include "Zova/achievements/ui/AchievementBannerViewsGallery.hpp"
#include "Zova/achievements/ui/AchievementHistoryGallery.hpp"
#include "Zova/achievements/ui/AchievementsRegistration.hpp"
#include "Zova/admin/ui/AdminGallery.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/tab/DiscoverTabRegistration.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/events/ui/EventsRegistration.hpp"
#include "Zova/streaks/ui/StreaksRegistration.hpp"
#include "Zova/foryou/ui/ForYouGallery.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/learn/ui/LearnScreensRegistration.hpp"
#include "Zova/media/ui/MediaScreensGallery.hpp"
#include "Zova/media/ui/NUVBrightCovePlayerGallery.hpp"
#include "Zova/signin/ui/gallery/SignInGallery.hpp"
#include "Zova/profile/ui/ProfileGallery.hpp"
#include "Zova/shell/AlertBannerGallery.hpp"
#include "Zova/shell/ModeSwitchGallery.hpp"
#include "Zova/shell/RootBannersGallery.hpp"
#include "Zova/shell/ShellGallery.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/search/ui/SearchGallery.hpp"
#include "Zova/web/ui/WebScreensGallery.hpp"

namespace zova {

// The catalogue is borrowed for the length of the call and the same object goes to each function
// that takes one. No result is checked, so a failure could only show as an exception, which would
// leave the later galleries unregistered.
void registerAllGalleries(platform::ScreenCatalogue& catalogue) {
    using namespace platform;
    registerToolkitGallery(catalogue);
    registerWebGallery(catalogue);
    registerDocumentsGallery(catalogue);
    registerPlayerGallery(catalogue);
    registerPDFGallery(catalogue);
    registerMapGallery(catalogue);
    registerStoreProductGallery(catalogue);
    registerPhotosGallery(catalogue);
    registerPickersGallery(catalogue);
    registerCalendarGallery(catalogue);
    // The using directive above opens platform but not the namespaces nested in it, so this call
    // names its own.
    ar::registerARViewGallery(catalogue);
    // The one call that takes no catalogue: what it registers is not passed back through this
    // function's argument. It runs ahead of the kit's screens, so keep the two in this order.
    registerKitLayouts();
    registerKitScreens(catalogue);
    registerSignInGallery(catalogue);
    registerProfileGallery(catalogue);
    registerProgramCellScreens(catalogue);
    registerProgramsScreens(catalogue);
    registerForYouGallery(catalogue);
    registerAdminGallery(catalogue);
    registerWebScreensGallery(catalogue);
    registerEventsScreens(catalogue);
    registerStreaksScreens(catalogue);
    registerAchievementBannerViewsGallery(catalogue);
    registerAchievementHistoryGallery(catalogue);
    registerAchievementsScreens(catalogue);
    registerShellGallery(catalogue);
    registerAlertBannerGallery(catalogue);
    registerDiscoverUiScreens(catalogue);
    registerDiscoverTabScreens(catalogue);
    registerCollectionsScreens(catalogue);
    registerSearchGallery(catalogue);
    registerModeSwitchGallery(catalogue);
    registerRootBannersGallery(catalogue);
    registerMediaScreensGallery(catalogue);
    registerHostedPlayerGallery(catalogue);
    registerLearnScreens(catalogue);
}

}  // namespace zova
