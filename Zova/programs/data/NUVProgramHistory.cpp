/*
 * Fills one history record from a JSON item in two steps: a plain copy of the item's values, then
 * two derived ones, a date to sort by and the month title that goes with it. The second step reads
 * the dates back from the record, so it has to come after the copy.
 */
#include "Zova/programs/data/NUVProgramHistory.hpp"

#include <optional>
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"

namespace zova {

void NUVProgramHistory::updateWithJSON(const platform::Dictionary& item) {
    NUVJSONFields fields(item);
    setPrincipalID(fields.number("principalID"));
    setPortraitImageURL(programfields::encodedURL(fields, "portraitImageURL"));
    setLandscapeImageURL(programfields::encodedURL(fields, "landscapeImageURL"));
    setPublishDate(fields.number("publishDate"));
    setExpirationDate(fields.number("expirationDate"));
    setModifiedDate(fields.number("modifiedDate"));
    setTitle(fields.htmlDecodedText("title"));
    setTitleDesc(fields.htmlDecodedText("desc"));
    setUlmarSubLevelID(fields.number("ulmarSubLevelID"));
    setUlmarProgramID(fields.number("ulmarProgramID"));
    setCompleted(fields.numberFlag("completed"));
    setUlmarCompletion(fields.numberFlag("ulmarCompletion"));
    setRecommendationType(fields.text("recommendationType"));
    setCompletionDate(fields.number("completionDate"));
    setFeatured(fields.numberFlag("featured"));
    setAdditionalText(fields.text("additionalText"));
    setIsMandatory(fields.numberFlag("isMandatory"));
    setStartDate(fields.number("startDate"));
    setEndDate(fields.number("endDate"));
    setUlmarTaskID(fields.number("ulmarTaskID"));
    setProgramEntryDate(fields.number("programEntryDate"));

    auto type = fields.text("recommendationType");
    if (!type) return;
    std::optional<std::int64_t> sortDate = completionDate();
    // The type is compared without regard to letter case. A task with no completion date and an
    // end date of 500 sorts at 500, while a sublevel with the same dates gets no sort date,
    // because the end date stands in only for types other than "sublevel".
    if (platform::Text::lowercased(*type) != "sublevel" && !sortDate) sortDate = endDate();
    setSortOrderDate(sortDate);
    if (sortDate)
        setSectionHeaderTitle(NUVDateAdditions::stringFromTemplate(
            NUVDateAdditions::dateFromTimeStamp(static_cast<double>(*sortDate)), "MMMyyyy"));
}

}  // namespace zova
