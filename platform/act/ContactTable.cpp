/*
 * Implements the contact, group and user tables over a SQLite connection. Contacts and groups each
 * walk a detail::Cursor whose loader reads every rid and uid (and a group's name) in rid order,
 * while Goto puts the cursor on one record found by uid. A contact's field values live in
 * contact_value, one row per contact and field. They are read into the current Row when first
 * asked for and kept there, in windows of nearby fields when ReadTogether named them. Writing
 * follows Edit or Add, then SetData, then Update, which writes everything in one transaction.
 * Every cursor move cancels a pending edit, and users are queried live by position.
 */
#include "platform/act/ContactTable.h"
#include "platform/act/detail/Sqlite.h"
#include "platform/act/detail/Values.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/RuntimeError.h"
#include <algorithm>
#include <array>
#include <sqlite3.h>

namespace act {

using detail::Live;
using detail::Transaction;

// ---- FieldList ----

const std::vector<FieldList::Entry>& FieldList::All() {
    // An id of -1 marks an empty slot. It keeps its place in the numbering that ID and Label use,
    // but Find never returns it and Count skips it: of these 40 entries, 6 are empty, so Count is
    // 34.
    static const std::vector<Entry> entries = {
        {fldContCompany, "Company", ftCharacter, false},
        {fldContName, "Contact", ftCharacter, false},
        {fldContAddress1, "Address 1", ftCharacter, false},
        {28, "Address 2", ftCharacter, false},
        {-1, "", 0, false},
        {fldContCity, "City", ftInitialCaps, false},
        {fldContState, "State", ftUppercase, true},
        {32, "Zip", ftCharacter, false},
        {33, "Country", ftInitialCaps, true},
        {fldContPhone, "Phone", ftPhone, false},
        {36, "Fax", ftPhone, false},
        {37, "Mobile Phone", ftPhone, false},
        {-1, "", 0, false},
        {38, "Home Phone", ftPhone, false},
        {39, "Pager", ftPhone, false},
        {40, "Title", ftInitialCaps, true},
        {41, "Salutation", ftCharacter, false},
        {42, "Department", ftInitialCaps, true},
        {45, "E-mail", ftEmail, false},
        {50, "Last Meeting", ftDate, false},
        {51, "Last Results", ftCharacter, false},
        {55, "Revenue", ftCurrency, false},
        {56, "Employees", ftNumeric, false},
        {-1, "", 0, false},
        {60, "Referred By", ftCharacter, true},
        {61, "ID/Status", ftCharacter, true},
        {62, "Best Time", ftTime, false},
        {63, "Newsletter", ftYesNo, false},
        {65, "Web Site", ftUrl, false},
        {70, "Record Manager", ftUser, false},
        {71, "Alt Phone", ftPhone, false},
        {74, "2nd Phone", ftPhone, false},
        {77, "3rd Phone", ftPhone, false},
        {80, "Notes", ftMemo, false},
        {86, "Assistant Phone", ftPhone, false},
        {-1, "", 0, false},
        {fldContCreateDate, "Create Date", ftDate, false},
        {fldContEditDate, "Edit Date", ftDate, false},
        {-1, "", 0, false},
        {-1, "", 0, false},
    };
    // The same static vector is returned on every call, so the Entry pointers that Find hands out
    // stay valid for the whole run.
    return entries;
}

const FieldList::Entry* FieldList::Find(int fieldId) {
    // By number for the low ones, which are all there are: every read of a field looks it up.
    constexpr int kIndexed = 256;
    // Built once, on the first call. The null check keeps the first entry of an id that is listed
    // twice.
    static const auto index = [] {
        std::array<const Entry*, kIndexed> entries{};
        for (const auto& e : All())
            if (e.id >= 0 && e.id < kIndexed && !entries[static_cast<size_t>(e.id)])
                entries[static_cast<size_t>(e.id)] = &e;
        return entries;
    }();
    // Negative ids are never found, including the -1 of the empty slots.
    if (fieldId < 0) return nullptr;
    if (fieldId < kIndexed) return index[static_cast<size_t>(fieldId)];
    // Only ids of 256 and above reach this scan, and the list has none above 203.
    for (const auto& e : All())
        if (e.id == fieldId) return &e;
    return nullptr;
}

int FieldList::Count() const {
    int n = 0;
    for (const auto& e : All())
        if (e.id != -1) ++n;
    return n;
}

int FieldList::Entries() const {
    return static_cast<int>(All().size());
}

// i is a list position from 0 to Entries() - 1 (0 to 39 here), not a field id. ID(4) is -1.
int FieldList::ID(int i) const {
    rt::CheckIndex(i, 0, Entries() - 1);
    return All()[static_cast<size_t>(i)].id;
}

QString FieldList::Label(int i) const {
    rt::CheckIndex(i, 0, Entries() - 1);
    return QString::fromLatin1(All()[static_cast<size_t>(i)].label);
}

// Type and HasPopupList take a field id, unlike ID and Label, which take a position.
int FieldList::Type(int fieldId) const {
    const Entry* e = Find(fieldId);
    if (!e) detail::RaiseNoField("Contact", fieldId);
    return e->type;
}

bool FieldList::HasPopupList(int fieldId) const {
    const Entry* e = Find(fieldId);
    if (!e) detail::RaiseNoField("Contact", fieldId);
    return e->popup;
}

// ---- ContactTable ----

namespace {

// A date field stored as a float becomes a date. A date field stored any other way, and every
// other field, is read as text.
ContactTable::Value StoredValue(const detail::Stmt& st, int col, int field) {
    const FieldList::Entry* e = FieldList::Find(field);
    if (e && e->type == ftDate && st.ColumnType(col) == SQLITE_FLOAT)
        return {field, true, st.Double(col), {}};
    return {field, false, 0, st.Text(col)};
}

QVariant Boxed(const ContactTable::Value& v) {
    return v.isDate ? QVariant::fromValue(rt::DateTime(v.date)) : QVariant(v.text);
}

// A linear scan, since a row holds only the few fields read so far.
ContactTable::Value* Held(ContactTable::Row& r, int field) {
    for (auto& v : r.values)
        if (v.field == field) return &v;
    return nullptr;
}

// Whether a record ID is plain ASCII: then the file's text that compares equal to it, byte by
// byte, is the ID itself.
bool IsAscii(const QString& id) {
    for (const QChar c : id)
        if (c.unicode() >= 0x80) return false;
    return true;
}

} // namespace

// The loader reads conn_ each time the cursor loads or reloads. Its rows start with no values,
// which are read later by Stored.
ContactTable::ContactTable(std::shared_ptr<detail::Connection> conn)
    : conn_(std::move(conn)), cursor_([this] {
          std::vector<Row> rows;
          auto st = Live(conn_).Prepare("SELECT rid, uid FROM contact ORDER BY rid");
          while (st.Step())
              rows.push_back(Row{st.Int64(0), st.Text(1), {}});
          return rows;
      }) {
    detail::RegisterDateTimeVariant();
}

ContactTable::Generation ContactTable::FileGeneration() {
    auto& conn = Live(conn_);
    // The connection's serial is part of the value, so two files never compare equal even when
    // their version and change counts do.
    const auto [version, changes] = conn.Generation();
    return {conn.Serial(), version, changes};
}

bool ContactTable::Goto(const QString& id) {
    mode_ = Mode::None;
    auto& conn = Live(conn_);
    // The fields read together come with the record, those of the first window at least: one
    // statement instead of two.
    const Window* w = windows_.empty() ? nullptr : &windows_.front();
    // The BETWEEN sits in the ON clause, not in WHERE, so a record with no stored field in the
    // window still gives one row (with a NULL field) and is found.
    auto st = w ? conn.Prepare("SELECT c.rid, v.field, v.value FROM contact c LEFT JOIN contact_value v"
                               " ON v.contact = c.rid AND v.field BETWEEN ?2 AND ?3 WHERE c.uid = ?1")
                : conn.Prepare("SELECT rid FROM contact WHERE uid = ?1");
    st.Bind(1, id);
    if (w) st.Bind(2, w->lo).Bind(3, w->hi);
    // A miss leaves the cursor past the end, where Current is null.
    if (!st.Step()) {
        cursor_.SetEOF();
        return false;
    }
    Row row{st.Int64(0), id, {}};
    if (w) ReadWindow(row, *w, st, 1, true);
    // For a non-ASCII id, the uid is read again from the file, so row.uid holds the stored text
    // rather than the caller's form of it.
    if (!IsAscii(id)) {
        auto uid = conn.Prepare("SELECT uid FROM contact WHERE rid = ?1");
        uid.Bind(1, row.rid);
        if (uid.Step()) row.uid = uid.Text(0);
    }
    // The row arrives with the first window already read, so the first Data of those fields runs
    // no statement.
    cursor_.StandOn(std::move(row));
    return true;
}

void ContactTable::MoveFirst() {
    mode_ = Mode::None;
    Live(conn_);
    cursor_.MoveFirst();
}

void ContactTable::MoveNext() {
    mode_ = Mode::None;
    Live(conn_);
    cursor_.MoveNext();
}

bool ContactTable::isEOF() {
    Live(conn_);
    return cursor_.IsEOF();
}

void ContactTable::Rebuild() {
    mode_ = Mode::None;
    cursor_.Reset();
}

ContactTable::Row* ContactTable::Current() {
    Live(conn_);
    return cursor_.Current();
}

namespace {

// A window of fields read together grows over at most this many other fields of the list: a
// step over a stored value costs a fraction of a statement of its own.
constexpr int kMostSkipped = 3;

// Counts list fields strictly between lo and hi. Between 26 and 35 it counts 27, 28, 30, 31, 32
// and 33, which is 6.
int FieldsBetween(int lo, int hi) {
    int n = 0;
    for (const auto& e : FieldList::All())
        n += e.id > lo && e.id < hi;
    return n;
}

} // namespace

void ContactTable::ReadTogether(const std::vector<int>& fields) {
    // The raw list is compared, so the same fields in another order rebuild the windows, with the
    // same result.
    if (fields == together_) return;
    together_ = fields;
    std::vector<int> known;
    for (const int f : fields)
        if (f != fldContID && FieldList::Find(f)) known.push_back(f);
    std::sort(known.begin(), known.end());
    known.erase(std::unique(known.begin(), known.end()), known.end());
    windows_.clear();
    for (const int f : known) {
        // Trace for 25, 26, 35, 38: 25 opens {25}, and 26 joins it because 0 fields lie between.
        // 35 opens a new window because 6 lie between 26 and 35. 38 joins it because only 36 and
        // 37 lie between, giving windows 25–26 and 35–38.
        if (windows_.empty() || FieldsBetween(windows_.back().hi, f) > kMostSkipped)
            windows_.push_back({f, f, {}});
        windows_.back().hi = f;
        windows_.back().fields.push_back(f);
    }
}

void ContactTable::ReadWindow(Row& r, const Window& w, detail::Stmt& st, int col, bool ready) {
    r.values.reserve(r.values.size() + w.fields.size());
    // Rows come in field order: the last field of the window ends it without a step past it. A
    // record without any of them gives one row without a field, which reads as 0: below any window.
    for (; ready; ready = st.Step()) {
        // A NULL field (the LEFT JOIN row of a record with no stored field) reads as 0 and ends
        // the loop here.
        const int f = st.Int(col);
        if (f < w.lo) break;
        // The Held check stops a field already read on its own from being added a second time.
        if (std::binary_search(w.fields.begin(), w.fields.end(), f) && !Held(r, f))
            r.values.push_back(StoredValue(st, col + 1, f));
        // Stopping at hi leaves the statement unstepped past the window's last field.
        if (f >= w.hi) break;
    }
    // Every window field ends up held, so a field with no stored row is not queried again.
    for (const int f : w.fields)
        if (!Held(r, f)) r.values.push_back({f, false, 0, QString()}); // never written
}

// A cell's text reads a few of a contact's many fields: those the caller named read together,
// any other by itself.
const ContactTable::Value& ContactTable::Stored(Row& r, int field) {
    if (const Value* v = Held(r, field)) return *v;
    const auto w = std::find_if(windows_.begin(), windows_.end(),
                                [&](const Window& w) { return w.lo <= field && field <= w.hi; });
    // A field inside a window's range but not in its list (one that is only skipped over) is read
    // on its own.
    if (w == windows_.end() || !std::binary_search(w->fields.begin(), w->fields.end(), field)) {
        auto st = Live(conn_).Prepare("SELECT value FROM contact_value WHERE contact = ?1 AND field = ?2");
        st.Bind(1, r.rid).Bind(2, field);
        // No stored row reads as an empty text.
        r.values.push_back(st.Step() ? StoredValue(st, 0, field) : Value{field, false, 0, QString()});
        return r.values.back();
    }
    auto st = Live(conn_).Prepare(
        "SELECT field, value FROM contact_value WHERE contact = ?1 AND field BETWEEN ?2 AND ?3");
    st.Bind(1, r.rid).Bind(2, w->lo).Bind(3, w->hi);
    // The result of the first Step is passed as `ready`, so an empty result still fills the window
    // with empty values.
    ReadWindow(r, *w, st, 0, st.Step());
    // Never null here, since ReadWindow has added every field of the window.
    return *Held(r, field);
}

QVariant ContactTable::Data(int field) {
    // Checked before the edit state, so an unknown field raises even while editing.
    if (field != fldContID && field != 0 && !FieldList::Find(field)) detail::RaiseNoField("Contact", field);
    if (mode_ != Mode::None) {
        auto it = written_.find(field);
        // A value written since Edit or Add wins over the stored one.
        if (it != written_.end()) return it->second;
        // A record being added has nothing stored, so unwritten fields read empty. In Edit mode
        // they fall through to the current record's stored values.
        if (mode_ == Mode::Add) return field == fldContID || field == 0 ? QVariant() : QVariant(QString());
    }
    Row* r = Current();
    if (!r || field == 0) return QVariant();
    if (field == fldContID) return r->uid;
    return Boxed(Stored(*r, field));
}

QString ContactTable::Text(int field) {
    // The fast path covers a stored text of a list field outside editing. Dates, the ID, field 0,
    // pending edits and unknown fields go through Data, which also raises for the unknown ones.
    if (mode_ == Mode::None && field != fldContID && field != 0 && FieldList::Find(field)) {
        if (Row* r = Current()) {
            const Value& v = Stored(*r, field);
            if (!v.isDate) return v.text;
        }
    }
    return Data(field).toString();
}

QVariant ContactTable::Data(const QString& field) {
    return Data(static_cast<int>(rt::CLng(field)));
}

void ContactTable::SetData(int field, const QVariant& value) {
    const FieldList::Entry* e = FieldList::Find(field);
    // Checked before the list lookup, so writing 202 or 203 raises read-only, not no-such-field.
    if (field == fldContID || field == fldContCreateDate || field == fldContEditDate)
        detail::RaiseReadOnly(field);
    if (!e) detail::RaiseNoField("Contact", field);
    Live(conn_);
    if (mode_ == Mode::None) detail::RaiseNotEditing();
    // Converted when written, so Update binds a date as a number and anything else as text.
    written_[field] =
        e->type == ftDate ? QVariant::fromValue(detail::ToDate(value)) : QVariant(detail::ToText(value));
}

void ContactTable::Edit() {
    // Cleared first, so if there is no current record the raise leaves no edit pending.
    mode_ = Mode::None;
    Row* r = Current();
    if (!r) detail::RaiseNoCurrentRecord();
    editRid_ = r->rid;
    written_.clear();
    mode_ = Mode::Edit;
}

void ContactTable::Add() {
    Live(conn_);
    editRid_ = 0;
    written_.clear();
    mode_ = Mode::Add;
}

QString ContactTable::Update() {
    auto& conn = Live(conn_);
    if (mode_ == Mode::None) detail::RaiseNotEditing();
    // One stamp serves both dates, so a new record's create and edit dates are equal.
    const double now = conn.Stamp().Value();
    long long rid = editRid_;
    {
        Transaction tx(conn);
        if (mode_ == Mode::Add) {
            const QString uid = conn.NewUniqueId("SELECT 1 FROM contact WHERE uid = ?1");
            conn.Prepare("INSERT INTO contact(uid) VALUES(?1)").Bind(1, uid).Run();
            rid = conn.LastInsertRowId();
            written_[fldContCreateDate] = QVariant::fromValue(rt::DateTime(now));
        } else {
            auto st = conn.Prepare("SELECT 1 FROM contact WHERE rid = ?1");
            st.Bind(1, rid);
            // The record was deleted after Edit, for example by another writer.
            if (!st.Step()) throw rt::RuntimeError(3167, QStringLiteral("Record is deleted."));
        }
        written_[fldContEditDate] = QVariant::fromValue(rt::DateTime(now));
        // INSERT OR REPLACE puts each written field in place of any stored value. std::map walks
        // the fields in ascending order.
        for (const auto& [field, value] : written_) {
            auto st = conn.Prepare(
                "INSERT OR REPLACE INTO contact_value(contact, field, value) VALUES(?1, ?2, ?3)");
            st.Bind(1, rid).Bind(2, field);
            // Dates are bound as numbers, which StoredValue later recognises as SQLITE_FLOAT.
            if (value.metaType() == QMetaType::fromType<rt::DateTime>())
                st.Bind(3, value.value<rt::DateTime>().Value());
            else
                st.Bind(3, value.toString());
            st.Run();
        }
        tx.Commit();
    }
    // Reached only after a commit. A throw above leaves mode_ and written_ as they were, so Update
    // can be called again.
    mode_ = Mode::None;
    written_.clear();
    auto st = conn.Prepare("SELECT uid FROM contact WHERE rid = ?1");
    st.Bind(1, rid);
    if (!st.Step()) return QString();
    QString uid = st.Text(0);
    // The new Row has no values read, so later reads fetch what was just written.
    cursor_.StandOn(Row{rid, uid, {}});
    return uid;
}

void ContactTable::Delete() {
    // A record being added has no stored row to delete.
    if (mode_ == Mode::Add) detail::RaiseNoCurrentRecord();
    mode_ = Mode::None;
    Row* r = Current();
    if (!r) detail::RaiseNoCurrentRecord();
    Live(conn_).Prepare("DELETE FROM contact WHERE rid = ?1").Bind(1, r->rid).Run();
    cursor_.MarkDeleted();
}

// FieldList keeps no state of its own, so a fresh one per call reads the same static list.
std::shared_ptr<FieldList> ContactTable::Fields() const {
    return std::make_shared<FieldList>();
}

// ---- GroupTable ----

GroupTable::GroupTable(std::shared_ptr<detail::Connection> conn)
    : conn_(std::move(conn)), cursor_([this] {
          std::vector<Row> rows;
          auto st = Live(conn_).Prepare("SELECT rid, uid, name FROM groups ORDER BY rid");
          while (st.Step())
              rows.push_back(Row{st.Int64(0), st.Text(1), st.Text(2)});
          return rows;
      }) {}

bool GroupTable::Goto(const QString& id) {
    mode_ = Mode::None;
    auto st = Live(conn_).Prepare("SELECT rid, uid, name FROM groups WHERE uid = ?1");
    st.Bind(1, id);
    if (st.Step()) {
        cursor_.StandOn(Row{st.Int64(0), st.Text(1), st.Text(2)});
        return true;
    }
    cursor_.SetEOF();
    return false;
}

void GroupTable::MoveFirst() {
    mode_ = Mode::None;
    Live(conn_);
    cursor_.MoveFirst();
}

void GroupTable::MoveNext() {
    mode_ = Mode::None;
    Live(conn_);
    cursor_.MoveNext();
}

bool GroupTable::isEOF() {
    Live(conn_);
    return cursor_.IsEOF();
}

void GroupTable::Rebuild() {
    mode_ = Mode::None;
    cursor_.Reset();
}

// While editing, reads see the pending copy. In Add mode that is an empty Row, whose ID and name
// read "".
GroupTable::Row* GroupTable::Current() {
    Live(conn_);
    if (mode_ != Mode::None) return &edit_;
    return cursor_.Current();
}

QVariant GroupTable::Data(int field) {
    if (field != fldGroupID && field != fldGroupName) detail::RaiseNoField("Group", field);
    const Row* r = Current();
    if (!r) return QVariant();
    return field == fldGroupID ? r->uid : r->name;
}

QVariant GroupTable::Data(const QString& field) {
    return Data(static_cast<int>(rt::CLng(field)));
}

void GroupTable::SetData(int field, const QVariant& value) {
    if (field == fldGroupID) detail::RaiseReadOnly(field);
    if (field != fldGroupName) detail::RaiseNoField("Group", field);
    Live(conn_);
    if (mode_ == Mode::None) detail::RaiseNotEditing();
    edit_.name = detail::ToText(value);
    // Lets Update tell an unwritten name from one set to the same text.
    nameWritten_ = true;
}

void GroupTable::Edit() {
    // Cleared first so that Current returns the cursor's record, not a previous edit_ copy.
    mode_ = Mode::None;
    const Row* r = Current();
    if (!r) detail::RaiseNoCurrentRecord();
    edit_ = *r;
    nameWritten_ = false;
    mode_ = Mode::Edit;
}

void GroupTable::Add() {
    Live(conn_);
    edit_ = Row{};
    nameWritten_ = false;
    mode_ = Mode::Add;
}

QString GroupTable::Update() {
    auto& conn = Live(conn_);
    if (mode_ == Mode::None) detail::RaiseNotEditing();
    // Worked on as a copy, so a throw leaves edit_ intact for a second Update.
    Row row = edit_;
    {
        Transaction tx(conn);
        if (mode_ == Mode::Add) {
            row.uid = conn.NewUniqueId("SELECT 1 FROM groups WHERE uid = ?1");
            conn.Prepare("INSERT INTO groups(uid, name) VALUES(?1, ?2)")
                .Bind(1, row.uid)
                .Bind(2, row.name)
                .Run();
            row.rid = conn.LastInsertRowId();
        } else {
            auto st = conn.Prepare("SELECT name FROM groups WHERE rid = ?1");
            st.Bind(1, row.rid);
            if (!st.Step()) throw rt::RuntimeError(3167, QStringLiteral("Record is deleted."));
            // An unwritten name takes the stored one, so a rename made meanwhile by another writer
            // is not undone by an old copy.
            if (!nameWritten_) row.name = st.Text(0);
            conn.Prepare("UPDATE groups SET name = ?2 WHERE rid = ?1")
                .Bind(1, row.rid)
                .Bind(2, row.name)
                .Run();
        }
        tx.Commit();
    }
    mode_ = Mode::None;
    // The cursor stands on the written row, with its new uid after an Add.
    cursor_.StandOn(row);
    return row.uid;
}

void GroupTable::Delete() {
    if (mode_ == Mode::Add) detail::RaiseNoCurrentRecord();
    // Cleared before Current, which would otherwise return edit_ rather than the cursor's record.
    mode_ = Mode::None;
    const Row* r = Current();
    if (!r) detail::RaiseNoCurrentRecord();
    Live(conn_).Prepare("DELETE FROM groups WHERE rid = ?1").Bind(1, r->rid).Run();
    cursor_.MarkDeleted();
}

// ---- UserList ----

UserList::UserList(std::shared_ptr<detail::Connection> conn) : conn_(std::move(conn)) {}

int UserList::Count() const {
    // Counted on each call, so users added meanwhile are included.
    auto st = Live(conn_).Prepare("SELECT COUNT(*) FROM users");
    st.Step();
    return st.Int(0);
}

// Positions are 1-based: i = 1 gives OFFSET 0. Zero, negatives and positions past the last user
// all raise Subscript out of range.
UserList::User UserList::Get(int i) const {
    if (i < 1) rt::Raise(rt::errSubscript);
    auto st =
        Live(conn_).Prepare("SELECT uid, name, security, access FROM users ORDER BY rid LIMIT 1 OFFSET ?1");
    st.Bind(1, static_cast<long long>(i - 1));
    if (!st.Step()) rt::Raise(rt::errSubscript);
    return User{st.Text(0), st.Text(1), st.Int(2), st.Int(3)};
}

QString UserList::uniqueID(int i) const {
    return Get(i).uid;
}
QString UserList::name(int i) const {
    return Get(i).name;
}
int UserList::Security(int i) const {
    return Get(i).security;
}
int UserList::Access(int i) const {
    return Get(i).access;
}

} // namespace act
