#pragma once
// The rows (actions) of the content options sheet, by their raw values; a presenter may narrow the
// sheet to some of them, as with SectionKind.

namespace zova {

enum class RowKind : int {
    parentCollection = 0,
    copy = 1,
    share = 2,
    copyPartNumber = 3,
    save = 4,
    saved = 5,
    like = 6,
    liked = 7,
    dislike = 8,
    disliked = 9,
    reportIssue = 10
};

}  // namespace zova
