#pragma once
// One store location of the learner: identifiers, name, address, map position and roles.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct NUVAddress;
struct NUVRole;

struct NUVLocation : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVLocation";

    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
        bool operator==(const Coordinate&) const = default;
    };

    std::optional<std::int64_t> trelbyId;
    // The identifier of the store's headquarters.
    std::optional<std::int64_t> hqTrelbyId;
    // Nothing, rather than an empty list, when the store came without roles.
    std::optional<std::vector<std::shared_ptr<const NUVRole>>> roles;
    std::optional<std::string> storeName;
    std::shared_ptr<const NUVAddress> address;
    bool mapEnabled = false;
    std::optional<Coordinate> coordinate;

    [[nodiscard]] static std::shared_ptr<NUVLocation> initWithData(const platform::Dictionary& data);
    // One role per element; an empty list leaves the roles as they are.
    void initRoles(const platform::Array& roleList);
    void updateRoles(std::vector<std::shared_ptr<const NUVRole>> newRoles) { roles = std::move(newRoles); }
    // One entry per role, empty for a role without an id.
    std::vector<std::string> roleIDs() const;

    [[nodiscard]] static std::shared_ptr<NUVLocation> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
