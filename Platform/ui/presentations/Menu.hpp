#pragma once
// A menu of actions for a button or a bar button item: a title (possibly empty) and its actions in
// order, each with a title, a symbol image name (possibly empty), destructive and disabled
// attributes and a handler. A deferred menu builds its actions each time it opens, so they reflect
// that moment. The control shows it as a list at the control (MenuView). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class MenuAction {
public:
    using Handler = std::function<void(MenuAction&)>;
    enum Attribute : unsigned { Destructive = 1u << 0, Disabled = 1u << 1 };

    MenuAction(std::string title, std::string symbolName, Handler handler, unsigned attributes = 0)
        : title_(std::move(title)), symbol_(std::move(symbolName)), handler_(std::move(handler)), attributes_(attributes) {}
    static std::shared_ptr<MenuAction> make(std::string title, std::string symbolName, Handler handler,
                                            unsigned attributes = 0) {
        return std::make_shared<MenuAction>(std::move(title), std::move(symbolName), std::move(handler), attributes);
    }

    const std::string& title() const { return title_; }
    const std::string& symbolName() const { return symbol_; }
    unsigned attributes() const { return attributes_; }
    bool isDestructive() const { return attributes_ & Destructive; }
    bool isDisabled() const { return attributes_ & Disabled; }
    // Runs the handler; a disabled action does nothing.
    void perform();

private:
    std::string title_, symbol_;
    Handler handler_;
    unsigned attributes_;
};

class Menu {
public:
    using Actions = std::vector<std::shared_ptr<MenuAction>>;
    using Builder = std::function<Actions()>;

    Menu(std::string title, Actions actions) : title_(std::move(title)), actions_(std::move(actions)) {}
    Menu(std::string title, Builder builder) : title_(std::move(title)), builder_(std::move(builder)) {}
    static std::shared_ptr<Menu> make(std::string title, Actions actions) {
        return std::make_shared<Menu>(std::move(title), std::move(actions));
    }
    static std::shared_ptr<Menu> deferred(std::string title, Builder builder) {
        return std::make_shared<Menu>(std::move(title), std::move(builder));
    }

    const std::string& title() const { return title_; }
    bool isDeferred() const { return static_cast<bool>(builder_); }
    // The actions; for a deferred menu, those of its last opening (none before the first).
    const Actions& actions() const { return actions_; }
    // What an opening shows: a deferred menu builds its actions now.
    const Actions& actionsForOpening();

private:
    std::string title_;
    Actions actions_;
    Builder builder_;
};

}  // namespace platform
