/*
 * Builds a store location from server JSON or from a keyed archive, and writes the archive form
 * back. The JSON path hands the role list and the address to their own types. Roles and coordinate
 * stay without a value when the source has none, and encoding then leaves their keys out, so
 * absence survives a round trip.
 */
#include "Zova/session/NUVLocation.hpp"

#include "Zova/session/NUVAddress.hpp"
#include "Zova/session/NUVRole.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

std::shared_ptr<NUVLocation> NUVLocation::initWithData(const platform::Dictionary& data) {
    auto location = std::make_shared<NUVLocation>();
    NUVJSONFields in(data);
    in.update("trelbyId", location->trelbyId);
    in.update("hqTrelbyId", location->hqTrelbyId);
    in.update("mapEnabled", location->mapEnabled);
    double latitude = in.real("latitude").value_or(0);
    double longitude = in.real("longitude").value_or(0);
    // A coordinate that cannot be read counts as 0, and 0/0 means no position: the map is switched
    // off whatever "mapEnabled" said, so this must follow that update. One zero alone is kept:
    // latitude 0 with longitude 9.5 gives the point {0, 9.5}.
    if (latitude == 0 && longitude == 0)
        location->mapEnabled = false;
    else
        location->coordinate = Coordinate{latitude, longitude};
    if (const platform::Array* roleList = in.array("roles")) location->initRoles(*roleList);
    in.update("storeName", location->storeName);
    if (const platform::Dictionary* address = in.dictionary("address"))
        location->address = NUVAddress::initWithData(*address);
    return location;
}

void NUVLocation::initRoles(const platform::Array& roleList) {
    if (roleList.empty()) return;
    std::vector<std::shared_ptr<const NUVRole>> made;
    for (const platform::Value& role : roleList)
        if (const platform::Dictionary* data = role.dictionary()) made.push_back(NUVRole::initWithData(*data));
    // Replaces earlier roles rather than adding to them. A list such as [3, "x"] holds no
    // dictionaries, so roles becomes present but empty.
    roles = std::move(made);
}

std::vector<std::string> NUVLocation::roleIDs() const {
    std::vector<std::string> ids;
    if (!roles) return ids;
    // A null role also adds an empty string, which keeps entry i of the result in step with role
    // i.
    for (const auto& role : *roles) ids.push_back(role ? role->roleId.value_or("") : "");
    return ids;
}

std::shared_ptr<NUVLocation> NUVLocation::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto location = std::make_shared<NUVLocation>();
    location->trelbyId = coder.integer("trelbyId");
    location->hqTrelbyId = coder.integer("hqTrelbyId");
    if (auto decoded = coder.decodeObjects<NUVRole>("roles"))
        location->roles = std::vector<std::shared_ptr<const NUVRole>>(decoded->begin(), decoded->end());
    location->storeName = coder.text("storeName");
    location->address = coder.decodeObject<NUVAddress>("address");
    location->mapEnabled = coder.boolean("mapEnabled").value_or(false);
    auto latitude = coder.real("latitude");
    auto longitude = coder.real("longitude");
    // Both halves are needed for a position. Unlike the JSON path, a stored 0/0 is restored as a
    // real coordinate.
    if (latitude && longitude) location->coordinate = Coordinate{*latitude, *longitude};
    return location;
}

void NUVLocation::encodeWithCoder(platform::KeyedArchiver& coder) const {
    detail::encodeOptional(coder, "trelbyId", trelbyId);
    detail::encodeOptional(coder, "hqTrelbyId", hqTrelbyId);
    if (roles) coder.encodeObjects("roles", *roles);
    detail::encodeOptional(coder, "storeName", storeName);
    coder.encodeObject("address", address);
    coder.encode("mapEnabled", mapEnabled);
    if (coordinate) {
        coder.encode("latitude", coordinate->latitude);
        coder.encode("longitude", coordinate->longitude);
    }
}

}  // namespace zova
