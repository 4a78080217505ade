#include "Zova/shell/DeepLinkRoute.hpp"

#include <algorithm>
#include <charconv>

namespace zova {

namespace {

using Components = std::vector<std::string>;
using Target = DeepLinkRoute::Target;

// The components start with the given words (longer paths match).
bool routeStartsWith(const Components& c, std::initializer_list<std::string_view> words) {
    if (c.size() < words.size()) return false;
    return std::equal(words.begin(), words.end(), c.begin());
}

bool routeHasComponent(const Components& c, std::string_view word) { return std::find(c.begin(), c.end(), word) != c.end(); }

DeepLinkRoute routeTo(Target target, std::string text = {}) {
    DeepLinkRoute route;
    route.target = target;
    route.text = std::move(text);
    return route;
}

DeepLinkRoute switchOnly(DeepLinkResource resource) {
    DeepLinkRoute route;
    route.switchTo = resource;
    return route;
}

DeepLinkRoute planDiscover(const Components& c) {
    if (routeStartsWith(c, {"/", "collections"})) {
        auto route = routeTo(Target::openWrapperCollections);
        route.switchTo = DeepLinkResource::discover;
        route.pause = true;
        return route;
    }
    if (routeStartsWith(c, {"/", "zova-plus"}) && c.size() > 2) return routeTo(Target::openZovaPlusByPartNumber, c[2]);
    auto route = routeTo(Target::popToRoot);
    route.switchTo = DeepLinkResource::discover;
    return route;
}

DeepLinkRoute planProfile(const Components& c) {
    if (routeStartsWith(c, {"/", "xp", "history"})) return routeTo(Target::openExperienceHistory);
    if (routeStartsWith(c, {"/", "accountinformation"})) {
        auto route = routeTo(Target::openAccountInformation);
        route.switchTo = DeepLinkResource::profile;
        route.pause = true;
        return route;
    }
    return switchOnly(DeepLinkResource::profile);
}

DeepLinkRoute planEvent(const Components& c) {
    const auto eventID = c.size() > 1 ? DeepLinkRoute::number(c[1]) : std::nullopt;
    const auto sessionID = c.size() > 3 ? DeepLinkRoute::number(c[3]) : std::nullopt;
    if (routeHasComponent(c, "session") && eventID && sessionID) {
        auto route = routeTo(Target::openEventSession);
        route.first = *eventID;
        route.second = *sessionID;
        if (routeHasComponent(c, "postwork")) route.workWord = "postwork";
        else if (routeHasComponent(c, "prework")) route.workWord = "prework";
        return route;
    }
    if (c.size() >= 2 && c[0] == "/" && eventID) {
        auto route = routeTo(Target::openEvent);
        route.first = *eventID;
        return route;
    }
    return {};
}

DeepLinkRoute planLeaderboard(const Components& c, bool improveMyRank) {
    if (c.size() < 3 || c[0] != "/") return {};
    auto audienceID = DeepLinkRoute::number(c[2]);
    if (!audienceID) return {};
    auto route = routeTo(Target::refreshLeaderboardsAndOpen, c[1]);
    route.first = *audienceID;
    route.improveMyRank = improveMyRank;
    return route;
}

DeepLinkRoute planProgram(const Components& c, bool switchTab) {
    if (c.size() < 3 || c[0] != "/") return {};
    auto programID = DeepLinkRoute::number(c[1]);
    auto storeID = DeepLinkRoute::number(c[2]);
    if (!programID || !storeID) return {};
    auto route = routeTo(Target::openProgram);
    route.first = *programID;
    route.second = *storeID;
    if (switchTab) {
        route.switchTo = DeepLinkResource::forYou;
        route.pause = true;
    }
    return route;
}

// "/" and one argument, with the switch to Discover first when asked.
DeepLinkRoute planSecondComponent(const Components& c, Target target, bool switchToDiscover) {
    if (c.size() < 2 || c[0] != "/") return {};
    auto route = routeTo(target, c[1]);
    if (switchToDiscover) route.switchTo = DeepLinkResource::discover;
    return route;
}

}  // namespace

std::optional<std::int64_t> DeepLinkRoute::number(std::string_view text) {
    // from_chars takes a "-" but no "+".
    std::string_view digits = text;
    if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

DeepLinkRoute DeepLinkRoute::plan(DeepLinkResource resource, const Components& c, bool switchTab) {
    using R = DeepLinkResource;
    switch (resource) {
        case R::discover: return planDiscover(c);
        case R::forYou:
        case R::help:
        case R::savedContent:
        case R::achievements: return switchOnly(resource);
        case R::profile: return planProfile(c);
        case R::content:
            return c.size() > 2 && routeStartsWith(c, {"/", "view"}) ? routeTo(Target::openAssetsByPartNumbers, c[2])
                                                                      : DeepLinkRoute{};
        case R::resource:
        case R::resources:
            if (c.size() > 2 && routeStartsWith(c, {"/", "collections"})) return routeTo(Target::openCollectionByPartNumber, c[2]);
            return planSecondComponent(c, Target::openAssetsByPartNumbers, false);
        case R::collection:
        case R::collections: return planSecondComponent(c, Target::openCollectionByPartNumber, false);
        case R::event: return planEvent(c);
        case R::leaderboard: return planLeaderboard(c, false);
        case R::improveMyRank: return planLeaderboard(c, true);
        case R::program: return planProgram(c, switchTab);
        case R::spotlight: return planSecondComponent(c, Target::openSpotlight, switchTab);
        case R::wrapper: return planSecondComponent(c, Target::openWrapper, true);
        case R::pushResource: return planSecondComponent(c, Target::openPushResource, false);
        case R::asset:
            return c.size() > 2 && routeStartsWith(c, {"/", "part"}) ? routeTo(Target::openAssetsByPartNumbers, c[2])
                                                                      : DeepLinkRoute{};
        case R::zovaPlus: {
            if (c.size() < 2 || c[0] != "/") return {};
            auto assetID = number(c[1]);
            if (!assetID) return {};
            auto route = routeTo(Target::openZovaPlusByAssetID);
            route.first = *assetID;
            if (switchTab) route.switchTo = DeepLinkResource::discover;
            return route;
        }
    }
    return {};
}

}  // namespace zova
