// The program detail screen's rows in the screen catalogue, filled from records of a throwaway
// store as that screen would fill them.
//
// "programs.cells.detail": task rows with each badge (NEW, DUE SOON, none, a completed due-soon
// task), a featured task with its picture on disk, a featured task without picture or address (its
// picture area stays, empty) and the NEXT STEPS row of the next sublevel. The main stack turns
// sideways in a regular width (`--profile tablet`). "programs.cells.summary": the summary row of
// the current level with its HTML text and the picture of its first program badge, and one whose
// level has an empty text. Both with `--appearance dark` and `--category axxxL`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/cells/ProgramGalleryStore.hpp"
#include "Zova/programs/cells/ProgramDetailCell.hpp"
#include "Zova/programs/cells/ProgramSummaryCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

constexpr std::int64_t DetailGalleryLearner = 1074;
constexpr std::int64_t DetailGalleryFeaturedTask = 7401;
constexpr std::int64_t DetailGalleryBadge = 7490;
constexpr std::int64_t MinuteMs = 60'000;
constexpr std::int64_t DayMs = 86'400'000;

NUVPersistentStore& detailGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = makeProgramGalleryStore();
    return *store;
}

void detailGallerySignIn() {
    auto& session = NUVAppSession::sharedSession();
    if (session.learnerID()) return;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = DetailGalleryLearner;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
}

struct DetailGalleryTask {
    const char* title;
    std::int64_t dueInMinutes;
    bool viewed, completed, featured;
};

// Due dates from now, so that the badges read as the names say.
const DetailGalleryTask detailGalleryTasks[] = {
    {"Welcome a new starter on their first shift", 20 * 24 * 60, false, false, false},
    {"Complete the monthly safety walk", 2 * 24 * 60, true, false, false},
    {"Review the spring window display with your team", 30 * 24 * 60, true, false, false},
    {"Log the fridge temperatures", 24 * 60, true, true, false},
    {"Watch: greeting customers at the door", 14 * 24 * 60, false, false, true},
    {"Read: the store opening checklist", 10 * 24 * 60, true, false, true},
};

struct DetailGalleryRows {
    std::vector<std::shared_ptr<NUVProgramTask>> tasks;
    std::shared_ptr<NUVProgramSublevel> nextSublevel;
};

DetailGalleryRows detailGalleryRows() {
    detailGallerySignIn();
    auto context = detailGalleryStore().mainObjectContext();
    DetailGalleryRows rows;
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    std::int64_t id = DetailGalleryFeaturedTask;
    for (const auto& made : detailGalleryTasks) {
        auto task = context->insert<NUVProgramTask>();
        task->setTitle(std::string(made.title));
        task->setStartDate(now - 3 * DayMs);
        task->setEndDate(now + made.dueInMinutes * MinuteMs);
        task->setIsViewed(made.viewed);
        task->setCompleted(made.completed);
        task->setFeatured(made.featured);
        task->setRecommendationID(made.featured ? id++ : 0);
        rows.tasks.push_back(task);
    }
    // The first featured task's picture is on disk; the second has neither file nor address.
    writeGalleryPicture(NUVImageTypeProgramTask, DetailGalleryFeaturedTask, 0x3A86EA, 0xBFD9F7);
    rows.nextSublevel = context->insert<NUVProgramSublevel>();
    rows.nextSublevel->setTitle(std::string("Lead a team huddle"));
    return rows;
}

// Two programs in their current level and sublevel, the levels with two program badges (the
// earned one shows); the first level has an HTML text, the second an empty one.
std::vector<std::shared_ptr<NUVProgram>> summaryGalleryPrograms() {
    detailGallerySignIn();
    auto& store = detailGalleryStore();
    NUVAchievementPersistentService::setStore(&store);
    auto context = store.mainObjectContext();
    const auto learner = NUVAppSession::sharedSession().learnerID();
    static bool badgesStored = false;
    for (const std::int64_t id : {DetailGalleryBadge, DetailGalleryBadge + 1}) {
        if (badgesStored) break;
        auto definition = context->insert<NUVAchievementBadgeMetaData>();
        definition->setBadgeID(id);
        definition->setTitle(std::string(id == DetailGalleryBadge ? "Team lead" : "Floor captain"));
        definition->setIsProgramBadge(true);
        auto badge = context->insert<NUVAchievementBadgeUserData>();
        badge->setBadgeID(id);
        badge->setLearnerID(learner);
        badge->setEarnedBadge(id == DetailGalleryBadge);
        badge->setMetaData(definition);
    }
    badgesStored = true;
    store.saveContext(context);
    writeGalleryPicture(NUVImageTypeProgramLevel, DetailGalleryBadge, 0xF2C94C, 0xFCE9C2);

    std::vector<std::shared_ptr<NUVProgram>> programs;
    for (int i = 0; i < 2; ++i) {
        auto program = context->insert<NUVProgram>();
        program->setTitle(std::string(i == 0 ? "Store leadership" : "Customer care"));
        auto level = context->insert<NUVProgramLevel>();
        level->setTitle(std::string(i == 0 ? "Team lead" : "Floor captain"));
        // The second level's empty text hides the description.
        level->setAdditionalText(std::string(
            i == 0 ? "<p>Run the <b>shift huddle</b>, coach new starters and keep the floor ready for visitors, every day of the week.</p>"
                   : ""));
        level->setIsCurrent(true);
        level->setBadgeIDs(platform::Value(platform::Array{DetailGalleryBadge + 1, DetailGalleryBadge}));
        level->setProgram(program);
        program->setCurrentLevel(level);
        auto sublevel = context->insert<NUVProgramSublevel>();
        sublevel->setTitle(std::string("Lead a team huddle"));
        sublevel->setIsCurrent(true);
        sublevel->setLevel(level);
        programs.push_back(program);
    }
    return programs;
}

class DetailGalleryHost : public platform::ViewController, public platform::ListViewDataSource {
public:
    explicit DetailGalleryHost(bool summary) : summary_(summary) {}

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string(summary_ ? "Program" : "Tasks"));
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        if (summary_)
            programs_ = summaryGalleryPrograms();
        else
            rows_ = detailGalleryRows();
        auto list = std::make_shared<platform::ListView>(view()->bounds(), platform::ListView::Style::Plain);
        list->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // The rows draw their own separators.
        list->setSeparatorStyle(platform::ListView::SeparatorStyle::None);
        list->setEstimatedRowHeight(120);
        list->registerCellResource(ProgramDetailCell::ReuseIdentifier, ProgramDetailCell::LayoutName);
        list->registerCellResource(ProgramSummaryCell::ReuseIdentifier, ProgramSummaryCell::LayoutName);
        list->setDataSource(std::dynamic_pointer_cast<platform::ListViewDataSource>(shared_from_this()));
        view()->addSubview(list);
        list_ = list;
    }

    std::size_t numberOfRows(platform::ListView&, std::size_t) override {
        return summary_ ? programs_.size() : rows_.tasks.size() + 1;
    }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        if (summary_) {
            auto cell = list.dequeueReusableCell(ProgramSummaryCell::ReuseIdentifier, path);
            if (auto row = std::dynamic_pointer_cast<ProgramSummaryCell>(cell)) row->configureWithProgram(programs_[path.row]);
            return cell;
        }
        auto cell = list.dequeueReusableCell(ProgramDetailCell::ReuseIdentifier, path);
        if (auto row = std::dynamic_pointer_cast<ProgramDetailCell>(cell)) {
            if (path.row < rows_.tasks.size())
                row->configureWithTask(rows_.tasks[path.row]);
            else
                row->configureNextSteps(rows_.nextSublevel);
        }
        return cell;
    }

private:
    bool summary_;
    DetailGalleryRows rows_;
    std::vector<std::shared_ptr<NUVProgram>> programs_;
    std::shared_ptr<platform::ListView> list_;
};

}  // namespace

void registerDetailCellLayouts() {
    ProgramDetailCell::registerLayout();
    ProgramSummaryCell::registerLayout();
}

void registerDetailCellGallery(platform::ScreenCatalogue& catalogue) {
    for (const bool summary : {false, true})
        catalogue.registerScreen(summary ? "programs.cells.summary" : "programs.cells.detail", [summary](platform::Window& window) {
            window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<DetailGalleryHost>(summary)));
        });
}

}  // namespace zova
