#pragma once
// ACT!'s contact table with its Fields list, and the group table. Same cursor and writing rules
// as the activity table (ActivityTable.h), without filters: records in table order, Goto finds
// any record (a miss goes past the end, where known fields read empty), Data(n) of a field the
// table does not have raises error 5.
//
// Contact fields: 1 the ID, and the fields of the Fields list. Values are texts, except that a
// field of type ftDate holds an rt::DateTime; a field never written reads "". Field 0, which a
// cleared extra-field choice stands for, reads as an empty value. 202 (created) and 203 (last
// edited) are stamped by every insert and update and cannot be written.
#include "platform/act/FieldNumbers.h"
#include "platform/act/detail/Cursor.h"
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace act {

namespace detail {
class Connection;
class Stmt;
} // namespace detail

// The contact-field list: entries numbered from 0, some empty (ID -1); Count is the number of
// real fields.
class FieldList {
public:
    int Count() const;
    int ID(int i) const;         // raises Subscript out of range past the list
    QString Label(int i) const;  // "" for an empty entry
    int Type(int fieldId) const; // raises error 5 for a field the list does not have
    bool HasPopupList(int fieldId) const;
    int Entries() const; // entries, empty ones included

    struct Entry {
        int id;
        const char* label;
        int type;
        bool popup;
    };
    static const std::vector<Entry>& All();
    static const Entry* Find(int fieldId);
};

class ContactTable {
public:
    explicit ContactTable(std::shared_ptr<detail::Connection> conn);

    bool Goto(const QString& id);
    void MoveFirst();
    void MoveNext();
    bool isEOF();
    void Rebuild();

    QVariant Data(int field);
    QVariant Data(const QString& field);
    // Data(field).toString(), without boxing a stored text into a QVariant.
    QString Text(int field);
    void SetData(int field, const QVariant& value);

    void Edit();
    void Add();
    QString Update();
    void Delete();

    std::shared_ptr<FieldList> Fields() const;

    // Names the state of the file this table reads: equal values mean that nobody, this program
    // or another, has written to it in between (a table of another database never gives the
    // same value). What was read of its records under one value holds while it stays.
    struct Generation {
        long long connection = 0, version = 0, changes = 0;
        bool operator==(const Generation&) const = default;
    };
    Generation FileGeneration();

    // The fields a caller goes on to read of each record it stands on. The first Data of one of
    // them reads it together with those of them near it in the list, with one statement (one
    // seek, then a step per stored field between them) instead of one per field; Goto reads the
    // first such window with the record itself. Values are the same either way; fields the table
    // does not have are left out here and raise in Data.
    void ReadTogether(const std::vector<int>& fields);

    // One field's value as stored: a date field's number, or a text.
    struct Value {
        int field = 0;
        bool isDate = false;
        double date = 0;
        QString text;
    };
    struct Row {
        long long rid = 0;
        QString uid;
        std::vector<Value> values; // the fields read so far, each when first asked for: a few
    };

private:
    enum class Mode { None, Edit, Add };
    // Fields of ReadTogether read with one statement: from lo to hi, skipping few others.
    struct Window {
        int lo = 0, hi = 0;
        std::vector<int> fields; // ascending
    };
    Row* Current();
    // The record's value of a field of the list, read when first asked for. Valid until the next
    // field is read.
    const Value& Stored(Row& r, int field);
    // Reads the fields of window w into r from the statement's rows: field and value in columns
    // `col` and `col` + 1, in field order; `ready` whether the first row is stepped to.
    void ReadWindow(Row& r, const Window& w, detail::Stmt& st, int col, bool ready);

    std::vector<int> together_;
    std::vector<Window> windows_;

    std::shared_ptr<detail::Connection> conn_;
    detail::Cursor<Row> cursor_;
    Mode mode_ = Mode::None;
    long long editRid_ = 0;
    std::map<int, QVariant> written_;
};

class GroupTable {
public:
    explicit GroupTable(std::shared_ptr<detail::Connection> conn);

    bool Goto(const QString& id);
    void MoveFirst();
    void MoveNext();
    bool isEOF();
    void Rebuild();

    QVariant Data(int field); // 1 fldGroupID, 25 fldGroupName
    QVariant Data(const QString& field);
    void SetData(int field, const QVariant& value); // 25 only

    void Edit();
    void Add();
    QString Update();
    void Delete();

    struct Row {
        long long rid = 0;
        QString uid;
        QString name;
    };

private:
    enum class Mode { None, Edit, Add };
    Row* Current();

    std::shared_ptr<detail::Connection> conn_;
    detail::Cursor<Row> cursor_;
    Mode mode_ = Mode::None;
    Row edit_;
    bool nameWritten_ = false;
};

// ACT!'s user list: users 1 to Count, in the order they were added. Read live, so that users
// added meanwhile show up.
class UserList {
public:
    explicit UserList(std::shared_ptr<detail::Connection> conn);
    int Count() const;
    QString uniqueID(int i) const; // 1 to Count; raises Subscript out of range
    QString name(int i) const;
    int Security(int i) const; // UserSecurity
    int Access(int i) const;   // UserAccess

private:
    struct User {
        QString uid, name;
        int security = 0, access = 0;
    };
    User Get(int i) const;
    std::shared_ptr<detail::Connection> conn_;
};

} // namespace act
