// An observable text value: the model side of one editable field. Setting it
// tells every watcher, and the widget bound to it shows the new text.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace rurez {

class TextVar {
public:
    using Listener = std::function<void(const std::string &)>;

    TextVar() = default;
    explicit TextVar(std::string value) : value_(std::move(value)) {}
    TextVar(const TextVar &) = delete;
    TextVar &operator=(const TextVar &) = delete;

    const std::string &get() const { return value_; }

    // Every write notifies, even one that leaves the text as it was, so
    // watchers that recompute (totals, dependent times) always run.
    void set(std::string value) {
        value_ = std::move(value);
        // Copy so that a watcher may add or remove watchers while being called.
        auto listeners = listeners_;
        for (auto &[id, listener] : listeners)
            listener(value_);
    }

    // Returns a handle for unwatch().
    int watch(Listener listener) {
        int id = next_id_++;
        listeners_.emplace(id, std::move(listener));
        return id;
    }
    void unwatch(int id) { listeners_.erase(id); }
    std::size_t watcher_count() const { return listeners_.size(); }

    // Expires when the holder is destroyed, so that a watcher living elsewhere
    // (a widget) can tell whether it may still reach it.
    std::weak_ptr<TextVar *> lifetime() const { return self_; }

private:
    std::string value_;
    std::map<int, Listener> listeners_;
    int next_id_ = 1;
    std::shared_ptr<TextVar *> self_ = std::make_shared<TextVar *>(this);
};

} // namespace rurez
