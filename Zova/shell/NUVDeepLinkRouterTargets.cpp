#include "Zova/shell/NUVDeepLinkRouter.hpp"

#include "Platform/runtime/Log.hpp"

// Placeholder bodies while the targets are built on their branch.
namespace zova {

namespace {
void targetNotOpened(const std::string& what) { platform::Log::info(NUVDeepLinkRouter::LogCategory, "not opened yet: " + what); }
}  // namespace

void NUVDeepLinkRouter::openProgram(std::int64_t, std::int64_t) { targetNotOpened("program"); }
void NUVDeepLinkRouter::openEvent(std::int64_t) { targetNotOpened("event"); }
void NUVDeepLinkRouter::openEventSession(std::int64_t, std::int64_t, const std::optional<std::string>&) {
    targetNotOpened("event session");
}
void NUVDeepLinkRouter::refreshLeaderboardsAndOpen(const std::string& partNumber, std::int64_t, bool) {
    targetNotOpened("leaderboard " + partNumber);
}
void NUVDeepLinkRouter::openLeaderboard(const std::string& partNumber, std::int64_t, bool) {
    targetNotOpened("leaderboard " + partNumber);
}
void NUVDeepLinkRouter::openZovaPlusByPartNumber(const std::string& partNumber) { targetNotOpened("short video " + partNumber); }
void NUVDeepLinkRouter::openZovaPlusByAssetID(std::int64_t) { targetNotOpened("short video"); }
void NUVDeepLinkRouter::openExperienceHistory() { targetNotOpened("history"); }
void NUVDeepLinkRouter::openAccountInformation() { targetNotOpened("account information"); }
std::shared_ptr<const NUVLearnerProgram> NUVDeepLinkRouter::findLearnerProgram(std::int64_t, std::int64_t) { return nullptr; }
void NUVDeepLinkRouter::presentLeaderboard(bool, const std::shared_ptr<NUVLeaderboard>&) { targetNotOpened("leaderboard"); }
void NUVDeepLinkRouter::presentZovaPlusItem(const ZovaPlusEntry&) { targetNotOpened("short video"); }
void NUVDeepLinkRouter::zovaPlusItemsFetched(const std::vector<ZovaPlusEntry>&, const std::string&) {}
void NUVDeepLinkRouter::zovaPlusRatingsFetched(const std::optional<std::vector<ZovaPlusEntry>>&, std::int64_t) {}
bool NUVDeepLinkRouter::partNumberPrefixMatches(const ZovaPlusEntry&, const std::string&) { return false; }

}  // namespace zova
