/*
 * Checks the alert helpers against a real window, downloaded texts, a shipped strings table and
 * imported learner records. The fixture writes the texts and the cellular limit to files before a
 * helper is called, so the lookups run as they do in the app. ShownAlerts records what is
 * presented and taps buttons by title. The tests cover where an alert appears, how its button
 * title is chosen, and when a large or hosted asset asks for confirmation first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"
#include "tests/support/ShownAlerts.hpp"

namespace alertadditionstest {
namespace {

using platform::AlertDialog;
using platform::AlertDialogAction;
using zova::NUVAlertAdditions;

// The cellular limit that the fixture writes to the configuration. The size cases are computed
// from it, so changing it moves them along.
constexpr std::int64_t CellularLimit = 2048;

// The learn store with real records, the learner's downloaded texts and the server configuration
// file, and a window to present in.
class NUVAlertAdditionsTest : public learntest::LearnStoreTest {
protected:
    // The order matters: the base class sets up the store first, then the texts and the
    // configuration file are written, and only then is the window for alerts made.
    void SetUp() override {
        LearnStoreTest::SetUp();
        useTexts({{"NUV.ALERT.OK.TITLE", "Fine"},
                  {"NUV.ALERT.CANCEL.TITLE", "Not now"},
                  {"NUV.LEARN.ASSET.DOWNLOAD.ON.CELLULAR.ALERT.TITLE", "Large download"},
                  {"NUV.LEARN.ASSET.DOWNLOAD.ON.CELLULAR.ALERT.DESCRIPTION", "Download over cellular?"}});
        // The limit is stored as text, so the number has to be parsed from a string when it is
        // read.
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVPersistentService::configurationFilePath(),
                                                      platform::Value(platform::Dictionary{
                                                          {"MAX_ALLOWED_ASSET_DOWNLOAD_SIZE_ON_CELULAR", std::to_string(CellularLimit)}}),
                                                      platform::PropertyList::Format::Binary));
        // Cleared after the file is written, so a limit loaded earlier in the process is not used
        // in place of this one.
        zova::NUVConfiguration::sharedConfiguration().clear();
        alerts_ = std::make_unique<zovatest::ShownAlerts>();
    }
    void TearDown() override {
        // The window helper goes first and the loaded texts are cleared, so this test's button
        // titles do not leak into the next one. The base class comes last, as it was set up first.
        alerts_.reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        LearnStoreTest::TearDown();
    }

    // Replaces the learner's downloaded table with just these entries. Clearing the localizer
    // makes the next lookup load the new table; a key left out here must count as missing, which
    // one of the cases below relies on.
    void useTexts(platform::Dictionary texts) {
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            platform::Dictionary{{"ZOVA", platform::Value(std::move(texts))}}, "en_US", &error));
    }
    // The app's shipped strings table in a bundle of its own.
    void shipStrings(const std::string& folder, const std::string& body) {
        std::string bundle = containerPath() + "/" + folder;
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(bundle + "/en.lproj", true));
        ASSERT_TRUE(platform::writeFileAtomically(bundle + "/en.lproj/Localizable.strings", platform::Text::data(body)));
        platform::Bundle::setMainPath(bundle);
    }

    // The learner's record of an imported asset of that size and video ID.
    std::shared_ptr<zova::NUVLearnAssetUserData> importedAsset(std::int64_t id, std::int64_t size, std::optional<std::int64_t> videoID) {
        // The record comes from a real import, so its metadata is attached the way the store does
        // it. The video ID is written only when given, which keeps an absent ID distinct from
        // zero.
        auto fields = learntest::asset(id);
        fields.set("assetSize", size);
        if (videoID) fields.set("videoID", *videoID);
        auto outcome = import(platform::Array{platform::Value(fields)});
        EXPECT_TRUE(outcome.errors.empty());
        auto record = learnerRecord(id, LearnerA);
        EXPECT_TRUE(record && record->metaData()) << "asset " << id;
        return record;
    }

    std::unique_ptr<zovatest::ShownAlerts> alerts_;
};

TEST_F(NUVAlertAdditionsTest, AlertsAppearOverThePushedControllerOfAPresentedStack) {
    auto first = std::make_shared<platform::ViewController>();
    auto pushed = std::make_shared<platform::ViewController>();
    auto stack = platform::NavigationController::withRoot(first);
    alerts_->root()->present(stack, false);
    stack->pushViewController(pushed, false);
    // The unanimated present and push are allowed to finish first, because the helper has to find
    // the topmost controller at the moment it is called.
    platform::TestDriver(platform::Application::shared()).runUntilIdle();
    ASSERT_EQ(alerts_->root()->presentedViewController(), stack);

    auto alert = NUVAlertAdditions::showAlert("Saved", "Your answers were sent.");
    ASSERT_TRUE(alert);
    ASSERT_EQ(alerts_->presented().size(), 1u);
    EXPECT_EQ(alerts_->presented()[0].alert, alert);
    EXPECT_TRUE(alerts_->presented()[0].animated);
    EXPECT_EQ(stack->topViewController(), pushed);
    // The navigation controller presents the alert, not the pushed screen inside it, and the
    // pushed screen stays on top of the stack.
    EXPECT_EQ(stack->presentedViewController(), alert);
    EXPECT_EQ(alert->alertTitle(), "Saved");
    EXPECT_EQ(alert->message(), "Your answers were sent.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Fine");
    EXPECT_EQ(alert->actions()[0]->style(), AlertDialogAction::Style::Default);
    EXPECT_EQ(alert->preferredStyle(), AlertDialog::Style::Alert);
    EXPECT_TRUE(alerts_->tap("Fine")) << alerts_->lastFailure();
    EXPECT_EQ(stack->presentedViewController(), nullptr);
}

TEST_F(NUVAlertAdditionsTest, AnEmptyDownloadedOKTextFallsBackToTheShippedSignInText) {
    struct Case {
        const char* name;
        std::optional<std::string> downloaded;  // none: missing from the table
        const char* shipped;                    // the shipped table's body
        const char* expected;
    };
    // An empty download moves on to the sign-in key in the shipped table, giving "Got it", or the
    // key itself when that table lacks it. A missing download takes another path: the lookup
    // returns its own key, which is not empty, so the shipped text is never consulted.
    const Case cases[] = {
        {"downloaded", "Fine", "\"NUV.SIGNIN.ERROR.ALERT.OK.BUTTON.TITLE\" = \"Got it\";\n", "Fine"},
        {"empty: shipped", "", "\"NUV.SIGNIN.ERROR.ALERT.OK.BUTTON.TITLE\" = \"Got it\";\n", "Got it"},
        {"empty, not shipped: the key", "", "\"OTHER\" = \"x\";\n", "NUV.SIGNIN.ERROR.ALERT.OK.BUTTON.TITLE"},
        {"missing: the key as every lookup gives it", std::nullopt, "\"NUV.SIGNIN.ERROR.ALERT.OK.BUTTON.TITLE\" = \"Got it\";\n",
         "NUV.ALERT.OK.TITLE"},
    };
    int bundle = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Dictionary texts;
        if (c.downloaded) texts.set("NUV.ALERT.OK.TITLE", *c.downloaded);
        useTexts(texts);
        // A new folder for each case, so no case finds the table shipped by the one before.
        shipStrings("Shipped" + std::to_string(++bundle), c.shipped);
        auto alert = NUVAlertAdditions::showAlert("Title", "Message");
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->title(), c.expected);
        // The alert is taken down before the next case, which needs a free controller to present
        // from.
        alerts_->dismissAll();
    }
}

TEST_F(NUVAlertAdditionsTest, TheButtonsHandlerRunsOnceOnATap) {
    int runs = 0;
    std::string tapped;
    auto alert = NUVAlertAdditions::showAlertWithButton("Sync", "Finished", "Close", [&](const AlertDialogAction& action) {
        ++runs;
        tapped = action.title();
    });
    ASSERT_EQ(alerts_->last(), alert);
    // Presenting alone must not run the handler; only the tap below does.
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(alerts_->tap("Close")) << alerts_->lastFailure();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(tapped, "Close");
    EXPECT_EQ(alerts_->root()->presentedViewController(), nullptr);

    auto message = NUVAlertAdditions::showAlertMessage("Only a message");
    EXPECT_EQ(message->alertTitle(), "");
    EXPECT_EQ(message->message(), "Only a message");
    EXPECT_TRUE(alerts_->tap("Fine")) << alerts_->lastFailure();

    // A dialog built by the caller goes through show as the same object, so its own actions are
    // the ones on screen.
    auto made = AlertDialog::make(std::string("Own"), std::string("alert"));
    made->addAction(AlertDialogAction::make("Yes", AlertDialogAction::Style::Default));
    NUVAlertAdditions::show(made);
    EXPECT_EQ(alerts_->last(), made);
    EXPECT_EQ(alerts_->root()->presentedViewController(), made);
}

TEST_F(NUVAlertAdditionsTest, TheCellularWarningShowsForLargeAssetsAndHostedVideos) {
    struct Case {
        const char* name;
        std::int64_t size;
        std::optional<std::int64_t> videoID;
        bool warns;
    };
    // The limit itself is still allowed: 2048 passes and 2049 warns. A video ID warns at any size,
    // except zero, which counts as no video. A size of -1 warns because as an unsigned 64-bit
    // number it is 18446744073709551615, far above the limit.
    const Case cases[] = {
        {"above the limit", CellularLimit + 1, std::nullopt, true},
        {"at the limit", CellularLimit, std::nullopt, false},
        {"small, no video", 100, std::nullopt, false},
        {"small, video ID zero", 100, 0, false},
        {"small hosted video", 100, 77, true},
        {"a negative size reads as huge", -1, std::nullopt, true},
    };
    std::int64_t id = 900;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The ID goes up before use, so the cases import assets 901 to 906 and none meets a record
        // left by another.
        auto record = importedAsset(++id, c.size, c.videoID);
        ASSERT_TRUE(record);
        EXPECT_EQ(NUVAlertAdditions::shouldShowSizeWarningForAsset(*record), c.warns);
        int confirmed = 0;
        std::string confirmedWith;
        // The list of presented alerts keeps growing over the cases, so a case without a warning
        // compares with the count from just before its call.
        auto before = alerts_->presented().size();
        auto alert = NUVAlertAdditions::showSizeWarningAlertForAsset(*record, [&](const AlertDialogAction& ok) {
            ++confirmed;
            confirmedWith = ok.title();
        });
        // Without a warning the handler has already run once when the call returns, with an action
        // that carries the OK title. Callers can start the download in the handler whether or not
        // an alert was shown.
        if (!c.warns) {
            EXPECT_FALSE(alert);
            EXPECT_EQ(alerts_->presented().size(), before);
            EXPECT_EQ(confirmed, 1);
            EXPECT_EQ(confirmedWith, "Fine");
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alerts_->last(), alert);
        EXPECT_EQ(confirmed, 0);
        EXPECT_EQ(alert->alertTitle(), "Large download");
        EXPECT_EQ(alert->message(), "Download over cellular?");
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->title(), "Fine");
        EXPECT_EQ(alert->actions()[0]->style(), AlertDialogAction::Style::Default);
        EXPECT_EQ(alert->actions()[1]->title(), "Not now");
        EXPECT_EQ(alert->actions()[1]->style(), AlertDialogAction::Style::Cancel);
        EXPECT_TRUE(alerts_->tap("Fine")) << alerts_->lastFailure();
        EXPECT_EQ(confirmed, 1);
    }
}

TEST_F(NUVAlertAdditionsTest, CancellingTheCellularWarningCallsNothing) {
    // Ten times the limit and no video ID, so size alone brings up the alert that is cancelled
    // here.
    auto record = importedAsset(950, CellularLimit * 10, std::nullopt);
    ASSERT_TRUE(record);
    int confirmed = 0;
    ASSERT_TRUE(NUVAlertAdditions::showSizeWarningAlertForAsset(*record, [&](const AlertDialogAction&) { ++confirmed; }));
    EXPECT_TRUE(alerts_->tap("Not now")) << alerts_->lastFailure();
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(alerts_->root()->presentedViewController(), nullptr);
}

TEST_F(NUVAlertAdditionsTest, ARecordWithoutMetadataConfirmsAtOnce) {
    auto record = importedAsset(960, CellularLimit * 10, 5);
    ASSERT_TRUE(record);
    // This asset would warn for two reasons, 20480 bytes and a video ID. With the metadata taken
    // away neither can be read, so the handler is called directly and no alert appears.
    record->setMetaData(std::shared_ptr<zova::NUVLearnAssetMetaData>());
    int confirmed = 0;
    EXPECT_FALSE(NUVAlertAdditions::shouldShowSizeWarningForAsset(*record));
    EXPECT_FALSE(NUVAlertAdditions::showSizeWarningAlertForAsset(*record, [&](const AlertDialogAction&) { ++confirmed; }));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(alerts_->presented().empty());
    // An absent handler is no call at all.
    EXPECT_FALSE(NUVAlertAdditions::showSizeWarningAlertForAsset(*record, {}));
}

}  // namespace
}  // namespace alertadditionstest
