/*
 * Tests the ACT! database layer against the demo database that the DemoDb fixture opens as db_ at
 * path_. It covers the contact field list, reading and writing contacts, fields read together,
 * groups and users, opening and closing, the record-ID text cache, durations past a Long, and a
 * file changed under an open database. Most tests take cursors from db_ (Contact, Group,
 * Activity), move them with Goto, MoveFirst or MoveNext, and edit them with Add or Edit, then
 * SetData and Update, which returns the record's ID. Several tests open a second cursor or a raw
 * SQLite connection on path_ to check what another reader or writer sees. ErrorOf turns a raised
 * error into the number compared with.
 */
#include "platform/act/detail/Sqlite.h"
#include "tests/platform/act/DemoFixture.h"
#include <QFile>
#include <QSet>
#include <cstdio>
#include <functional>

using namespace act;
using kvtest::ErrorOf;

namespace {

class DatabaseTest : public kvtest::DemoDb {};

// Entries with ID -1 are empty slots with no label; every other entry is a real field that must
// carry a label, and Count() counts only those.
TEST_F(DatabaseTest, FieldListOffersWhatTheExtraFieldListsNeed) {
    auto fields = db_.Contact()->Fields();
    int real = 0, empty = 0;
    QSet<int> ids;
    for (int i = 0; i < fields->Entries(); ++i) {
        const int id = fields->ID(i);
        if (id == -1) {
            ++empty;
            EXPECT_TRUE(fields->Label(i).isEmpty());
            continue;
        }
        ++real;
        ids.insert(id);
        EXPECT_FALSE(fields->Label(i).isEmpty()) << id;
        // The result is ignored; the call only has to return without raising for every real field
        // ID.
        fields->HasPopupList(id);
    }
    EXPECT_EQ(fields->Count(), real);
    EXPECT_GE(empty, 3);
    EXPECT_EQ(fields->ID(fields->Entries() - 1), -1) << "empty entries after the last real field";
    // Entries() is one past the last valid index, so it raises errSubscript, while Type with an ID
    // the table has no field for, below or above the range, raises errInvalidCall.
    EXPECT_EQ(ErrorOf([&] { fields->ID(fields->Entries()); }), rt::errSubscript);
    EXPECT_EQ(ErrorOf([&] { fields->Type(-1); }), rt::errInvalidCall);
    EXPECT_EQ(ErrorOf([&] { fields->Type(999); }), rt::errInvalidCall);

    // The default extra fields: an address line, a city, a state and a phone.
    auto label = [&](int id) {
        for (int i = 0; i < fields->Entries(); ++i)
            if (fields->ID(i) == id) return fields->Label(i);
        return QString();
    };
    EXPECT_EQ(label(fldContAddress1), QStringLiteral("Address 1"));
    EXPECT_EQ(label(fldContCity), QStringLiteral("City"));
    EXPECT_EQ(label(fldContState), QStringLiteral("State"));
    EXPECT_EQ(label(fldContPhone), QStringLiteral("Phone"));
    // The same nine field numbers are checked for phone-number formats in
    // ContactsReadTheirFieldsAndWriteThemBack.
    for (int phone : {35, 36, 37, 38, 39, 71, 74, 77, 86})
        EXPECT_EQ(fields->Type(phone), ftPhone) << phone;
    EXPECT_TRUE(ids.contains(202) && ids.contains(203));
    // Wrapping each type number in bars keeps type 1 from matching inside "|14|". A field of type
    // 7 builds "|7|", which is not found, so unlisted turns true; at least one such field must
    // exist.
    bool unlisted = false;
    for (int id : ids)
        unlisted |= !QStringLiteral("|1|2|3|4|5|6|8|9|10|14|15|")
                         .contains(QStringLiteral("|%1|").arg(fields->Type(id)));
    EXPECT_TRUE(unlisted) << "a field of a type the extra-field lists leave out";
    EXPECT_EQ(fields->Type(70), ftUser);
    EXPECT_TRUE(fields->HasPopupList(fldContState));
    EXPECT_FALSE(fields->HasPopupList(fldContPhone));
}

// Walks every contact until isEOF, checking a 12-character ID, a name and a city on each, then
// adds, edits and deletes a contact through separate cursors.
TEST_F(DatabaseTest, ContactsReadTheirFieldsAndWriteThemBack) {
    auto c = db_.Contact();
    int withPlusOne = 0, otherForms = 0, n = 0;
    while (!c->isEOF()) {
        ++n;
        EXPECT_EQ(c->Data(fldContID).toString().size(), 12);
        EXPECT_FALSE(c->Data(fldContName).toString().isEmpty());
        EXPECT_FALSE(c->Data(fldContCity).toString().isEmpty());
        for (int phone : {35, 36, 37, 38, 39, 71, 74, 77, 86}) {
            const QString v = c->Data(phone).toString();
            // Phone values starting with "+1 (" and those in any other non-empty form are counted
            // apart; the demo data must hold more than 100 of the first and more than 30 of the
            // second.
            if (v.startsWith(QStringLiteral("+1 (")))
                ++withPlusOne;
            else if (!v.isEmpty())
                ++otherForms;
        }
        EXPECT_TRUE(c->Data(fldContCreateDate).value<rt::DateTime>() > rt::DateTime(40000));
        // Field 0 reads as an empty QVariant instead of raising, unlike fields 34 and 2 below.
        EXPECT_EQ(c->Data(0), QVariant());
        c->MoveNext();
    }
    EXPECT_EQ(n, Summary().contacts);
    EXPECT_GT(withPlusOne, 100);
    EXPECT_GT(otherForms, 30);
    EXPECT_EQ(ErrorOf([&] { c->Data(34); }), rt::errInvalidCall);
    EXPECT_EQ(ErrorOf([&] { c->Data(2); }), rt::errInvalidCall);

    c->Add();
    // The ampersand, both quote kinds and the non-ASCII letter in the name check that the text
    // round-trips unchanged.
    c->SetData(fldContCompany, QStringLiteral("Test & \"Quote\" 'Co'"));
    c->SetData(fldContName, QStringLiteral("Zoë Test"));
    // Field 50 takes text and reads back as a DateTime; "3/1/2024" must come back as 1 March 2024,
    // so the text is read month first.
    c->SetData(50, QStringLiteral("3/1/2024"));
    // The creation date cannot be set: SetData raises 3027, and the record is still added without
    // it.
    EXPECT_EQ(ErrorOf([&] { c->SetData(fldContCreateDate, 45000.0); }), 3027);
    EXPECT_EQ(ErrorOf([&] { c->SetData(34, QStringLiteral("x")); }), rt::errInvalidCall);
    const QString id = c->Update();
    auto r = db_.Contact();
    ASSERT_TRUE(r->Goto(id));
    EXPECT_EQ(r->Data(fldContCompany).toString(), QStringLiteral("Test & \"Quote\" 'Co'"));
    EXPECT_EQ(r->Data(fldContName).toString(), QStringLiteral("Zoë Test"));
    EXPECT_EQ(r->Data(50).value<rt::DateTime>(), rt::DateSerial(2024, 3, 1));
    EXPECT_EQ(r->Data(fldContPhone).toString(), QString());
    r->Edit();
    r->SetData(fldContPhone, QStringLiteral("+1 (503) 555-0100"));
    r->Update();
    ASSERT_TRUE(db_.Contact()->Goto(id));
    // A fresh cursor must read the edited phone and still hold the company written earlier, so an
    // Update of one field keeps the others.
    auto again = db_.Contact();
    again->Goto(id);
    EXPECT_EQ(again->Data(fldContPhone).toString(), QStringLiteral("+1 (503) 555-0100"));
    EXPECT_EQ(again->Data(fldContCompany).toString(), QStringLiteral("Test & \"Quote\" 'Co'"));
    again->Delete();
    EXPECT_FALSE(db_.Contact()->Goto(id));
    // After a failed Goto, the cursor is on no record, and its fields read empty.
    EXPECT_FALSE(again->Goto(QStringLiteral("missing")));
    EXPECT_TRUE(again->Data(fldContName).toString().isEmpty());
}

// Fields read together give what fields read one by one give: "" for one never written, the
// date type for a date field, the same text for the rest; a field the table lacks still raises
// where it is read.
TEST_F(DatabaseTest, ContactFieldsReadTogetherReadAsFieldsReadAlone) {
    // alone reads each field by itself, while together has its fields named in ReadTogether; both
    // must give the same type and value for every field of every contact.
    auto alone = db_.Contact();
    auto together = db_.Contact();
    // Near ones make one statement, 202 and 203 another; 34 and 2 are no fields of the table.
    together->ReadTogether(
        {fldContName, fldContAddress1, 28, fldContCity, 34, fldContPhone, 50, 80, 202, 203, 2});
    int contacts = 0, empty = 0, dates = 0;
    for (alone->MoveFirst(); !alone->isEOF(); alone->MoveNext()) {
        const QString id = alone->Data(fldContID).toString();
        ASSERT_TRUE(together->Goto(id));
        ++contacts;
        // Read in an order that starts inside a window and goes back before it.
        for (int field : std::initializer_list<int>{fldContCity, fldContName, 28, 50, fldContPhone, 36, 80,
                                                    203, 202, 0, fldContID}) {
            const QVariant a = alone->Data(field), t = together->Data(field);
            // The type is compared as well as the value, so a field must come back as the same
            // kind of value, not only an equal one.
            EXPECT_EQ(t.metaType(), a.metaType()) << id.toStdString() << " field " << field;
            EXPECT_EQ(t, a) << id.toStdString() << " field " << field;
            // Over all contacts, there must be more empty strings than contacts and at least twice
            // as many DateTime values as contacts.
            empty += t.metaType() == QMetaType::fromType<QString>() && t.toString().isEmpty();
            dates += t.metaType() == QMetaType::fromType<rt::DateTime>();
        }
        // Field 34 was named in ReadTogether but is no field of the table, and reading it must
        // still raise.
        EXPECT_EQ(ErrorOf([&] { together->Data(34); }), rt::errInvalidCall);
    }
    EXPECT_EQ(contacts, Summary().contacts);
    EXPECT_GT(empty, contacts); // some fields are never written
    EXPECT_GE(dates, 2 * contacts);

    // A record written after the fields were read together reads its new values.
    together->MoveFirst();
    // Values are read through together before writer changes the name and field 28; the next Goto
    // must return the new values, not the ones read earlier.
    const QString first = together->Data(fldContID).toString();
    EXPECT_FALSE(together->Data(fldContName).toString().isEmpty());
    auto writer = db_.Contact();
    ASSERT_TRUE(writer->Goto(first));
    writer->Edit();
    writer->SetData(fldContName, QStringLiteral("New Name"));
    writer->SetData(28, QStringLiteral("Suite 9"));
    writer->Update();
    ASSERT_TRUE(together->Goto(first));
    EXPECT_EQ(together->Data(fldContName).toString(), QStringLiteral("New Name"));
    EXPECT_EQ(together->Data(28).toString(), QStringLiteral("Suite 9"));
}

// Goto reads the first window of the fields read together with the record itself: a record with
// none of them stored, one whose ID is not plain ASCII and a missing one read as they read alone.
TEST_F(DatabaseTest, GotoWithFieldsReadTogetherFindsWhatGotoAloneFinds) {
    auto company = db_.Contact();
    company->Add();
    company->SetData(fldContCompany, QStringLiteral("Only A Company"));
    // Only the company is set, so none of the fields read together below holds a value for this
    // record.
    const QString bare = company->Update(); // 25, 202 and 203 stored, nothing of 26 to 35
    const QString wide = QStringLiteral("Zo\u00eb-Contact1");
    {
        // Writes a contact straight into the contact and contact_value tables, with the same ID as
        // wide and field 26 set; the block ends the raw connection's scope before the cursors
        // read.
        auto raw = detail::Connection::Open(path_, false);
        raw->Exec("INSERT INTO contact(uid) VALUES('Zo\xc3\xab-Contact1')");
        raw->Exec("INSERT INTO contact_value(contact, field, value)"
                  " SELECT rid, 26, 'Zo\xc3\xab Wide' FROM contact WHERE uid = 'Zo\xc3\xab-Contact1'");
    }
    struct Case {
        const char* what;
        QString id;
        bool found;
    };
    const Case cases[] = {
        {"no field of the window stored", bare, true},
        {"an ID beyond ASCII", wide, true},
        {"missing", QStringLiteral("NoSuchId0000"), false},
        {"missing, beyond ASCII", QStringLiteral("No\u00dfuchId000"), false},
    };
    auto alone = db_.Contact();
    auto together = db_.Contact();
    together->ReadTogether({fldContName, fldContAddress1, fldContCity, fldContState, fldContPhone});
    for (const Case& c : cases) {
        // Each case starts from a found record, so a miss is tried while a record is current;
        // after it, together must be at EOF and read each field as alone does.
        ASSERT_TRUE(together->Goto(bare)); // a miss must leave it, too
        EXPECT_EQ(together->Goto(c.id), c.found) << c.what;
        EXPECT_EQ(alone->Goto(c.id), c.found) << c.what;
        EXPECT_EQ(together->isEOF(), !c.found) << c.what;
        for (int field : std::initializer_list<int>{fldContID, fldContCompany, fldContName, fldContAddress1,
                                                    28, fldContCity, fldContPhone, fldContCreateDate}) {
            const QVariant a = alone->Data(field), t = together->Data(field);
            EXPECT_EQ(t.metaType(), a.metaType()) << c.what << " field " << field;
            EXPECT_EQ(t, a) << c.what << " field " << field;
            // Text must equal the string form of what alone's Data returns.
            EXPECT_EQ(together->Text(field), a.toString()) << c.what << " field " << field;
        }
        if (c.found) {
            EXPECT_EQ(together->Data(fldContID).toString(), c.id) << c.what;
        }
    }
    ASSERT_TRUE(together->Goto(bare));
    EXPECT_EQ(together->Text(fldContCompany), QStringLiteral("Only A Company"));
    EXPECT_TRUE(together->Text(fldContName).isEmpty());
    ASSERT_TRUE(together->Goto(wide));
    // Field 26 written through the raw connection reads back as fldContName through the fields
    // read together.
    EXPECT_EQ(together->Text(fldContName), QStringLiteral("Zo\u00eb Wide"));
}

// Reads all groups, finds the first by ID, adds and renames a group, then checks the user list,
// whose indices run from 1 to Count().
TEST_F(DatabaseTest, GroupsAndUsers) {
    auto g = db_.Group();
    QStringList names;
    QString firstId;
    while (!g->isEOF()) {
        if (firstId.isEmpty()) firstId = g->Data(fldGroupID).toString();
        names << g->Data(fldGroupName).toString();
        g->MoveNext();
    }
    EXPECT_EQ(names.size(), Summary().groups);
    auto lookup = db_.Group();
    ASSERT_TRUE(lookup->Goto(firstId));
    EXPECT_EQ(lookup->Data(fldGroupName).toString(), names.front());
    EXPECT_FALSE(lookup->Goto(QStringLiteral("nope")));
    // A failed Goto must not leave the sought ID as the current record's.
    EXPECT_NE(lookup->Data(fldGroupID).toString(), QStringLiteral("nope"));
    EXPECT_EQ(ErrorOf([&] { lookup->Data(26); }), rt::errInvalidCall);

    lookup->Add();
    lookup->SetData(fldGroupName, QStringLiteral("New group"));
    const QString id = lookup->Update();
    ASSERT_TRUE(db_.Group()->Goto(id));
    lookup->Goto(id);
    lookup->Edit();
    lookup->SetData(fldGroupName, QStringLiteral("Renamed"));
    lookup->Update();
    auto r = db_.Group();
    r->Goto(id);
    EXPECT_EQ(r->Data(fldGroupName).toString(), QStringLiteral("Renamed"));

    auto users = db_.Users();
    ASSERT_EQ(users->Count(), 8);
    QSet<QString> userNames;
    int blankEnded = 0, colourable = 0;
    for (int i = 1; i <= users->Count(); ++i) {
        EXPECT_EQ(users->uniqueID(i).size(), 12);
        // Exactly one of the eight IDs ends with a blank; it is kept, not trimmed, since every ID
        // must still be 12 characters.
        if (users->uniqueID(i).endsWith(u' ')) ++blankEnded;
        userNames.insert(users->name(i));
        // Counts users that are neither inactive nor removed and whose security is not
        // secResource; six of the eight qualify.
        if (users->Access(i) != accInactive && users->Access(i) != accRemoved &&
            users->Security(i) != secResource)
            ++colourable;
    }
    EXPECT_EQ(userNames.size(), 8);
    EXPECT_EQ(blankEnded, 1);
    EXPECT_EQ(colourable, 6);
    EXPECT_EQ(ErrorOf([&] { users->name(0); }), rt::errSubscript);
    EXPECT_EQ(ErrorOf([&] { users->name(9); }), rt::errSubscript);

    // Users added meanwhile show up in a list obtained before.
    const QString uid = db_.AddUser(QStringLiteral("Hugo New"), secStandard, accFull);
    // The list obtained before AddUser reports the new count and puts the new ID last at index 9.
    EXPECT_EQ(users->Count(), 9);
    EXPECT_EQ(users->uniqueID(9), uid);
}

TEST_F(DatabaseTest, OpeningClosingAndWhatOpenExWithoutANameOpens) {
    auto t = db_.Activity();
    EXPECT_FALSE(t->isEOF());
    db_.Close();
    EXPECT_FALSE(db_.IsOpen());
    // After Close, the cursor made before and any new cursor raise 3420.
    EXPECT_EQ(ErrorOf([&] { t->MoveNext(); }), 3420);
    EXPECT_EQ(ErrorOf([&] { t->Data(fldActyID); }), 3420);
    EXPECT_EQ(ErrorOf([&] { db_.Activity(); }), 3420);

    EXPECT_EQ(ErrorOf([&] { db_.OpenEx(env_.Path(QStringLiteral("missing.kdb"))); }), rt::errFileNotFound);
    // Opening a missing file must not create it.
    EXPECT_FALSE(QFile::exists(env_.Path(QStringLiteral("missing.kdb"))));
    QFile junk(env_.Path(QStringLiteral("junk.kdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // A file of 4096 'x' bytes is no database: opening it raises some error and leaves db_ closed.
    EXPECT_NE(ErrorOf([&] { db_.OpenEx(junk.fileName()); }), 0);
    EXPECT_FALSE(db_.IsOpen());
    // CreateNew on a file that already exists raises 58.
    EXPECT_EQ(ErrorOf([&] { ActDatabase::CreateNew(path_); }), 58);

    // "" is the database the running ACT! has open: the resolver's, else KALVENDO_ACT_DB.
    const QByteArray saved = qgetenv("KALVENDO_ACT_DB");
    qunsetenv("KALVENDO_ACT_DB");
    EXPECT_EQ(ErrorOf([&] { db_.OpenEx(QString()); }), rt::errAutomation);
    qputenv("KALVENDO_ACT_DB", path_.toUtf8());
    db_.OpenEx(QString());
    EXPECT_EQ(db_.Path(), path_);
    const QString other = env_.Path(QStringLiteral("other.kdb"));
    ActDatabase::CreateNew(other);
    // A resolver wins over the variable; here it names a new empty database, so there are no
    // activities and no users.
    ActDatabase::SetOpenDatabaseResolver([&] { return other; });
    db_.OpenEx(QString());
    EXPECT_EQ(db_.Path(), other);
    EXPECT_TRUE(db_.Activity()->isEOF());
    EXPECT_EQ(db_.Users()->Count(), 0);
    // A resolver returning "" counts as nothing open, so OpenEx falls back to the variable's
    // path_; nullptr removes the resolver.
    ActDatabase::SetOpenDatabaseResolver([] { return QString(); }); // nothing open: the variable
    db_.OpenEx(QString());
    EXPECT_EQ(db_.Path(), path_);
    ActDatabase::SetOpenDatabaseResolver(nullptr);
    if (saved.isNull())
        qunsetenv("KALVENDO_ACT_DB");
    else
        qputenv("KALVENDO_ACT_DB", saved);
}

} // namespace

// Record IDs read again share one text, found by their bytes: whatever the bytes, the text is
// the one they spell.
TEST(IdTextsTest, AnIdReadAgainIsTheSameTextAndEveryTextIsWhatItsBytesSpell) {
    detail::IdTexts ids;
    const QByteArray first = "AbCdEfGhIjKl";
    const QString a = ids.Text(first);
    const QString again = ids.Text(QByteArray(first)); // other bytes, same ID
    EXPECT_EQ(a, QStringLiteral("AbCdEfGhIjKl"));
    // Reading the same bytes again, even from another QByteArray, returns a string sharing the
    // first one's data.
    EXPECT_EQ(again.constData(), a.constData());
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // Each case differs from the first ID in one place or length, or is UTF-8 or empty, so a kept
    // text is never returned for bytes that only partly match; each is read twice, before and
    // after it is kept.
    for (const Case& c : {Case{"AbCdEfGhIjKm", "AbCdEfGhIjKm"},   // last byte differs
                          Case{"BbCdEfGhIjKl", "BbCdEfGhIjKl"},   // first byte differs
                          Case{"AbCdEfGhXjKl", "AbCdEfGhXjKl"},   // a byte past the first eight
                          Case{"AbCdEfGhIjK", "AbCdEfGhIjK"},     // shorter
                          Case{"AbCdEfGhIjKlM", "AbCdEfGhIjKlM"}, // longer
                          Case{"\xc3\xa9t\xc3\xa9 \xc3\xa0 l\xc3\xa0", QString::fromUtf8("été à là")},
                          Case{QByteArray(""), QString()}}) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(ids.Text(c.bytes), c.text);
        EXPECT_EQ(ids.Text(c.bytes), c.text); // and once it is kept
    }
    EXPECT_EQ(ids.Text(first), a);
    // A null view stands for SQL NULL and gives a null QString, unlike "" above.
    EXPECT_TRUE(ids.Text(QByteArrayView()).isNull()); // NULL
}

// A duration no Long holds, written by another program, reads as the number stored (for the load
// to refuse), never as another number cut from it; a write of the record's other fields keeps it.
TEST_F(DatabaseTest, ADurationBeyondALongReadsAsStoredAndStaysSo) {
    auto t = db_.Activity();
    const QString id = t->Data(fldActyID).toString();
    // 4294967396 is 2^32 + 100, so a value cut to 32 bits would read as 100; -4294967236 is -2^32
    // + 60, and 3000000000 is past 2147483647. Each is tried as an integer and as a real. 90 fits
    // a Long and comes last, so the final check reads it.
    const struct {
        double minutes;
        bool real; // stored as a floating-point number
    } cases[] = {{4294967396.0, false},  {4294967396.0, true}, {3000000000.0, true},
                 {-4294967236.0, false}, {1e12, true},         {90, false}};
    for (const auto& c : cases) {
        const auto conn = detail::Connection::Open(path_, false);
        // Reads the column back through the raw connection, not the cursor, so what is stored is
        // seen directly.
        auto stored = [&] {
            auto st = conn->Prepare("SELECT duration FROM activity WHERE uid = ?1");
            st.Bind(1, id).Step();
            return st.Double(0);
        };
        {
            auto set = conn->Prepare("UPDATE activity SET duration = ?1 WHERE uid = ?2");
            // The ternary picks the Bind overload, so the column gets SQLite's integer or real
            // storage class.
            c.real ? set.Bind(1, c.minutes) : set.Bind(1, static_cast<long long>(c.minutes));
            set.Bind(2, id).Run();
        }
        ASSERT_TRUE(t->Goto(id));
        EXPECT_EQ(t->Data(fldActyDuration).toDouble(), c.minutes) << c.minutes;
        t->Edit();
        t->SetData(fldActyRegarding, QStringLiteral("edited"));
        t->Update();
        // Updating Regarding must leave the duration column holding exactly the number written
        // raw.
        EXPECT_EQ(stored(), c.minutes) << c.minutes;
    }
    ASSERT_TRUE(t->Goto(id));
    // The last case left 90, which must read as an Int.
    EXPECT_EQ(t->Data(fldActyDuration).typeId(), QMetaType::Int); // a Long where one holds it
}

namespace {

// What a read or write says once the file under the open database is gone or another one.
QString FailureOf(const std::function<void()>& f) {
    // Renders an rt::RuntimeError as its number, a space and its description; "no error" if f
    // returns; other exceptions pass through.
    try {
        f();
    } catch (const rt::RuntimeError& e) {
        return QString::number(e.Number()) + " " + e.Description();
    }
    return QStringLiteral("no error");
}

// For each case, a fresh copy is opened and a snapshot taken while intact; after the file changes,
// a snapshot, an edit and a delete must each fail with error 440 naming the path, and any kept
// content must still hold the old Regarding.
TEST_F(DatabaseTest, AFileDeletedMovedOrReplacedUnderTheOpenDatabaseIsNoticedAndNothingIsWritten) {
    struct Case {
        const char* what;
        std::function<void(const QString& path)> change;
        const char* keptAt; // where the opened file's content stays, "": nowhere
    };
    const Case cases[] = {
        {"deleted", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }, ""},
        {"moved away", [](const QString& p) { ASSERT_TRUE(QFile::rename(p, p + ".moved")); }, ".moved"},
        {"replaced by a copy",
         [](const QString& p) {
             ASSERT_TRUE(QFile::copy(p, p + ".copy"));
             // Copying, then renaming over the path, leaves another file with the same content
             // under the same name.
             ASSERT_EQ(::rename(QFile::encodeName(p + ".copy").constData(), QFile::encodeName(p).constData()),
                       0);
         },
         "."},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case works on its own copy, caseN.kdb, so one case's change leaves the next
        // untouched.
        const QString path = env_.Path(QStringLiteral("case%1.kdb").arg(n++));
        ASSERT_TRUE(QFile::copy(TemplateFile(), path));
        ActDatabase db;
        db.OpenEx(path);
        auto t = db.Activity();
        const QString id = t->Data(fldActyID).toString();
        const QString regarding = t->Data(fldActyRegarding).toString();
        { ActDatabase::ReadSnapshot fine(db); }

        c.change(path);
        const QString expected = "440 The ACT! database '" + path + "' has been deleted, moved or replaced";
        EXPECT_TRUE(FailureOf([&] { ActDatabase::ReadSnapshot s(db); }).startsWith(expected)) << c.what;
        EXPECT_TRUE(FailureOf([&] {
                        t->Edit();
                        t->SetData(fldActyRegarding, QStringLiteral("changed"));
                        t->Update();
                    }).startsWith(expected))
            << c.what;
        // The record is still found after the change, so Delete is tried on a current record.
        ASSERT_TRUE(t->Goto(id));
        EXPECT_TRUE(FailureOf([&] { t->Delete(); }).startsWith(expected)) << c.what;
        db.Close();

        if (*c.keptAt) {
            // "." means the path itself now holds the content; otherwise the suffix is appended to
            // the path.
            const QString kept = QString(c.keptAt) == "." ? path : path + c.keptAt;
            ActDatabase again;
            again.OpenEx(kept);
            auto k = again.Activity();
            ASSERT_TRUE(k->Goto(id)) << c.what;
            // Regarding must still be the value read before the change, so the failed Update wrote
            // nothing.
            EXPECT_EQ(k->Data(fldActyRegarding).toString(), regarding) << c.what;
        }
    }
}

} // namespace
