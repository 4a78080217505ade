#pragma once
// The in-process back end's routes for packages and display texts: the welcome, help, FAQ and
// terms addresses on the content host (ZIP bodies with a suggested file name, an HTML page where
// the address ends in "index.html"), the display texts of locales and before sign-in, the terms
// and privacy acceptance, reward codes and the content log. Each setter replaces that route's
// earlier answer; the requests are read back from the back end.

#include <string>

#include "tests/support/backend/LearnRoutes.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class PackageRoutes {
public:
    using BackendReply = zova::backend::BackendReply;

    explicit PackageRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    // The content host's addresses of a locale (the paths NUVCommon builds).
    static std::string welcomeFallbackPath(const std::string& code) { return "/fallback/zova_welcome/1.0/" + code + "/WELCOME.zip"; }
    static std::string helpPath(const std::string& code) { return "/public/zova_help/1.0/" + code + "/index.html"; }
    static std::string faqPath(const std::string& code) { return "/public/zova_faq/1.0/" + code + "/FAQ/index.html"; }
    static std::string tosPath(const std::string& code) { return "/public/zova_tos/1.0/" + code + "/index.html"; }

    // A ZIP of HTML content (index.html among its files), suggesting the file name given; an
    // empty name sends no Content-Disposition, so the URL's last component names the file.
    static BackendReply zip(const std::string& suggestedName) {
        auto reply = BackendReply::text(LearnRoutes::packageBytes(), "application/zip");
        if (!suggestedName.empty())
            reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + suggestedName + "\"");
        return reply;
    }
    // What a page address serves when it is not a package: the unpack fails on it.
    static BackendReply htmlPage(int status = 200) {
        return BackendReply::text("<html><body>Terms</body></html>", "text/html", status);
    }

    void content(const std::string& path, BackendReply reply) { backend_.setReply("GET", path, std::move(reply)); }

    // "/NUVService/localizations/<codes>" (the codes as joined by the app), and the prelogin form.
    void localizations(const std::string& joinedCodes, BackendReply reply) {
        backend_.setReply("GET", "/NUVService/localizations/" + joinedCodes, std::move(reply));
    }
    void prelogin(BackendReply reply) {
        backend_.setReply("GET", "/NUVService/localizations/prelogin", std::move(reply));
    }

    void tosAcceptance(int status = 200) { backend_.setReply("POST", "/NUVService/learner/tos", statusReply(status)); }
    void privacyAcceptance(int status = 200) {
        backend_.setReply("POST", "/NUVService/learner/privacy", statusReply(status));
    }
    void rewardCode(BackendReply reply) {
        backend_.setReply("GET", "/NUVService/trelby-services/code", std::move(reply));
    }
    void redemptionStatus(BackendReply reply) {
        backend_.setReply("GET", "/NUVService/trelby-services/code/redemption-status", std::move(reply));
    }
    // The reward codes' bad replies: a 500, a list, an empty object, and a status without
    // "isCodeAllocated" (or with it as text).
    static BackendReply rewardServerError() { return BackendReply::json(R"({"errorCode":"INTERNAL"})", 500); }
    static BackendReply rewardList() { return BackendReply::json(R"([{"code":"ZV-1"}])"); }
    static BackendReply rewardEmptyObject() { return BackendReply::json("{}"); }
    static BackendReply statusWithoutAllocation() { return BackendReply::json(R"({"campaignGroupUUID":"spring-2026"})"); }
    static BackendReply statusAllocatedAsText() { return BackendReply::json(R"({"isCodeAllocated":"true"})"); }
    void contentLog(int status = 200) { backend_.setReply("POST", "/NUVService/log/info", statusReply(status)); }

    // The bad replies every service meets: a body that is not JSON, one cut short, an HTML 500,
    // and a connection closed before anything was written.
    static BackendReply notJSON() { return BackendReply::text("not json", "application/json"); }
    static BackendReply truncatedJSON() {
        auto reply = BackendReply::json("{\"ZOVA\":{\"a\":\"b\"}}");
        reply.ending = BackendReply::Ending::Truncated;
        return reply;
    }
    static BackendReply html500() { return htmlPage(500); }
    static BackendReply dropped() {
        BackendReply reply;
        reply.ending = BackendReply::Ending::Drop;
        return reply;
    }

private:
    static BackendReply statusReply(int status) {
        return status == 200 ? BackendReply::json("{}") : BackendReply::json("{\"errorCode\":\"FAILED\"}", status);
    }

    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
