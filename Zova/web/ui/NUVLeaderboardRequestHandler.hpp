#pragma once
// The leaderboard routes: a stored leaderboard or one made of the page's own rows presented over
// the content, and the back end's leaderboard details, ranks and game-score leaderboard handed to
// the page as pretty JSON. Main thread; server answers are brought back to it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/net/URLRequest.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace platform {
class ManagedObjectContext;
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVLeaderboardPeer;

class NUVLeaderboardRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* PresentLeaderboardPrefix = "/zova/presentLeaderboard/";
    static constexpr const char* FetchLeaderboardWithRankPrefix = "/zova/fetchLeaderboardDetailsWithRank/";
    static constexpr const char* FetchLeaderboardDetailsPrefix = "/zova/fetchLeaderboardDetails/";
    static constexpr const char* FetchGameScoreLeaderboardPrefix = "/zova/fetchGameScoreLeaderboardDetails/";

    static constexpr const char* PresentParseErrorFormat = "Error parsing leaderboard request: %@";
    static constexpr const char* FetchParseErrorFormat = "Error parsing fetch leaderboard request: %@";
    static constexpr const char* MissingPartNumberMessage = "Required partnumber is missing";
    static constexpr const char* NotFoundMessageFormat = "Leaderboard with Partnumber %@ for Audience %@ not found";
    static constexpr const char* NotFoundCode = "404";
    // The with-rank answer when the server knows no leaderboard of the part number.
    static constexpr const char* NoDetailsMessage = "Leaderboard not found";
    static constexpr const char* MeTitleKey = "NUV.PROFILE.LEADERBOARD.DETAIL.ME";
    static constexpr const char* CloseTitleKey = "NUV.CONTENTPLAYER.HTML.CLOSE.TITLE";
    static constexpr const char* CloseActionName = "closeModal";
    static constexpr double SheetParentWidth = 540;
    static constexpr double SheetWidth = 540;
    static constexpr double SheetHeight = 620;
    // Rows of a page leaderboard beyond this are not read.
    static constexpr std::size_t MaximumPageRows = 10000;

    using Peers = std::vector<std::shared_ptr<NUVLeaderboardPeer>>;

    static void handlePresentLeaderboardRequest(const platform::URLRequest& request,
                                                const std::shared_ptr<platform::WebView>& webView,
                                                const std::shared_ptr<platform::ViewController>& containingViewController);
    static void handleFetchLeaderboardWithRankDetailsRequest(const platform::URLRequest& request,
                                                             const std::shared_ptr<platform::WebView>& webView);
    static void handleFetchLeaderboardDetailsRequest(const platform::URLRequest& request,
                                                     const std::shared_ptr<platform::WebView>& webView);
    // The part number is the content's own.
    static void handleFetchGameScoreLeaderboardDetailsRequest(const platform::URLRequest& request,
                                                              const std::optional<std::string>& partNumber,
                                                              const std::shared_ptr<platform::WebView>& webView);

    // The page form's leaderboard, its peers made in the context (which nobody saves), ranked and
    // the rows to show chosen. Rows that are no object with a text "name" and a numeric "score"
    // are skipped; a "displaySize" that is no positive integer shows every row. parentWidth is
    // left for the presenter.
    static NUVWebContentScreens::PageLeaderboard pageLeaderboard(const platform::Value& payload,
                                                                 const std::shared_ptr<platform::ManagedObjectContext>& context);

    // Sorted by points, highest first, with competition ranks (100, 90, 90, 80 → 1, 2, 2, 4).
    static Peers assignRankByPoints(Peers peers);
    // Ranks a list already sorted by points, highest first.
    static void assignRank(const Peers& peers);
    // Whether the learner's row lies within the top size; rows gets the rows to show: the ranks
    // up to the top size (ties included) and the learner's row after them when it is lower.
    static bool isMyRankInList(const Peers& peers, std::int64_t topSize, Peers& rows);

    // Modally in a new navigation controller; full screen with the presenter's width, else the
    // tablet's sheet. Once shown the top screen gets the close item.
    static void presentViewController(const std::shared_ptr<platform::ViewController>& screen,
                                      const std::shared_ptr<platform::ViewController>& presenter, bool fullScreen);
    static void presentViewControllerTavix(const std::shared_ptr<platform::ViewController>& screen,
                                           const std::shared_ptr<platform::ViewController>& presenter);
};

}  // namespace zova
