#include <gtest/gtest.h>

#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"
#include "tests/support/SourceTree.hpp"

namespace {

// The texts the assessment replies and the player's close question show ship with the app: a
// missing one would reach the learner as its key.
TEST(AssessmentsTexts, TheRepliesTextsShipWithTheApp) {
    std::string before = platform::Bundle::main() ? platform::Bundle::main()->resourcePath() : "";
    platform::Bundle::setMainPath(zovatest::sourcePath("resources"));
    for (const char* key : {zova::NUVAssessmentsRequestHandler::NoNetworkKey, zova::NUVAssessmentsRequestHandler::TimedOutKey,
                            zova::NUVAssessmentsRequestHandler::NotAllowedKey, "NUV.LEARN.ASSET.CLOSE.ACTIVITY.MESSAGE"}) {
        auto text = zova::NUVLocalization::shippedStringForKey(key);
        ASSERT_TRUE(text) << key;
        EXPECT_FALSE(text->empty()) << key;
        EXPECT_NE(*text, key);
    }
    platform::Bundle::setMainPath(before);
}

}  // namespace
