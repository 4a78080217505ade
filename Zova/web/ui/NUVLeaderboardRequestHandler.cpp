// The present route and the page form's ranking.

#include "Zova/web/ui/NUVLeaderboardRequestHandler.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPeer.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {

namespace {

using LeaderboardHandler = NUVLeaderboardRequestHandler;

// A callback the page may leave out: none then, and a name that is no identifier path is reported.
std::optional<LeaderboardHandler::CallbackName> leaderboardOptionalCallback(const platform::Value& payload,
                                                                            std::string_view key,
                                                                            platform::WebView& webView) {
    if (!LeaderboardHandler::value(payload, key)) return std::nullopt;
    return LeaderboardHandler::callbackName(payload, key, webView);
}

// A row's score as whole points; nothing for anything but a number in range.
std::optional<std::int64_t> leaderboardPoints(const platform::Value& score) {
    if (auto whole = score.wholeNumberValue()) return whole;
    auto number = score.realValue();
    if (!number || !std::isfinite(*number)) return std::nullopt;
    double truncated = std::trunc(*number);
    if (truncated <= static_cast<double>(std::numeric_limits<std::int64_t>::min()) ||
        truncated >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}

// The scratch context of a page leaderboard: on the current store's coordinator, never saved.
std::shared_ptr<platform::ManagedObjectContext> leaderboardScratchContext() {
    auto& container = NUVLeaderboardPersistentService::currentStore().persistentContainer();
    if (!container) return nullptr;
    return platform::ManagedObjectContext::make(platform::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                container->persistentStoreCoordinator());
}

// The close item of a presented leaderboard: the screen's own closeModal when it has one, else
// one that dismisses what it is shown in.
void leaderboardInstallCloseItem(const std::shared_ptr<platform::NavigationController>& navigation) {
    auto top = navigation->topViewController();
    if (!top) return;
    if (!top->respondsToAction(LeaderboardHandler::CloseActionName)) {
        // The handler lives in the screen, so the screen is there whenever it runs.
        platform::ViewController* screen = top.get();
        top->declareAction(LeaderboardHandler::CloseActionName,
                           [screen](platform::Object*, const platform::Event*) { screen->dismiss(true); });
    }
    auto item = std::make_shared<platform::BarButtonItem>(
        NUVLocalization::sharedLocalizer().localizedValueForKey(LeaderboardHandler::CloseTitleKey),
        platform::BarButtonItem::Style::Plain, top, platform::Action(LeaderboardHandler::CloseActionName));
    top->navigationItem()->setLeftBarButtonItem(item);
}

// The stored form's answer, once the lookup is back on main.
struct LeaderboardStoredRequest {
    std::string partNumber;
    std::int64_t audienceID = 0;
    std::optional<LeaderboardHandler::CallbackName> success;
    std::optional<LeaderboardHandler::CallbackName> failure;
    std::optional<std::int64_t> identifier;
    std::weak_ptr<platform::WebView> webView;
    std::weak_ptr<platform::ViewController> host;

    void found(const std::shared_ptr<NUVLeaderboard>& leaderboard) const {
        auto host = this->host.lock();
        if (!host) return;
        auto screen = NUVWebContentScreens::leaderboardDetailHook()(leaderboard).value_or(nullptr);
        if (!screen) {
            platform::Log::info("web", "no leaderboard detail screen to show");
            return;
        }
        platform::Dictionary attributes;
        if (auto ID = leaderboard->leaderBoardID()) attributes.set("leaderboardID", *ID);
        if (auto ID = leaderboard->audienceID()) attributes.set("audienceID", *ID);
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::LeaderboardViewedEvent, attributes);
        host->present(platform::NavigationController::withRoot(screen), true);
        auto page = webView.lock();
        if (page && success) page->evaluate(LeaderboardHandler::reply(*success, identifier, {}));
    }

    void notFound() const {
        auto page = webView.lock();
        if (!page || !failure) return;
        std::string message = NUVAdditions::formatted(LeaderboardHandler::NotFoundMessageFormat,
                                                      {partNumber, std::to_string(audienceID)});
        page->evaluate(LeaderboardHandler::reply(*failure, identifier,
                                                 {LeaderboardHandler::ReplyValue::text(LeaderboardHandler::NotFoundCode),
                                                  LeaderboardHandler::ReplyValue::text(message)}));
    }
};

void leaderboardPresentStored(const platform::Value& payload, const std::string& partNumber, std::int64_t audienceID,
                              const std::shared_ptr<platform::WebView>& webView,
                              const std::shared_ptr<platform::ViewController>& host) {
    LeaderboardStoredRequest request;
    request.partNumber = partNumber;
    request.audienceID = audienceID;
    if (LeaderboardHandler::value(payload, "successCallback")) {
        request.success = leaderboardOptionalCallback(payload, "successCallback", *webView);
        if (!request.success) return;
    }
    if (LeaderboardHandler::value(payload, "failureCallback")) {
        request.failure = leaderboardOptionalCallback(payload, "failureCallback", *webView);
        if (!request.failure) return;
    }
    request.identifier = LeaderboardHandler::identifier(payload);
    request.webView = webView;
    request.host = host;
    NUVLeaderboardPersistentService::getLeaderBoardForPartNumber(
        partNumber, audienceID,
        [request = std::move(request)](const NUVLeaderboard::Record& record, const std::optional<platform::Error>&) {
            if (record)
                request.found(record);
            else
                request.notFound();
        });
}

void leaderboardPresentPage(const platform::Value& payload, const std::shared_ptr<platform::ViewController>& host) {
    if (!host) return;
    auto context = leaderboardScratchContext();
    if (!context) {
        platform::Log::info("web", "no store for a page leaderboard");
        return;
    }
    bool tablet = NUVDeviceAdditions::isTavix();
    auto leaderboard = LeaderboardHandler::pageLeaderboard(payload, context);
    leaderboard.parentWidth = tablet ? LeaderboardHandler::SheetParentWidth : host->view()->bounds().size.width;
    auto screen = NUVWebContentScreens::pageLeaderboardDetailHook()(leaderboard).value_or(nullptr);
    if (!screen) {
        platform::Log::info("web", "no page leaderboard screen to show");
        return;
    }
    LeaderboardHandler::presentViewController(screen, host, !tablet);
}

// One row of a page leaderboard as read from the payload.
struct LeaderboardRow {
    std::string name;
    std::int64_t points = 0;
    bool isMine = false;
};

// The places of the points, highest first; equal points keep their order.
std::vector<std::size_t> leaderboardOrderByPoints(const std::vector<std::int64_t>& points) {
    std::vector<std::size_t> order(points.size());
    for (std::size_t index = 0; index < order.size(); ++index) order[index] = index;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return points[a] > points[b]; });
    return order;
}

// Competition ranks over points sorted highest first: a tie shares the rank, the next score
// takes its 1-based place; the first is always 1.
std::vector<std::int64_t> leaderboardCompetitionRanks(const std::vector<std::int64_t>& sortedPoints) {
    std::vector<std::int64_t> ranks(sortedPoints.size());
    std::int64_t rank = 0;
    for (std::size_t index = 0; index < sortedPoints.size(); ++index) {
        if (index == 0 || sortedPoints[index] != sortedPoints[index - 1]) rank = static_cast<std::int64_t>(index) + 1;
        ranks[index] = rank;
    }
    return ranks;
}

// The places to show of a ranked list for the top size: all when it holds no more; else the ranks
// up to the top size and the learner's rows below them, which put the learner out of the list.
bool leaderboardRowsToShow(const std::vector<std::int64_t>& ranks, const std::vector<bool>& mine, std::int64_t topSize,
                           std::vector<std::size_t>& shown) {
    shown.clear();
    if (topSize >= 0 && ranks.size() <= static_cast<std::size_t>(topSize)) {
        for (std::size_t index = 0; index < ranks.size(); ++index) shown.push_back(index);
        return true;
    }
    bool inList = true;
    for (std::size_t index = 0; index < ranks.size(); ++index) {
        if (ranks[index] <= topSize) {
            shown.push_back(index);
        } else if (mine[index]) {
            shown.push_back(index);
            inList = false;
        }
    }
    return inList;
}

}  // namespace

void NUVLeaderboardRequestHandler::handlePresentLeaderboardRequest(
    const platform::URLRequest& request, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    if (!webView) return;
    auto reading = readPayload(request.url, PresentLeaderboardPrefix);
    if (reading.payload && !reading.payload->isDictionary()) reading = {std::nullopt, "the payload is no JSON object"};
    if (!reading.payload) return NUVAdditions::reportZovaErrorWithMessage(*webView, PresentParseErrorFormat, {reading.error});
    const platform::Value& payload = *reading.payload;

    auto partNumber = text(payload, "partNumber");
    const platform::Value* audience = value(payload, "audienceID");
    std::optional<std::int64_t> audienceID = audience ? integerValue(*audience) : std::nullopt;
    if (partNumber && audienceID) return leaderboardPresentStored(payload, *partNumber, *audienceID, webView, containingViewController);
    leaderboardPresentPage(payload, containingViewController);
}

NUVWebContentScreens::PageLeaderboard NUVLeaderboardRequestHandler::pageLeaderboard(
    const platform::Value& payload, const std::shared_ptr<platform::ManagedObjectContext>& context) {
    NUVWebContentScreens::PageLeaderboard leaderboard;
    leaderboard.title = text(payload, "title");
    leaderboard.overview = text(payload, "description");
    leaderboard.isDetailDataRequested = false;
    leaderboard.isOpenedFromWebContent = true;
    leaderboard.context = context;

    // The rows are ranked as plain values; only the rows shown become peers of the context, the
    // same peers with the same ranks as ranking them all as peers would show.
    std::vector<LeaderboardRow> rows;
    if (const platform::Value* list = value(payload, "leaderboardArray"); list && list->array()) {
        std::size_t count = std::min(list->array()->size(), MaximumPageRows);
        rows.reserve(count);
        for (std::size_t index = 0; index < count; ++index) {
            const platform::Value& row = (*list->array())[index];
            if (!row.isDictionary()) continue;
            auto name = text(row, "name");
            const platform::Value* score = value(row, "score");
            std::optional<std::int64_t> points = score ? leaderboardPoints(*score) : std::nullopt;
            if (!name || !points) continue;
            const platform::Value* current = value(row, "currentUser");
            rows.push_back({std::move(*name), *points, current && current->boolValue().value_or(false)});
        }
    }
    const platform::Value* size = value(payload, "displaySize");
    std::optional<std::int64_t> topSize = size ? size->wholeNumberValue() : std::nullopt;
    leaderboard.topSize = topSize && *topSize > 0 ? *topSize : static_cast<std::int64_t>(rows.size());

    std::vector<std::int64_t> points;
    points.reserve(rows.size());
    for (const auto& row : rows) points.push_back(row.points);
    std::vector<std::size_t> order = leaderboardOrderByPoints(points);
    std::vector<std::int64_t> sortedPoints;
    std::vector<bool> mine;
    sortedPoints.reserve(order.size());
    mine.reserve(order.size());
    for (std::size_t index : order) {
        sortedPoints.push_back(rows[index].points);
        mine.push_back(rows[index].isMine);
    }
    std::vector<std::int64_t> ranks = leaderboardCompetitionRanks(sortedPoints);
    std::vector<std::size_t> shown;
    leaderboard.isInList = leaderboardRowsToShow(ranks, mine, leaderboard.topSize, shown);
    if (!context) return leaderboard;

    std::string meTitle = NUVLocalization::sharedLocalizer().localizedValueForKey(MeTitleKey);
    // The learner's own row is the last "currentUser" row of the page's order.
    std::optional<std::size_t> ownRow;
    for (std::size_t index = 0; index < rows.size(); ++index)
        if (rows[index].isMine) ownRow = index;
    leaderboard.peers.reserve(shown.size());
    for (std::size_t position : shown) {
        const LeaderboardRow& row = rows[order[position]];
        auto peer = context->insert<NUVLeaderboardPeer>();
        if (!peer) break;
        peer->setPoints(row.points);
        peer->setRank(ranks[position]);
        if (row.isMine) {
            peer->setIsMyRank(true);
            peer->setName(meTitle);
        } else {
            peer->setName(row.name);
        }
        if (ownRow == order[position]) leaderboard.myRank = peer;
        leaderboard.peers.push_back(std::move(peer));
    }
    return leaderboard;
}

NUVLeaderboardRequestHandler::Peers NUVLeaderboardRequestHandler::assignRankByPoints(Peers peers) {
    // The points are read once: each attribute read goes through the object's slots.
    std::vector<std::int64_t> points;
    points.reserve(peers.size());
    for (const auto& peer : peers) points.push_back(peer->points().value_or(0));
    std::vector<std::size_t> order = leaderboardOrderByPoints(points);
    Peers sorted;
    std::vector<std::int64_t> sortedPoints;
    sorted.reserve(order.size());
    sortedPoints.reserve(order.size());
    for (std::size_t index : order) {
        sorted.push_back(std::move(peers[index]));
        sortedPoints.push_back(points[index]);
    }
    std::vector<std::int64_t> ranks = leaderboardCompetitionRanks(sortedPoints);
    for (std::size_t index = 0; index < sorted.size(); ++index) sorted[index]->setRank(ranks[index]);
    return sorted;
}

void NUVLeaderboardRequestHandler::assignRank(const Peers& peers) {
    std::vector<std::int64_t> points;
    points.reserve(peers.size());
    for (const auto& peer : peers) points.push_back(peer->points().value_or(0));
    std::vector<std::int64_t> ranks = leaderboardCompetitionRanks(points);
    for (std::size_t index = 0; index < peers.size(); ++index) peers[index]->setRank(ranks[index]);
}

bool NUVLeaderboardRequestHandler::isMyRankInList(const Peers& peers, std::int64_t topSize, Peers& rows) {
    std::vector<std::int64_t> ranks;
    std::vector<bool> mine;
    ranks.reserve(peers.size());
    mine.reserve(peers.size());
    for (const auto& peer : peers) {
        ranks.push_back(peer->rank().value_or(0));
        mine.push_back(peer->isMyRank().value_or(false));
    }
    std::vector<std::size_t> shown;
    bool inList = leaderboardRowsToShow(ranks, mine, topSize, shown);
    rows.clear();
    rows.reserve(shown.size());
    for (std::size_t index : shown) rows.push_back(peers[index]);
    return inList;
}

void NUVLeaderboardRequestHandler::presentViewController(const std::shared_ptr<platform::ViewController>& screen,
                                                         const std::shared_ptr<platform::ViewController>& presenter,
                                                         bool fullScreen) {
    if (!screen || !presenter) return;
    if (!fullScreen) return presentViewControllerTavix(screen, presenter);
    auto navigation = platform::NavigationController::withRoot(screen);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    std::weak_ptr<platform::NavigationController> weakNavigation = navigation;
    presenter->present(navigation, true, [weakNavigation] {
        if (auto shown = weakNavigation.lock()) leaderboardInstallCloseItem(shown);
    });
}

void NUVLeaderboardRequestHandler::presentViewControllerTavix(const std::shared_ptr<platform::ViewController>& screen,
                                                              const std::shared_ptr<platform::ViewController>& presenter) {
    if (!screen || !presenter) return;
    auto navigation = platform::NavigationController::withRoot(screen);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    navigation->setModalTransitionStyle(platform::ViewController::ModalTransitionStyle::CrossDissolve);
    navigation->setNavigationBarHidden(!NUVCommonScreens::isHorizontalCompactMode(), false);
    screen->setPreferredContentSize({SheetWidth, SheetHeight});
    std::weak_ptr<platform::NavigationController> weakNavigation = navigation;
    presenter->present(navigation, true, [weakNavigation] {
        if (auto shown = weakNavigation.lock()) leaderboardInstallCloseItem(shown);
    });
}

}  // namespace zova
