#pragma once
// Registration objects: a cell (or supplementary view) class or interface file with the handler
// that configures it for an index path and an item. The grid registers one the first time it
// dequeues through it.

#include <functional>
#include <memory>
#include <string>

#include "Platform/foundation/IndexPath.hpp"

namespace platform {

class ReusableView;

namespace grid_detail {
// A reuse identifier no app names itself.
std::string nextRegistrationIdentifier();
}  // namespace grid_detail

template <class Cell, class Item>
class CellRegistration {
public:
    using Handler = std::function<void(Cell& cell, const IndexPath& path, const Item& item)>;

    // The cell class, made in code.
    explicit CellRegistration(Handler handler)
        : identifier_(grid_detail::nextRegistrationIdentifier()), handler_(std::move(handler)) {}
    // The cell from an interface file (a LayoutResource name).
    CellRegistration(std::string layoutName, Handler handler)
        : identifier_(grid_detail::nextRegistrationIdentifier()), layoutName_(std::move(layoutName)), handler_(std::move(handler)) {}

    const std::string& identifier() const { return identifier_; }
    const std::string& layoutName() const { return layoutName_; }
    const Handler& handler() const { return handler_; }
    static std::shared_ptr<ReusableView> make() { return std::make_shared<Cell>(); }

private:
    std::string identifier_;
    std::string layoutName_;
    Handler handler_;
};

template <class View>
class SupplementaryRegistration {
public:
    using Handler = std::function<void(View& view, const std::string& kind, const IndexPath& path)>;

    SupplementaryRegistration(std::string kind, Handler handler)
        : kind_(std::move(kind)), identifier_(grid_detail::nextRegistrationIdentifier()), handler_(std::move(handler)) {}
    SupplementaryRegistration(std::string kind, std::string layoutName, Handler handler)
        : kind_(std::move(kind)),
          identifier_(grid_detail::nextRegistrationIdentifier()),
          layoutName_(std::move(layoutName)),
          handler_(std::move(handler)) {}

    const std::string& elementKind() const { return kind_; }
    const std::string& identifier() const { return identifier_; }
    const std::string& layoutName() const { return layoutName_; }
    const Handler& handler() const { return handler_; }
    static std::shared_ptr<ReusableView> make() { return std::make_shared<View>(); }

private:
    std::string kind_;
    std::string identifier_;
    std::string layoutName_;
    Handler handler_;
};

}  // namespace platform
