#pragma once
// What the learner filled in on the get-help form, each field optional.

#include <optional>
#include <string>

namespace zova {

struct GetHelpAttributes {
    std::optional<std::string> userName;
    std::optional<std::string> accountID;
    std::optional<std::string> storeName;
    std::optional<std::string> country;
    std::optional<std::string> address;
    std::optional<std::string> postalCode;
    std::optional<std::string> city;
    std::optional<std::string> state;
    std::optional<std::string> comments;
};

}  // namespace zova
