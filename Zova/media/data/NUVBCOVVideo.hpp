#pragma once
// The constants and settings of hosted videos that the player and the downloads share: the keys of
// a video's downloadable copy and subtitle tracks, the shares of the download progress, the
// catalogue account, and the app's locale codes in the form the subtitle tracks use.
//
// The default account identifier and the catalogue key are settings of the app's information
// list (DefaultAccountIDKey, PolicyKeyKey; the catalogue's address under CatalogHostKey; the
// tracker's under TrackerHostKey), never logged.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zova {

class NUVBCOVVideo {
public:
    static constexpr const char* DefaultAccountIDKey = "NUVHostedVideoAccountID";
    static constexpr const char* PolicyKeyKey = "NUVHostedVideoPolicyKey";
    static constexpr const char* CatalogHostKey = "NUVHostedVideoCatalogHost";
    // The engagement tracker's address, the vendor web player's host and its player identifier.
    static constexpr const char* TrackerHostKey = "NUVHostedVideoTrackerHost";
    static constexpr const char* WebPlayerHostKey = "NUVHostedVideoWebPlayerHost";
    static constexpr const char* PlayerIDKey = "NUVHostedVideoPlayerID";
    // An environment of the environments resource may name its own catalogue and tracker (the
    // local one: the local back end); the others use the settings above.
    static constexpr const char* EnvironmentCatalogHostKey = "hostedVideoCatalogHost";
    static constexpr const char* EnvironmentTrackerHostKey = "hostedVideoTrackerHost";

    static constexpr float subtitleDownloadTimeFraction = 0.2f;
    static constexpr float movieDownloadTimeFraction = 0.6f;
    static constexpr float subtitleEncodingTimeFraction = 0.2f;

    // Process-wide texts; a new value is seen by every later reader.
    static std::string keySubtitleURL();
    static void setKeySubtitleURL(std::string key);
    static std::string keySubtitleLanguageCode();
    static void setKeySubtitleLanguageCode(std::string key);
    static std::string keyTempOutputFileName();
    static void setKeyTempOutputFileName(std::string name);
    static std::string subDictionaryName();
    static void setSubDictionaryName(std::string name);
    static std::string vttFileExtension();
    static void setVttFileExtension(std::string extension);
    static std::string kBrightCoveVideoURL();
    static void setKBrightCoveVideoURL(std::string key);
    static std::string kBrightCoveVideoSize();
    static void setKBrightCoveVideoSize(std::string key);

    // Resolved once per process on first use: the signed-in learner's hosted-video account (at
    // least 1), else the default setting. A read while nobody is signed in keeps nothing, so the
    // next read resolves it. Setting it resolves first, then replaces it.
    static std::optional<std::string> accountId();
    static void setAccountId(std::string accountID);
    // The catalogue key setting; nothing without one.
    static std::optional<std::string> policyKey();
    // The default account setting, never the learner's.
    static std::optional<std::string> defaultAccountID();
    static std::optional<std::string> catalogHost();
    static std::optional<std::string> trackerHost();
    static std::optional<std::string> webPlayerHost();
    static std::optional<std::string> playerID();

    // The user-defaults key of the subtitle locale chosen in a hosted-video player, shared by the
    // app's player and the one content embeds: "kkBrightCoveLocaleSelection-<learner ID>", without
    // the suffix while nobody is signed in.
    static std::string brightCoveSubtitleLocaleSelectionKey();

    // The learner's locale codes, the first "_" made "-", lower case ("en_US" -> "en-us").
    static std::vector<std::string> availableLocales();
    // The selected locale code with its first "_" made "-", case kept.
    static std::optional<std::string> currentLocaleCode();

    NUVBCOVVideo() = default;
};

}  // namespace zova
