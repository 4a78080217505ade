#include "Platform/ui/animation/LayerAnimationSet.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/TransactionRecord.hpp"

namespace platform {

struct LayerAnimationSet::Entry {
    std::uint64_t id;
    std::string key;
    std::shared_ptr<Animation> animation;
    double start;
    Clock::Token startToken = 0;
    Clock::Token endToken = 0;
    std::function<void(bool)> onStop;
    std::vector<std::shared_ptr<ui_detail::TransactionRecord>> transactions;
};

struct LayerAnimationSet::Shared {
    std::uint64_t nextId = 1;
    std::vector<Entry> entries;

    // Takes the entry out (when `removing`) and tells everyone who waits for it, once.
    static void stop(Entry entry, bool finished) {
        Clock::shared().cancel(entry.startToken);
        Clock::shared().cancel(entry.endToken);
        if (entry.animation->didStop) entry.animation->didStop(finished);
        if (entry.onStop) entry.onStop(finished);
        // Innermost first, so a nested transaction completes before the one around it.
        for (auto it = entry.transactions.rbegin(); it != entry.transactions.rend(); ++it) (*it)->animationStopped();
    }

    void finish(std::uint64_t id) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
        if (it == entries.end() || it->endToken == 0) return;
        Entry stopped = *it;
        it->endToken = 0;
        it->onStop = nullptr;
        it->transactions.clear();
        if (it->animation->removedOnCompletion) entries.erase(it);
        stopped.startToken = 0;
        stop(std::move(stopped), true);
    }
};

LayerAnimationSet::LayerAnimationSet(Layer&) : shared_(std::make_shared<Shared>()) {}

LayerAnimationSet::~LayerAnimationSet() {
    // A layer that goes stops its running animations unfinished, on the main queue: never inside a
    // destructor.
    for (auto& entry : shared_->entries) {
        if (entry.endToken == 0) continue;
        Clock::shared().cancel(entry.startToken);
        Clock::shared().cancel(entry.endToken);
        DispatchQueue::main()->async([entry] { Shared::stop(entry, false); });
    }
}

void LayerAnimationSet::add(std::shared_ptr<Animation> animation, std::string key, std::function<void(bool)> onStop) {
    ui_detail::requireMainThread("Layer::addAnimation");
    if (!animation) return;
    if (key.empty()) key = "animation-" + std::to_string(shared_->nextId);
    remove(key);
    double now = Animation::currentMediaTime();
    Entry entry{shared_->nextId++, key, animation, animation->beginTime > 0 ? animation->beginTime : now, 0, 0, {}, {}};
    entry.onStop = std::move(onStop);
    entry.transactions = ui_detail::openTransactions();
    for (auto& record : entry.transactions) ++record->pending;
    std::weak_ptr<Shared> weak = shared_;
    auto id = entry.id;
    bool immediately = Animation::endsImmediately();
    if (animation->didStart) {
        auto started = [weak, id] {
            auto shared = weak.lock();
            if (!shared) return;
            for (auto& e : shared->entries)
                if (e.id == id && e.animation->didStart) e.animation->didStart();
        };
        if (immediately || entry.start <= now) DispatchQueue::main()->async(started);
        else
            entry.startToken = Clock::shared().schedule(Date{entry.start}, [started] { DispatchQueue::main()->async(started); });
    }
    auto finished = [weak, id] {
        if (auto shared = weak.lock()) shared->finish(id);
    };
    double total = animation->activeDuration();
    if (immediately) {
        entry.endToken = ~Clock::Token{0};
        DispatchQueue::main()->async(finished);
    } else if (std::isfinite(total)) {
        entry.endToken = Clock::shared().schedule(Date{entry.start + total}, [finished] { DispatchQueue::main()->async(finished); });
    } else {
        entry.endToken = ~Clock::Token{0};  // runs for ever: stops only when removed
    }
    shared_->entries.push_back(std::move(entry));
}

void LayerAnimationSet::remove(const std::string& key) {
    auto& entries = shared_->entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries.end()) return;
    Entry entry = std::move(*it);
    entries.erase(it);
    if (entry.endToken != 0) Shared::stop(std::move(entry), false);
}

void LayerAnimationSet::removeAll() {
    for (auto& key : keys()) remove(key);
}

std::shared_ptr<Animation> LayerAnimationSet::animationForKey(const std::string& key) const {
    for (auto& entry : shared_->entries)
        if (entry.key == key) return entry.animation;
    return nullptr;
}

std::vector<std::string> LayerAnimationSet::keys() const {
    std::vector<std::string> keys;
    for (auto& entry : shared_->entries) keys.push_back(entry.key);
    return keys;
}

bool LayerAnimationSet::isEmpty() const { return shared_->entries.empty(); }

void LayerAnimationSet::apply(Layer& presentation, const Layer& model, double now) const {
    for (auto& entry : shared_->entries) {
        bool ended = entry.endToken == 0;
        // An ended animation still here was kept on completion: it shows only while filling forwards.
        if (ended && !entry.animation->fillForwards) continue;
        entry.animation->apply(presentation, model, now - entry.start, entry.animation->fillForwards);
    }
}

}  // namespace platform
