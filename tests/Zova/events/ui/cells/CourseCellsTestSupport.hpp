#pragma once
// The course cells (description card, event row) over the events service's world: learner 501,
// the manual clock at 2026-07-15 16:00 UTC in New York, the shipped English texts, a phone window
// with its test driver, the events imported through the real list request from the local back
// end, which also serves the event pictures under "/img/". Addresses opened outside the app are
// written by a recording handler (ZOVA_URL_HANDLER).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Zova/events/ui/allevents/AllEventsTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace coursecellstest {

using alleventstest::text;
using eventtest::Day;
using eventtest::Hour;
using eventtest::Now;
using platform::Array;
using platform::Dictionary;
using platform::Value;

// A session whose course's pre-work quiz is done or still open, and the course's completion.
inline Value sessionWithWork(std::int64_t id, std::int64_t start, bool done) { return alleventstest::sessionWithQuiz(id, start, done, done); }

class CourseCellsTest : public alleventstest::AllEventsTest {
protected:
    void SetUp() override {
        AllEventsTest::SetUp();
        zova::registerEventCellsLayouts();
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        openedRecord_ = zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/opened.txt";
        (void)platform::FileManager::defaultManager().removeItem(openedRecord_);
        const std::string handler = zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/handler.sh";
        const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedRecord_ + "'\n";
        ASSERT_TRUE(platform::writeFileAtomically(handler, platform::Data(script.begin(), script.end()), 0700));
        ASSERT_EQ(setenv("ZOVA_URL_HANDLER", handler.c_str(), 1), 0);
        backend().clearRequests();
    }
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        unsetenv("ZOVA_URL_HANDLER");
        AllEventsTest::TearDown();
    }

    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    static zova::backend::BackendReply png(std::uint8_t seed, int width, int height) {
        auto bytes = zovatest::testPNG(seed, width, height);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }

    // The stored event of the id, read on the main context.
    std::shared_ptr<zova::NUVTrainingEvent> stored(std::int64_t id) {
        settle(0.02);
        return zova::NUVTrainingEvent::fetchRequestForEventID(id, main());
    }

    // A cell from its layout in the window at the frame.
    template <class Cell>
    std::shared_ptr<Cell> shown(platform::Rect frame) {
        auto cell = Cell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame(frame);
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }

    // The addresses handed to the opener, once `count` have arrived (real seconds for the handler).
    std::vector<std::string> openedAddresses(std::size_t count) {
        std::vector<std::string> lines;
        (void)apitest::waitFor(
            [&] {
                lines.clear();
                auto data = platform::readFile(openedRecord_);
                if (!data) return count == 0;
                std::string all(data->begin(), data->end());
                for (std::size_t at = 0; at < all.size();) {
                    auto end = all.find('\n', at);
                    if (end == std::string::npos) end = all.size();
                    lines.push_back(all.substr(at, end - at));
                    at = end + 1;
                }
                return lines.size() >= count;
            },
            count == 0 ? 0.3 : 20);
        return lines;
    }

private:
    std::string openedRecord_;
};

}  // namespace coursecellstest
