/*
 * Checks how a deep link becomes a plan, as plain values and without showing a screen. A link is
 * parsed, its host word becomes a resource, and that resource, the path components and the
 * tab-switch flag go into DeepLinkRoute::plan(). The planned route is then compared as a whole
 * with the expected one, and both are printed when they differ. The host words and the number
 * reading that plans rest on have tables of their own. The tests share no state, so a new case is
 * normally just one more row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Zova/shell/DeepLinkRoute.hpp"
#include "Zova/shell/NUVDeepLinkRouter.hpp"

namespace deeplinkroutetest {
namespace {

using zova::DeepLinkResource;
using zova::DeepLinkRoute;
using zova::NUVDeepLinkRouter;
using R = DeepLinkResource;
using T = DeepLinkRoute::Target;

// Builds the text for failure messages, with both enums as their numeric values, so reading one
// means counting through the enum's declaration. An absent switch shows as "none" and an absent
// work word as "-". The flags pause and improveMyRank appear when set and leave no trace
// otherwise.
std::string routeText(const DeepLinkRoute& route) {
    std::string text = "switch " + (route.switchTo ? std::to_string(static_cast<int>(*route.switchTo)) : std::string("none"));
    text += route.pause ? ", pause" : "";
    text += ", target " + std::to_string(static_cast<int>(route.target)) + "(" + route.text + ", " +
            std::to_string(route.first) + ", " + std::to_string(route.second) + ", " + route.workWord.value_or("-") +
            (route.improveMyRank ? ", improve" : "") + ")";
    return text;
}

// How the router plans a link: its host through the route words, its path as components.
DeepLinkRoute planned(const std::string& link, bool switchTab) {
    auto url = platform::URL::parse(link);
    // A link that does not parse or has no host gives the same value as nothing(). When adding a
    // row that expects nothing(), make sure its link does parse, or the row says little about
    // plan().
    if (!url || !url->host()) return {};
    return DeepLinkRoute::plan(NUVDeepLinkRouter::parseRoute(*url->host()), url->pathComponents(), switchTab);
}

// Pins the exact spelling of each host word. Three words share one resource: "wrapper", "wrappers"
// and "curriculum" all give R::wrapper. An unknown word is no error but gives Discover, so a
// misspelt host still leads somewhere.
TEST(DeepLinkRouteWords, HostWordsMapInOrderAndAnythingElseIsDiscover) {
    const std::vector<std::pair<std::string, DeepLinkResource>> cases{
        {"discover", R::discover},       {"for-you", R::forYou},
        {"profile", R::profile},         {"content", R::content},
        {"resource", R::resource},       {"resources", R::resources},
        {"collection", R::collection},   {"collections", R::collections},
        {"event", R::event},             {"leaderboard", R::leaderboard},
        {"improvemyrank", R::improveMyRank}, {"help", R::help},
        {"program", R::program},         {"saved-content", R::savedContent},
        {"achievements", R::achievements}, {"spotlight", R::spotlight},
        {"wrapper", R::wrapper},         {"wrappers", R::wrapper},
        {"curriculum", R::wrapper},      {"pushResource", R::pushResource},
        {"asset", R::asset},             {"zova-plus", R::zovaPlus},
        // Exact and case-sensitive; other words are Discover.
        {"communication", R::discover},  {"Discover", R::discover},
        {"pushresource", R::discover},   {"For-You", R::discover},
        {"events", R::discover},         {"", R::discover},
        {"zova-plus ", R::discover},     {"improveMyRank", R::discover},
    };
    // The quotes in the message make the empty word and the trailing space of "zova-plus "
    // visible.
    for (const auto& [host, resource] : cases) EXPECT_EQ(NUVDeepLinkRouter::parseRoute(host), resource) << "\"" << host << "\"";
}

// The limits are those of a signed 64-bit integer: 9223372036854775807 is read, and one more gives
// no number instead of wrapping or being clamped. One sign is allowed, leading zeros are too, and
// the whole text has to be digits after it, so "12a" is refused instead of read as 12.
TEST(DeepLinkRouteWords, ComponentsReadAsNumbersAreSignedDecimalsThatFit64Bits) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"12", 12},
        {"0", 0},
        {"-3", -3},
        {"+3", 3},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-3", std::nullopt},
        {"--3", std::nullopt},
        {"12a", std::nullopt},
        {"x", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"0x10", std::nullopt},
    };
    // Comparing optionals keeps "0" apart from a refused text: the first holds the value 0, the
    // second holds nothing.
    for (const auto& [text, number] : cases) EXPECT_EQ(DeepLinkRoute::number(text), number) << "\"" << text << "\"";
}

// One row of the route table. The flag comes last and has a default, so a row leaves it out unless
// it tests a link followed with tab switching not allowed.
struct RouteCase {
    std::string link;
    DeepLinkRoute route;
    bool switchTab = true;
};

// The plan for Discover and for an unknown host: besides switching to the tab, it takes the tab's
// stack back to its first screen.
DeepLinkRoute popDiscover() { return {.switchTo = R::discover, .target = T::popToRoot}; }
// A switch and no more: target, pause and arguments keep their defaults, so the tab's stack is not
// popped as it is in popDiscover().
DeepLinkRoute only(DeepLinkResource resource) { return {.switchTo = resource}; }
// The default route, expected where a link lacks a needed argument or has one that cannot be read.
// It does not fall back to Discover, which is for unknown hosts.
DeepLinkRoute nothing() { return {}; }

TEST(DeepLinkRouteTable, EachLinkPlansItsSwitchPauseTargetAndArguments) {
    // These two plans are expected by several rows, so they are named once. Both pause besides
    // switching, which sets them apart from the plain tab switches.
    const DeepLinkRoute wrapperCollections{.switchTo = R::discover, .pause = true, .target = T::openWrapperCollections};
    const DeepLinkRoute accountInformation{.switchTo = R::profile, .pause = true, .target = T::openAccountInformation};
    // Rows ending in false show what the flag governs. Program, spotlight and "zova-plus" links
    // lose their switch, and the program its pause with it, yet they keep target and arguments.
    // Discover's collections, "for-you" and the wrappers switch regardless of the flag.
    const std::vector<RouteCase> cases{
        // Discover and any unknown host.
        {"zova://discover", popDiscover()},
        {"zova://discover/", popDiscover()},
        {"zova://discover/anything/else", popDiscover()},
        {"zova://communication/part/12", popDiscover()},
        {"zova://communication/77", popDiscover()},
        {"zova://discover/collections", wrapperCollections},
        {"zova://discover/collections/", wrapperCollections},
        {"zova://discover/collections/extra", wrapperCollections},
        {"zova://somewhere/collections", wrapperCollections},
        {"zova://discover/collections", wrapperCollections, false},
        {"zova://discover/zova-plus/PN7", {.target = T::openZovaPlusByPartNumber, .text = "PN7"}},
        {"zova://discover/zova-plus/PN7/x", {.target = T::openZovaPlusByPartNumber, .text = "PN7"}},
        {"zova://discover/zova-plus", popDiscover()},
        {"zova://discover/zova-plus/", popDiscover()},
        // Switch only, whatever the path.
        {"zova://for-you", only(R::forYou)},
        {"zova://for-you/12", only(R::forYou)},
        {"zova://help", only(R::help)},
        {"zova://saved-content", only(R::savedContent)},
        {"zova://achievements/badges", only(R::achievements)},
        {"zova://for-you", only(R::forYou), false},
        // Profile.
        {"zova://profile/xp/history", {.target = T::openExperienceHistory}},
        {"zova://profile/xp/history/more", {.target = T::openExperienceHistory}},
        {"zova://profile/xp", only(R::profile)},
        {"zova://profile/accountinformation", accountInformation},
        {"zova://profile/accountinformation/", accountInformation},
        {"zova://profile/AccountInformation", only(R::profile)},
        {"zova://profile", only(R::profile)},
        {"zova://profile/badges", only(R::profile)},
        // Assets and collections by part number.
        {"zova://content/view/PN1,PN2", {.target = T::openAssetsByPartNumbers, .text = "PN1,PN2"}},
        {"zova://content/view", nothing()},
        {"zova://content/PN1", nothing()},
        {"zova://resource/PN1-A,PN2", {.target = T::openAssetsByPartNumbers, .text = "PN1-A,PN2"}},
        {"zova://resources/PN1/extra", {.target = T::openAssetsByPartNumbers, .text = "PN1"}},
        {"zova://resource/collections/PN1", {.target = T::openCollectionByPartNumber, .text = "PN1"}},
        {"zova://resources/collections/PN1/extra", {.target = T::openCollectionByPartNumber, .text = "PN1"}},
        // Two components only: "collections" is the part number.
        {"zova://resources/collections", {.target = T::openAssetsByPartNumbers, .text = "collections"}},
        {"zova://resource", nothing()},
        {"zova://resource/", nothing()},
        {"zova://resource/PN%201", {.target = T::openAssetsByPartNumbers, .text = "PN 1"}},
        {"zova://collection/PN3", {.target = T::openCollectionByPartNumber, .text = "PN3"}},
        {"zova://collections/PN3/x", {.target = T::openCollectionByPartNumber, .text = "PN3"}},
        {"zova://collection", nothing()},
        {"zova://asset/part/PN9", {.target = T::openAssetsByPartNumbers, .text = "PN9"}},
        {"zova://asset/part", nothing()},
        {"zova://asset/PN9", nothing()},
        {"zova://asset/parts/PN9", nothing()},
        // Events and sessions.
        {"zova://event/12", {.target = T::openEvent, .first = 12}},
        {"zova://event/12/", {.target = T::openEvent, .first = 12}},
        {"zova://event/%31%32", {.target = T::openEvent, .first = 12}},
        {"zova://event/-4", {.target = T::openEvent, .first = -4}},
        {"zova://event/12/session", {.target = T::openEvent, .first = 12}},
        {"zova://event/12/session/y", {.target = T::openEvent, .first = 12}},
        {"zova://event/12/session/34", {.target = T::openEventSession, .first = 12, .second = 34}},
        {"zova://event/12/session/34/postwork",
         {.target = T::openEventSession, .first = 12, .second = 34, .workWord = "postwork"}},
        {"zova://event/12/session/34/prework",
         {.target = T::openEventSession, .first = 12, .second = 34, .workWord = "prework"}},
        {"zova://event/12/session/34/prework/postwork",
         {.target = T::openEventSession, .first = 12, .second = 34, .workWord = "postwork"}},
        {"zova://event/12/session/34/homework", {.target = T::openEventSession, .first = 12, .second = 34}},
        // "session" anywhere, the IDs by position.
        {"zova://event/12/x/34/session", {.target = T::openEventSession, .first = 12, .second = 34}},
        {"zova://event/x/session/34", nothing()},
        {"zova://event/x", nothing()},
        {"zova://event", nothing()},
        {"zova://event/99999999999999999999", nothing()},
        // Leaderboards.
        {"zova://leaderboard/PN1/7", {.target = T::refreshLeaderboardsAndOpen, .text = "PN1", .first = 7}},
        {"zova://leaderboard/PN1/7/x", {.target = T::refreshLeaderboardsAndOpen, .text = "PN1", .first = 7}},
        {"zova://improvemyrank/PN1/7",
         {.target = T::refreshLeaderboardsAndOpen, .text = "PN1", .first = 7, .improveMyRank = true}},
        {"zova://leaderboard/PN1", nothing()},
        {"zova://leaderboard/PN1/abc", nothing()},
        {"zova://improvemyrank/PN1/abc", nothing()},
        // Programs: the switch and the pause only while switching is allowed.
        {"zova://program/12/34",
         {.switchTo = R::forYou, .pause = true, .target = T::openProgram, .first = 12, .second = 34}},
        {"zova://program/12/34", {.target = T::openProgram, .first = 12, .second = 34}, false},
        {"zova://program/12", nothing()},
        {"zova://program/12/x", nothing()},
        {"zova://program/x/34", nothing()},
        // Spotlights switch when allowed, wrappers always, neither pauses.
        {"zova://spotlight/SP1", {.switchTo = R::discover, .target = T::openSpotlight, .text = "SP1"}},
        {"zova://spotlight/SP1", {.target = T::openSpotlight, .text = "SP1"}, false},
        {"zova://spotlight", nothing()},
        {"zova://wrapper/W1", {.switchTo = R::discover, .target = T::openWrapper, .text = "W1"}},
        {"zova://wrappers/W1", {.switchTo = R::discover, .target = T::openWrapper, .text = "W1"}, false},
        {"zova://curriculum/W1", {.switchTo = R::discover, .target = T::openWrapper, .text = "W1"}},
        {"zova://wrapper", nothing()},
        // Push resources never switch.
        {"zova://pushResource/abc", {.target = T::openPushResource, .text = "abc"}},
        {"zova://pushResource/0", {.target = T::openPushResource, .text = "0"}},
        {"zova://pushResource", nothing()},
        {"zova://pushresource/abc", popDiscover()},
        // Short videos by asset ID.
        {"zova://zova-plus/55", {.switchTo = R::discover, .target = T::openZovaPlusByAssetID, .first = 55}},
        {"zova://zova-plus/55", {.target = T::openZovaPlusByAssetID, .first = 55}, false},
        {"zova://zova-plus/abc", nothing()},
        {"zova://zova-plus", nothing()},
        // Scheme, query, fragment and port are not read.
        {"other://event/12?x=1#f", {.target = T::openEvent, .first = 12}},
        {"zova://event:8080/12", {.target = T::openEvent, .first = 12}},
    };
    // A mismatch is recorded and the loop goes on, so one run lists each row that fails.
    for (const auto& c : cases) {
        auto route = planned(c.link, c.switchTab);
        // The link and flag are added to the message because all rows fail on this same line, and
        // the two texts under each other show which part of the plan differs.
        EXPECT_EQ(route, c.route) << c.link << (c.switchTab ? "" : " (switchTab false)") << "\n  planned  " << routeText(route)
                                  << "\n  expected " << routeText(c.route);
    }
}

// Calls plan() directly with component lists, including one that a parsed link with a path would
// not give: a list without the leading "/".
TEST(DeepLinkRouteTable, AnEmptyPathHasNoComponentsAndRoutesThatNeedThemDoNothing) {
    // A link with no path at all gives an empty list, not one holding "/". So plan() has to cope
    // with a list that has no first element before it looks at any index.
    EXPECT_TRUE(platform::URL::parse("zova://event")->pathComponents().empty());
    // Discover needs no argument, so even the empty list gives its full plan and not the default
    // route.
    EXPECT_EQ(DeepLinkRoute::plan(R::discover, {}, true), popDiscover());
    // Each of these resources takes its target's argument from the path. With nothing there the
    // plan has to be empty even though switching is allowed, so no tab changes for a link that
    // cannot open anything.
    for (auto resource : {R::content, R::resource, R::collection, R::event, R::leaderboard, R::program, R::spotlight,
                          R::pushResource, R::asset, R::zovaPlus})
        EXPECT_EQ(DeepLinkRoute::plan(resource, {}, true), nothing()) << static_cast<int>(resource);
    // Without the leading "/" no argument form applies.
    EXPECT_EQ(DeepLinkRoute::plan(R::collection, {"PN1", "PN2"}, true), nothing());
}

}  // namespace
}  // namespace deeplinkroutetest
