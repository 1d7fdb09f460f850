#pragma once
// Lets go of what a load or a refresh replaced on a thread of its own, instead of making the user
// wait while thousands of records are freed on the window's thread: after the first quick refresh
// at a large scale that took milliseconds. What is handed over must not need the window's thread
// to be destroyed (records, texts, the tables of ACT!'s file: nothing of the widgets).
#include <functional>
#include <memory>

namespace release_detail {
void Post(std::function<void()> drop);
} // namespace release_detail

template <class T> void ReleaseLater(std::shared_ptr<T> held) {
    if (!held || held.use_count() > 1) return; // still held elsewhere: nothing is freed here
    release_detail::Post([h = std::move(held)]() mutable { h.reset(); });
}

// Returns once everything handed to ReleaseLater before has been let go of.
void WaitForReleases();
