// For You's task and progress cards: their layouts and catalogue entries. "programs.taskCard.states":
// a due-soon, a new, a featured (its picture on disk), a completed and a sublevel card of a learner
// in two programs; "programs.progressCard.states": a level half done, a last level complete (gold,
// its message) and a complete level with one ahead (blue), each with its level picture.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramCardsGallery.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCollectionViewCell.hpp"
#include "Zova/programs/ui/journeys/ProgramsProgressCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// Used only when the session has no learner yet; the records below take their learner id from the
// session, not from here.
constexpr std::int64_t CardsGalleryLearner = 1076;
// A day in milliseconds, 86,400,000, the unit of the task end dates.
constexpr std::int64_t CardsGalleryDay = 24 * 60 * 60 * 1000;

// Both entity sets go into the model, because the cards' records are inserted by type and their
// entities must be known to it.
const std::shared_ptr<platform::ManagedObjectContext>& cardsGalleryContext() {
    return galleryStoreContext("ProgramCardsGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
    });
}

// Leaves a learner who is already in the session alone. It has to run before any program, level or
// journey is made, since those copy the session's learner id.
void cardsGalleryLearner() {
    auto& session = NUVAppSession::sharedSession();
    if (session.learnerID()) return;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = CardsGalleryLearner;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
}

// A picture of our own in the cache: soft diagonal bands of two colours (a task's photo), or a
// round badge (a level).
void cardsGalleryPicture(std::int64_t kind, std::int64_t id, std::uint32_t colour, bool badge) {
    // The picture is written where the image fetcher keeps the file for this kind and id; without
    // a path the card simply has no picture from here.
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id);
    if (!path) return;
    const std::uint32_t width = badge ? 120 : 320, height = badge ? 120 : 180;
    // Four bytes a pixel, all zero, so whatever the loop skips stays transparent. The cast widens
    // the product before it is multiplied out: 320 * 180 * 4 is 230,400 bytes.
    platform::Data pixels(std::size_t(width) * height * 4, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Pixels lie row by row: x 1, y 2 in a picture 320 wide starts at byte (2 * 320 + 1) *
            // 4 = 2564.
            auto* pixel = &pixels[(std::size_t(y) * width + x) * 4];
            double light = 0;
            if (badge) {
                // Dividing by 2.0 makes the subtraction floating point; in unsigned arithmetic,
                // pixels left of or above the centre would wrap round to huge distances.
                const double d = std::hypot(x - width / 2.0, y - height / 2.0);
                // A radius of 56 in a square of 120 leaves a clear margin of 4 around the badge.
                if (d > 56) continue;
                // The outer ring, from 46 to 56, is lightened; the middle keeps the plain colour.
                light = d > 46 ? 0.45 : 0;
            } else {
                // The light swings between 0 and 0.5, and it is equal wherever x + y is equal,
                // which draws the diagonal bands, about 176 pixels of x + y to a period.
                light = 0.25 + 0.25 * std::sin((x + y) / 28.0);
            }
            for (int c = 0; c < 3; ++c) {
                // The shifts of 16, 8 and 0 take red, green and blue in turn: 0x2E7D9A gives 46,
                // 125 and 154.
                const double v = double((colour >> (16 - 8 * c)) & 0xFF);
                // Blends towards white. A channel of 194 at light 0.45 becomes 106.7 + 114.75,
                // rounded to 221; with light between 0 and 1 the result stays within a byte.
                pixel[c] = std::uint8_t(std::lround(v * (1 - light) + 255 * light));
            }
            pixel[3] = 255;
        }
    // A picture that cannot be encoded or written is passed over, as the card can be shown without
    // it.
    if (auto png = platform::Image::withPixels(width, height, std::move(pixels))->pngData()) (void)platform::writeFileAtomically(*path, *png);
}

// The context is a parameter so that a program can be made in the same store as the levels that
// will be linked to it.
std::shared_ptr<NUVProgram> cardsGalleryProgram(const char* title, std::int64_t id,
                                                const std::shared_ptr<platform::ManagedObjectContext>& context = cardsGalleryContext()) {
    auto program = context->insert<NUVProgram>();
    program->setLearnerID(NUVAppSession::sharedSession().learnerID());
    program->setTitle(std::string(title));
    program->setUlmarProgramID(id);
    program->setStoreTrelbyID(7);
    return program;
}

// Uses the gallery's own context, so the program handed in must come from there too. Without
// daysAhead the task gets no end date.
std::shared_ptr<NUVProgramTask> cardsGalleryTask(const std::shared_ptr<NUVProgram>& program, std::int64_t id, const char* title,
                                                 std::optional<std::int64_t> daysAhead, bool viewed, bool completed, bool featured) {
    auto task = cardsGalleryContext()->insert<NUVProgramTask>();
    task->setProgram(program);
    task->setRecommendationID(id);
    task->setTitle(std::string(title));
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    // The extra hour keeps the whole number of days from dropping while the screen is built: 3
    // days ahead ends 3 days and 1 hour from now, so a moment later 3 full days still remain.
    if (daysAhead) task->setEndDate(now + *daysAhead * CardsGalleryDay + 60 * 60 * 1000);
    task->setIsViewed(viewed);
    task->setCompleted(completed);
    task->setFeatured(featured);
    return task;
}

// Cards measured at the screen's width and placed one under the other, as For You's list does.
class CardsGalleryStage : public platform::ViewController {
public:
    using Make = std::function<std::vector<std::shared_ptr<platform::GridCell>>()>;
    CardsGalleryStage(Make make, double sideInset, double spacing) : make_(std::move(make)), sideInset_(sideInset), spacing_(spacing) {}

    void viewDidLoad() override {
        auto root = view();
        // Cards set in from the sides get the grouped background so that they stand out; cards
        // that run edge to edge get the plain one.
        root->setBackgroundColor(sideInset_ > 0 ? platform::SystemColor::systemGroupedBackground() : platform::SystemColor::systemBackground());
        scroll_ = std::make_shared<platform::ScrollView>(root->bounds());
        scroll_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        root->addSubview(scroll_);
        // The cards are made only when the view loads, and kept, because each layout pass measures
        // them again.
        cells_ = make_();
        for (const auto& cell : cells_) scroll_->addSubview(cell);
    }
    // Places all cards anew on every pass, so a change of size or safe area needs no other
    // handling.
    void viewDidLayoutSubviews() override {
        platform::ViewController::viewDidLayoutSubviews();
        auto root = view();
        const auto insets = root->safeAreaInsets();
        // A view 390 wide without side safe areas and with a side inset of 20 gives cards 350
        // wide.
        const double width = root->bounds().width() - insets.left - insets.right - 2 * sideInset_;
        double y = insets.top + 16;
        for (const auto& cell : cells_) {
            // A task card has to know the traits before it is measured, or its height could belong
            // to another arrangement.
            if (auto card = std::dynamic_pointer_cast<ProgramTaskCollectionViewCell>(cell)) card->updateLayout(root->traitCollection());
            // Priority 1000 holds the width, while the height of 0 at priority 50 yields to the
            // content.
            const auto fitted = cell->systemLayoutSizeFitting({width, 0}, 1000, 50);
            cell->setFrame({insets.left + sideInset_, y, width, fitted.height});
            cell->layoutIfNeeded();
            // With no top safe area, a first card of height 100 at 16 and a spacing of 12 put the
            // next one at 128.
            y += fitted.height + spacing_;
        }
        scroll_->setContentSize({root->bounds().width(), y + insets.bottom});
    }

private:
    Make make_;
    double sideInset_;
    double spacing_;
    std::shared_ptr<platform::ScrollView> scroll_;
    std::vector<std::shared_ptr<platform::GridCell>> cells_;
};

// Makes the cards in the order they are stacked. The learner comes first because the programs copy
// its id.
std::vector<std::shared_ptr<platform::GridCell>> taskCardStates() {
    cardsGalleryLearner();
    auto care = cardsGalleryProgram("Customer Care Champions", 81);
    auto safety = cardsGalleryProgram("Store Safety Basics", 82);
    // The picture's id is that of the featured task below, and it is on disk before that task's
    // card is configured.
    cardsGalleryPicture(NUVImageTypeProgramTask, 8103, 0x2E7D9A, false);
    std::vector<std::shared_ptr<platform::GridCell>> cells;
    // A card whose layout cannot be loaded is left out, so the list may be shorter than the calls
    // suggest.
    auto add = [&](const std::shared_ptr<NUVProgramTask>& task) {
        auto cell = ProgramTaskCollectionViewCell::loadFromLayout();
        if (!cell) return;
        cell->configureTask(task);
        cells.push_back(cell);
    };
    // The first two tasks have the same flags and differ in their end dates, 3 and 6 days ahead;
    // the other two set the featured and the completed flag. All four are unviewed.
    add(cardsGalleryTask(care, 8101, "Handle a difficult return from greeting to refund", 3, false, false, false));
    add(cardsGalleryTask(safety, 8102, "Fire exits walkthrough", 6, false, false, false));
    add(cardsGalleryTask(care, 8103, "Welcome every visitor within ten seconds", 12, false, false, true));
    add(cardsGalleryTask(safety, 8104, "Ladder safety check", 3, false, true, false));
    // The sublevel has no program of its own set here; it reaches one through this level.
    auto level = cardsGalleryContext()->insert<NUVProgramLevel>();
    level->setProgram(care);
    auto sublevel = cardsGalleryContext()->insert<NUVProgramSublevel>();
    sublevel->setTitle(std::string("Coach a new starter through their first shift"));
    sublevel->setLevel(level);
    if (auto cell = ProgramTaskCollectionViewCell::loadFromLayout()) {
        cell->configureDueSoon(sublevel);
        cells.push_back(cell);
    }
    // No row follows the last card, so its separator is hidden. The empty check guards back(), and
    // the cast holds because only task cards were added.
    if (!cells.empty())
        if (auto line = std::static_pointer_cast<ProgramTaskCollectionViewCell>(cells.back())->separatorView()) line->setHidden(true);
    return cells;
}

}  // namespace

// Builds the linked records a progress card reads: a program, its current level, perhaps a next
// level, and the learner's journey through the current one. They all go into one context, the
// given one or else the gallery's.
ProgramWithDetails programCardsGalleryDetails(const ProgramCardsGalleryLevel& made,
                                              const std::shared_ptr<platform::ManagedObjectContext>& given) {
    cardsGalleryLearner();
    auto context = given ? given : cardsGalleryContext();
    // One number serves as program id and level id, and the journey repeats it for both, so the
    // records agree with each other.
    auto program = cardsGalleryProgram(made.programTitle, made.levelID, context);
    auto level = context->insert<NUVProgramLevel>();
    level->setLevelID(made.levelID);
    level->setUlmarLevelID(made.levelID);
    level->setLearnerID(NUVAppSession::sharedSession().learnerID());
    level->setTitle(std::string(made.levelTitle));
    level->setIsCurrent(true);
    level->setDisplayPosition(1);
    // The host lies under the reserved invalid domain and cannot be reached; the pictures come
    // from the files written further down for the same id.
    level->setImageURL("https://content.example.invalid/levels/" + std::to_string(made.levelID) + ".png");
    level->setDarkModeImageURL("https://content.example.invalid/levels/" + std::to_string(made.levelID) + "-dark.png");
    level->setLevelMessageDashboard(std::string("Keep going: finish your tasks to reach the next level."));
    level->setLevelCompletionMessage(std::string(made.completionMessage));
    // States what the level asks for; the journey's completions state what was done. Both use the
    // LIST type, so the two must be changed together.
    level->setTaskModules(platform::Value(platform::Array{
        platform::Value(platform::Dictionary{{"moduleType", "LIST"}, {"requiredCount", made.listRequired}, {"moduleCategoryTitle", "Tasks"}})}));
    level->setWorkshopCount(made.workshopsRequired);
    level->setProgram(program);
    program->setCurrentLevel(level);
    // A null title means that no next level is made, which is how the last level of a program is
    // represented.
    if (made.nextLevelTitle) {
        auto next = context->insert<NUVProgramLevel>();
        next->setTitle(std::string(made.nextLevelTitle));
        next->setDisplayPosition(2);
        next->setProgram(program);
        program->setNextLevel(next);
    }
    auto journey = context->insert<NUVProgramLevelJourney>();
    journey->setProgramId(made.levelID);
    journey->setLevelId(made.levelID);
    journey->setLearnerID(NUVAppSession::sharedSession().learnerID());
    journey->setCurrent(true);
    // Progress is carried by the number of entries, one for each finished item: the Bronze level
    // asks for 2 tasks and 2 workshops and gets 1 entry in each list.
    platform::Array lists, workshops;
    for (std::int64_t i = 0; i < made.listDone; ++i) lists.push_back(platform::Value(platform::Dictionary{{"taskType", "LIST"}}));
    for (std::int64_t i = 0; i < made.workshopsDone; ++i)
        workshops.push_back(platform::Value(platform::Dictionary{{"courseTitle", "Workshop " + std::to_string(i + 1)}}));
    journey->setTasksCompletions(platform::Value(std::move(lists)));
    journey->setWorkshopCompletions(platform::Value(std::move(workshops)));
    cardsGalleryPicture(NUVImageTypeProgramLevel, made.levelID, made.colour, true);
    // The OR raises bits within each channel without carrying into the next: 0xC27C3A becomes
    // 0xF27C3A for the dark picture.
    cardsGalleryPicture(NUVImageTypeProgramLevelDark, made.levelID, made.colour | 0x303030, true);
    ProgramWithDetails details;
    details.program = program;
    details.currentLevelJourney = journey;
    details.tasks = std::vector<std::shared_ptr<NUVProgramTask>>{};
    return details;
}

// Built on the first call and kept, so the returned reference stays valid. The ids also name the
// picture files and therefore have to differ. The third level requires no workshops, which covers
// a level completed by tasks alone.
const std::vector<ProgramCardsGalleryLevel>& programCardsGalleryLevels() {
    static const std::vector<ProgramCardsGalleryLevel> levels = {
        {"Customer Care Champions", 8201, "Bronze", "Silver", "", 2, 1, 2, 1, 0xC27C3A},
        {"Store Safety Basics", 8202, "Gold", nullptr, "You completed every level of the program.", 2, 2, 1, 1, 0xE0A526},
        {"New Starters", 8203, "Level 1", "Level 2", "Level 1 complete: on to the next.", 1, 1, 0, 0, 0x2E9E62},
    };
    return levels;
}

// Has to run before a gallery entry is opened, since the cards come from loadFromLayout and are
// skipped when it returns nothing.
void registerProgramCardsLayouts() {
    ProgramTaskCollectionViewCell::registerLayout();
    ProgramsProgressCell::registerLayout();
}

// Registers only the makers; records and cards come into being when an entry is opened and its
// stage loads its view.
void registerProgramCardsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.taskCard.states", [](platform::Window& window) {
        // No side inset and no spacing: the task cards touch, parted only by their own separators.
        window.setRootViewController(std::make_shared<CardsGalleryStage>(taskCardStates, 0, 0));
    });
    catalogue.registerScreen("programs.progressCard.states", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<CardsGalleryStage>(
            [] {
                std::vector<std::shared_ptr<platform::GridCell>> cells;
                // The records are inserted anew whenever the stage loads, so nothing done to an
                // earlier set of cards shows up here.
                for (const auto& made : programCardsGalleryLevels())
                    if (auto cell = ProgramsProgressCell::loadFromLayout()) {
                        cell->configure(programCardsGalleryDetails(made));
                        cells.push_back(cell);
                    }
                return cells;
            },
            20, 12));
    });
}

}  // namespace zova
