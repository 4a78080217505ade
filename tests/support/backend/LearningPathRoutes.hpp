#pragma once
// A learning path for the path screens' tests, served by the in-process back end: the list
// data/learning-path-list.json (path 8301, principal 8350: a finished first week with a module
// folded into it, a current second week with a completed mandatory entry, the gate 2007, an
// optional entry, a second mandatory entry, a course, an entry shown as a badge, a collection half
// done and one changed ten days after the UI tests' clock start, and a third week) over the demo
// tenant's assets, every picture on this back end. Positions: the second week, the third week, a
// server error and a reply whose "truePositions" is no list. Pictures can be made to fail (404) or
// to wait at a HoldGate. Each setter replaces that route's earlier answer.

#include <cstdint>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tests/support/backend/RecommendationRoutes.hpp"
#include "tests/support/backend/TestImages.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class LearningPathRoutes {
public:
    using BackendReply = zova::backend::BackendReply;

    static constexpr const char* ListFixture = "learning-path-list.json";
    static constexpr std::int64_t PathID = 8301;
    static constexpr std::int64_t PathPrincipalID = 8350;
    static constexpr std::int64_t CurrentSectionID = 83013;
    static constexpr std::int64_t LaterSectionID = 83014;
    // Where the fixtures' pictures are on this back end.
    static constexpr const char* ImagesPath = "/path-images/";
    static constexpr const char* Positions =
        R"({"truePositions":[{"principalID":8350,"sectionId":83013,"entityId":83013,"position":5}]})";
    static constexpr const char* MovedPositions =
        R"({"truePositions":[{"principalID":8350,"sectionId":83014,"entityId":83014,"position":12}]})";
    static constexpr const char* PositionsNotAList = R"({"truePositions":{"principalID":8350,"entityId":83013}})";

    explicit LearningPathRoutes(zova::backend::LocalBackend& backend) : backend_(backend), recommendations_(backend) {}

    // A text with the fixtures' picture hosts pointing at this back end.
    std::string onThisServer(std::string text) const {
        const std::string local = backend_.baseURL() + ImagesPath;
        for (const char* host : {"https://images.example/", "https://cdn.zova.example/"})
            for (std::size_t at = text.find(host); at != std::string::npos; at = text.find(host, at + local.size()))
                text.replace(at, std::string(host).size(), local);
        return text;
    }

    // The demo assets and the path's list, their positions in the second week, and every picture
    // (a small PNG whose pixels follow its name).
    void useFixtures() {
        LearnRoutes(backend_).assetsJSON(onThisServer(LearnRoutes::demoAssetsReply()));
        recommendations_.listJSON(onThisServer(LearnRoutes::fixture(ListFixture)));
        positions(BackendReply::json(Positions));
        backend_.setHandler("GET", std::string(ImagesPath) + "*", [](const zova::backend::RecordedRequest& request) {
            std::uint8_t seed = 0;
            for (char c : request.path) seed = static_cast<std::uint8_t>(seed * 31 + static_cast<unsigned char>(c));
            platform::Data png = testPNG(seed, 8, 8);
            return BackendReply::text(std::string(png.begin(), png.end()), "image/png");
        });
    }

    void positions(BackendReply reply) { recommendations_.truePositions(std::move(reply)); }
    void positionsFail() { positions(BackendReply::json(R"({"errorCode":"SERVER_ERROR"})", 500)); }
    void positionsNotAList() { positions(BackendReply::json(PositionsNotAList)); }
    void positionsMoved() { positions(BackendReply::json(MovedPositions)); }

    // One picture by its path under the images folder ("assets/2007.png"), replacing the others' rule.
    void image(const std::string& name, std::uint8_t seed) {
        platform::Data png = testPNG(seed, 8, 8);
        backend_.setReply("GET", ImagesPath + name, BackendReply::text(std::string(png.begin(), png.end()), "image/png"));
    }
    void missingImage(const std::string& name) {
        backend_.setReply("GET", ImagesPath + name, BackendReply::json(R"({"errorCode":"NOT_FOUND"})", 404));
    }
    // The picture waits at the gate until the test lets it go.
    void heldImage(const std::string& name, const HoldGate& gate, std::uint8_t seed) {
        platform::Data png = testPNG(seed, 8, 8);
        backend_.setHandler("GET", ImagesPath + name, gate.holding([png](const zova::backend::RecordedRequest&) {
            return BackendReply::text(std::string(png.begin(), png.end()), "image/png");
        }));
    }

private:
    zova::backend::LocalBackend& backend_;
    RecommendationRoutes recommendations_;
};

}  // namespace zovatest
