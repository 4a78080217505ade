#pragma once
// What the options sheet calls for the row that was chosen. The options handler is the one
// implementation; the sheet keeps it, so it holds its presenting screen weakly.

#include <memory>

namespace platform {
class ViewController;
}

namespace zova {

struct Asset;

class OptionsDelegate {
public:
    virtual ~OptionsDelegate() = default;

    virtual void copyLink(const Asset& asset) = 0;
    // Each answers the asset as it is afterwards.
    virtual Asset save(const Asset& asset) = 0;
    virtual Asset unsave(const Asset& asset) = 0;
    virtual Asset like(const Asset& asset) = 0;
    virtual Asset dislike(const Asset& asset) = 0;
    virtual void share(const Asset& asset) = 0;
    virtual void reportIssue(const Asset& asset) = 0;

    // The screen that presents what the actions show; none once it is gone.
    virtual std::shared_ptr<platform::ViewController> controller() const = 0;
};

}  // namespace zova
