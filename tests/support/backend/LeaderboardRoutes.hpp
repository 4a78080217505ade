#pragma once
// The in-process back end's leaderboard routes: the list, peers (any leaderboard, audience and
// season), improve-my-rank, the unread count, and the two replies web content asks for. Each
// setter replaces that route's earlier answer.

#include <string>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class LeaderboardRoutes {
public:
    static constexpr const char* ListPath = "/NUVService/leaderboard/list";
    static constexpr const char* PeersPrefix = "/NUVService/leaderboard/peers/";
    static constexpr const char* ImprovePrefix = "/NUVService/leaderboard/improve/";
    static constexpr const char* UnreadCountPath = "/NUVService/leaderboard/unreadcount";
    static constexpr const char* PartNumberPrefix = "/NUVService/leaderboard/partNumber/";
    static constexpr const char* DetailsPrefix = "/NUVService/leaderboard/details/";

    explicit LeaderboardRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void list(zova::backend::BackendReply reply) { backend_.setReply("GET", ListPath, std::move(reply)); }
    void peers(zova::backend::BackendReply reply) { backend_.setReply("GET", std::string(PeersPrefix) + "*", std::move(reply)); }
    void improve(zova::backend::BackendReply reply) {
        backend_.setReply("GET", std::string(ImprovePrefix) + "*", std::move(reply));
    }
    void unreadCount(zova::backend::BackendReply reply) { backend_.setReply("GET", UnreadCountPath, std::move(reply)); }
    void partNumber(zova::backend::BackendReply reply) {
        backend_.setReply("GET", std::string(PartNumberPrefix) + "*", std::move(reply));
    }
    void details(zova::backend::BackendReply reply) {
        backend_.setReply("GET", std::string(DetailsPrefix) + "*", std::move(reply));
    }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
