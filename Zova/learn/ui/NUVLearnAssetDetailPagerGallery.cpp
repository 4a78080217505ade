// The pager's catalogue entries: a dozen assets in a throwaway store of their own, a learner
// signed in, and the pager made from its scene as its presenters show it.
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/LearnAssetDetailRegistration.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Used both for the twelve user records and for the learner details put in the session, so the
// records belong to the learner who is signed in.
constexpr std::int64_t PagerGalleryLearner = 1001;
// The first of twelve consecutive IDs, 3001 to 3012. The loop that inserts the records and the
// loop that fills the pager's list both count up from here, so they have to keep the same length.
constexpr std::int64_t PagerGalleryFirstID = 3001;

// Indexed by the insert loop, which runs to a fixed 12. A shorter array would be read past its
// end.
const char* const PagerGalleryTitles[] = {
    "Greeting guests at the door", "Opening the store",       "The fitting room",       "Handling a return",
    "Closing the tills",           "Visual merchandising",    "Stock room basics",      "Safety on the floor",
    "Gift wrapping",               "Loyalty sign-ups",        "The morning huddle",     "Store walk checklist",
};

// The learn store the pager reads: the catalogue's own files, made afresh by each process.
void pagerGalleryUseStore() {
    // Static because the service is handed a plain pointer below and goes on using it after this
    // call. It also means the twelve records are inserted once per process and shared by the
    // pager's screens.
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        // The entities have to be in the builder by now, since the store is made from it.
        store = std::make_unique<NUVPersistentStore>(builder);
        store->setMainObjectContext(learnGalleryContext("AssetDetailPagerGallery"));
        const auto& context = store->mainObjectContext();
        for (std::int64_t i = 0; i < 12; ++i) {
            const std::int64_t id = PagerGalleryFirstID + i;
            auto meta = context->insert<NUVLearnAssetMetaData>();
            meta->setAssetID(id);
            meta->setPrincipalAssetID(id);
            meta->setTitle(std::string(PagerGalleryTitles[i]));
            meta->setDesc(std::string("Ten minutes with the shift lead on ") + PagerGalleryTitles[i] +
                          ": what to say, what to check and what to hand over.");
            // Even indexes are HTML and odd ones VIDEO, so the asset the pager opens on, index 2,
            // is HTML.
            meta->setAssetContentType(std::string(i % 2 == 0 ? "HTML" : "VIDEO"));
            // Each asset is 86400000 older than the one before, so index 2 gets 1779827200000 and
            // the list runs from newest to oldest.
            meta->setPublishedTimestamp(1780000000000 - i * 86400000);
            meta->setAverageRating(4.0);
            meta->setTotalRating(12);
            meta->setAssetSize(24 * 1024 * 1024);
            auto user = context->insert<NUVLearnAssetUserData>();
            user->setAssetID(id);
            user->setLearnerID(PagerGalleryLearner);
            // Title, description and type are set on the metadata record, and this link is how
            // they are reached from the learner's record.
            user->setMetaData(meta);
        }
        (void)context->save();
    }
    // From here on the steps run on each call, not just the first, so a screen gets this store and
    // this learner even if something else was set in between.
    NUVLearnPersistentService::useStore(store.get());
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = PagerGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

// Pushed and TabletFullScreen take the same path through pagerGalleryShow. Only TabletModal is
// handled differently, as a sheet over the root.
enum class PagerGalleryShown { Pushed, TabletFullScreen, TabletModal };

// Answers the pager so that a caller can change it further, or null when the scene gives none. In
// that case the window is left as it was.
std::shared_ptr<NUVLearnAssetDetailViewController> pagerGalleryShow(platform::Window& window, PagerGalleryShown shown) {
    // The store and the learner are in place before the pager exists, so whatever it reads comes
    // from the gallery's records.
    pagerGalleryUseStore();
    auto pager = NUVLearnAssetDetailViewController::instantiate();
    if (!pager) return nullptr;
    std::vector<std::int64_t> ids;
    for (std::int64_t i = 0; i < 12; ++i) ids.push_back(PagerGalleryFirstID + i);
    pager->setAssetIDs(ids);
    pager->setUseDisplayOrder(true);
    // 3003, the third of the twelve IDs, which gives the "3 of 12" position.
    pager->setCurrentAssetID(PagerGalleryFirstID + 2);
    pager->setCategoryTitle(std::string("New in store"));
    // The picture shows the pager at rest, not half-way through its hint.
    pager->setShouldAnimatePaginationHint(false);
    // An empty controller at the bottom of the stack: the pager is pushed on top of it, or
    // presented from it as a sheet.
    auto root = std::make_shared<platform::ViewController>();
    auto stack = platform::NavigationController::withRoot(root);
    window.setRootViewController(stack);
    // Gives the stack the window's size before the pager arrives. The second pass at the end lays
    // out the pager itself.
    window.layoutIfNeeded();
    if (shown == PagerGalleryShown::TabletModal) {
        pager->setShownAsModalOnTavix(true);
        auto sheet = platform::NavigationController::withRoot(pager);
        sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        // Width and height are the same value, asked of the pager, so the sheet is square.
        sheet->setPreferredContentSize({pager->tavixModalSquareSize(), pager->tavixModalSquareSize()});
        // Shown without animation, as is the push below, so the layout pass that follows works on
        // the final placement.
        root->present(sheet, false);
    } else {
        stack->pushViewController(pager, false);
    }
    window.layoutIfNeeded();
    return pager;
}

}  // namespace

void registerLearnAssetDetailScene() { (void)NUVLearnAssetDetailViewController::registerScene(); }

void registerAssetDetailPagerGallery(platform::ScreenCatalogue& catalogue) {
    // "3 of 12" on a phone, the asset not downloaded yet.
    catalogue.registerScreen("learn.pager", [](platform::Window& window) { (void)pagerGalleryShow(window, PagerGalleryShown::Pushed); });
    // The loading view is added to a pager that is already laid out, so the window needs one more
    // pass to place it. Without a pager the window is left alone.
    catalogue.registerScreen("learn.pager.loading", [](platform::Window& window) {
        if (auto pager = pagerGalleryShow(window, PagerGalleryShown::Pushed)) {
            pager->createLoadingView();
            window.layoutIfNeeded();
        }
    });
    // Drawn with the tablet profile (snapshot --profile tablet).
    catalogue.registerScreen("learn.pager.tablet",
                             [](platform::Window& window) { (void)pagerGalleryShow(window, PagerGalleryShown::TabletFullScreen); });
    catalogue.registerScreen("learn.pager.tablet.modal",
                             [](platform::Window& window) { (void)pagerGalleryShow(window, PagerGalleryShown::TabletModal); });
}

}  // namespace zova
