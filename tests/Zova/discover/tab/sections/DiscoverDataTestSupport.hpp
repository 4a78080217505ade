#pragma once
// The Discover screen's data over the real road, beside the screen's own test support: wrapper
// collections and their categories answered by the back end and stored by the real services,
// short videos in the feed, opt-in programs in the store, the metrics events read back from the
// metrics store and the Trackline events from the framework's printout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/support/Console.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "tests/Zova/discover/tab/screen/DiscoverTestSupport.hpp"

namespace discoverdatatest {

using discoverscreentest::SectionKind;
using zova::DiscoverViewController;

// One wrapper collection as the recommendation list sends it.
struct WrapperFacts {
    std::int64_t id;
    std::string title;
    std::optional<std::int64_t> categoryID = std::nullopt;
    std::optional<std::int64_t> order = std::nullopt;
    std::optional<std::string> partNumber = std::string("WRP-X");
    bool withPrincipalID = true;
    // None: a plain collection.
    std::optional<std::string> type = std::string("WRAPPER");
};

inline std::string wrapperJSON(const WrapperFacts& facts) {
    // Visible to the learner through an asset the demo tenant stores.
    platform::Dictionary section{{"sectionId", facts.id * 10},
                                 {"title", "Section"},
                                 {"displayPosition", 1},
                                 {"entities", platform::Array{platform::Dictionary{{"entityType", "ASSET"}, {"entityId", 2001}}}}};
    platform::Dictionary item{{"recommendationID", facts.id},
                              {"title", facts.title},
                              {"modifiedDate", std::int64_t{1767600000000}},
                              {"featuredInBanner", false},
                              {"sections", platform::Array{section}}};
    if (facts.type) item.set("recommendationType", *facts.type);
    if (facts.withPrincipalID) item.set("principalID", facts.id);
    if (facts.partNumber) item.set("partNumber", *facts.partNumber);
    if (facts.categoryID) item.set("wrapperCategoryId", *facts.categoryID);
    if (facts.order) item.set("wrapperOrder", *facts.order);
    return platform::JSON::write(platform::Value(std::move(item))).value_or("{}");
}

inline std::string recommendationsReply(const std::vector<WrapperFacts>& wrappers) {
    std::string json = R"({"courses":[],"recommendations":[)";
    for (std::size_t i = 0; i < wrappers.size(); ++i) json += (i ? "," : "") + wrapperJSON(wrappers[i]);
    return json + "]}";
}

// A wrapper category of the learner's categories.
struct CategoryFacts {
    std::int64_t code;
    std::string title;
    std::int64_t order;
};

// One stored opt-in program with a current level and sublevel.
struct ProgramFacts {
    std::int64_t programID;
    std::optional<std::string> title = std::nullopt;
    std::optional<std::int64_t> optIn = std::nullopt;
    std::optional<std::int64_t> optOut = std::nullopt;
    bool sublevelVisible = true;
    platform::Array entities = {};
};

class DiscoverDataTest : public discoverscreentest::DiscoverScreenTest {
protected:
    void SetUp() override {
        // Other suites of the program may have pointed the app at a back end of their own.
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(discoverscreentest::world().backend.port()).c_str(), 1);
        DiscoverScreenTest::SetUp();
        trackline::Console::setSink([this](std::string_view line) { tracklineLines_.emplace_back(line); });
        trackline::Trackline::setShowOutput(true);
        trackline::Trackline::setAppInfo(std::make_shared<trackline::ApplicationInfo>("ZovaTest", "id", "area", "7"));
    }
    void TearDown() override {
        trackline::Trackline::setAppInfo(nullptr);
        trackline::Console::setSink({});
        DiscoverScreenTest::TearDown();
    }

    // The learner's categories as the categories route answers them, stored by its client.
    void useWrapperCategories(const std::vector<CategoryFacts>& categories) {
        platform::Array list;
        for (const auto& category : categories)
            list.push_back(platform::Dictionary{{"categoryCode", category.code},
                                                {"categoryTitle", category.title},
                                                {"categoryType", "WrapperCategory"},
                                                {"categoryOrder", category.order}});
        list.push_back(platform::Dictionary{
            {"categoryCode", std::int64_t{31}}, {"categoryTitle", "New"}, {"categoryType", "SpotlightEyebrow"}, {"categoryOrder", std::int64_t{1}}});
        discover.get(zovatest::DiscoverRoutes::Categories, platform::JSON::write(platform::Value(list)).value_or("[]"));
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVDiscoverNetworkService::fetchCategoriesWithCompletion([done](const auto&) { *done = true; });
        ASSERT_TRUE(waitFor([done] { return done->load(); }));
        // The categories reach the session on the main queue.
        ASSERT_TRUE(waitFor([&] {
            auto details = zova::NUVAppSession::sharedSession().learnerDetails();
            return details && std::any_of(details->categories.begin(), details->categories.end(),
                                          [](const auto& c) { return c->categoryType == "WrapperCategory"; });
        }));
    }

    // The learner is in at least one program, so Discover reads the opt-in ones.
    static void enrolInAProgram() {
        ASSERT_TRUE(zova::NUVAppSession::sharedSession().updateLearnerDetails([](zova::NUVLearnerDetails& details) {
            auto program = std::make_shared<zova::NUVLearnerProgram>();
            details.learnerPrograms = std::vector<std::shared_ptr<const zova::NUVLearnerProgram>>{program};
        }));
    }

    // Inserted on the main context and saved, as the program import leaves them.
    std::vector<std::shared_ptr<zova::NUVProgram>> storePrograms(const std::vector<ProgramFacts>& facts) {
        auto context = zova::NUVProgramPersistenceService::store().mainObjectContext();
        auto learner = zova::NUVAppSession::sharedSession().learnerDetails()->learnerID.value_or(0);
        std::vector<std::shared_ptr<zova::NUVProgram>> made;
        context->performAndWait([&] {
            for (const auto& fact : facts) {
                auto program = context->insert<zova::NUVProgram>();
                program->setLearnerID(learner);
                program->setUlmarProgramID(fact.programID);
                program->setStoreTrelbyID(std::int64_t{7});
                if (fact.title) program->setTitle(*fact.title);
                program->setOptInEnabled(true);
                if (fact.optIn) program->setOptInTimestamp(*fact.optIn);
                if (fact.optOut) program->setOptOutTimestamp(*fact.optOut);
                auto level = context->insert<zova::NUVProgramLevel>();
                level->setLearnerID(learner);
                level->setIsCurrent(true);
                level->setProgram(program);
                auto sublevel = context->insert<zova::NUVProgramSublevel>();
                sublevel->setLearnerID(learner);
                sublevel->setIsCurrent(true);
                sublevel->setIsVisible(fact.sublevelVisible);
                sublevel->setEntities(platform::Value(fact.entities));
                sublevel->setLevel(level);
                made.push_back(program);
            }
        });
        zova::NUVProgramPersistenceService::store().saveContext(context);
        return made;
    }

    // The metrics events stored so far, once at least `count` are there.
    std::vector<std::pair<std::optional<std::string>, platform::Dictionary>> storedEvents(std::size_t count = 0) {
        std::vector<std::pair<std::optional<std::string>, platform::Dictionary>> found;
        auto read = [&] {
            found.clear();
            auto events = metrics().metricsEventObjectContext();
            events->performAndWait([&] {
                for (const auto& event : events->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>())
                                             .value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{})) {
                    platform::Dictionary attributes;
                    if (auto bytes = event->attributes())
                        if (auto parsed = platform::JSON::parse(*bytes); parsed && parsed->dictionary())
                            attributes = *parsed->dictionary();
                    found.emplace_back(event->name(), std::move(attributes));
                }
            });
            return found.size() >= count;
        };
        if (count > 0) (void)waitFor(read, 5);
        (void)read();
        return found;
    }
    // The stored events of that name, once at least `count` of them are there.
    std::vector<platform::Dictionary> eventsNamed(const std::string& name, std::size_t count = 0) {
        std::vector<platform::Dictionary> named;
        auto read = [&] {
            named.clear();
            for (auto& [eventName, attributes] : storedEvents())
                if (eventName == name) named.push_back(attributes);
            return named.size() >= count;
        };
        (void)waitFor(read, 5);
        settle();
        (void)read();
        return named;
    }

    // The Trackline events printed since the last call: each the "key: value" lines between two
    // banners of the framework's printout.
    std::vector<std::map<std::string, std::string>> tracklineEvents() {
        const std::string banner(50, '*');
        std::vector<std::map<std::string, std::string>> events;
        std::optional<std::map<std::string, std::string>> open;
        for (const auto& line : tracklineLines_) {
            const std::string text = unquoted(line);
            if (text == banner) {
                if (open) events.push_back(*open), open.reset();
                else open.emplace();
                continue;
            }
            if (!open) continue;
            const auto colon = text.find(": ");
            if (colon != std::string::npos) (*open)[text.substr(0, colon)] = text.substr(colon + 2);
        }
        tracklineLines_.clear();
        return events;
    }

    static std::vector<std::int64_t> wrapperIDs(const DiscoverViewController& screen) {
        std::vector<std::int64_t> ids;
        for (const auto& wrapper : screen.wrapperCollections().value_or(DiscoverViewController::Wrappers{}))
            ids.push_back(wrapper->guidedLearningID().value_or(-1));
        return ids;
    }
    static std::vector<std::int64_t> spotlightIDs(const DiscoverViewController& screen) {
        std::vector<std::int64_t> ids;
        for (const auto& spotlight : screen.spotlights().value_or(DiscoverViewController::Spotlights{}))
            ids.push_back(spotlight->spotlightID().value_or(-1));
        return ids;
    }
    // The count the collection view asks for, section by section.
    static std::vector<std::size_t> itemCounts(DiscoverViewController& screen) {
        std::vector<std::size_t> counts;
        auto& list = *screen.collectionView();
        for (std::size_t s = 0; s < screen.numberOfSections(list); ++s) counts.push_back(screen.numberOfItems(list, s));
        return counts;
    }

private:
    // One printout line: a quoted text with its escapes.
    static std::string unquoted(const std::string& line) {
        std::string text;
        for (std::size_t i = 1; i + 2 < line.size(); ++i) {
            if (line[i] != '\\') {
                text += line[i];
                continue;
            }
            const char c = line[++i];
            if (c == 'n') text += '\n';
            else if (c == 't') text += '\t';
            else if (c == 'u') {
                text += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
                i += 4;
            } else text += c;
        }
        return text;
    }

    std::vector<std::string> tracklineLines_;
};

}  // namespace discoverdatatest
