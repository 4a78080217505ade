#pragma once
// The learning path fixture of the catalogue: a demo-shaped path (a welcome section with a folded
// module, the learner's current section with its gate, locked entries, a course and a badge entry,
// and a later section with a collection half done) and one whose every entry is completed, saved
// once per process into a store of its own by the real saves; For You's catalogue entry reads it too.

#include <cstdint>
#include <memory>

namespace zova {

class NUVGuidedLearningUserData;

inline constexpr std::int64_t LearningPathGalleryPath = 9301;
inline constexpr std::int64_t LearningPathGalleryCompletedPath = 9302;
inline constexpr std::int64_t LearningPathGalleryFreshPath = 9303;
// The collections as the recommendation list sends them (a JSON list); the tests serve them too.
extern const char* const LearningPathGalleryCollectionsJSON;

// Signs the fixture learner in for the store and points the services at the fixture store.
void useLearningPathGalleryStore();
std::shared_ptr<NUVGuidedLearningUserData> learningPathGalleryCollection(std::int64_t id);

}  // namespace zova
