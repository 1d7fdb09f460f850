#include "schedule/LoadCache.h"
#include "platform/act/app/IdList.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/TextForms.h"
#include "platform/runtime/TextKey.h"
#include "schedule/Pictures.h"
#include "schedule/ReleaseLater.h"
#include "schedule/ScheduleState.h"
#include "schedule/SlotTimes.h"
#include "schedule/clsMsgSchedSlot.h"
#include "settings/SettingsKeys.h"
#include <QStringBuilder>
#include <algorithm>
#include <cstring>

// What one load keeps (declared in the header for its scope).
struct LoadCache {
    std::vector<std::optional<int>> starts, lengths;
    std::array<std::array<std::optional<ExtraField>, 6>, 2> fields;
    QHash<rt::TextKey, QString> userColors;
    bool contactsChecked = false;        // whether the kept contacts were checked against the file
    std::optional<long long> textEpoch;  // that of the settings the contacts' texts are made of
    QString lastContact;                 // the one asked for last, and its fields: a series'
    ContactFields* lastFields = nullptr; // occurrences follow one another
    const act::ContactTable* toldTogether = nullptr;
    QHash<rt::TextKey, QPixmap> pictures;
};

namespace {

LoadCache* gLoad = nullptr;

// What was read of ACT!'s contacts, kept from one load to the next while nobody has written to
// the file since: a week's loads show the same few hundred contacts again and again. By contact
// ID; the objects stay where they are while others are added. Their texts depend on settings too:
// they are kept while those stay (ContactTextInputs).
struct KeptContacts {
    act::ContactTable::Generation generation;
    QHash<rt::TextKey, std::shared_ptr<ContactFields>> byID;
    static constexpr qsizetype kMost = 20000; // then read afresh
};
KeptContacts gContacts;

// The settings a contact's text is made of where it shows contact fields only (the view, its main
// field and extra fields): a text made under one epoch is made again under the next.
struct ContactTextInputs {
    QStringList values;
    long long epoch = 0;
};
ContactTextInputs gTextInputs;

long long ContactTextEpoch(bool daily) {
    QStringList values{daily ? QStringLiteral("daily") : QStringLiteral("weekly"),
                       QString::number(gMainFieldID)};
    for (int r = 0; r <= 5; ++r) {
        ExtraField spare;
        const ExtraField& extra = ExtraFieldOf(daily, r, spare);
        values << extra.code << extra.label << extra.newLine;
    }
    if (values != gTextInputs.values) gTextInputs = {std::move(values), gTextInputs.epoch + 1};
    return gTextInputs.epoch;
}

// One 12-character ID as a plain value: a look-up copies no text (rt::TextKey says why our hash).
struct IdKey {
    std::array<char16_t, act::kUniqueIdLength> units;
    explicit IdKey(QStringView id) { std::memcpy(units.data(), id.utf16(), sizeof units); }
    friend bool operator==(const IdKey& a, const IdKey& b) = default;
    friend size_t qHash(const IdKey& key, size_t seed = 0) noexcept {
        return rt::HashText(QStringView(key.units.data(), key.units.size()), seed);
    }
};

// gShownIDs as a set, kept beside it from one load or re-read to the next. It holds the text as
// it was when `covered` characters long ending with `last`: a text cleared or set elsewhere is
// noticed and read again. Only whole IDs go into it (see ListShownID).
struct ShownSet {
    QSet<IdKey> ids;
    qsizetype covered = -1;
    QString last;
    bool Holds(const QString& text) const {
        return covered == text.size() && (covered == 0 || QStringView(text).right(last.size()) == last);
    }
};
ShownSet gShown;

// The texts of days and times depend on the locale alone, not on ACT! or the settings: they are
// kept from one load to the next while the locale and its patterns stay, which each load checks
// first. A week's sort texts show the first day of every series it expands: hundreds of days.
struct DayAndTimeTexts {
    QLocale locale;
    QStringList patterns;
    QHash<qint64, QString> days;                 // by day
    std::array<QHash<int, QString>, 2> times;    // by second of the day, per time form
    QHash<double, QString> starts;               // start fields' texts, by value
    static constexpr qsizetype kMostDays = 8192; // then made afresh
};
DayAndTimeTexts gTexts;

void CheckDayAndTimeTexts() {
    const QLocale locale = rt::SystemLocale();
    const QStringList patterns = {rt::ShortDatePattern(), rt::LongTimePattern(), rt::AmDesignator(),
                                  rt::PmDesignator()};
    if (locale == gTexts.locale && patterns == gTexts.patterns && gTexts.days.size() < gTexts.kMostDays &&
        gTexts.starts.size() < gTexts.kMostDays)
        return;
    gTexts = DayAndTimeTexts{locale, patterns, {}, {}, {}};
}

template <class F> int Cached(std::vector<std::optional<int>>* table, int i, F&& read) {
    if (!table || i < 0) return read();
    if (static_cast<size_t>(i) >= table->size()) table->resize(static_cast<size_t>(i) + 1);
    auto& slot = (*table)[static_cast<size_t>(i)];
    if (!slot) slot = read();
    return *slot;
}

} // namespace

LoadScope::LoadScope() : scope_(gLoad) {
    if (scope_.Own()) CheckDayAndTimeTexts();
}

LoadScope::~LoadScope() = default;

int SlotStartSecond(int i) {
    return Cached(gLoad ? &gLoad->starts : nullptr, i, [&] { return SecondOfDay(SlotStart(i)); });
}

int SlotLengthMinutes(int i) {
    return Cached(gLoad ? &gLoad->lengths : nullptr, i, [&] { return rt::CLng(SlotDurationText(i)); });
}

const ExtraField& ExtraFieldOf(bool daily, int r, ExtraField& spare) {
    const auto read = [&] {
        const QString view = daily ? QStringLiteral("Daily") : QStringLiteral("Weekly");
        const QString n = QString::number(r);
        const size_t d = static_cast<size_t>((daily ? 0 : 6) + r);
        ExtraField f;
        f.code = SettingsKeys::ReadOr(SettingsKeys::Fields, gFieldDefaults[d], view + "Field" + n);
        f.label = SettingsKeys::ReadOr(SettingsKeys::Fields, gLabelDefaults[d], view + "Label" + n);
        f.newLine = SettingsKeys::ReadOr(SettingsKeys::Fields, gNewLineDefaults[d], view + "NewLine" + n);
        return f;
    };
    if (!gLoad || r < 0 || r > 5) return spare = read();
    auto& field = gLoad->fields[daily ? 0 : 1][static_cast<size_t>(r)];
    if (!field) field = read();
    return *field;
}

QString UserColorText(const QString& userName) {
    if (!gLoad) return SettingsKeys::Read(SettingsKeys::UserColor, userName);
    if (const auto it = gLoad->userColors.constFind(userName); it != gLoad->userColors.constEnd()) return *it;
    const QString text = SettingsKeys::Read(SettingsKeys::UserColor, userName);
    gLoad->userColors.insert(userName, text);
    return text;
}

ContactFields* CachedContactFields(act::ContactTable& table, const QString& contactID, bool daily) {
    if (!gLoad) return nullptr;
    if (gLoad->lastFields && contactID == gLoad->lastContact) return gLoad->lastFields;
    if (!gLoad->contactsChecked) {
        const auto generation = table.FileGeneration();
        if (generation != gContacts.generation || gContacts.byID.size() >= KeptContacts::kMost) {
            // A quick refresh after another program's write re-reads a few activities only.
            ReleaseLater(std::make_shared<decltype(gContacts.byID)>(std::move(gContacts.byID)));
            gContacts = KeptContacts{generation, {}};
        }
        gLoad->contactsChecked = true;
    }
    if (!gLoad->textEpoch) gLoad->textEpoch = ContactTextEpoch(daily);
    auto& fields = gContacts.byID[contactID];
    if (!fields) fields = std::make_shared<ContactFields>();
    if (fields->textEpoch != *gLoad->textEpoch) {
        fields->text.reset();
        fields->textEpoch = *gLoad->textEpoch;
    }
    gLoad->lastContact = contactID;
    gLoad->lastFields = fields.get();
    return fields.get();
}

bool ToldFieldsToReadTogether(const act::ContactTable& table) {
    if (!gLoad) return false;
    if (gLoad->toldTogether == &table) return true;
    gLoad->toldTogether = &table;
    return false;
}

QString DayOrTimeText(rt::DateTime d, TextForm form) {
    static constexpr const char* kForms[] = {"Short Date", "Long Time", "hh:nn AMPM"};
    const char* pattern = kForms[static_cast<int>(form)];
    if (!gLoad) return rt::Format(d, pattern);
    // Keyed by what the form shows: the day, or the time of day rounded to the second. The two
    // forms of the locale made from the patterns the load began with, as rt::Format makes them
    // (which would work each pattern out again).
    const auto make = [&] {
        switch (form) {
        case TextForm::ShortDate:
            return rt::QtFormat(d, gTexts.locale, gTexts.patterns[0], true, false);
        case TextForm::LongTime:
            return rt::QtFormat(d, gTexts.locale, gTexts.patterns[1], false, true);
        default:
            return rt::Format(d, pattern);
        }
    };
    const auto once = [&](auto& made, auto key) {
        if (const auto it = made.constFind(key); it != made.constEnd()) return *it;
        return *made.insert(key, make());
    };
    if (form == TextForm::ShortDate) return once(gTexts.days, d.Date().toJulianDay());
    const int second = (rt::Hour(d) * 60 + rt::Minute(d)) * 60 + rt::Second(d);
    return once(gTexts.times[form == TextForm::LongTime ? 0 : 1], second);
}

QString StartText(const QVariant& start) {
    if (!gLoad || start.metaType() != QMetaType::fromType<rt::DateTime>()) return start.toString();
    // As rt::CStr writes it, from the texts of its day and of its time of day, each made once.
    const rt::DateTime d = start.value<rt::DateTime>();
    // A series' occurrences, a busy slot and the next load share whole start values: one
    // look-up, no joining.
    if (const auto it = gTexts.starts.constFind(d.Value()); it != gTexts.starts.constEnd()) return *it;
    const bool hasTime = d.TimePart().Value() != 0.0;
    const bool hasDate = d.DatePart().Value() != 0.0;
    QString text;
    if (hasDate && hasTime)
        text =
            DayOrTimeText(d, TextForm::ShortDate) % QLatin1Char(' ') % DayOrTimeText(d, TextForm::LongTime);
    else if (hasTime)
        text = DayOrTimeText(d, TextForm::LongTime);
    else
        text = DayOrTimeText(d, TextForm::ShortDate);
    gTexts.starts.insert(d.Value(), text);
    return text;
}

QPixmap LoadPictureOnce(const QString& path) {
    if (!gLoad) return LoadPicture(path);
    if (const auto it = gLoad->pictures.constFind(path); it != gLoad->pictures.constEnd()) return *it;
    return *gLoad->pictures.insert(path, LoadPicture(path));
}

void ListShownID(const QString& ID) {
    // The text is tested at 12-character boundaries: the set stands for it only while every piece
    // is a whole ID.
    const bool whole = ID.size() == act::kUniqueIdLength && gShownIDs.size() % act::kUniqueIdLength == 0;
    if (!whole) {
        if (!act::IdListContains(gShownIDs, ID)) gShownIDs += ID;
        gShown.covered = -1;
        return;
    }
    if (!gShown.Holds(gShownIDs)) {
        // Room for as many as the last load listed, so that filling it again does not rehash.
        const qsizetype room = std::max(gShown.ids.size(), gShownIDs.size() / act::kUniqueIdLength);
        gShown.ids.clear();
        gShown.ids.reserve(room);
        for (qsizetype i = 0; i < gShownIDs.size(); i += act::kUniqueIdLength)
            gShown.ids.insert(IdKey(QStringView(gShownIDs).mid(i, act::kUniqueIdLength)));
        gShown.covered = gShownIDs.size();
        gShown.last = gShownIDs.right(act::kUniqueIdLength);
    }
    // A series' occurrences follow one another: the ID the text ends with is listed already.
    if (ID == gShown.last) return;
    // One hash look-up; a new ID becomes the text's last piece, shared rather than cut out of it.
    const qsizetype before = gShown.ids.size();
    gShown.ids.insert(IdKey(ID));
    if (gShown.ids.size() == before) return;
    gShownIDs += ID;
    gShown.covered = gShownIDs.size();
    gShown.last = ID;
}

bool IsShownID(const QString& ID) {
    if (ID.size() == act::kUniqueIdLength && gShownIDs.size() % act::kUniqueIdLength == 0 &&
        gShown.Holds(gShownIDs))
        return gShown.ids.contains(IdKey(ID));
    return act::IdListContains(gShownIDs, ID);
}
