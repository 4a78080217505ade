#pragma once
// What a session row hands the course detail's segue: the row's session.

#include <memory>
#include <string_view>

#include "Platform/ui/core/Object.hpp"

namespace zova {

class NUVTrainingSession;

namespace olderdetail {

class SessionSender : public platform::Object {
public:
    explicit SessionSender(std::shared_ptr<NUVTrainingSession> session) : session(std::move(session)) {}
    std::string_view className() const override { return "SessionSender"; }
    std::shared_ptr<NUVTrainingSession> session;
};

}  // namespace olderdetail
}  // namespace zova
