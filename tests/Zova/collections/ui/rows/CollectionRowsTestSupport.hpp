#pragma once
// The collection screen's rows and actions over the shared screen support: a collection list of
// the case's own (a sectioned collection of two assets, two courses and a nested collection, the
// nested one, and a wrapper), imported with the demo assets; the learner's saved and liked rows
// written through the Discover store as a save leaves them; the Trackline events read back from
// the framework's printout; the swipe buttons named by their pictures.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/support/Console.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "tests/Zova/collections/ui/screen/CollectionScreenTestSupport.hpp"

namespace collectionrowstest {

using collectionscreentest::CollectionDetailViewController;
using zova::SwipeAction;

// 9801: one sectioned section asking for 3 of its entries (assets 2001 mandatory and 2011, the
// courses 2015 and 7101, the nested collection 9802), naming the demo's badges 7 (earned) and 8;
// 9802 flat; 9803 a wrapper.
inline constexpr const char* RowsList = R"({"recommendations": [
  {"recommendationID": 9801, "principalID": 9800, "title": "Rows Collection", "desc": "All kinds of rows.",
   "partNumber": "COL-9801", "modifiedDate": 1767600000000, "publishDate": 1767500000000, "featuredInBanner": false,
   "completed": false, "sectionEnabled": true, "badgeIDs": [7, 8],
   "sections": [{"sectionId": 98011, "title": "Everything", "displayPosition": 1, "requiredForCompletion": 3,
     "entities": [
       {"entityType": "ASSET", "entityId": 2001, "entityPrincipalId": 2001, "isMandatory": 1},
       {"entityType": "ASSET", "entityId": 2011, "entityPrincipalId": 2011, "isMandatory": 0},
       {"entityType": "COURSE", "entityId": 2015, "entityPrincipalId": 2015, "isMandatory": 0},
       {"entityType": "COURSE", "entityId": 7101, "entityPrincipalId": 7101, "isMandatory": 0},
       {"entityType": "RECOMMENDATION", "entityId": 9802, "entityPrincipalId": 9802, "isMandatory": 0}]}]},
  {"recommendationID": 9802, "principalID": 9802, "title": "Nested Collection", "desc": "Inside.",
   "partNumber": "COL-9802", "modifiedDate": 1767600000000, "publishDate": 1767500000000, "featuredInBanner": false,
   "completed": false,
   "sections": [{"sectionId": 98021, "title": "Inside", "displayPosition": 1, "requiredForCompletion": 1,
     "entities": [{"entityType": "ASSET", "entityId": 2003, "entityPrincipalId": 2003, "isMandatory": 0}]}]},
  {"recommendationID": 9803, "principalID": 9803, "title": "Wrapped Up", "partNumber": "WRP-9803",
   "recommendationType": "WRAPPER", "wrapperOrder": 1, "modifiedDate": 1767600000000, "featuredInBanner": false,
   "sections": [{"sectionId": 98031, "title": "Collections", "displayPosition": 1,
     "entities": [{"entityType": "RECOMMENDATION", "entityId": 9802, "entityPrincipalId": 9802}]}]}
]})";

class CollectionRowsTest : public collectionscreentest::CollectionScreenTest {
protected:
    static constexpr std::int64_t RowsID = 9801;
    static constexpr std::int64_t NestedID = 9802;
    static constexpr std::int64_t WrapperID = 9803;
    static constexpr std::int64_t CourseWithoutSession = 2015;
    static constexpr std::int64_t CourseWithSession = 7101;

    void SetUp() override {
        CollectionScreenTest::SetUp();
        trackline::Console::setSink([this](std::string_view line) { tracklineLines_.emplace_back(line); });
        trackline::Trackline::setShowOutput(true);
        trackline::Trackline::setAppInfo(std::make_shared<trackline::ApplicationInfo>("ZovaTest", "id", "area", "7"));
        recommendations.listJSON(RowsList);
    }
    void TearDown() override {
        setStaging(false);
        trackline::Trackline::setAppInfo(nullptr);
        trackline::Console::setSink({});
        CollectionScreenTest::TearDown();
    }

    // The case's collections with the demo assets, the course the learner holds a session of
    // (the demo's events hold course 7101) stored as an asset, and course 2015 naming its IDs.
    void importRows() {
        importContent();
        importEvents();
        if (!zova::NUVLearnPersistentService::fetchAssetForAssetID(CourseWithSession)) {
            auto learner = zova::NUVAppSession::sharedSession().learnerID();
            auto user = mainContext()->insert<zova::NUVLearnAssetUserData>();
            user->setAssetID(CourseWithSession);
            if (learner) user->setLearnerID(*learner);
            auto meta = mainContext()->insert<zova::NUVLearnAssetMetaData>();
            meta->setAssetID(CourseWithSession);
            meta->setTitle(std::string("Product Essentials"));
            meta->setPrincipalAssetID(CourseWithSession);
            user->setMetaData(meta);
        }
        if (auto meta = courseMeta(CourseWithoutSession)) meta->setPrimaryCollectionPrincipalId(RowsID - 1);
        (void)mainContext()->save();
    }
    static std::shared_ptr<zova::NUVLearnAssetMetaData> courseMeta(std::int64_t id) {
        auto asset = zova::NUVLearnPersistentService::fetchAssetForAssetID(id);
        return asset ? asset->metaData() : nullptr;
    }

    // ---- rows

    // The row of the entry with that ID on the screen, none when it is not shown.
    static std::optional<platform::IndexPath> rowOf(CollectionDetailViewController& screen, std::int64_t entityID) {
        auto list = screen.listView();
        for (std::size_t s = 0; s < sectionCount(screen); ++s)
            for (std::size_t r = 0; r < rowCount(screen, s); ++r) {
                platform::IndexPath path{s, r};
                auto key = screen.dataSource ? screen.dataSource->itemIdentifier(path) : std::nullopt;
                if (key && key->entry && key->entry->entityID == entityID) return path;
            }
        return std::nullopt;
    }
    // The realised cell of that entry's row (scrolled to first).
    std::shared_ptr<platform::ListCell> cellOf(CollectionDetailViewController& screen, std::int64_t entityID) {
        auto path = rowOf(screen, entityID);
        if (!path) return nullptr;
        platform::ListDriver lists(*driver);
        (void)lists.scrollToRow(screen.listView(), *path);
        driver->runUntilIdle();
        return screen.listView()->cellForRow(*path);
    }
    bool tapRow(CollectionDetailViewController& screen, std::int64_t entityID) {
        auto path = rowOf(screen, entityID);
        if (!path) return false;
        platform::ListDriver lists(*driver);
        const bool tapped = lists.selectRow(screen.listView(), *path);
        settleScreens();
        return tapped;
    }
    // Back to the home screen with nothing presented, for the next case.
    void backHome() {
        if (!navigation()) return;
        if (navigation()->presentedViewController()) navigation()->dismiss(false);
        (void)navigation()->popToRootViewController(false);
        driver->runUntilIdle();
    }
    // Pushes and presentations end (their animations run on the manual clock).
    void settleScreens() {
        for (int i = 0; i < 10; ++i) {
            settle(0.02);
            advance(0.1);
        }
        settle();
    }

    // ---- the learner's state

    static void markSaved(zova::AssetType type, std::int64_t id, std::int64_t principal, std::string partNumber) {
        zova::SavedAsset record;
        record.assetType = type;
        record.assetID = id;
        record.principalAssetID = principal;
        record.partNumber = std::move(partNumber);
        record.savedTimestamp = 1000;
        zova::DiscoverPersistentService::saveAsset({record});
    }
    static void markLikeState(zova::AssetType type, std::int64_t id, std::int64_t principal, const std::string& partNumber,
                              bool liked, bool disliked) {
        auto asset = zova::Asset::keyForm(type, id, principal, partNumber);
        asset.isLiked = liked;
        asset.isDisliked = disliked;
        zova::DiscoverPersistentService::updateLikeState({asset});
    }
    static void setStaging(bool on) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = on;
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    }

    // ---- swipes

    // The kinds of a configuration's buttons, read from their pictures (the buttons carry no
    // titles); "?" for a picture of no kind.
    static std::vector<std::string> kindsOf(const std::shared_ptr<platform::SwipeActionsConfiguration>& configuration) {
        std::vector<std::string> kinds;
        if (!configuration) return kinds;
        for (const auto& action : configuration->actions) {
            std::string name = "?";
            auto image = action ? action->image() : nullptr;
            for (auto kind : zova::AllSwipeActions) {
                auto expected = zova::swipeImage(kind);
                if (image && expected && image->rgba() == expected->rgba()) {
                    name = zova::localizationKey(kind);
                    break;
                }
            }
            kinds.push_back(name);
        }
        return kinds;
    }
    static std::vector<std::string> keysOf(const std::vector<SwipeAction>& kinds) {
        std::vector<std::string> keys;
        for (auto kind : kinds) keys.emplace_back(zova::localizationKey(kind));
        return keys;
    }

    // ---- what was shown and recorded

    std::shared_ptr<platform::ViewController> presented() const { return navigation()->presentedViewController(); }
    // The root of the presented navigation controller, if that is what was presented.
    template <class T>
    std::shared_ptr<T> presentedRoot() const {
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(presented());
        if (!stack || stack->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<T>(stack->viewControllers().front());
    }
    template <class T>
    std::shared_ptr<T> pushedTop() const {
        return std::dynamic_pointer_cast<T>(navigation()->topViewController());
    }
    // A base sheet size grown as the title-1 style grows at the learner's text size.
    static platform::Size scaled(double width, double height) {
        const platform::FontMetrics metrics(platform::TextStyle::Title1);
        const auto category = platform::TraitCollection::current().preferredContentSizeCategory;
        return {metrics.scaledValue(width, category), metrics.scaledValue(height, category)};
    }

    // The Trackline events printed since the last call: the "key: value" lines between two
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

private:
    // The printout's lines are quoted, with backslash escapes.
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

}  // namespace collectionrowstest
