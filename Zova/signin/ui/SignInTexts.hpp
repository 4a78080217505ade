#pragma once
// The sign-in screens' texts: the app's own strings (never the server-sent ones, which a learner
// who is not signed in does not have yet), the key itself when the app lacks one.

#include <string>

namespace zova {

struct SignInTexts {
    // As looked up (button titles).
    static std::string shipped(const std::string& key);
    // For display: the character entities replaced.
    static std::string display(const std::string& key);
};

}  // namespace zova
