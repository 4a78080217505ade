#pragma once
// NUVCommon's operations over the learning content the device holds: the search over stored
// assets, the timed-quiz check and the viewed-content event (they stand on the learn store, above
// the foundation library that holds NUVCommon).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/store/Predicate.hpp"

namespace zova {

class NUVLearnAssetUserData;

struct NUVCommonLearn {
    // Over the learner's asset records: every word of the text (split at blanks and tabs) occurs
    // in the title, the description or the search tags of the record's metadata, ignoring case
    // and diacritics; not necessarily all in the same field. A blank text matches every record.
    static platform::Predicate searchPredicateForSearchedText(std::string_view searchText);
    // Whether a stored assessment of the asset is a timed quiz ("isTimedQuiz" 1 or true); false
    // when nothing is stored.
    static bool isTimedAssessments(const std::vector<std::int64_t>& assessmentIDs, std::int64_t assetID,
                                   bool isLearnAsset);
    // Records "ContentViewedEvent" for the learner's record: "assetID", "principalAssetID" and
    // "contentType" (the content type) of its metadata. What is missing is left out: a record
    // without metadata records its own asset ID alone; no record records nothing. The record is
    // read on its context's queue (waiting for it there), so any thread may call.
    static void captureContentViewedEvent(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // The titles of the categories of the record's metadata, skipping those without a title (or
    // with an empty one); in no defined order. None without a record or metadata. Read on the
    // record's context queue, waiting for it there.
    static std::vector<std::string> categoriesForAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset);
};

}  // namespace zova
