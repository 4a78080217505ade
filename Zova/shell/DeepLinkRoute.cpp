/*
 * Turns a link's resource and path components into a DeepLinkRoute value, without touching any
 * screen. plan chooses by resource, and the planners check the shape of the path, read IDs through
 * number and fill in the route. A path that does not fit mostly gives a default route, with no
 * target and no switch; discover and profile instead fall back to bringing their own tab forward.
 */
#include "Zova/shell/DeepLinkRoute.hpp"

#include <algorithm>
#include <charconv>

namespace zova {

namespace {

using PlannedComponents = std::vector<std::string>;
using PlannedTarget = DeepLinkRoute::Target;

// The components start with the given words (longer paths match).
bool planStartsWith(const PlannedComponents& c, std::initializer_list<std::string_view> words) {
    // This check must come first: std::equal reads as many components as there are words and would
    // run past the end of a shorter path.
    if (c.size() < words.size()) return false;
    return std::equal(words.begin(), words.end(), c.begin());
}

bool planHasComponent(const PlannedComponents& c, std::string_view word) { return std::find(c.begin(), c.end(), word) != c.end(); }

DeepLinkRoute planTarget(PlannedTarget target, std::string text = {}) {
    DeepLinkRoute route;
    route.target = target;
    route.text = std::move(text);
    return route;
}

// The target stays none, so the route brings a top-level screen forward and does nothing more.
DeepLinkRoute planSwitchOnly(DeepLinkResource resource) {
    DeepLinkRoute route;
    route.switchTo = resource;
    return route;
}

// The part number is needed for the second form: "/", "zova-plus", "AB1" opens part AB1 without a
// tab switch, while "/", "zova-plus" alone falls through to the root of Discover.
DeepLinkRoute planDiscover(const PlannedComponents& c) {
    if (planStartsWith(c, {"/", "collections"})) {
        auto route = planTarget(PlannedTarget::openWrapperCollections);
        route.switchTo = DeepLinkResource::discover;
        route.pause = true;
        return route;
    }
    if (planStartsWith(c, {"/", "zova-plus"}) && c.size() > 2) return planTarget(PlannedTarget::openZovaPlusByPartNumber, c[2]);
    auto route = planTarget(PlannedTarget::popToRoot);
    route.switchTo = DeepLinkResource::discover;
    return route;
}

// The history opens over the current tab, while account information first switches to the profile
// and waits. Other paths, the empty one included, just show the profile.
DeepLinkRoute planProfile(const PlannedComponents& c) {
    if (planStartsWith(c, {"/", "xp", "history"})) return planTarget(PlannedTarget::openExperienceHistory);
    if (planStartsWith(c, {"/", "accountinformation"})) {
        auto route = planTarget(PlannedTarget::openAccountInformation);
        route.switchTo = DeepLinkResource::profile;
        route.pause = true;
        return route;
    }
    return planSwitchOnly(DeepLinkResource::profile);
}

DeepLinkRoute planEvent(const PlannedComponents& c) {
    // Plain values: the optimiser cannot tell an engaged optional's value is set.
    const auto eventNumber = c.size() > 1 ? DeepLinkRoute::number(c[1]) : std::nullopt;
    const auto sessionNumber = c.size() > 3 ? DeepLinkRoute::number(c[3]) : std::nullopt;
    const bool hasEvent = eventNumber.has_value();
    const std::int64_t eventID = eventNumber.value_or(0);
    // Event and session are read by position, the word "session" is accepted anywhere. So "/",
    // "12", "session", "34", "prework" gives first 12, second 34 and workWord "prework". If the
    // session is not a number, as in "/", "12", "session", "x", the link still opens event 12
    // below.
    if (planHasComponent(c, "session") && hasEvent && sessionNumber) {
        auto route = planTarget(PlannedTarget::openEventSession);
        route.first = eventID;
        route.second = sessionNumber.value_or(0);
        // When a path holds both words, "postwork" wins.
        if (planHasComponent(c, "postwork")) route.workWord = "postwork";
        else if (planHasComponent(c, "prework")) route.workWord = "prework";
        return route;
    }
    if (c.size() >= 2 && c[0] == "/" && hasEvent) {
        auto route = planTarget(PlannedTarget::openEvent);
        route.first = eventID;
        return route;
    }
    return {};
}

// The first argument stays text and the second must be a number: "/", "weekly", "55" gives text
// "weekly" and audience 55. Further components are ignored.
DeepLinkRoute planLeaderboard(const PlannedComponents& c, bool improveMyRank) {
    if (c.size() < 3 || c[0] != "/") return {};
    auto audienceID = DeepLinkRoute::number(c[2]);
    if (!audienceID) return {};
    auto route = planTarget(PlannedTarget::refreshLeaderboardsAndOpen, c[1]);
    route.first = *audienceID;
    route.improveMyRank = improveMyRank;
    return route;
}

// Both IDs must be numbers, or the route stays empty: "/", "7", "20" gives program 7 in store 20.
// Without switchTab the program opens at once in the current tab.
DeepLinkRoute planProgram(const PlannedComponents& c, bool switchTab) {
    if (c.size() < 3 || c[0] != "/") return {};
    auto programID = DeepLinkRoute::number(c[1]);
    auto storeID = DeepLinkRoute::number(c[2]);
    if (!programID || !storeID) return {};
    auto route = planTarget(PlannedTarget::openProgram);
    route.first = *programID;
    route.second = *storeID;
    if (switchTab) {
        route.switchTo = DeepLinkResource::forYou;
        route.pause = true;
    }
    return route;
}

// "/" and one argument, with the switch to Discover first when asked.
DeepLinkRoute planSecondComponent(const PlannedComponents& c, PlannedTarget target, bool switchToDiscover) {
    // The argument is passed on as text and is not checked to be a number.
    if (c.size() < 2 || c[0] != "/") return {};
    auto route = planTarget(target, c[1]);
    if (switchToDiscover) route.switchTo = DeepLinkResource::discover;
    return route;
}

}  // namespace

std::optional<std::int64_t> DeepLinkRoute::number(std::string_view text) {
    // from_chars takes a "-" but no "+".
    std::string_view digits = text;
    if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
    // Checked before the "+" is removed from text. Otherwise "+-5" would become "-5", which
    // from_chars accepts.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With the digits already checked, what still fails here is a number beyond 64 bits:
    // 9223372036854775807 is accepted, 9223372036854775808 is not.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

DeepLinkRoute DeepLinkRoute::plan(DeepLinkResource resource, const std::vector<std::string>& c, bool switchTab) {
    using R = DeepLinkResource;
    switch (resource) {
        case R::discover: return planDiscover(c);
        case R::forYou:
        case R::help:
        case R::savedContent:
        case R::achievements: return planSwitchOnly(resource);
        case R::profile: return planProfile(c);
        case R::content:
            return c.size() > 2 && planStartsWith(c, {"/", "view"}) ? planTarget(PlannedTarget::openAssetsByPartNumbers, c[2])
                                                                      : DeepLinkRoute{};
        case R::resource:
        case R::resources:
            if (c.size() > 2 && planStartsWith(c, {"/", "collections"})) return planTarget(PlannedTarget::openCollectionByPartNumber, c[2]);
            return planSecondComponent(c, PlannedTarget::openAssetsByPartNumbers, false);
        case R::collection:
        case R::collections: return planSecondComponent(c, PlannedTarget::openCollectionByPartNumber, false);
        case R::event: return planEvent(c);
        case R::leaderboard: return planLeaderboard(c, false);
        case R::improveMyRank: return planLeaderboard(c, true);
        case R::program: return planProgram(c, switchTab);
        // A spotlight leaves the tab alone when switchTab is false; a wrapper, below, switches to
        // Discover in either case.
        case R::spotlight: return planSecondComponent(c, PlannedTarget::openSpotlight, switchTab);
        case R::wrapper: return planSecondComponent(c, PlannedTarget::openWrapper, true);
        case R::pushResource: return planSecondComponent(c, PlannedTarget::openPushResource, false);
        case R::asset:
            return c.size() > 2 && planStartsWith(c, {"/", "part"}) ? planTarget(PlannedTarget::openAssetsByPartNumbers, c[2])
                                                                      : DeepLinkRoute{};
        case R::zovaPlus: {
            if (c.size() < 2 || c[0] != "/") return {};
            auto assetID = number(c[1]);
            if (!assetID) return {};
            auto route = planTarget(PlannedTarget::openZovaPlusByAssetID);
            route.first = *assetID;
            if (switchTab) route.switchTo = DeepLinkResource::discover;
            return route;
        }
    }
    // A resource value without a case above ends as an empty route.
    return {};
}

}  // namespace zova
