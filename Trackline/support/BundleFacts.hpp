#pragma once
// Three facts of the host application's bundle, read once on first use and kept. A key that is
// missing, or whose value is not a text, gives the empty text.

#include <string>

namespace trackline {

const std::string& bundleName();
const std::string& bundleShortVersion();
const std::string& bundleVersion();

}  // namespace trackline
