// For You's knowledge boost card: read with the other sections, animated the first time each
// boost item shows, and its tap opening the boost's detail.

#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostCell.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostDetailsViewController.hpp"

namespace zova {

// Without a learner ID the boost becomes null, so a card left from an earlier session is dropped.
// The flag is raised on every read, also when the boost comes back null.
void ForYouViewController::readBoost() {
    auto learner = NUVAppSession::sharedSession().learnerID();
    boost = learner ? NUVStreaksPersistentService::fetchBoosts(*learner, NUVStreaksPersistentService::store().mainObjectContext()) : nullptr;
    boostNeedsConfigure_ = true;
}

// The identifier carries the card's whole identity: record key 12, boost 7 and week 31 give the
// prefix followed by "12-7-31". A missing boost ID or week counts as 0.
std::optional<ForYouViewController::Item> ForYouViewController::boostItem() const {
    if (!boost) return std::nullopt;
    // A new boost (another record, topic or week) is a new item, whose ring animates again.
    return Item{std::string(BoostItemPrefix) + std::to_string(boost->objectID().primaryKey) + "-" +
                    std::to_string(boost->boostID().value_or(0)) + "-" + std::to_string(boost->weekOfTheYear().value_or(0)),
                nullptr, nullptr, std::nullopt};
}

// rfind with position 0 can match only at the start, so this is a prefix test that does not scan
// the rest of the identifier.
bool ForYouViewController::isBoostItem(const Item& item) { return item.identifier.rfind(BoostItemPrefix, 0) == 0; }

std::shared_ptr<platform::GridCell> ForYouViewController::boostCardFor(platform::GridView& grid, const platform::IndexPath& path,
                                                                        const Item& item) {
    if (!isBoostItem(item)) return nullptr;
    auto cell = grid.dequeueReusableCell(KnowledgeBoostCell::ReuseIdentifier, path);
    // insert(...).second is true the first time an identifier enters the set, so a card dequeued
    // again for the same item is configured without the animation. The insert runs after the cast
    // and the boost are confirmed, so an item that was not configured is not marked as animated.
    if (auto card = std::dynamic_pointer_cast<KnowledgeBoostCell>(cell); card && boost)
        card->configure(boost, streakLevel, animatedBoostItems_.insert(item.identifier).second, weeklyStreak);
    return cell;
}

// Returns the pushed screen, or null when there is no boost, no navigation or nothing to show. The
// screen gets its resources, topic and boost before the push, so they are in place when it
// appears.
std::shared_ptr<platform::ViewController> ForYouViewController::openKnowledgeBoost() {
    auto navigation = navigationController();
    if (!boost || !navigation) return nullptr;
    auto resources = KnowledgeBoostCell::openResources(*boost);
    if (resources.empty()) return nullptr;
    auto screen = std::make_shared<KnowledgeBoostDetailsViewController>(std::make_shared<platform::GridLayout>());
    screen->resources = std::move(resources);
    screen->boostTopic = NUVStreaksPersistentService::fetchBoostSynchronously(boost->boostID().value_or(0));
    screen->boost = boost;
    navigation->pushViewController(screen, true);
    return screen;
}

}  // namespace zova
