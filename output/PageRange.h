#pragma once
// The pages a print takes, as kept in [Print] Range: "All", or "," and each page followed by ","
// (",1,3,5,6,7,"). A list too long for a settings value to read back whole is kept with its
// runs of pages joined (",1-300,"), which the reader takes as well.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace PageRange {

// The form to store for a list in the page-by-page form: that form when it reads back whole,
// otherwise the same pages with their runs joined; nothing when even that is too long.
std::optional<QString> Storable(const QString& pageByPage);

// The pages a stored Range names.
class Pages {
public:
    explicit Pages(const QString& stored);
    bool Contains(int page) const;
    // The pages as runs: first and last page, in order, apart from each other.
    const std::vector<std::pair<int, int>>& Runs() const { return runs_; }

private:
    bool all_ = false;
    std::vector<std::pair<int, int>> runs_;
};

} // namespace PageRange
