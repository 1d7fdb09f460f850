#include "schedule/clsMsgSchedSlot.h"
#include "platform/grid/FlexGrid.h"
#include "platform/runtime/ErrorBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Shell.h"
#include "platform/runtime/VectorState.h"
#include "schedule/LoadCache.h"
#include "schedule/Module1.h"
#include "schedule/Module2.h"
#include "schedule/ScheduleState.h"
#include "schedule/SlotTimes.h"
#include "schedule/clsMsgSchedCell.h"
#include <QHash>
#include <algorithm>
#include <charconv>
#include <optional>

// The pictures of the drawing pass in progress (none outside one).
struct PassPictures {
    std::optional<QPixmap> plus;
    std::optional<QPixmap> icons[3][2][2]; // type 1 to 3, recurring, with details
};

namespace {

constexpr const char* kModule = "clsMsgSchedSlot";

PassPictures* gPass = nullptr;

// Within a pass, `load` runs until it first succeeds; what it raises reaches the caller.
template <class F> QPixmap Remembered(std::optional<QPixmap>* memo, F&& load) {
    if (memo && *memo) return **memo;
    QPixmap picture = load();
    if (memo) *memo = picture;
    return picture;
}

// Puts the plus icon into the grid's current cell. A missing or unreadable plus.gif leaves the
// cell without it: the icon may be the first thing a slot draws, and must not stop the drawing.
void SetPlusPicture(grid::FlexGrid& Grid) {
    QPixmap plus;
    try {
        plus = Remembered(gPass ? &gPass->plus : nullptr, [] {
            return LoadPictureOnce(rt::JoinPath(rt::ProgramFolder(), QStringLiteral("plus.gif")));
        });
    } catch (const rt::RuntimeError&) {
        return;
    }
    Grid.SetCellPicture(plus);
}

QPixmap ActivityPicture(int type, bool recurring, bool hasDetails) {
    std::optional<QPixmap>* memo =
        gPass && type >= 1 && type <= 3 ? &gPass->icons[type - 1][recurring][hasDetails] : nullptr;
    return Remembered(memo,
                      [&] { return LoadPictureOnce(Module1::GetPicture(type, recurring, hasDetails)); });
}

// Appends n in decimal, as QString::number writes it, without a text of its own.
void AppendNumber(QString& to, int n) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    to.append(QLatin1StringView(digits, end - digits));
}

// "a<separator>b" of two numbers.
QString NumberPair(int a, char16_t separator, int b) {
    QString pair;
    pair.reserve(23);
    AppendNumber(pair, a);
    pair.append(QChar(separator));
    AppendNumber(pair, b);
    return pair;
}

// The texts that are no number's decimal form, kept once each for as long as the program runs:
// the load files numbers only.
struct OtherCellTexts {
    std::vector<QString> texts;
    QHash<QString, std::int32_t> index;
};

OtherCellTexts& OtherTexts() {
    static OtherCellTexts others;
    return others;
}

// The number whose decimal form (as QString::number writes it) `text` is.
std::optional<std::int32_t> DecimalNumber(const QString& text) {
    const qsizetype n = text.size();
    if (n == 1) {
        const char16_t c = text.front().unicode();
        return c >= u'0' && c <= u'9' ? std::optional<std::int32_t>(c - u'0') : std::nullopt;
    }
    if (n == 0 || n > 11) return std::nullopt;
    const bool negative = text.front() == u'-';
    const qsizetype first = negative ? 1 : 0;
    if (first == n || (text[first] == u'0' && (n - first > 1 || negative))) return std::nullopt;
    long long value = 0;
    for (qsizetype i = first; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// rt::CLng of the text, without making it where it is a number.
std::int32_t LongOf(const CellText& text) {
    if (const auto n = text.Number()) return *n;
    return rt::CLng(QString(text));
}

// rt::CInt of the text, likewise: a number beyond an Integer raises as its text would.
int IntOf(const CellText& text) {
    if (const auto n = text.Number(); n && *n >= -32768 && *n <= 32767) return *n;
    return rt::CInt(QString(text));
}

// An empty colour text draws as black (0).
std::int32_t ColorOf(const CellText& text) {
    return text.isEmpty() ? 0 : LongOf(text);
}

// Whether a flag's text is the number 1, as Add_toGridID reads it (rt::Val).
bool IsOneText(const CellText& text) {
    if (const auto n = text.Number()) return *n == 1;
    return rt::Val(QString(text)) == 1.0;
}

// The in-use records of `cells` in the order they are drawn: by sort text, by character code,
// equal ones in list order (Module2::SortByKey's order), as indexes rather than copied keys.
std::vector<int> DrawingOrder(const std::vector<clsMsgSchedSlot::SlotCell>& cells) {
    std::vector<int> order;
    order.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].InUse) order.push_back(static_cast<int>(i));
    const auto before = [&](int a, int b) {
        return Module2::CompareKeys(cells[static_cast<size_t>(b)].SortText,
                                    cells[static_cast<size_t>(a)].SortText, false, false);
    };
    // A slot holds a handful: an insertion sort, stable and without a buffer; a busy one is merged.
    if (order.size() <= 16) {
        for (size_t i = 1; i < order.size(); ++i)
            for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
                std::swap(order[j], order[j - 1]);
    } else {
        std::stable_sort(order.begin(), order.end(), before);
    }
    return order;
}

} // namespace

CellText::CellText(const QString& text) {
    if (text.isNull()) return;
    if (text.isEmpty()) {
        kind_ = Kind::Empty;
    } else if (const auto n = DecimalNumber(text)) {
        kind_ = Kind::Number;
        value_ = *n;
    } else {
        auto& others = OtherTexts();
        auto it = others.index.constFind(text);
        if (it == others.index.constEnd()) {
            it = others.index.insert(text, static_cast<std::int32_t>(others.texts.size()));
            others.texts.push_back(text);
        }
        kind_ = Kind::Other;
        value_ = *it;
    }
}

CellText::operator QString() const {
    // The flags and type codes a load files, made once.
    static const QString kSmall[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("3")};
    switch (kind_) {
    case Kind::Null:
        return QString();
    case Kind::Empty:
        return QStringLiteral("");
    case Kind::Number:
        return value_ >= 0 && value_ <= 3 ? kSmall[value_] : QString::number(value_);
    case Kind::Other:
        return OtherTexts().texts[static_cast<size_t>(value_)];
    }
    return QString();
}

bool CellText::isEmpty() const {
    return kind_ == Kind::Null || kind_ == Kind::Empty;
}

void clsMsgSchedSlot::Initialize(int TimeSlot, int DayCol) {
    int line = 0;
    try {
        line = 10;
        FirstDayCol_ = gFirstDayCol;
        RowsPerSlot_ = gRowsPerSlot;
        FirstDate_ = gFirstDate;
        TimeSlot_ = TimeSlot;
        DayCol_ = DayCol;
        line = 20;
        FirstRow_ = RowsPerSlot_ * TimeSlot_ + 1;
        SlotCells_.assign(static_cast<size_t>(std::max(RowsPerSlot_, 0)), SlotCell{});
        FreeFrom_ = 0;
        Blank_ = true;
    } catch (...) {
        rt::ReportError({kModule, "Sub", "Initialize"}, line);
    }
}

void clsMsgSchedSlot::DeleteCell(const QString& ActivityID) {
    int line = 0;
    try {
        line = 10;
        for (size_t i = 0; i < SlotCells_.size(); ++i) {
            if (SlotCells_[i].ActivityID == ActivityID) {
                SlotCells_[i].InUse = false;
                FreeFrom_ = std::min(FreeFrom_, i);
                Changed_ = true;
                break;
            }
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "DeleteCell"}, line);
    }
}

void clsMsgSchedSlot::ClearCells() {
    int line = 0;
    try {
        line = 10;
        // Most slots of a week hold nothing: those are left as they are.
        if (!Blank_) SlotCells_.assign(static_cast<size_t>(std::max(RowsPerSlot_, 0)), SlotCell{});
        FreeFrom_ = 0;
        Blank_ = true;
    } catch (...) {
        rt::ReportError({kModule, "Sub", "ClearCells"}, line);
    }
}

void clsMsgSchedSlot::SetCell(const QString& ActivityID, const QString& ContactID, const QString& Recurring,
                              const QString& Cleared, const QString& BackColor, const QString& ForeColor,
                              const QString& ActivityType, const QString& Text, const QString& SortText,
                              const QString& HasDetails, int Span) {
    int line = 0;
    try {
        line = 10;
        SlotCell filled{true,      ActivityID,   ContactID, Recurring, Cleared,    BackColor,
                        ForeColor, ActivityType, Text,      SortText,  HasDetails, Span};
        line = 20;
        Blank_ = false;
        const auto from =
            SlotCells_.begin() + static_cast<std::ptrdiff_t>(std::min(FreeFrom_, SlotCells_.size()));
        auto free = std::find_if(from, SlotCells_.end(), [](const SlotCell& c) { return !c.InUse; });
        if (free != SlotCells_.end())
            *free = std::move(filled);
        else
            free = SlotCells_.insert(SlotCells_.end(), std::move(filled));
        FreeFrom_ = static_cast<size_t>(free - SlotCells_.begin()) + 1;
        line = 30;
        Changed_ = true;
    } catch (...) {
        rt::ReportError({kModule, "Sub", "SetCell"}, line);
    }
}

rt::DateTime clsMsgSchedSlot::Time() const {
    rt::DateTime result;
    int line = 0;
    try {
        line = 10;
        result = SlotStartTime(TimeSlot_);
    } catch (...) {
        rt::ReportError({kModule, "Property Get", "Time"}, line);
    }
    return result;
}

bool clsMsgSchedSlot::Changed() const {
    return Changed_;
}

clsMsgSchedSlot::DrawingPass::DrawingPass() : scope_(gPass) {}

clsMsgSchedSlot::DrawingPass::~DrawingPass() = default;

QStringView clsMsgSchedSlot::ExtractUserName(QStringView SortText) const {
    const qsizetype at = SortText.indexOf(u"||");
    return at < 0 ? SortText : SortText.left(at);
}

int clsMsgSchedSlot::GetCorrectCell(grid::FlexGrid& /*Grid*/, QStringView UserName, int FirstRow) const {
    int result = -1;
    int line = 0;
    try {
        line = 10;
        for (int r = FirstRow; r <= FirstRow + RowsPerSlot_ - 1; ++r) {
            line = 20;
            if (gCells(r, DayCol_).UserIs(UserName)) {
                result = r;
                break;
            }
        }
    } catch (...) {
        rt::ReportError({kModule, "Sub", "GetCorrectCell"}, line);
    }
    return result;
}

QString clsMsgSchedSlot::Write_To_Grid(grid::FlexGrid& Grid, const QString& SelectActivityID, bool UserRows) {
    // What ran before (a look-up of a short text) may have left the vector unit slow.
    rt::ClearUpperVectorState();
    QString result;
    int line = 0;
    // Once a drawn activity has its text colour, a failing step (a missing icon file, say) is
    // skipped and the drawing goes on.
    bool resumeNext = false;
    auto step = [&resumeNext](auto&& action) {
        if (!resumeNext) {
            action();
            return;
        }
        try {
            action();
        } catch (...) {
        }
    };
    try {
        line = 10;
        // Freed records are not drawn: they are left out of the order.
        const std::vector<int> order = DrawingOrder(SlotCells_);

        line = 20;
        const QPixmap none;
        for (int row = FirstRow_; row <= FirstRow_ + RowsPerSlot_ - 1; ++row) {
            Grid.SetRow(row);
            Grid.SetCol(DayCol_);
            Grid.SetText(QString());
            gCells(row, DayCol_).Clear();
            Grid.SetCellPicture(none);
        }

        line = 30;
        Grid.SetRow(FirstRow_ - 1);
        int placed = 0;
        bool plusShown = false;
        const bool overfull = static_cast<int>(SlotCells_.size()) > RowsPerSlot_;

        for (const int item : order) {
            SlotCell& c = SlotCells_[static_cast<size_t>(item)];

            line = 40;
            bool skip = false;
            step([&] {
                if (!UserRows) {
                    ++placed;
                    // A record beyond the slot's rows is not drawn; the cursor stays in the slot.
                    if (placed > RowsPerSlot_) {
                        skip = true;
                        return;
                    }
                    Grid.SetRow(Grid.Row() + 1);
                    if (overfull && placed == RowsPerSlot_) {
                        plusShown = true;
                        SetPlusPicture(Grid);
                    }
                    return;
                }
                const int row = GetCorrectCell(Grid, ExtractUserName(c.SortText), FirstRow_);
                if (row == -1) {
                    skip = true;
                    return;
                }
                Grid.SetRow(row);
                clsMsgSchedCell& there = gCells(row, DayCol_);
                if (there.ActivityID() == c.ActivityID) {
                    skip = true;
                    return;
                }
                if (there.IsOccupied()) {
                    // The user's row already shows an activity: mark that more are hidden.
                    skip = true;
                    SetPlusPicture(Grid);
                    if (!gShowIcons) Grid.SetText(kIconGap + Grid.Text());
                }
            });
            if (skip) continue;

            const int row = Grid.Row();
            const int col = Grid.Col();
            line = 50;
            step([&] { gGridIDs.insert(c.ActivityID, NumberPair(row, u'|', col)); });

            line = 60;
            step([&] {
                Grid.SetCellAlignment(grid::flexAlignLeftTop);
                if (!c.BackColor.isEmpty()) Grid.SetCellBackColor(LongOf(c.BackColor));
                Grid.SetCellForeColor(ColorOf(c.ForeColor));
            });
            if (!c.ForeColor.isEmpty()) resumeNext = true;

            line = 70;
            if (!c.Text.isEmpty()) {
                if (gShowIcons) {
                    step([&] {
                        if (!plusShown)
                            Grid.SetCellPicture(ActivityPicture(IntOf(c.ActivityType), c.Recurring.Is(1),
                                                                c.HasDetails.Is(1)));
                    });
                    step([&] { Grid.SetCellPictureAlignment(grid::flexAlignLeftTop); });
                    step([&] {
                        c.Text = kIconGap + TrimBlanks(c.Text);
                        const int type = IntOf(c.ActivityType);
                        Module1::Add_toGridID(row, col, {.IconIndex = c.Recurring.Is(1) ? type + 3 : type});
                    });
                }
                line = 80;
                step([&] { Grid.SetCellFontStrikeThrough(c.Cleared.Is(1)); });
                step([&] { Grid.SetText(plusShown ? kIconGap + c.Text : c.Text); });
            }

            line = 90;
            step([&] {
                Module1::Add_DrawnActivity(row, col,
                                           {.ActivityID = c.ActivityID,
                                            .ContactID = c.ContactID,
                                            .Recurring = IsOneText(c.Recurring),
                                            .Cleared = IsOneText(c.Cleared),
                                            .ForeColor = ColorOf(c.ForeColor),
                                            .SortText = c.SortText,
                                            .Text = c.Text,
                                            .HasDetails = IsOneText(c.HasDetails)});
            });

            line = 100;
            if (c.ActivityID == SelectActivityID) result = NumberPair(row, u',', col);

            line = 110;
            if (!c.Cleared.Is(1) && c.Span >= 1) {
                for (int k = 1; k <= c.Span; ++k) {
                    step([&] {
                        const int r = row + k * gRowsPerSlot;
                        AppendNumber(gSpanList, r);
                        gSpanList += u',';
                        AppendNumber(gSpanList, col);
                        gSpanList += u',';
                        if (const auto fore = c.ForeColor.Number())
                            AppendNumber(gSpanList, *fore);
                        else
                            gSpanList += QString(c.ForeColor);
                        gSpanList += u'|';
                        clsMsgSchedCell& continued = gCells(r, col);
                        continued.SetDependsOnActivity(c.ActivityID);
                        continued.SetDependsOnActivityX(row);
                        continued.SetDependsOnActivityY(col);
                    });
                }
            }
        }

        line = 120;
        Changed_ = false;
    } catch (...) {
        rt::ReportError({kModule, "Function", "Write_To_Grid"}, line);
    }
    return result;
}

rt::DateTime SlotStart(int i) {
    const clsMsgSchedSlot& slot = gSlots(i, gFirstDayCol);
    if (const auto time = ReadSlotStartTime(slot.TimeSlot())) return *time;
    return slot.Time(); // a text that is no time: the slot reports it itself
}
