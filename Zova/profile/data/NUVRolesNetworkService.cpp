/*
 * Gets the roles from the back end and reads the app's bundled copy of them. fetchRolesFor leaves
 * the judgement of a successful reply to rolesOfReply, and reports an error when that finds no
 * list. For the bundled copy, the text from getJsonFile is what convertToDictionary can parse.
 */
#include "Zova/profile/data/NUVRolesNetworkService.hpp"

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVRole.hpp"

namespace zova {

void NUVRolesNetworkService::fetchRolesFor(const std::optional<std::string>& countryCode, RolesCompletion completion) {
    platform::Dictionary parameters;
    if (countryCode) parameters.set("countryCode", *countryCode);
    sharedService()->GET(
        appendBaseName("/selfservice/roles"), platform::Value(std::move(parameters)),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) {
            auto roles = reply ? rolesOfReply(*reply) : std::nullopt;
            if (!roles) return callIfGiven(completion, Roles{}, NUVErrorAdditions::errorWithCode(9000, InvalidResponseMessage));
            callIfGiven(completion, *roles, std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, Roles{}, error); });
}

std::optional<NUVRolesNetworkService::Roles> NUVRolesNetworkService::rolesOfReply(const platform::Value& reply) {
    const platform::Value* list = reply.find(ResponseKey);
    // An empty array passes and becomes an empty list, which fetchRolesFor reports as a success;
    // only a missing or non-array value leads to its error.
    if (!list || !list->array()) return std::nullopt;
    Roles roles;
    for (const platform::Value& entry : *list->array())
        if (const platform::Dictionary* data = entry.dictionary()) roles.push_back(NUVRole::initWithData(*data));
    return roles;
}

std::string NUVRolesNetworkService::getJsonFile() {
    auto path = platform::Bundle::main()->pathForResource(RolesResourceName, RolesResourceType);
    if (!path) return {};
    auto bytes = platform::readFile(*path);
    // A file that is found but can't be read gives the same empty text as a missing one.
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::optional<platform::Dictionary> NUVRolesNetworkService::convertToDictionary(const std::string& text) {
    auto value = platform::JSON::parse(text);
    // Valid JSON with another top level, such as an array, counts as nothing too.
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

}  // namespace zova
