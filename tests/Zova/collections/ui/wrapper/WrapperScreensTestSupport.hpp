/*
 * Supplies the data and helpers that the wrapper screen cases build on. SetUp routes the Trackline
 * printout into a buffer and hands the recommendations stub a JSON list of wrappers and children,
 * which a case then imports. openWrapper turns a stored wrapper into a pushed screen, while
 * writePicture and markSaved prepare the state that screens and cells read. tracklineEvents parses
 * the buffer into events and empties it, so each call reports only what was printed since the one
 * before.
 */
#pragma once
// The wrapper screens over the collection screen's road (the demo tenant on the local back end,
// the real store and imports): a case's own collection list of two wrappers and three children,
// whose pictures are on the tenant's content host; the Trackline events read back from the
// framework's printout. The wrapper list's folder includes this too.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/support/Console.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/collections/ui/WrapperCollectionDetailViewController.hpp"
#include "Zova/discover/data/AssetType.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "tests/Zova/collections/ui/screen/CollectionScreenTestSupport.hpp"

namespace wrapperscreenstest {

using zova::WrapperCollectionDetailViewController;

class WrapperScreensTest : public collectionscreentest::CollectionScreenTest {
protected:
    // These ids are repeated as plain digits inside the text of listJSON, so a change here has to
    // be made there too.
    static constexpr std::int64_t WrapperID = 9701;
    static constexpr std::int64_t UntitledWrapperID = 9702;
    // Positions 3, none and 1 in the wrapper's one section.
    static constexpr std::int64_t ThirdID = 9711;
    // Its entry in the first section leaves out entityDisplayPosition, which sorts it ahead of
    // position 1.
    static constexpr std::int64_t UnplacedID = 9712;
    static constexpr std::int64_t FirstID = 9713;

    void SetUp() override {
        // The base fixture goes first, because listJSON below needs the back end's base URL for
        // the picture addresses.
        CollectionScreenTest::SetUp();
        // The sink holds this fixture's pointer and copies each line, since a string_view does not
        // own its text.
        trackline::Console::setSink([this](std::string_view line) { tracklineLines_.emplace_back(line); });
        trackline::Trackline::setShowOutput(true);
        trackline::Trackline::setAppInfo(std::make_shared<trackline::ApplicationInfo>("ZovaTest", "id", "area", "7"));
        recommendations.listJSON(listJSON());
    }
    void TearDown() override {
        trackline::Trackline::setAppInfo(nullptr);
        // The sink must be gone before the fixture is destroyed, or a later line would be written
        // through a dangling pointer.
        trackline::Console::setSink({});
        CollectionScreenTest::TearDown();
    }

    std::string image(const std::string& name) const { return backend().baseURL() + "/images/" + name; }

    // Text passed as extra lands between two members of the object, so it must be empty or end
    // with a comma. The section id is derived from the child's: 9711 gives 97111, which stays
    // clear of the wrappers' own 97011, 97012 and 97021.
    std::string child(std::int64_t id, const std::string& title, const std::string& extra) const {
        return R"({"recommendationID":)" + std::to_string(id) + R"(,"principalID":)" + std::to_string(id) + R"(,"title":")" + title +
               R"(","desc":"About )" + title + R"(.","partNumber":"COL-)" + std::to_string(id) +
               R"(","modifiedDate":1767600000000,"publishDate":1767500000000,"completed":false,"sectionEnabled":true,)" + extra +
               R"("sections":[{"sectionId":)" + std::to_string(id * 10 + 1) +
               R"(,"title":"Part","displayPosition":1,"requiredForCompletion":1,"entities":[{"entityType":"ASSET","entityId":2001,"entityPrincipalId":2001,"isMandatory":0}]}]})";
    }
    // Wrapper 9701 has a principal id of its own, 9700, and names child 9711 in both of its
    // sections. Wrapper 9702 has no title, description or picture, for the cases on fallbacks.
    std::string listJSON() const {
        const std::string entry = R"({"entityType":"RECOMMENDATION","entityId":)";
        return R"({"courses":[],"recommendations":[)" + child(ThirdID, "Greeting Guests", "") + "," +
               child(UnplacedID, "Closing Time", R"("portraitImageURL":")" + image("collections/9712.png") + R"(",)") + "," +
               child(FirstID, "Opening Checklist", "") + "," +
               R"({"recommendationID":9701,"principalID":9700,"title":"Floor Leaders","desc":"Leading the floor.","partNumber":"WRP-9701",)"
               R"("recommendationType":"WRAPPER","wrapperCategoryId":51,"wrapperOrder":1,"portraitImageURL":")" +
               image("wrappers/9201.png") +
               R"(","modifiedDate":1767600000000,"publishDate":1767500000000,"completed":false,)"
               R"("sections":[{"sectionId":97011,"title":"Floor Leaders","displayPosition":1,"requiredForCompletion":0,"entities":[)" +
               entry + "9711,\"entityPrincipalId\":9711,\"isMandatory\":0,\"entityDisplayPosition\":3}," + entry +
               "9712,\"entityPrincipalId\":9712,\"isMandatory\":0}," + entry +
               "9713,\"entityPrincipalId\":9713,\"isMandatory\":0,\"entityDisplayPosition\":1}]},"
               R"({"sectionId":97012,"title":"More","displayPosition":2,"requiredForCompletion":0,"entities":[)" +
               entry + R"(9711,"entityPrincipalId":9711,"isMandatory":0}]}]},)"
               R"({"recommendationID":9702,"principalID":9702,"partNumber":"WRP-9702","recommendationType":"WRAPPER","wrapperOrder":1,)"
               R"("modifiedDate":1767600000000,"publishDate":1767500000000,"completed":false,)"
               R"("sections":[{"sectionId":97021,"title":"Untitled","displayPosition":1,"requiredForCompletion":0,"entities":[)" +
               entry + R"(9713,"entityPrincipalId":9713,"isMandatory":0}]}]}]})";
    }

    // The wrapper's screen as the router makes it, pushed over the home screen.
    std::shared_ptr<WrapperCollectionDetailViewController> openWrapper(std::int64_t id) {
        auto wrapper = storedCollection(id);
        // EXPECT is used since gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns one. Callers therefore assert on the result themselves.
        EXPECT_TRUE(wrapper) << "wrapper " << id << " is not stored";
        auto screen = std::dynamic_pointer_cast<WrapperCollectionDetailViewController>(zova::ContentScreenHooks::makeWrapperDetail(wrapper));
        EXPECT_TRUE(screen) << "the installed hook makes the wrapper screen";
        if (!screen) return nullptr;
        // Home has to be on the stack first, so that popping the wrapper has a screen to go back
        // to.
        showHome();
        navigation()->pushViewController(screen, false);
        driver->runUntilIdle();
        return screen;
    }

    // A picture of one colour where the fetcher keeps that kind of picture of that item.
    static void writePicture(std::int64_t kind, std::int64_t id, std::uint8_t grey) {
        auto path = zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id);
        // A failed ASSERT here leaves only this helper; the calling case carries on and fails at
        // its own checks.
        ASSERT_TRUE(path);
        constexpr std::uint32_t side = 40;
        // Four bytes a pixel, 40 * 40 * 4 = 6400, all set to the grey. The loop then sets bytes 3,
        // 7, 11 and so on to 255, which makes each pixel opaque.
        platform::Data pixels(side * side * 4, grey);
        for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        auto png = platform::Image::withPixels(side, side, std::move(pixels))->pngData();
        ASSERT_TRUE(png);
        ASSERT_TRUE(platform::writeFileAtomically(*path, *png, 0600));
    }

    static void markSaved(std::int64_t id) {
        zova::SavedAsset record;
        record.assetType = zova::AssetType::Collection;
        record.assetID = id;
        // Both ids are the same because child() gives its records equal recommendation and
        // principal ids; the part number follows the same pattern too.
        record.principalAssetID = id;
        record.partNumber = "COL-" + std::to_string(id);
        record.savedTimestamp = 1000;
        zova::DiscoverPersistentService::saveAsset({record});
    }

    // The Trackline events printed since the last call: the "key: value" lines between two
    // banners of the framework's printout.
    std::vector<std::map<std::string, std::string>> tracklineEvents() {
        // The same banner opens and closes an event, so its meaning depends on whether an event is
        // open at that moment.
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
            // Lines between events belong to none and are skipped.
            if (!open) continue;
            // Splits at the first ": " only, so a value may contain that pair itself. Lines
            // without it are dropped, and a repeated key keeps its last value.
            const auto colon = text.find(": ");
            if (colon != std::string::npos) (*open)[text.substr(0, colon)] = text.substr(colon + 2);
        }
        // An event whose closing banner has not arrived is dropped with the buffer, so callers
        // should let the work finish before reading.
        tracklineLines_.clear();
        return events;
    }

private:
    // The printout's lines are quoted, with backslash escapes.
    static std::string unquoted(const std::string& line) {
        std::string text;
        // Leaves out the first character and the last two. A line of 6 characters yields those at
        // 1, 2 and 3.
        for (std::size_t i = 1; i + 2 < line.size(); ++i) {
            if (line[i] != '\\') {
                text += line[i];
                continue;
            }
            // Steps onto the character after the backslash; the loop's own increment then moves
            // past it.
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
    // Raw lines as the sink received them, still quoted; they grow until tracklineEvents clears
    // them.
    std::vector<std::string> tracklineLines_;
};

}  // namespace wrapperscreenstest
