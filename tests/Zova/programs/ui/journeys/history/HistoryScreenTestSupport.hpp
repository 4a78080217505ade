#pragma once
// The history screens on the real store: the program rows' window and learner, the program,
// learn and achievement services pointed at the test's store, and the back end answering the
// fixtures' program list and a history each case builds. `importProgram` runs the app's own list
// import and answers the stored program 10 on the main context.

#include <functional>
#include <memory>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "tests/Zova/programs/ui/journeys/history/ProgramRowsTestSupport.hpp"
#include "tests/support/backend/ProgramHistoryRoutes.hpp"

namespace historyscreentest {

using Record = zovatest::ProgramHistoryRoutes::Record;

class HistoryScreenTest : public programrowstest::ProgramRowsTest {
protected:
    void SetUp() override {
        ProgramRowsTest::SetUp();
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVProgramPersistenceService::useStore(store_.get());
        zova::NUVAchievementPersistentService::setStore(store_.get());
        routes_ = std::make_unique<zovatest::ProgramHistoryRoutes>(backend());
    }
    void TearDown() override {
        settle();
        routes_.reset();
        zova::NUVAchievementPersistentService::setStore(nullptr);
        zova::NUVProgramPersistenceService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        ProgramRowsTest::TearDown();
    }

    // Runs one of the services' calls to its completion.
    void call(const std::function<void(zova::NUVProgramsNetworkService::Completion)>& start) {
        bool done = false;
        start([&done](const std::optional<platform::Error>&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        settle();
    }
    std::shared_ptr<zova::NUVProgram> importProgram() {
        call([](auto done) { zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, std::move(done)); });
        return zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(zovatest::ProgramHistoryRoutes::ProgramID,
                                                                                 zovatest::ProgramHistoryRoutes::StoreID);
    }
    // Stores a history through the app's history import.
    void storeHistory(const std::vector<Record>& records) {
        routes_->history(records);
        call([](auto done) {
            zova::NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(zovatest::ProgramHistoryRoutes::ProgramID,
                                                                              zovatest::ProgramHistoryRoutes::StoreID, std::move(done));
        });
    }
    // A small picture at a cache path, its folder made.
    static bool writePicture(const std::string& path, std::uint8_t seed) {
        const auto folder = path.substr(0, path.rfind('/'));
        if (!platform::FileManager::defaultManager().createDirectory(folder, true)) return false;
        return platform::writeFileAtomically(path, zovatest::testPNG(seed, 8, 8));
    }
    // The requests of a path that reached the back end, as "path?query".
    std::vector<std::string> requestsTo(const std::string& prefix) {
        std::vector<std::string> lines;
        for (auto& request : backend().requests())
            if (request.path.rfind(prefix, 0) == 0) lines.push_back(request.path + "?" + request.query);
        return lines;
    }

    std::unique_ptr<zovatest::ProgramHistoryRoutes> routes_;
};

}  // namespace historyscreentest
