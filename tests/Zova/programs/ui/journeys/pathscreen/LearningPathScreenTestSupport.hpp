#pragma once
// The learning path screen over the real road (the collection screen's world: the demo tenant,
// the learner signed in, the store filled by the real imports) with a recommendation list of our
// own, the catalogue's: a demo-shaped path 9301 (principal 9300), one completed in full (9302) and
// one with nothing completed (9303). The demo assets 2002, 2008, 2014 and 2020 are completed.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/LearningPathCell.hpp"
#include "Zova/programs/ui/journeys/LearningPathGroupHeaderCell.hpp"
#include "Zova/programs/ui/journeys/LearningPathScreenGallery.hpp"
#include "Zova/programs/ui/journeys/LearningPathViewController.hpp"
#include "Zova/programs/ui/journeys/UpNextCompletedView.hpp"
#include "Zova/programs/ui/journeys/UpNextTitleSupplementaryView.hpp"
#include "tests/Zova/collections/ui/screen/CollectionScreenTestSupport.hpp"

namespace pathscreentest {

using zova::LearningPathViewController;

// The catalogue's fixture collections as the recommendation list (no courses).
inline std::string pathList() { return std::string(R"({"courses":[],"recommendations":)") + zova::LearningPathGalleryCollectionsJSON + "}"; }

// The learner stands in the first week.
inline std::string positionAt(std::int64_t sectionID) {
    return R"({"truePositions":[{"principalID":9300,"sectionId":)" + std::to_string(sectionID) + R"(,"entityId":)" +
           std::to_string(sectionID) + R"(,"position":1}]})";
}

class LearningPathScreenTest : public collectionscreentest::CollectionScreenTest {
protected:
    static constexpr std::int64_t PathID = 9301;
    static constexpr std::int64_t CompletedPathID = 9302;
    static constexpr std::int64_t FreshPathID = 9303;
    static constexpr std::int64_t CurrentSection = 93013;
    static constexpr std::int64_t LaterSection = 93014;

    void SetUp() override {
        CollectionScreenTest::SetUp();
        zova::registerProgramsLayouts();
        recommendations.listJSON(pathList());
        recommendations.truePositions(zova::backend::BackendReply::json(positionAt(CurrentSection)));
        importContent();
        backend().clearRequests();
    }

    // Made as For You makes it (an empty layout, the sections fetched), then pushed.
    std::shared_ptr<LearningPathViewController> openPath(std::int64_t id) {
        auto screen = std::make_shared<LearningPathViewController>(std::make_shared<platform::GridLayout>());
        screen->fetchSections(storedCollection(id));
        showHome();
        navigation()->pushViewController(screen, false);
        driver->runUntilIdle();
        settle(0.3);
        return screen;
    }

    // The rows the list holds: a group as "# title", an entry as its number and flags.
    static std::vector<std::string> rows(const LearningPathViewController& screen) {
        std::vector<std::string> out;
        if (!screen.dataSource) return out;
        for (const auto& item : screen.dataSource->snapshot().itemIdentifiers()) {
            if (item.isGroup) {
                out.push_back("# " + item.title.value_or(""));
                continue;
            }
            const auto& entry = *item.entity;
            std::string row = std::to_string(entry.index.value_or(0));
            if (entry.isGatingItem.value_or(false)) row += " gate";
            if (entry.isLocked.value_or(false)) row += " locked";
            if (entry.isCompleted) row += " done";
            out.push_back(row);
        }
        return out;
    }
    // The path of the entry of that number, none when it is not listed.
    static std::optional<platform::IndexPath> pathOfEntry(const LearningPathViewController& screen, std::int64_t number) {
        if (!screen.dataSource) return std::nullopt;
        for (const auto& item : screen.dataSource->snapshot().itemIdentifiers())
            if (item.entity && item.entity->index == number) return screen.dataSource->indexPath(item);
        return std::nullopt;
    }
    std::shared_ptr<zova::UpNextTitleSupplementaryView> header(LearningPathViewController& screen) {
        driver->runUntilIdle();
        return std::dynamic_pointer_cast<zova::UpNextTitleSupplementaryView>(screen.gridView()->supplementaryView(
            platform::GridView::ElementKindSectionHeader, platform::IndexPath::forItem(0, 0)));
    }
    std::shared_ptr<zova::UpNextCompletedView> footer(LearningPathViewController& screen) {
        driver->runUntilIdle();
        return std::dynamic_pointer_cast<zova::UpNextCompletedView>(screen.gridView()->supplementaryView(
            platform::GridView::ElementKindSectionFooter, platform::IndexPath::forItem(0, 0)));
    }
    // The kinds of a configuration's buttons, read from their pictures (the buttons carry no
    // titles); "?" for a picture of no kind.
    static std::vector<std::string> swipeKinds(const std::shared_ptr<platform::SwipeActionsConfiguration>& configuration) {
        std::vector<std::string> kinds;
        if (!configuration) return kinds;
        for (const auto& action : configuration->actions) {
            std::string name = "?";
            auto image = action ? action->image() : nullptr;
            for (auto kind : zova::AllSwipeActions)
                if (auto expected = zova::swipeImage(kind); image && expected && image->rgba() == expected->rgba()) {
                    name = zova::localizationKey(kind);
                    break;
                }
            kinds.push_back(name);
        }
        return kinds;
    }
    // The true-position requests the back end received.
    std::vector<std::string> positionRequests() {
        std::vector<std::string> paths;
        for (const auto& request : backend().requests())
            if (request.path.rfind(zovatest::RecommendationRoutes::TruePositionPrefix, 0) == 0) paths.push_back(request.path);
        return paths;
    }
};

}  // namespace pathscreentest
