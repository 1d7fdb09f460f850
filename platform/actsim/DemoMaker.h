#pragma once
// The demo database: a realistic ACT! database for trying Kalvendo out, for its tests and for
// its benchmarks. The same seed, scale and day give the same database.
#include "platform/runtime/DateTime.h"
#include <QString>
#include <cstdint>

namespace act {

struct DemoSummary {
    int users = 0;
    int groups = 0;
    int contacts = 0;
    int activities = 0; // series included
    int series = 0;
};

// Writes a new demo database at `path`, replacing a file of that name (and its -wal and -shm
// companions; do not do this to a database a program has open). Scale 1: 8 users, 6 groups,
// 300 contacts and about 3,000 activities from a year before `today` to a year after, 60 of them
// recurring series; `scale` multiplies contacts, activities and series (users and groups stay).
// The week of `today` is filled during working hours, 8:00 to 18:00, for every active user.
DemoSummary MakeDemoDatabase(const QString& path, std::uint64_t seed = 1, int scale = 1,
                             rt::DateTime today = rt::Today());

} // namespace act
