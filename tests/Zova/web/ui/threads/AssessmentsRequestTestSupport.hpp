#pragma once
// For the assessment routes: the API test world's local back end with the demo tenant's
// assessments, learner 601 signed in, the network reachable (a test may take it away), and a web
// view on a scripted engine whose evaluated scripts the tests read back. Server replies reach the
// page through the main queue, so the tests run the main loop while they wait.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/AssessmentRoutes.hpp"
#include "tests/Zova/web/ui/threads/BridgeWorldTestSupport.hpp"

namespace assessmentsrequesttest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using Handler = zova::NUVAssessmentsRequestHandler;
using Route = zovatest::AssessmentRoutes::Route;
using zova::backend::BackendReply;

class AssessmentsRequestTest : public apitest::ApiTest {
protected:
    static constexpr std::int64_t Learner = 601;
    static constexpr const char* Token = "assessments-601";

    void SetUp() override {
        ApiTest::SetUp();
        auto details = apitest::learner(Learner, Token);
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        zova::NUVReachabilityController::sharedController();
        setReachable(true);
        routes.useDemo();
        web = platform::WebView::make({{0, 0}, {375, 600}});
    }
    void TearDown() override {
        web.reset();
        ApiTest::TearDown();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
    }

    static void setReachable(bool reachable) {
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            reachable ? platform::NetworkReachabilityManager::Status::ReachableViaWiFi
                      : platform::NetworkReachabilityManager::Status::NotReachable);
    }
    static std::string localized(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
    // The text as it stands between single quotes in a reply.
    static std::string quoted(const std::string& text) { return platform::JavaScriptText::quoted(text); }

    // The common road (init, has-assessments): the payload encoded twice.
    static platform::URL bridgeURL(const std::string& prefix, const std::string& json) {
        return bridgeworldtest::encodedTwice(prefix, json);
    }
    // The assessment road: the whole address is decoded once, so the payload is encoded once.
    static platform::URL assessmentURL(const std::string& prefix, const std::string& json) {
        return bridgeworldtest::encodedOnce(prefix, json);
    }

    // The scripts the page was given since the last read.
    std::vector<std::string> takeScripts() { return scripts_.take(); }
    // Runs the main loop until the page has been given a script; that script.
    std::string nextScript(double seconds = 10) {
        std::vector<std::string> found;
        apitest::waitFor(
            [&] {
                auto more = takeScripts();
                found.insert(found.end(), more.begin(), more.end());
                return !found.empty();
            },
            seconds);
        EXPECT_LE(found.size(), 1u);
        return found.empty() ? std::string("(no script)") : found.front();
    }
    // Runs the main loop a while and gives every script that came.
    std::vector<std::string> scriptsAfterSettling(double seconds = 0.4) {
        apitest::waitFor([] { return false; }, seconds);
        return takeScripts();
    }
    static std::string report(const std::string& message) { return "Zova.reportError(" + quoted(message) + ");"; }

    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::WebView> web;
    zovatest::AssessmentRoutes routes{backend()};

private:
    bridgeworldtest::PageScripts scripts_{engine, web};
};

}  // namespace assessmentsrequesttest
