#pragma once
// The view-as selection of the admin modes: whether view-as is on and whom it shows, with the
// last search filters. A plain record; the session holds the current one.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct NUVProfileViewAsSelection : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVProfileViewAsSelection";

    bool viewAsOn = false;
    // The viewed learner.
    std::optional<std::int64_t> learnerID;
    std::optional<std::string> searchString;
    // None: all audiences.
    std::optional<std::int64_t> selectedAudienceID;
    std::optional<std::string> selectedAudienceTitle;
    // None: all countries.
    std::optional<std::string> selectedCountryCode;
    std::optional<std::string> selectedCountryTitle;
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> email;
    // The administrator who saved the selection (archive key AdminLearnerIDKey): a restore applies
    // it only for that administrator.
    std::optional<std::int64_t> adminLearnerID;

    static constexpr const char* AdminLearnerIDKey = "AdminLearnerID";

    bool isViewAsOn() const { return viewAsOn; }

    bool operator==(const NUVProfileViewAsSelection& other) const;

    [[nodiscard]] static std::shared_ptr<NUVProfileViewAsSelection> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
