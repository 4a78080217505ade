// Discover's opt-in section over what the demo tenant serves: its opt-in program 30, not joined
// yet, offered by a card that shows the level picture from the tenant's own host, light and dark.

#include <gtest/gtest.h>

#include <atomic>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/Zova/discover/tab/sections/DiscoverDataTestSupport.hpp"

namespace demooptincardtest {
namespace {

using zova::DiscoverViewController;
using SectionKind = DiscoverViewController::SectionKind;

// Adds nothing to the shared data fixture; it only gives this test a suite name of its own.
class DemoOptInProgramCardTest : public discoverdatatest::DiscoverDataTest {};

TEST_F(DemoOptInProgramCardTest, TheOptInProgramsCardShowsItsLevelPicture) {
    // What the login sync brings: the learner's assets (they make the sublevel visible), then the
    // programs.
    std::atomic<int> done{0};
    // Success and failure both raise the counter, so the wait below ends either way, and it is the
    // later checks on the programs that show whether the data came. The counter is atomic, so the
    // callbacks may raise it from any thread.
    zova::NUVLearnNetworkService::fetchAssetsSuccess([&] { ++done; }, [&](const platform::Error&) { ++done; });
    ASSERT_TRUE(waitFor([&] { return done.load() == 1; }));
    zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const auto&) { ++done; });
    ASSERT_TRUE(waitFor([&] { return done.load() == 2; }));
    // A finished request does not prove that programs arrived, so this waits until the session's
    // learner holds at least one. The learner and the list may each still be null here.
    ASSERT_TRUE(waitFor([] {
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        return details && details->learnerPrograms && !details->learnerPrograms->empty();
    }));

    auto screen = show();
    ASSERT_TRUE(waitFor([&] { return screen->programs() && !screen->programs()->empty(); }));
    ASSERT_EQ(screen->programs()->size(), 1u) << "the compliance programs are not offered";
    const auto& sections = screen->sections();
    // The card's section number is the place of the programs kind in sections(), so it is looked
    // up rather than fixed.
    const auto at = std::find(sections.begin(), sections.end(), SectionKind::programs);
    ASSERT_NE(at, sections.end());
    const auto path = platform::IndexPath::forItem(0, static_cast<std::size_t>(at - sections.begin()));
    // The reload comes first so that the path exists in the list, then the scroll brings it into
    // view, and only then is the cell asked for. Each idle run lets the step before it take
    // effect.
    screen->collectionView()->reloadData();
    driver->runUntilIdle();
    screen->collectionView()->scrollToItem(path, 0, false);
    driver->runUntilIdle();
    auto card = std::dynamic_pointer_cast<zova::OptInProgramCell>(screen->collectionView()->cellForItem(path));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->programTitleLabel()->text(), "Opt-in Leadership Program");
    EXPECT_EQ(card->joinButton()->currentTitle(), "JOIN");

    // The tenant's 240-point badge, not a stand-in picture the host makes for unknown paths.
    struct Case {
        platform::UserInterfaceStyle style;
        std::int64_t kind;
    } cases[] = {{platform::UserInterfaceStyle::Light, zova::NUVImageTypeProgramLevel},
                 {platform::UserInterfaceStyle::Dark, zova::NUVImageTypeProgramLevelDark}};
    // Both passes use the same card with no reload between them, so the dark pass also shows that
    // a card already on screen changes its picture with the appearance.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style == platform::UserInterfaceStyle::Dark ? "dark" : "light");
        driver->setAppearance(c.style);
        const auto file = zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(c.kind, 1201);
        ASSERT_TRUE(file);
        // The picture may arrive late, so each try runs the driver and reads the image afresh; a
        // null image counts as not yet. The name must equal the last part of the file's path:
        // "a/b/c.png" would give "c.png".
        ASSERT_TRUE(waitFor([&] {
            driver->runUntilIdle();
            auto shown = card->programImageView()->image();
            return shown && shown->width() == 240 && shown->name() == file->substr(file->find_last_of('/') + 1);
        })) << "shows " << (card->programImageView()->image() ? card->programImageView()->image()->name() : "nothing");
    }
}

}  // namespace
}  // namespace demooptincardtest
