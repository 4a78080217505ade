// The membership card and the journey level: their layouts, and catalogue screens with fixture
// records whose pictures are already on disk.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/cells/ProgramGalleryStore.hpp"
#include "Zova/programs/cells/ProgramJourneyCell.hpp"
#include "Zova/programs/cells/ProgramMembershipCollectionViewCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Signed in only when the session has no learner yet, so records must take their learner from the
// session and not from here.
constexpr std::int64_t MembershipJourneyGalleryLearner = 1143;

// An id already in the session is kept, so opening the second screen, or coming here after another
// gallery has signed in, changes nothing.
void membershipJourneyGallerySignIn() {
    auto& session = NUVAppSession::sharedSession();
    if (session.learnerID()) return;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = MembershipJourneyGalleryLearner;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
}

// Both screens share one store, made on the first call and kept until the process ends. Opening a
// screen again therefore inserts another set of records into the same context.
NUVPersistentStore& membershipJourneyGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = makeProgramGalleryStore();
    return *store;
}

// A vertical list of cells of one kind, each filled by `fill` with its index.
class MembershipJourneyGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    using Fill = std::function<void(platform::GridCell& cell, std::size_t index)>;
    // An `itemWidth` above 0 gives cards of that fixed width with margins around them; 0 gives
    // rows over the full width. The host keeps `fill`, so whatever it captures lives at least as
    // long as the screen.
    MembershipJourneyGalleryHost(std::string title, std::string identifier, double itemWidth, std::size_t count, Fill fill)
        : title_(std::move(title)), identifier_(std::move(identifier)), itemWidth_(itemWidth), count_(count), fill_(std::move(fill)) {}

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(title_);
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        using D = platform::LayoutDimension;
        // The height of 72 is only an estimate for item and group alike; the cells' own
        // constraints settle the real height.
        auto item = platform::LayoutItem::withSize({D::fractionalWidth(1), D::estimated(72)});
        const auto width = itemWidth_ > 0 ? D::absolute(itemWidth_) : D::fractionalWidth(1);
        platform::LayoutSection section(platform::LayoutGroup::horizontal({width, D::estimated(72)}, {item}));
        // Cards of width 300 stand 12 apart inside the margins. Rows of width 0 touch each other,
        // with space only above the first and below the last.
        section.interGroupSpacing = itemWidth_ > 0 ? 12 : 0;
        section.contentInsets = itemWidth_ > 0 ? platform::EdgeInsets{16, 20, 16, 20} : platform::EdgeInsets{12, 0, 12, 0};
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), std::make_shared<platform::CompositionalLayout>(section));
        grid->setBackgroundColor(itemWidth_ > 0 ? platform::SystemColor::systemGroupedBackground() : platform::SystemColor::systemBackground());
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // The identifier serves as the layout's name too, so a cell shown here needs the same
        // string for both, and its layout has to be registered before this screen loads.
        grid->registerCellResource(identifier_, identifier_);
        // Needs the host to be owned by a shared pointer already, which is why both screens create
        // it with make_shared.
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return count_; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(identifier_, path);
        // Runs for reused cells as well as new ones, so `fill` has to set everything that differs
        // from one index to another.
        if (cell) fill_(*cell, path.item());
        return cell;
    }

private:
    std::string title_, identifier_;
    double itemWidth_;
    std::size_t count_;
    Fill fill_;
    std::shared_ptr<platform::GridView> grid_;
};

// The profile's and For You's cards: a stored program with its level picture, one without a
// current level, a learner's program with its badge on disk and one whose badge ids are no numbers.
void showMembershipGallery(platform::Window& window) {
    // Comes first because the earned badge below takes its learner from the session.
    membershipJourneyGallerySignIn();
    auto& store = membershipJourneyGalleryStore();
    // Points the achievement service at the store that receives the badge records below. The
    // service is not pointed back afterwards; the store is static, so it outlives the screen.
    NUVAchievementPersistentService::setStore(&store);
    auto context = store.mainObjectContext();
    // The level's and the badge's pictures are both written under the program level kind, so only
    // their different ids keep them apart.
    constexpr std::int64_t level = 9431, badge = 9441;
    writeGalleryPicture(NUVImageTypeProgramLevel, level, 0xF2C94C, 0xE0A526);
    writeGalleryPicture(NUVImageTypeProgramLevelDark, level, 0x8A6A12, 0x5E470A);
    writeGalleryPicture(NUVImageTypeProgramLevel, badge, 0x5CCB8A, 0x2E9E62);

    auto withLevel = context->insert<NUVProgram>();
    withLevel->setTitle(std::string("Store leaders"));
    auto current = context->insert<NUVProgramLevel>();
    current->setLevelID(level);
    current->setTitle(std::string("Gold level"));
    // Names under .invalid are reserved never to resolve, so the picture can only come from the
    // files written above.
    current->setImageURL(std::string("https://content.zova.invalid/levels/9431.png"));
    current->setDarkModeImageURL(std::string("https://content.zova.invalid/levels/9431-dark.png"));
    withLevel->setCurrentLevel(current);
    auto withoutLevel = context->insert<NUVProgram>();
    withoutLevel->setTitle(std::string("New starters"));

    auto definition = context->insert<NUVAchievementBadgeMetaData>();
    definition->setBadgeID(badge);
    definition->setIsProgramBadge(true);
    definition->setModifiedTimestamp(1);
    definition->setProgramBadgeImageURL(std::string("https://content.zova.invalid/badges/9441.png"));
    // The earned record and its definition carry the same badge id and are linked directly as
    // well.
    auto record = context->insert<NUVAchievementBadgeUserData>();
    record->setLearnerID(NUVAppSession::sharedSession().learnerID());
    record->setBadgeID(badge);
    record->setEarnedBadge(true);
    record->setMetaData(definition);

    // Builds a learner's program from nested dictionaries: the program holds one sublevel, the
    // sublevel holds its level, and the level holds the badge ids. Only the two titles and the ids
    // differ between the two cards.
    auto learnerProgram = [](const char* program, const char* levelTitle, platform::Array badgeIDs) {
        platform::Dictionary levelInfo{{"ulmarLevelID", 9432}, {"title", levelTitle}, {"badgeIDs", std::move(badgeIDs)}};
        platform::Dictionary sublevel{{"ulmarSubLevelID", 94321}, {"title", "First steps"}, {"level", std::move(levelInfo)}};
        return NUVLearnerProgram::initWithProgramDetails(
            platform::Dictionary{{"ulmarProgramID", 31}, {"title", program}, {"sublevels", platform::Array{std::move(sublevel)}}});
    };
    auto badged = learnerProgram("Customer care champions", "Silver level", platform::Array{badge});
    // The id is text that cannot be read as a number, so this card shows what happens when no
    // badge can be looked up.
    auto unreadable = learnerProgram("Night shift", "Level one", platform::Array{"gold"});

    // Captures the shared pointers by value, because the cells are filled after this function has
    // returned. Indices 0 to 3 match the count of 4 given to the host; another card needs a change
    // in both places.
    auto fill = [withLevel, withoutLevel, badged, unreadable](platform::GridCell& cell, std::size_t index) {
        auto* card = dynamic_cast<ProgramMembershipCollectionViewCell*>(&cell);
        if (!card) return;
        if (index == 0) card->configureWithProgram(withLevel);
        if (index == 1) card->configureWithProgram(withoutLevel);
        if (index == 2) card->configureWithLearnerProgram(badged);
        if (index == 3) card->configureWithLearnerProgram(unreadable);
    };
    window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<MembershipJourneyGalleryHost>(
        "Membership", ProgramMembershipCollectionViewCell::ReuseIdentifier, 300, 4, fill)));
}

// A program's journey: two levels done, the current one half way, two locked; the last has no bar.
void showJourneyGallery(platform::Window& window) {
    membershipJourneyGallerySignIn();
    auto context = membershipJourneyGalleryStore().mainObjectContext();
    struct Made {
        const char* title;
        const char* message;
        std::uint32_t top, bottom;
    };
    // A top colour of 0 means that no picture is written, as for the two locked levels.
    const Made made[] = {
        {"Bronze", "Where every store leader starts.", 0xC98A5B, 0x9A5F36},
        {"Silver", "You ran your first safety walk.", 0xC9D1D9, 0x8F9AA5},
        {"Gold", "Lead a team huddle every week to reach Platinum.", 0xF2C94C, 0xE0A526},
        {"Platinum", "Coach two new starters through their first month.", 0, 0},
        {"Diamond", "The top of the journey.", 0, 0},
    };
    // With five levels and the current one at index 2, Bronze and Silver are done, Gold is
    // current, and Platinum and Diamond are locked.
    constexpr std::size_t count = std::size(made), currentIndex = 2;
    auto levels = std::make_shared<std::vector<std::shared_ptr<NUVProgramLevel>>>();
    for (std::size_t i = 0; i < count; ++i) {
        auto level = context->insert<NUVProgramLevel>();
        // Gives 9451 to 9455, apart from the membership screen's ids, so neither screen overwrites
        // the other's pictures.
        const std::int64_t id = 9451 + static_cast<std::int64_t>(i);
        level->setLevelID(id);
        level->setTitle(std::string(made[i].title));
        level->setLevelMessageJourney(std::string(made[i].message));
        if (made[i].top) {
            writeGalleryPicture(NUVImageTypeProgramLevel, id, made[i].top, made[i].bottom);
            // The dark picture has the same two colours swapped, so it is easy to see which of the
            // two a cell has loaded.
            writeGalleryPicture(NUVImageTypeProgramLevelDark, id, made[i].bottom, made[i].top);
        }
        levels->push_back(level);
    }
    // The levels sit behind one shared pointer, so copies of this function share a single list
    // that lives on after the screen is set up.
    auto fill = [levels, count](platform::GridCell& cell, std::size_t index) {
        auto* journey = dynamic_cast<ProgramJourneyCell*>(&cell);
        if (!journey) return;
        // Spreads the rows evenly from 0 to 1: five levels give 0, 0.25, 0.5, 0.75 and 1. Without
        // the casts the integer division would give 0 for every row but the last. The list needs
        // at least two levels, or the divisor is 0.
        journey->setPercentage(static_cast<double>(index) / static_cast<double>(count - 1));
        // The flag is true for indices 3 and 4, the locked levels.
        journey->configureWithLevel((*levels)[index], index > currentIndex);
        if (index == currentIndex) journey->gradientProgressView()->setProgress(0.5);
        const bool last = index + 1 == count;
        // The spacer takes the bar's place in the last row. Both are set for every row, so a cell
        // reused from the last row gets its bar back.
        journey->progressViewHolder()->setHidden(last);
        journey->imageStackViewSpacer()->setHidden(!last);
    };
    // The width of 0 selects the rows over the full width.
    window.setRootViewController(platform::NavigationController::withRoot(
        std::make_shared<MembershipJourneyGalleryHost>("Journey", ProgramJourneyCell::ReuseIdentifier, 0, count, fill)));
}

}  // namespace

// Has to run before either gallery screen is opened, since the grid finds its cells by these
// layouts.
void registerMembershipJourneyCellLayouts() {
    ProgramMembershipCollectionViewCell::registerLayout();
    ProgramJourneyCell::registerLayout();
}

// Hands over only the functions; signing in, writing pictures and inserting records wait until a
// screen is opened in a window.
void registerMembershipJourneyCellGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.cells.membership", showMembershipGallery);
    catalogue.registerScreen("programs.cells.journey", showJourneyGallery);
}

}  // namespace zova
