#pragma once
// The level overview's cases over the entity router's world: a phone window over a navigation
// controller, the manual clock, the demo learner signed in, and the store filled by the real
// imports from the local back end: the program fixtures (program 30 of store 7, whose current
// level the cases reshape in the main context) and three assets (4001 the opt-out content, 4002
// the learn-more page, 4003 filed under principal id 0). Pictures come from the back end's
// "/img/" routes; the two contents' pages from the viewer's own routes, on the scripted web engine.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Zova/discover/ui/router/RouterTestSupport.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace overviewsheettest {

using platform::NavigationController;
using platform::ViewController;
using Style = platform::ViewController::ModalPresentationStyle;

constexpr std::int64_t ProgramID = 30;
constexpr std::int64_t StoreID = 7;
constexpr std::int64_t OptOutAsset = 4001;
constexpr std::int64_t LearnMoreAsset = 4002;
constexpr std::int64_t ZeroPrincipalAsset = 4003;
// The fetcher's kinds of a level's picture.
constexpr std::int64_t LevelImage = 13;
constexpr std::int64_t LevelDarkImage = 14;

class OverviewSheetTest : public routertest::RouterTest {
protected:
    void SetUp() override {
        RouterTest::SetUp();
        auto opt = asset(OptOutAsset, "Leaving the program");
        opt.set("principalAssetID", OptOutAsset);
        auto more = asset(LearnMoreAsset, "About this level");
        more.set("principalAssetID", LearnMoreAsset);
        auto zero = asset(ZeroPrincipalAsset, "Filed under zero");
        zero.set("principalAssetID", 0);
        storeAssets({opt, more, zero});
        storePrograms();
        // The content opens in the viewer on the scripted engine: no alert over it.
        for (auto id : {OptOutAsset, LearnMoreAsset}) (void)zovatest::LearnRoutes(backend()).viewerPage(id, "");
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        settle();
        closeEverything();
    }
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        RouterTest::TearDown();
    }

    // Program 30 as stored, read on the main context; its level as the case wants it.
    static std::shared_ptr<zova::NUVProgram> program() {
        return zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(ProgramID, StoreID);
    }
    static std::shared_ptr<zova::NUVProgramLevel> level(const std::shared_ptr<zova::NUVProgram>& program) {
        return program ? program->currentLevel() : nullptr;
    }

    static zova::backend::BackendReply png(std::uint8_t seed, int width) {
        auto bytes = zovatest::testPNG(seed, width, width);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    static std::string storedPicture(std::int64_t kind, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id).value_or("");
    }
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    static std::uint32_t shownWidth(const std::shared_ptr<platform::Image>& image) { return image ? image->width() : 0; }

private:
    platform::ScriptedWebEngine::Installation webEngine_;
};

}  // namespace overviewsheettest
