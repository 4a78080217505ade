#pragma once
// How the tablet split view and its primary menu reach the root controller's top-level screens
// and their navigation controllers, and the store-migration screens it presented; each answers the
// object or none. The root controller is the one implementer.

#include <memory>

namespace platform {
class ViewController;
class NavigationController;
}  // namespace platform

namespace zova {

class VestraNavigationDataSource {
public:
    virtual ~VestraNavigationDataSource() = default;
    virtual std::shared_ptr<platform::ViewController> discoverViewController() const = 0;
    virtual std::shared_ptr<platform::NavigationController> discoverNavigationController() const = 0;
    virtual std::shared_ptr<platform::ViewController> forYouViewController() const = 0;
    virtual std::shared_ptr<platform::NavigationController> forYouNavigationController() const = 0;
    virtual std::shared_ptr<platform::ViewController> searchViewController() const = 0;
    virtual std::shared_ptr<platform::NavigationController> searchNavigationController() const = 0;
    virtual std::shared_ptr<platform::ViewController> savedContentsViewController() const = 0;
    virtual std::shared_ptr<platform::NavigationController> savedContentsNavigationController() const = 0;
    virtual std::shared_ptr<platform::ViewController> achievementsViewController() const = 0;
    virtual std::shared_ptr<platform::NavigationController> achievementsNavigationController() const = 0;
    virtual std::shared_ptr<platform::ViewController> profileViewController() const = 0;
    virtual std::shared_ptr<platform::NavigationController> profileNavigationController() const = 0;
    virtual std::shared_ptr<platform::ViewController> presentedDeleteEnterpriseAppViewController() const = 0;
    virtual std::shared_ptr<platform::ViewController> presentedStorvexForceUpdateViewController() const = 0;
};

}  // namespace zova
