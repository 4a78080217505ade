#pragma once
// Opening a link outside the app: when the platform can open the address it opens it, otherwise
// nothing happens and nothing is reported.

#include <string>

namespace zova {

void openExternalURL(const std::string& url);

}  // namespace zova
