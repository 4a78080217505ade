// The level overview sheet and the older dashboard's overview card in the screen catalogue.
//
// "programs.overview": the sheet over a plain screen, with its summary (an HTML description and
// the level picture), learn more and manage sections (`--profile tablet` for the form sheet,
// `--appearance dark`). "programs.overview.cell": the older overview card in a list, filled as a
// screen that uses it would (compact on a phone, regular on a tablet; `--category axxxL`). A
// throwaway store holds the program and the two assets through their own save steps.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/kit/gallery/GalleryWaits.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/cells/ProgramGalleryStore.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// These numbers repeat values from the JSON below and must change together with it: 30 is
// ulmarProgramID, 7 is storeTrelbyId and 1201 is the level's sectionId, not its ulmarLevelID of
// 701. The final fetch looks the program up by 30 and 7, and the pictures are stored under 1201.
constexpr std::int64_t OverviewGalleryLearner = 530;
constexpr std::int64_t OverviewGalleryProgram = 30;
constexpr std::int64_t OverviewGalleryStore = 7;
constexpr std::int64_t OverviewGalleryLevel = 1201;

// One program that may be left, its current level with an HTML description, a learn-more asset
// and level pictures, as the program list sends it.
const char* const OverviewGalleryProgramsJSON =
    R"_([{"recommendationType":"PROGRAM","recommendationID":300,"ulmarProgramID":30,"storeTrelbyId":7,"title":"Store )_"
    R"_(Leadership Program","status":"ACTIVE","programEntryDate":1767225600000,"calendarTaskView":null,"optInEnabled":1,)_"
    R"_("optOutEnabled":1,"optOutAssetId":4001,"hideJourney":0,"sections":[{"sectionType":"LEVEL","sectionId":1201,"ul)_"
    R"_(marLevelID":701,"isCurrent":1,"displayPosition":1,"title":"Team Lead","description":"<p>As a <b>team lead</b> )_"
    R"_(you run the shift huddle, coach new starters and keep the floor ready for visitors.</p><ul><li>Run three huddl)_"
    R"_(es a month</li><li>Coach one new starter</li></ul>","completed":0,"levelReachedDate":1767225600000,"userFacingI)_"
    R"_(mageURL":"https://cdn.zova.example/levels/701.png","userFacingDarkImageURL":"https://cdn.zova.example/levels/7)_"
    R"_(01-dark.png","learnMoreAssetPrincipalID":4002,"hidden":false,"entities":[]},{"sectionType":"TASK","entities":[)_"
    R"_({"entityId":2201,"entityDisplayPosition":1}]}]},{"recommendationType":"TASK","recommendationID":2201,"ulmarTask)_"
    R"_(ID":12201,"ulmarProgramID":30,"storeTrelbyId":7,"title":"Run a shift huddle","startDate":1782864000000,"endDate)_"
    R"_(":1798761599000,"completed":0,"ulmarCompletion":0,"isMandatory":1,"associatedSublevelIds":[],"programEntryDate)_"
    R"_(":1767225600000,"taskType":"LIST","sections":[]}])_";

// The program refers to these two assets by ID: 4001 is its optOutAssetId and 4002 its level's
// learnMoreAssetPrincipalID. Change an ID in both texts or the link is lost.
const char* const OverviewGalleryAssetsJSON = R"([
 {"assetID":4001,"principalAssetID":4001,"title":"Leaving the program","description":"What leaving means.",
  "partNumber":"ZV-4001","localeCode":"en_US","assetContentExt":"html","assetSize":1000,"expirationTimestamp":0,
  "resourceAssetType":"RESOURCE","principalCategoryIDs":[]},
 {"assetID":4002,"principalAssetID":4002,"title":"About the Team Lead level","description":"What the level asks.",
  "partNumber":"ZV-4002","localeCode":"en_US","assetContentExt":"html","assetSize":1000,"expirationTimestamp":0,
  "resourceAssetType":"RESOURCE","principalCategoryIDs":[]}
])";

// Text that fails to parse, or whose top level is not an array, gives an empty array, so a slip in
// the JSON shows up as a missing program and not as an error here.
platform::Array overviewGalleryArray(const char* json) {
    auto parsed = platform::JSON::parse(json);
    return parsed && parsed->array() ? *parsed->array() : platform::Array{};
}

// Built on first use and kept until the process ends. The services are handed its bare address, so
// it has to outlive their use of it.
NUVPersistentStore& overviewGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = makeProgramGalleryStore();
    return *store;
}

// Prepares what both screens show and returns the program: signs the learner in, points the two
// services at the gallery's store, saves the JSON on the first call, writes the level pictures and
// fetches. The order matters, as the saves need the store and the pictures need a learner.
std::shared_ptr<NUVProgram> overviewGalleryProgram() {
    static bool stored = false;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = OverviewGalleryLearner;
    details->preferredLocaleCode = "en_US";
    // Replaces whoever is in the session on each call, unlike the history gallery's sign-in, which
    // keeps a learner it finds.
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = overviewGalleryStore();
    // Set on each call, outside the stored check, so the services come back to this store even if
    // something else has redirected them since the last opening.
    NUVProgramPersistenceService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    // The saving runs once per process; later openings reuse the stored records. The last step's
    // condition is always false, so the run loop turns for the full 0.3 and gives the main context
    // time to receive the changes before the fetch.
    if (!stored) {
        // Raised before the waits begin, so a call that arrives while they are running does not
        // start a second save.
        stored = true;
        awaitGalleryWork([&store](auto done) {
            auto context = NUVProgramPersistenceService::backgroundContext();
            // Without a context there is nothing to save, yet done must still be called or the
            // wait would not be told that the work is over.
            if (!context) return done();
            // The save runs inside the background context's perform block. Its completion sends
            // done through the main queue and does not call it on whatever thread the save ended
            // on.
            context->perform([context, &store, done] {
                NUVProgramPersistenceService::saveProgramList(overviewGalleryArray(OverviewGalleryProgramsJSON), context, &store,
                                                              [done](const auto&...) { platform::DispatchQueue::main()->async(done); });
            });
        });
        // Starts after the wait for the program list, so the two saves are not issued side by
        // side.
        awaitGalleryWork([](auto done) {
            NUVLearnPersistentService::saveAssetData(platform::Dictionary{}, overviewGalleryArray(OverviewGalleryAssetsJSON),
                                                     std::nullopt, std::nullopt, [done](const auto&) { done(); });
        });
        // The saves reach the main context through the main queue.
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    }
    // The light and dark pictures share the level's ID and are told apart by image type alone.
    // They are written on each call, after sign-in, for the learner set above.
    writeGalleryPicture(NUVImageTypeProgramLevel, OverviewGalleryLevel, 0xF2C94C, 0xFCE9C2);
    writeGalleryPicture(NUVImageTypeProgramLevelDark, OverviewGalleryLevel, 0x6B4F12, 0x2B2140);
    // Looks up by program and store together. The result can be null if nothing was saved, which
    // the card host allows for.
    return NUVProgramPersistenceService::fetchProgramByUlmarProgramID(OverviewGalleryProgram, OverviewGalleryStore);
}

// The sheet as the older dashboard opens it.
void overviewGallerySheet(platform::Window& window) {
    // Opens the sheet in its final state: the program is ready first, then a plain home screen,
    // then the overview over it.
    auto program = overviewGalleryProgram();
    auto home = std::make_shared<platform::ViewController>();
    home->setTitle(std::string("Program"));
    window.setRootViewController(platform::NavigationController::withRoot(home));
    // Lays the home screen out first, so there is a settled screen to present from and to read the
    // text size from.
    window.layoutIfNeeded();
    auto overview = std::make_shared<ProgramOverviewController>(platform::ListView::Style::InsetGrouped);
    // The program is assigned before the controller is wrapped and presented, so it is in place
    // when the controller's view loads.
    overview->program = program;
    auto sheet = platform::NavigationController::withRoot(overview);
    sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    // The sheet is sized by the home view's text-size category, because the sheet itself is not on
    // screen yet.
    sheet->setPreferredContentSize(ProgramOverviewController::sheetSize(ViewHelpers::contentSizeCategory(*home->view())));
    // Presented without animation and laid out at once, so the sheet stands in its place when this
    // function returns.
    home->present(sheet, false);
    window.layoutIfNeeded();
}

// The card filled as a screen that shows it would: texts, program, picture.
class OverviewCardGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    // Fetches the program before the grid exists, because cellForItem reads program_. On the first
    // opening this call also waits for the saves.
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string("Program"));
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        program_ = overviewGalleryProgram();
        platform::ListConfiguration list(platform::ListConfiguration::Appearance::InsetGrouped);
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), platform::CompositionalLayout::list(list));
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // Here the reuse identifier and the layout name are separate constants: the layout is
        // found by the second, while cellForItem dequeues by the first.
        grid->registerCellResource(ProgramDashboardOverviewCell::ReuseIdentifier, ProgramDashboardOverviewCell::LayoutName);
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return 1; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(ProgramDashboardOverviewCell::ReuseIdentifier, path);
        if (auto card = std::dynamic_pointer_cast<ProgramDashboardOverviewCell>(cell)) {
            // loadProgramImage takes no argument, so the card must hold its program before that
            // call below.
            card->program = program_;
            // Program and level may each be null. The labels then get nullopt, which also clears
            // text left in a reused cell. Each label is checked too, since the card can hand back
            // none.
            auto level = program_ ? program_->currentLevel() : nullptr;
            if (auto label = card->programTitle()) label->setText(program_ ? std::optional<std::string>(program_->title()) : std::nullopt);
            if (auto label = card->levelTitle()) label->setText(level ? std::optional<std::string>(level->title()) : std::nullopt);
            // A fixed plain sentence stands here; the level's own description in the JSON is HTML.
            if (auto label = card->descriptionLabel())
                label->setText(std::string("Run the shift huddle, coach new starters and keep the floor ready."));
            card->loadProgramImage();
        }
        return cell;
    }

private:
    // Kept by the host so that each request for the cell fills it from the same object without
    // another fetch.
    std::shared_ptr<NUVProgram> program_;
    std::shared_ptr<platform::GridView> grid_;
};

}  // namespace

// Run this before either screen is opened, as the cells are created from these layouts by name.
void registerDashboardOverviewLayouts() {
    ProgramOverviewCell::registerLayout();
    ProgramDashboardOverviewCell::registerLayout();
    // The sheet's headers; the kit registers it too, whichever comes first.
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
}

// The sheet is built by a function because it needs a presenting screen beneath it; the card is an
// ordinary root controller, made anew at each opening.
void registerDashboardOverviewGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.overview", overviewGallerySheet);
    catalogue.registerScreen("programs.overview.cell", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<OverviewCardGalleryHost>()));
    });
}

}  // namespace zova
