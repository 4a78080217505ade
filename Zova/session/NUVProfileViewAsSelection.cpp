/*
 * Compares view-as selections field by field and carries them through a keyed archive. Equality
 * rests on one shared list of fields, while decoding and encoding each spell out the archive keys.
 * A new field therefore has to be added to that list, to the decoder and to the encoder.
 */
#include "Zova/session/NUVProfileViewAsSelection.hpp"

#include <tuple>

#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

namespace {

// Ties references, so no strings are copied, but the tuple must not outlive the selection. A field
// left out here would be ignored by the comparison.
auto fields(const NUVProfileViewAsSelection& s) {
    return std::tie(s.viewAsOn, s.learnerID, s.searchString, s.selectedAudienceID, s.selectedAudienceTitle,
                    s.selectedCountryCode, s.selectedCountryTitle, s.firstName, s.lastName, s.email, s.adminLearnerID);
}

}  // namespace

// Two absent values are equal, while an absent value differs from an empty string or a 0.
bool NUVProfileViewAsSelection::operator==(const NUVProfileViewAsSelection& other) const {
    return fields(*this) == fields(other);
}

std::shared_ptr<NUVProfileViewAsSelection> NUVProfileViewAsSelection::initWithCoder(
    const platform::KeyedUnarchiver& coder) {
    auto selection = std::make_shared<NUVProfileViewAsSelection>();
    // An archive without the flag restores with view-as off, even if it names a learner.
    selection->viewAsOn = coder.boolean("viewAsOn").value_or(false);
    selection->learnerID = coder.integer("learnerID");
    selection->searchString = coder.text("searchString");
    selection->selectedAudienceID = coder.integer("SelectedAudienceID");
    selection->selectedAudienceTitle = coder.text("SelectedAudienceTitle");
    selection->selectedCountryCode = coder.text("SelectedCountryCode");
    selection->selectedCountryTitle = coder.text("SelectedCountryTitle");
    selection->firstName = coder.text("FirstName");
    selection->lastName = coder.text("LastName");
    selection->email = coder.text("Email");
    selection->adminLearnerID = coder.integer(AdminLearnerIDKey);
    return selection;
}

void NUVProfileViewAsSelection::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("viewAsOn", viewAsOn);
    // Key spelling is mixed, "learnerID" beside "SelectedAudienceID", and must match the decoder
    // exactly, or the value is lost on restore.
    detail::encodeOptional(coder, "learnerID", learnerID);
    detail::encodeOptional(coder, "searchString", searchString);
    detail::encodeOptional(coder, "SelectedAudienceID", selectedAudienceID);
    detail::encodeOptional(coder, "SelectedAudienceTitle", selectedAudienceTitle);
    detail::encodeOptional(coder, "SelectedCountryCode", selectedCountryCode);
    detail::encodeOptional(coder, "SelectedCountryTitle", selectedCountryTitle);
    detail::encodeOptional(coder, "FirstName", firstName);
    detail::encodeOptional(coder, "LastName", lastName);
    detail::encodeOptional(coder, "Email", email);
    detail::encodeOptional(coder, AdminLearnerIDKey, adminLearnerID);
}

}  // namespace zova
