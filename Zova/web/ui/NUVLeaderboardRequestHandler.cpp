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
    // An absent key ends here quietly, so only a key that is present reaches callbackName, which
    // can report a bad name to the page. An empty result therefore covers two cases, and a caller
    // that must tell them apart has to look for the key first.
    if (!LeaderboardHandler::value(payload, key)) return std::nullopt;
    return LeaderboardHandler::callbackName(payload, key, webView);
}

// A row's score as whole points; nothing for anything but a number in range.
std::optional<std::int64_t> leaderboardPoints(const platform::Value& score) {
    // Whole numbers are taken first because a trip through double would lose digits above 2^53.
    if (auto whole = score.wholeNumberValue()) return whole;
    auto number = score.realValue();
    if (!number || !std::isfinite(*number)) return std::nullopt;
    // Fractions are cut toward zero, so 89.7 gives 89 and -3.5 gives -3.
    double truncated = std::trunc(*number);
    // The largest int64 rounds up to 2^63 as a double, which no longer fits, so the upper test
    // must be >= and not >. Without these bounds the cast below would be undefined behaviour.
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
        // The raw pointer is deliberate: a shared pointer captured here would make the screen own
        // itself through its own action and it would not be freed.
        top->declareAction(LeaderboardHandler::CloseActionName,
                           [screen](platform::Object*, const platform::Event*) { screen->dismiss(true); });
    }
    // The item finds its handler by name on the top controller, so the action has to exist there
    // by the time the item is tapped; the branch above sees to that.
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
    // Sent back with either reply, so the page can match the answer to its request.
    std::optional<std::int64_t> identifier;
    // Both are weak because the content may be closed while the lookup runs; the pending request
    // must not keep its page or screen alive. Each is locked separately when the answer arrives.
    std::weak_ptr<platform::WebView> webView;
    std::weak_ptr<platform::ViewController> host;

    // Presents first and replies last: the success callback runs only once a screen was made and
    // handed to the host. A host that has gone away ends the method before any screen is built or
    // event captured.
    void found(const std::shared_ptr<NUVLeaderboard>& leaderboard) const {
        auto host = this->host.lock();
        if (!host) return;
        // An empty answer from the hook and a null screen both become nullptr, so one test covers
        // them.
        auto screen = NUVWebContentScreens::leaderboardDetailHook()(leaderboard).value_or(nullptr);
        if (!screen) {
            platform::Log::info("web", "no leaderboard detail screen to show");
            return;
        }
        platform::Dictionary attributes;
        // An ID the record lacks is left out of the event rather than sent as zero.
        if (auto ID = leaderboard->leaderBoardID()) attributes.set("leaderboardID", *ID);
        if (auto ID = leaderboard->audienceID()) attributes.set("audienceID", *ID);
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::LeaderboardViewedEvent, attributes);
        host->present(platform::NavigationController::withRoot(screen), true);
        auto page = webView.lock();
        if (page && success) page->evaluate(LeaderboardHandler::reply(*success, identifier, {}));
    }

    // Needs only the page, not the host, since nothing is presented. Without a failure callback in
    // the payload the result is dropped silently.
    void notFound() const {
        auto page = webView.lock();
        if (!page || !failure) return;
        // The two %@ are filled in order: part number A7 and audience 12 give "Leaderboard with
        // Partnumber A7 for Audience 12 not found".
        std::string message = NUVAdditions::formatted(LeaderboardHandler::NotFoundMessageFormat,
                                                      {partNumber, std::to_string(audienceID)});
        page->evaluate(LeaderboardHandler::reply(*failure, identifier,
                                                 {LeaderboardHandler::ReplyValue::text(LeaderboardHandler::NotFoundCode),
                                                  LeaderboardHandler::ReplyValue::text(message)}));
    }
};

// Checks both callbacks before the lookup starts, then moves everything the answer needs into the
// completion. The web view must not be null here, as it is dereferenced for error reports; the
// route's entry point checks that.
void leaderboardPresentStored(const platform::Value& payload, const std::string& partNumber, std::int64_t audienceID,
                              const std::shared_ptr<platform::WebView>& webView,
                              const std::shared_ptr<platform::ViewController>& host) {
    LeaderboardStoredRequest request;
    request.partNumber = partNumber;
    request.audienceID = audienceID;
    // With the key known to be present, an empty result can only mean a rejected name, and the
    // whole request is dropped instead of running without its callback.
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
    // The part number is passed from the parameter and not from request: the lambda moves request
    // away, and the order in which arguments are evaluated is not fixed.
    NUVLeaderboardPersistentService::getLeaderBoardForPartNumber(
        partNumber, audienceID,
        [request = std::move(request)](const NUVLeaderboard::Record& record, const std::optional<platform::Error>&) {
            // Only the record decides. A lookup that failed with an error and one that found
            // nothing both give the page the 404 reply.
            if (record)
                request.found(record);
            else
                request.notFound();
        });
}

// The page form reads no callbacks, so a missing store or screen is only logged and the page gets
// no answer.
void leaderboardPresentPage(const platform::Value& payload, const std::shared_ptr<platform::ViewController>& host) {
    if (!host) return;
    // Made before the payload is read, because each row becomes an object inside this context.
    auto context = leaderboardScratchContext();
    if (!context) {
        platform::Log::info("web", "no store for a page leaderboard");
        return;
    }
    bool tablet = NUVDeviceAdditions::isTavix();
    auto leaderboard = LeaderboardHandler::pageLeaderboard(payload, context);
    // Has to be set before the hook call below, which receives the finished value. The tablet uses
    // the fixed sheet width because the sheet is narrower than the host can be; the phone takes
    // the host's own width.
    leaderboard.parentWidth = tablet ? LeaderboardHandler::SheetParentWidth : host->view()->bounds().size.width;
    auto screen = NUVWebContentScreens::pageLeaderboardDetailHook()(leaderboard).value_or(nullptr);
    if (!screen) {
        platform::Log::info("web", "no page leaderboard screen to show");
        return;
    }
    LeaderboardHandler::presentViewController(screen, host, !tablet);
}

// Competition ranks over points sorted highest first: a tie shares the rank, the next score
// takes its 1-based place.
void leaderboardAssignRanks(const LeaderboardHandler::Peers& peers, const std::vector<std::int64_t>& points) {
    // Both lists must run in parallel and have the same length. For points 50, 50, 40 the rank is
    // set to 1 at index 0, kept at index 1 and set to 3 at index 2.
    std::int64_t rank = 0;
    for (std::size_t index = 0; index < peers.size(); ++index) {
        // The index test comes first, so points[index - 1] is not read for the first row.
        if (index == 0 || points[index] != points[index - 1]) rank = static_cast<std::int64_t>(index) + 1;
        peers[index]->setRank(rank);
    }
}

}  // namespace

// Chooses between the two forms of the route by payload alone: a text part number together with an
// integer audience ID means a stored leaderboard, everything else the page's own rows.
void NUVLeaderboardRequestHandler::handlePresentLeaderboardRequest(
    const platform::URLRequest& request, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    if (!webView) return;
    auto reading = readPayload(request.url, PresentLeaderboardPrefix);
    // Valid JSON that is not an object, such as an array, is turned into the same failure as a
    // parse error, so the key lookups below work on a dictionary.
    if (reading.payload && !reading.payload->isDictionary()) reading = {std::nullopt, "the payload is no JSON object"};
    if (!reading.payload) return NUVAdditions::reportZovaErrorWithMessage(*webView, PresentParseErrorFormat, {reading.error});
    const platform::Value& payload = *reading.payload;

    auto partNumber = text(payload, "partNumber");
    const platform::Value* audience = value(payload, "audienceID");
    std::optional<std::int64_t> audienceID = audience ? integerValue(*audience) : std::nullopt;
    // Both values are required. A part number with a missing or non-integer audience ID falls
    // through to the page form.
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

    Peers peers;
    std::string meTitle = NUVLocalization::sharedLocalizer().localizedValueForKey(MeTitleKey);
    // Without a usable array or a context the peer list stays empty, and the result still carries
    // the title and description.
    if (const platform::Value* rows = value(payload, "leaderboardArray"); rows && rows->array() && context) {
        // The limit counts rows as sent, so skipped rows use it up too.
        std::size_t count = std::min(rows->array()->size(), MaximumPageRows);
        peers.reserve(count);
        for (std::size_t index = 0; index < count; ++index) {
            const platform::Value& row = (*rows->array())[index];
            if (!row.isDictionary()) continue;
            auto name = text(row, "name");
            const platform::Value* score = value(row, "score");
            std::optional<std::int64_t> points = score ? leaderboardPoints(*score) : std::nullopt;
            // Tested before the insert, so a rejected row leaves no object behind in the context.
            if (!name || !points) continue;
            auto peer = context->insert<NUVLeaderboardPeer>();
            if (!peer) break;
            peer->setPoints(*points);
            const platform::Value* current = value(row, "currentUser");
            // The learner's row still needs a name to get this far, but shows the localized title
            // instead. If several rows carry the flag, each is marked and myRank keeps the last
            // one.
            if (current && current->boolValue().value_or(false)) {
                peer->setIsMyRank(true);
                peer->setName(meTitle);
                leaderboard.myRank = peer;
            } else {
                peer->setName(*name);
            }
            peers.push_back(std::move(peer));
        }
    }
    const platform::Value* size = value(payload, "displaySize");
    std::optional<std::int64_t> topSize = size ? size->wholeNumberValue() : std::nullopt;
    // The fallback counts the rows that were kept: 12 sent with 2 skipped gives 10.
    leaderboard.topSize = topSize && *topSize > 0 ? *topSize : static_cast<std::int64_t>(peers.size());

    // Ranking has to come before the selection below, which compares ranks and not positions.
    peers = assignRankByPoints(std::move(peers));
    leaderboard.isInList = isMyRankInList(peers, leaderboard.topSize, leaderboard.peers);
    return leaderboard;
}

NUVLeaderboardRequestHandler::Peers NUVLeaderboardRequestHandler::assignRankByPoints(Peers peers) {
    // The points are read once: each attribute read goes through the object's slots.
    std::vector<std::pair<std::int64_t, std::shared_ptr<NUVLeaderboardPeer>>> scored;
    scored.reserve(peers.size());
    // The move is only a cast at this point; the pointer is taken inside emplace_back, after the
    // points have been read through it.
    for (auto& peer : peers) scored.emplace_back(peer->points().value_or(0), std::move(peer));
    // The stable sort keeps tied rows in the order they came in.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    peers.clear();
    std::vector<std::int64_t> points;
    points.reserve(scored.size());
    for (auto& entry : scored) {
        points.push_back(entry.first);
        peers.push_back(std::move(entry.second));
    }
    leaderboardAssignRanks(peers, points);
    return peers;
}

// Does not sort, and writes the ranks into the shared peer objects although the list is const.
// Unsorted points such as 80, 90, 80 would be ranked 1, 2, 3. A peer without points counts as 0.
void NUVLeaderboardRequestHandler::assignRank(const Peers& peers) {
    std::vector<std::int64_t> points;
    points.reserve(peers.size());
    for (const auto& peer : peers) points.push_back(peer->points().value_or(0));
    leaderboardAssignRanks(peers, points);
}

// The rows list must be a different vector from peers, since it is emptied before peers is read.
bool NUVLeaderboardRequestHandler::isMyRankInList(const Peers& peers, std::int64_t topSize, Peers& rows) {
    rows.clear();
    // The sign test guards the cast: a negative size would turn into a huge unsigned number and
    // let every row through. When all rows fit, the answer is true even if none is the learner's.
    if (topSize >= 0 && peers.size() <= static_cast<std::size_t>(topSize)) {
        rows = peers;
        return true;
    }
    bool inList = true;
    for (const auto& peer : peers) {
        // With ranks 1, 2, 2, 4 and a top size of 2, three rows pass. If the learner holds rank 4,
        // that row is added after them and the result is false. The rows keep the order of peers,
        // so the learner's comes last only when peers is in rank order.
        if (peer->rank().value_or(0) <= topSize) {
            rows.push_back(peer);
        } else if (peer->isMyRank().value_or(false)) {
            rows.push_back(peer);
            inList = false;
        }
    }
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
    // The close item goes on whatever controller is on top once the presentation has finished. The
    // weak pointer keeps this callback from prolonging the life of a navigation controller that
    // has already gone.
    presenter->present(navigation, true, [weakNavigation] {
        if (auto shown = weakNavigation.lock()) leaderboardInstallCloseItem(shown);
    });
}

void NUVLeaderboardRequestHandler::presentViewControllerTavix(const std::shared_ptr<platform::ViewController>& screen,
                                                              const std::shared_ptr<platform::ViewController>& presenter) {
    // Repeated here because this method is public and can be called without going through
    // presentViewController.
    if (!screen || !presenter) return;
    auto navigation = platform::NavigationController::withRoot(screen);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    navigation->setModalTransitionStyle(platform::ViewController::ModalTransitionStyle::CrossDissolve);
    // The bar is shown only in horizontally compact mode; the close item is installed in either
    // case.
    navigation->setNavigationBarHidden(!NUVCommonScreens::isHorizontalCompactMode(), false);
    // The sheet's width matches the parent width given to a page leaderboard on a tablet, so the
    // two constants should change together.
    screen->setPreferredContentSize({SheetWidth, SheetHeight});
    std::weak_ptr<platform::NavigationController> weakNavigation = navigation;
    presenter->present(navigation, true, [weakNavigation] {
        if (auto shown = weakNavigation.lock()) leaderboardInstallCloseItem(shown);
    });
}

}  // namespace zova
