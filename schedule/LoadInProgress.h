#pragma once
// Marks a full load or a quick refresh as running for as long as it lives (they may nest, a quick
// refresh run from an error box inside a load). The auto-refresh holds back meanwhile: a refresh
// started from inside a load disturbs the rest of that load.
class LoadInProgress {
public:
    LoadInProgress() { ++count_; }
    ~LoadInProgress() { --count_; }
    LoadInProgress(const LoadInProgress&) = delete;
    LoadInProgress& operator=(const LoadInProgress&) = delete;

    static bool Any() { return count_ > 0; }

private:
    static inline int count_ = 0;
};
