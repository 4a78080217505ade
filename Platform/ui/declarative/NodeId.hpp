#pragma once
// An explicit identity for a node among its siblings (a repeated element's id): numbers and texts,
// compared as given. A plain value.

#include <cstdint>
#include <string>
#include <utility>

namespace platform::declarative {

class NodeId {
public:
    NodeId(std::int64_t number) : key_("#" + std::to_string(number)) {}
    NodeId(int number) : NodeId(std::int64_t(number)) {}
    NodeId(std::string text) : key_("$" + std::move(text)) {}
    NodeId(const char* text) : NodeId(std::string(text)) {}
    const std::string& key() const { return key_; }
    bool operator==(const NodeId&) const = default;

private:
    std::string key_;
};

}  // namespace platform::declarative
