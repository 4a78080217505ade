/*
 * Runs the asset opener's option parser over a table of argument lists, checking together the
 * returned ID, whether an error text was set, and which arguments remain in the list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Zova/demo/DemoOpenAsset.hpp"

namespace {

TEST(DemoOpenAssetTest, TheOptionTakesOnePositiveAssetID) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::int64_t> ID;
        bool error;
        std::vector<std::string> left;
    } cases[] = {
        {{"--profile", "tablet", "--open-asset", "2008"}, 2008, false, {"--profile", "tablet"}},
        {{"--dark"}, std::nullopt, false, {"--dark"}},
        {{"--open-asset"}, std::nullopt, true, {}},
        {{"--open-asset", "20x8", "--dark"}, std::nullopt, true, {"--dark"}},
        {{"--open-asset", "-3"}, std::nullopt, true, {}},
        {{"--open-asset", "0"}, std::nullopt, true, {}},
    };
    for (auto& c : cases) {
        std::string error;
        SCOPED_TRACE(c.args.empty() ? "" : c.args.back());
        // The call edits the list in place: "20x8" goes together with its option, leaving only
        // "--dark" for the comparison below.
        EXPECT_EQ(zova::DemoOpenAsset::takeOption(c.args, &error), c.ID);
        EXPECT_EQ(!error.empty(), c.error) << error;
        EXPECT_EQ(c.args, c.left);
    }
}

}  // namespace
