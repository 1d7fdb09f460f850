#pragma once
// What one load (a full load, a re-read of one activity) reads many times, read once: the slots'
// start times and lengths, the extra fields of the view, the users' colours and the shown fields of
// every contact shown (a series' occurrences and a contact's other activities share them). A load opens
// a LoadScope; the routines below read from it while one is open and straight from the settings
// file and ACT! otherwise. Each value is read when first needed, so that a setting that cannot be
// read raises where and when it did before; the next load reads the settings afresh, so another
// program's change to the settings file is seen by it (but for the slots, which the grid keeps as
// it was laid out with them, SlotTimes.h). Kept from one load to the next: the set of
// gShownIDs beside it, the texts of days and times while the locale stays, and the contacts' fields
// while nobody has written to ACT!'s file (its generation tells).
#include "platform/act/ContactTable.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Numbers.h"
#include "schedule/OutermostScope.h"
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct LoadCache;

class LoadScope {
public:
    LoadScope(); // inside an open scope: the same load goes on
    ~LoadScope();

private:
    OutermostScope<LoadCache> scope_;
};

// SecondOfDay(SlotStart(i)).
int SlotStartSecond(int i);
// The length of slot i in minutes: rt::CLng(SlotDurationText(i)).
int SlotLengthMinutes(int i);

// Extra field r (0 to 5) of the daily or the weekly view: the keys of section "Fields" with
// start-up's defaults.
// Within a load the field is read and its code parsed once for the whole load; outside a load it
// is read into `spare`. The result lives as long as the load or `spare`.
struct ExtraField {
    QString code, label, newLine;
    // rt::CLng(code); a code that is not a number raises at every call, where it is used.
    int Number() const {
        if (!number) number = rt::CLng(code);
        return *number;
    }

private:
    mutable std::optional<int> number;
};
const ExtraField& ExtraFieldOf(bool daily, int r, ExtraField& spare);

// The colour text of a user in section "Colors" ("0" when missing).
QString UserColorText(const QString& userName);

// The fields of one contact as the cell text shows them, read once while a load is open and kept
// for the next loads while nobody writes to ACT!'s file: `read(field)` reads one from ACT!.
class ContactFields {
public:
    std::optional<bool> found;   // whether ACT! has the contact, once looked up
    std::optional<QString> text; // the cell text, once made where it shows only contact fields
    long long textEpoch = 0;     // of the settings it was made of

    template <class F> QString Get(int field, F&& read) {
        for (const auto& [f, v] : values_)
            if (f == field) return v;
        QString v = read(field);
        if (values_.empty()) values_.reserve(8);
        values_.emplace_back(field, v);
        return v;
    }
    // Once the text is made of them, the next loads need them only if the view's fields change:
    // then Get reads them again.
    void DropValues() { std::vector<std::pair<int, QString>>().swap(values_); }

private:
    std::vector<std::pair<int, QString>> values_; // the few fields a text shows
};
// The cache of a contact's fields, read from `table` (nullptr outside a load), for the daily or
// the weekly view: the same object for every call with the same contact ID while the load lasts.
// Its values and whether the contact was found are kept for the next loads while the file's
// generation stays; its text while the view's fields and labels stay too.
ContactFields* CachedContactFields(act::ContactTable& table, const QString& contactID, bool daily);

// Whether `table` was told in this load already which contact fields to read together (never
// outside a load); the first call of a load for a table answers no. Being told is for speed only.
bool ToldFieldsToReadTogether(const act::ContactTable& table);

// rt::Format(d, "Short Date"), "Long Time" or "hh:nn AMPM": within a load made once per day or
// time of day, and kept for the next loads while the locale stays the same.
enum class TextForm { ShortDate, LongTime, HourMinuteAmPm };
QString DayOrTimeText(rt::DateTime d, TextForm form);

// A start field's text (QVariant::toString, rt::CStr), within a load made of the texts of its
// day and its time of day, each made once: a week has seven days and a few dozen start times.
// Like those texts, it is kept for the next loads while the locale stays the same.
QString StartText(const QVariant& start);

// LoadPicture(path), within a load asking the file system once per file: a week draws the same
// few icons in hundreds of cells. A file that cannot be loaded raises at every call, as outside.
QPixmap LoadPictureOnce(const QString& path);

// Appends ID to gShownIDs unless it is listed there already.
void ListShownID(const QString& ID);
// Whether gShownIDs lists ID (at a 12-character boundary), from the set kept beside it.
bool IsShownID(const QString& ID);
