#pragma once
// A scope that may open inside another of its kind: the outermost one makes the shared state
// `current` points at and drops it at its end; the ones inside it use the same state.
template <class T> class OutermostScope {
public:
    explicit OutermostScope(T*& current) : current_(current), own_(current == nullptr) {
        if (own_) current_ = new T;
    }
    ~OutermostScope() {
        if (!own_) return;
        delete current_;
        current_ = nullptr;
    }
    OutermostScope(const OutermostScope&) = delete;
    OutermostScope& operator=(const OutermostScope&) = delete;

    bool Own() const { return own_; }

private:
    T*& current_;
    bool own_;
};
