#pragma once
// The heap as a program of ours sets it up first thing in main, before the application object.
//
// Every page of memory touched for the first time costs a fault, and on some machines (virtual
// ones above all) a fault costs tens of microseconds: a first load at a large scale touches
// thousands of fresh pages, and spent most of its time there. So blocks come from one heap,
// grown in large steps, never handed back part-way, and backed by huge pages where the system
// gives them on request (transparent huge pages in "madvise" or "always" mode): one fault then
// maps 2 MB instead of 4 KB.
namespace rt {

// Returns whether the heap was given huge pages (false where the system has none to give: the
// other settings hold all the same).
bool PrepareHeap();

} // namespace rt
