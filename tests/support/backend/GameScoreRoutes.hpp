#pragma once
// The in-process back end's game-score route: POST "/NUVService/game/score", answered with an
// award reply (in the form of a metrics reply), held for a test, or refusing the results of one
// asset.

#include <cstdint>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class GameScoreRoutes {
public:
    static constexpr const char* Path = "/NUVService/game/score";
    static constexpr const char* AwardReply = R"({"awardLogs":[{"awardType":"BADGE","awardID":7}]})";

    explicit GameScoreRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void accept() { backend_.setReply("POST", Path, zova::backend::BackendReply::json(AwardReply)); }
    // The award reply, each held until the test releases it.
    void hold(const HoldGate& gate) {
        backend_.setHandler("POST", Path, gate.holding([](const zova::backend::RecordedRequest&) {
            return zova::backend::BackendReply::json(AwardReply);
        }));
    }
    void reply(zova::backend::BackendReply reply) { backend_.setReply("POST", Path, std::move(reply)); }
    // The bad answers a sender meets: a refusal, a proxy's HTML page, a connection closed before
    // any reply, and a list where an object belongs (still a 200).
    enum class BadReply { ServerError, HTML, Dropped, List };
    static zova::backend::BackendReply badReply(BadReply kind) {
        using zova::backend::BackendReply;
        switch (kind) {
        case BadReply::ServerError:
            return BackendReply::json("{\"errorCode\":\"SERVER_ERROR\"}", 500);
        case BadReply::HTML:
            return BackendReply::text("<html><body>Service unavailable</body></html>", "text/html");
        case BadReply::Dropped: {
            BackendReply dropped;
            dropped.ending = BackendReply::Ending::Drop;
            return dropped;
        }
        case BadReply::List:
            break;
        }
        return BackendReply::json("[1,2]");
    }
    void answerBadly(BadReply kind) { reply(badReply(kind)); }
    // 500 for the results of the asset, the award reply for the others.
    void refuseAsset(std::int64_t assetID) {
        backend_.setHandler("POST", Path, [assetID](const zova::backend::RecordedRequest& request) {
            auto body = platform::JSON::parse(request.body);
            if (body && (*body)["assetID"].integerValue() == assetID)
                return zova::backend::BackendReply::json("{\"errorCode\":\"REFUSED\"}", 500);
            return zova::backend::BackendReply::json(AwardReply);
        });
    }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
