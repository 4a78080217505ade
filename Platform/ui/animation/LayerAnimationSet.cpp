/*
 * Runs a layer's animations: an added animation becomes an entry whose start and end are clock
 * events passed on to the main queue. A running entry ends by running out, by removal or with its
 * layer, and each way leads to Shared::stop, which runs the stop callbacks and tells the
 * transactions that were open when it was added. For display, apply has the entries write into the
 * presentation at their own local times. AnimationScrub notes the entries added while it records,
 * freezes them at a fraction, then lets them play on or back.
 */
#include "Platform/ui/animation/LayerAnimationSet.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/AnimationScrub.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/TransactionRecord.hpp"

namespace platform {

// endToken doubles as the state: 0 means the animation has ended and is only kept, all ones means
// it is running with no clock event to end it, and another value is the scheduled end.
struct LayerAnimationSet::Entry {
    std::uint64_t id;
    std::string key;
    std::shared_ptr<Animation> animation;
    double start;
    Clock::Token startToken = 0;
    Clock::Token endToken = 0;
    std::function<void(bool)> onStop;
    std::vector<std::shared_ptr<ui_detail::TransactionRecord>> transactions;
    // Held by a scrub at `heldAt` seconds after its start, or played back from `reverseFrom` since
    // `reverseStart`.
    bool held = false;
    double heldAt = 0;
    bool reversed = false;
    double reverseFrom = 0;
    double reverseStart = 0;

    // Negative before a delayed start. Played back from 0.2 since media time 10, it gives 0.15 at
    // 10.05 and stays at 0 once it gets there.
    double localTime(double now) const {
        if (held) return heldAt;
        if (reversed) return std::max(0.0, reverseFrom - (now - reverseStart));
        return now - start;
    }
};

// Lives in a shared_ptr so that queued callbacks can hold it weakly and do nothing once the layer
// is gone. They find their entry by id, as the vector moves its entries and a key may by then
// belong to a newer animation.
struct LayerAnimationSet::Shared {
    std::uint64_t nextId = 1;
    std::vector<Entry> entries;
    Layer* owner = nullptr;

    // The pointer holds only until entries is next changed.
    Entry* find(std::uint64_t id) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
        return it == entries.end() ? nullptr : &*it;
    }

    // Takes the entry out (when `removing`) and tells everyone who waits for it, once.
    static void stop(Entry entry, bool finished) {
        // The entry is this function's own copy, so the callbacks below may add or remove
        // animations freely.
        Clock::shared().cancel(entry.startToken);
        Clock::shared().cancel(entry.endToken);
        if (entry.animation->didStop) entry.animation->didStop(finished);
        if (entry.onStop) entry.onStop(finished);
        // Innermost first, so a nested transaction completes before the one around it.
        for (auto it = entry.transactions.rbegin(); it != entry.transactions.rend(); ++it) (*it)->animationStopped();
    }

    void finish(std::uint64_t id) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id; });
        // The entry may have been removed while this call waited in the queue, or have ended
        // before; its stop has then been told already.
        if (it == entries.end() || it->endToken == 0) return;
        // The list is settled before any callback runs. An entry kept on completion stays behind
        // with a zero token and no callbacks, so it cannot stop twice.
        Entry stopped = *it;
        it->endToken = 0;
        it->onStop = nullptr;
        it->transactions.clear();
        if (it->animation->removedOnCompletion) entries.erase(it);
        stopped.startToken = 0;
        stop(std::move(stopped), true);
    }
};

LayerAnimationSet::LayerAnimationSet(Layer& owner) : shared_(std::make_shared<Shared>()) { shared_->owner = &owner; }

LayerAnimationSet::~LayerAnimationSet() {
    // Code that briefly holds the shared state past this point tests owner before touching the
    // layer.
    shared_->owner = nullptr;
    // A layer that goes stops its running animations unfinished, on the main queue: never inside a
    // destructor.
    for (auto& entry : shared_->entries) {
        if (entry.endToken == 0) continue;
        Clock::shared().cancel(entry.startToken);
        Clock::shared().cancel(entry.endToken);
        // The block carries its own copy of the entry, because the shared state may be gone when
        // it runs.
        DispatchQueue::main()->async([entry] { Shared::stop(entry, false); });
    }
}

void LayerAnimationSet::add(std::shared_ptr<Animation> animation, std::string key, std::function<void(bool)> onStop) {
    ui_detail::requireMainThread("Layer::addAnimation");
    if (!animation) return;
    if (key.empty()) key = "animation-" + std::to_string(shared_->nextId);
    // One animation per key: the earlier one stops unfinished, and its callbacks run here, before
    // the new entry exists.
    remove(key);
    if (shared_->owner) shared_->owner->displayChanged();
    double now = Animation::currentMediaTime();
    Entry entry{shared_->nextId++, key, animation, animation->beginTime > 0 ? animation->beginTime : now, 0, 0, {}, {}};
    entry.onStop = std::move(onStop);
    entry.transactions = ui_detail::openTransactions();
    // Each open transaction now waits for this animation; stop pays the count back through
    // animationStopped.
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
        // Queued even when the start is already due, so didStart does not run inside add.
        if (immediately || entry.start <= now) DispatchQueue::main()->async(started);
        else
            entry.startToken = Clock::shared().schedule(Date{entry.start}, [started] { DispatchQueue::main()->async(started); });
    }
    auto finished = [weak, id] {
        if (auto shared = weak.lock()) shared->finish(id);
    };
    double total = animation->activeDuration();
    if (immediately) {
        // finish ignores an entry with a zero token, so this one needs a mark although no clock
        // event exists.
        entry.endToken = ~Clock::Token{0};
        DispatchQueue::main()->async(finished);
    } else if (std::isfinite(total)) {
        // Counted from the start, not from now: a start at 10 with two runs of 0.3 s ends at 10.6.
        entry.endToken = Clock::shared().schedule(Date{entry.start + total}, [finished] { DispatchQueue::main()->async(finished); });
    } else {
        entry.endToken = ~Clock::Token{0};  // runs for ever: stops only when removed
    }
    shared_->entries.push_back(std::move(entry));
    ui_detail::AnimationScrub::noteAdded(shared_, id);
}

void LayerAnimationSet::remove(const std::string& key) {
    auto& entries = shared_->entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
    if (it == entries.end()) return;
    // Taken out before it is stopped, so a stop callback that adds under the same key does not
    // meet the old entry.
    Entry entry = std::move(*it);
    entries.erase(it);
    if (entry.endToken != 0) Shared::stop(std::move(entry), false);
}

void LayerAnimationSet::removeAll() {
    // keys() returns a copy, which keeps the loop valid while remove changes the entries. An
    // animation that a stop callback adds under a new key stays.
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
    // Goes in the order of adding, so where two animations write the same property the later one
    // shows.
    for (auto& entry : shared_->entries) {
        bool ended = entry.endToken == 0;
        // An ended animation still here was kept on completion: it shows only while filling forwards.
        if (ended && !entry.animation->fillForwards) continue;
        entry.animation->apply(presentation, model, entry.localTime(now), entry.animation->fillForwards);
    }
}

namespace ui_detail {

namespace {

// Puts the layer (or its view) back where a played-back animation started.
void restoreStart(Layer& layer, const Animation& animation) {
    auto* basic = dynamic_cast<const BasicAnimation*>(&animation);
    // Without an explicit start value there is nothing to go back to, and the model stays as it
    // is.
    if (!basic || !basic->fromValue) return;
    const auto& from = *basic->fromValue;
    View* view = layer.delegateView();
    View::performWithoutAnimation([&] {
        if (view && basic->keyPath == "position" && std::holds_alternative<Point>(from))
            view->setCenter(std::get<Point>(from));
        else if (view && basic->keyPath == "bounds" && std::holds_alternative<Rect>(from))
            view->setBounds(std::get<Rect>(from));
        else if (view && basic->keyPath == "opacity" && std::holds_alternative<double>(from))
            view->setAlpha(std::get<double>(from));
        else
            layer.setValueForKeyPath(basic->keyPath, from);
    });
}

}  // namespace

// The weak_ptr<void> hides the set's private Shared type. hold and play cast it back, which relies
// on noteAdded being given a LayerAnimationSet::Shared.
struct AnimationScrub::State {
    struct Scrubbed {
        std::weak_ptr<void> set;
        std::uint64_t id;
    };
    std::vector<Scrubbed> animations;
    // A list, because recordings can nest and an inner animation then belongs to each open scrub.
    // It is never freed, so a scrub destroyed during program exit can still use it.
    static std::vector<State*>& recording() {
        static auto* states = new std::vector<State*>();
        return *states;
    }
};

AnimationScrub::AnimationScrub(double duration) : state_(std::make_unique<State>()), duration_(duration) {}

// The list holds raw pointers, so a state must leave it before it dies, also when the recorded
// body threw.
AnimationScrub::~AnimationScrub() { std::erase(State::recording(), state_.get()); }

void AnimationScrub::noteAdded(const std::shared_ptr<void>& set, std::uint64_t id) {
    auto& recording = State::recording();
    if (recording.empty()) return;
    for (auto* state : recording) state->animations.push_back({set, id});
}

void AnimationScrub::record(const std::function<void()>& body) {
    ui_detail::requireMainThread("AnimationScrub::record");
    State::recording().push_back(state_.get());
    if (body) body();
    std::erase(State::recording(), state_.get());
    // Freezes the new animations at their start before their end events can finish them.
    hold(0);
}

void AnimationScrub::hold(double fraction) {
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    for (auto& scrubbed : state_->animations) {
        auto set = std::static_pointer_cast<LayerAnimationSet::Shared>(scrubbed.set.lock());
        auto* entry = set ? set->find(scrubbed.id) : nullptr;
        if (!entry || entry->endToken == 0) continue;
        Clock::shared().cancel(entry->endToken);
        // With its clock event cancelled the entry must still count as running, or apply and
        // finish would take it as ended.
        entry->endToken = ~Clock::Token{0};
        entry->held = true;
        entry->reversed = false;
        // Fractions are of the scrub's duration, so shorter animations arrive early: at 0.8 of 0.5
        // s, one of 0.3 s is held at min(0.4, 0.3) = 0.3.
        entry->heldAt = std::min(fraction_ * duration_, entry->animation->activeDuration());
    }
}

void AnimationScrub::play(bool forwards) {
    double now = Animation::currentMediaTime();
    for (auto& scrubbed : state_->animations) {
        auto set = std::static_pointer_cast<LayerAnimationSet::Shared>(scrubbed.set.lock());
        auto* entry = set ? set->find(scrubbed.id) : nullptr;
        if (!entry || !entry->held) continue;
        entry->held = false;
        // Held at 0.1 of 0.3 s, it has 0.2 s left forwards and 0.1 s back.
        double left = forwards ? entry->animation->activeDuration() - entry->heldAt : entry->heldAt;
        if (forwards) {
            // Moves the start so that local time carries on from heldAt without a jump.
            entry->start = now - entry->heldAt;
        } else {
            entry->reversed = true;
            entry->reverseFrom = entry->heldAt;
            entry->reverseStart = now;
        }
        std::weak_ptr<LayerAnimationSet::Shared> weak = set;
        auto id = scrubbed.id;
        auto done = [weak, id, forwards] {
            auto shared = weak.lock();
            if (!shared) return;
            // The model goes back first, because once finish drops the entry the model is what
            // shows. Playing back also reports finished as true.
            if (auto* e = shared->find(id); e && !forwards && shared->owner) restoreStart(*shared->owner, *e->animation);
            shared->finish(id);
        };
        entry->endToken = Clock::shared().schedule(Date{now + std::max(0.0, left)}, [done] { DispatchQueue::main()->async(done); });
    }
    // The scrub lets go of its animations here, so a later hold or play no longer reaches them.
    state_->animations.clear();
}

}  // namespace ui_detail

}  // namespace platform
