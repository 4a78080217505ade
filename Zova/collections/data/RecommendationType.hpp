#pragma once
// What a collection screen was opened for: a guided-learning collection, or the collection
// behind a program task or sublevel. The header picks its content by it.

namespace zova {

enum class RecommendationType { Collection, ProgramTask, ProgramSublevel };

}  // namespace zova
