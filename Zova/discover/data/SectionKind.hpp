#pragma once
// The sections of the content options sheet, by their raw values. A presenter may narrow the sheet
// to some of them (the web content viewer does for program content); both sides name them here,
// beside Asset, since the sheet's screen stands above the presenters' libraries.

namespace zova {

enum class SectionKind : int { viewParent = 0, copyShare = 1, save = 2, reportIssue = 3 };

}  // namespace zova
