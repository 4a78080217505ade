#pragma once
// The sections and rows of the content options sheet, by their stored raw values. Presenters
// narrow the sheet to some of them (the web content viewer does for program content) and the
// sheet lists only those; both sides name them here, beside Asset, since the sheet's screen
// stands above the presenters' libraries.

namespace zova {

enum class SectionKind { viewParent = 0, copyShare = 1, save = 2, reportIssue = 3 };

enum class RowKind {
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
