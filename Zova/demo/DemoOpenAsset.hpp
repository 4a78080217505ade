#pragma once
// Demo tooling for the windowed app: `Zova --window --open-asset 2008` opens that asset in the
// content viewer over the main screen once the learner is signed in and the asset is stored, so
// its links can be followed by hand; a PDF asset is downloaded and opens in the PDF player. Main
// thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

namespace zova {

class DemoOpenAsset {
public:
    DemoOpenAsset() = delete;

    // Takes "--open-asset <ID>" out of the arguments: the ID, none without the option; an ID that
    // is not a positive number is an error.
    static std::optional<std::int64_t> takeOption(std::vector<std::string>& args, std::string* error);
    // The demo openers' one form: takes "<flag> <ID>" out of the arguments, as takeOption does,
    // the error naming the `noun`'s ID ("asset", "event", "course").
    static std::optional<std::int64_t> takeIDOption(std::vector<std::string>& args, const std::string& flag,
                                                    const std::string& noun, std::string* error);
    // The selected tab's top screen once the main screen shows, the learner is signed in and it
    // presents nothing; none before.
    static std::shared_ptr<platform::ViewController> presentingScreen();
    // Runs `step` on the main queue every second until it answers true.
    static void pollUntil(std::function<bool()> step);
    // Looks every second until the main screen shows and the learner's record of the asset is
    // stored, then presents the viewer (a PDF asset: the PDF player, once downloaded) over it (once).
    static void openAfterSignIn(std::int64_t assetID);
};

}  // namespace zova
