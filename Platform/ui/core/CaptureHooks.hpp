#pragma once
// Capture hooks: named points in the toolkit where installers (telemetry, the Trackline framework,
// the app's own analytics) observe what happens to objects of a class and its subclasses. A point
// without observers costs one check. Observers never change a result; a point that lets its
// observer step in says so where it is declared. Main thread only.
//
// An installer runs once per process (tests reset the registry between cases, as they make a fresh
// application); its guard decides whether it installs anything at all. The registry reads no
// setting itself.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/ui/core/Object.hpp"

namespace platform {

class CapturePointBase;

class CaptureHooks {
public:
    static CaptureHooks& shared();

    // Runs `installer` unless an installer of that name already ran or `guard` answers false (an
    // empty guard lets it run). Returns whether it ran now.
    bool install(std::string name, const std::function<bool()>& guard, const std::function<void()>& installer);
    bool isInstalled(std::string_view name) const;
    // Forgets every installer and removes every point's observers.
    void reset();
    // The names of the points, in the order they were made.
    std::vector<std::string> pointNames() const;

private:
    friend class CapturePointBase;
    CaptureHooks() = default;
    std::vector<std::string> installed_;
    std::vector<CapturePointBase*> points_;
};

class CapturePointBase {
public:
    explicit CapturePointBase(const char* name) : name_(name) { CaptureHooks::shared().points_.push_back(this); }
    CapturePointBase(const CapturePointBase&) = delete;
    CapturePointBase& operator=(const CapturePointBase&) = delete;
    const char* name() const { return name_; }
    virtual void clear() = 0;

protected:
    ~CapturePointBase() = default;

private:
    const char* name_;
};

template <class... Args>
class CapturePoint final : public CapturePointBase {
public:
    using Observer = std::function<void(Object& instance, Args...)>;

    using CapturePointBase::CapturePointBase;

    // `scopeClass`: the class (and its subclasses) whose instances the observer hears; empty for all.
    void observe(std::string scopeClass, Observer observer) {
        observers_.emplace_back(std::move(scopeClass), std::move(observer));
    }
    bool hasObservers() const { return !observers_.empty(); }
    void notify(Object& instance, Args... args) const {
        if (observers_.empty()) return;
        auto observers = observers_;  // an observer may add observers
        for (auto& [scope, observer] : observers)
            if (scope.empty() || instance.isKindOf(scope)) observer(instance, args...);
    }
    void clear() override { observers_.clear(); }

private:
    std::vector<std::pair<std::string, Observer>> observers_;
};

}  // namespace platform
