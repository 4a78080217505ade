/*
 * Checks how locale codes written with "_" come out of the video class, using codes with two
 * underscores and one with none. The single test signs in a learner, stores a table for each
 * locale, loads the texts and then reads the list and the selected code. Session and localizer are
 * shared by the whole process, so the test empties both at the end and checks the signed-out
 * answers on the way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/media/data/NUVBCOVVideo.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace bcovvideolocaletest {
namespace {

using platform::Array;
using platform::Dictionary;

// Each table publishes its own locale's code, so the selected code shows which table was loaded.
Dictionary localeTable(const char* code) {
    return Dictionary{{"ZOVA", Dictionary{{"NUV.WELCOME.URL.LOCALECODE", code}}}};
}

// Only the first "_" becomes "-": later ones stay, in the list lower-cased, in the selected code
// with the case it came in.
TEST(BCOVVideoLocaleTest, OnlyTheFirstUnderscoreOfALocaleBecomesAHyphen) {
    platform::TemporaryContainer container;
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = 8;
    details->preferredLocaleCode = "zh_Hant_TW";
    details->availableLocales = platform::Value(Array{Dictionary{{"localeCode", "zh_Hant_TW"}},
                                                      Dictionary{{"localeCode", "pt_BR_AO"}}, Dictionary{{"localeCode", "de"}}});
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    platform::Error error;
    ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
        Dictionary{{"zh_Hant_TW", localeTable("zh_Hant_TW")}, {"pt_BR_AO", localeTable("pt_BR_AO")}, {"de", localeTable("de")}},
        &error))
        << error.localizedDescription();
    (void)zova::NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.WELCOME.URL.LOCALECODE");

    EXPECT_EQ(zova::NUVBCOVVideo::availableLocales(), (std::vector<std::string>{"zh-hant_tw", "pt-br_ao", "de"}));
    // This depends on the lookup above, whose result is thrown away: it is made only to load the
    // selected locale's texts.
    EXPECT_EQ(zova::NUVBCOVVideo::currentLocaleCode(), "zh-Hant_TW");

    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    zova::NUVLocalization::sharedLocalizer().clear();
    EXPECT_TRUE(zova::NUVBCOVVideo::availableLocales().empty());
    EXPECT_EQ(zova::NUVBCOVVideo::currentLocaleCode(), std::nullopt);
}

}  // namespace
}  // namespace bcovvideolocaletest
