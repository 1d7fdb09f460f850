/*
 * Fills a new database at a path with demo data: users, groups and contacts, then activities. The
 * activities are this week's busy calendar, recurring series with exceptions and their moved
 * occurrences, and single activities spread over a year either side of today. Every content choice
 * comes from one seeded Dice and every record ID from a second one, so the same seed, scale and
 * today repeat the same draws. Maker installs itself as the database's ID generator and clock, and
 * stamp_, set before each contact or activity is written, is what that clock reports. All writes
 * go into one WriteBatch that Run commits at the end.
 */
#include "DemoMaker.h"
#include "platform/act/ActDatabase.h"
#include "platform/runtime/RuntimeError.h"
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace act {

namespace {

// Our own draws from the engine: std::uniform_int_distribution differs between libraries.
class Dice {
public:
    // The engine is the standard 64-bit Mersenne Twister, whose output for a given seed the C++
    // standard fixes. The draws below are computed from that output directly.
    explicit Dice(std::uint64_t seed) : rng_(seed) {}
    // Below(n) is the raw output modulo n, in 0..n-1. For n of 0 or 1 it returns 0 without
    // consuming a draw, so picking from a one-item list leaves the sequence where it was.
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    // Both bounds are inclusive: Between(8, 16) takes Below(9) and yields 8 through 16.
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    // True for draws 0..percent-1 out of 100: Chance(20) holds one time in five, and Chance(0)
    // never holds.
    bool Chance(int percent) { return Below(100) < percent; }
    // Picks uniformly from a fixed array, braced lists such as {5, 10, 15, 30} included. Repeating
    // an entry weights it: {1, 1, 2, 3} gives 1 half the time.
    template <class T, size_t N> const T& Of(const T (&items)[N]) {
        return items[Below(static_cast<int>(N))];
    }
    // The same uniform pick over a vector, used on the IDs collected so far.
    template <class T> const T& Of(const std::vector<T>& items) {
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }
    std::uint64_t Raw() { return rng_(); }

private:
    std::mt19937_64 rng_;
};

const char* const kFirstNames[] = {
    "Adam", "Aisha",  "Amelia", "Andre",  "Beatrice", "Caleb",  "Chloe",  "Daniel", "Diana",
    "Emma", "Ethan",  "Fatima", "Felix",  "Gabriel",  "Hannah", "Hiro",   "Isabel", "Ivan",
    "Jack", "Julia",  "Kai",    "Laura",  "Leo",      "Lucia",  "Marcus", "Maya",   "Nadia",
    "Noah", "Olivia", "Omar",   "Paula",  "Quentin",  "Rachel", "Rafael", "Sara",   "Simon",
    "Tara", "Thomas", "Uma",    "Victor", "Wendy",    "Xavier", "Yasmin", "Zoe"};
const char* const kLastNames[] = {
    "Abbott",  "Baker",     "Castillo", "Dawson", "Eriksen",   "Fischer",  "Garcia",   "Holloway",
    "Ibrahim", "Jansen",    "Kowalski", "Larsen", "Mendoza",   "Nakamura", "O'Brien",  "Patel",
    "Quinn",   "Ramirez",   "Schmidt",  "Tanaka", "Underwood", "Varga",    "Walsh",    "Xu",
    "Young",   "Zimmerman", "Bennett",  "Chen",   "Duarte",    "Ellison",  "Fontaine", "Grant",
    "Hughes",  "Ivanova",   "Kim",      "Lopez",  "Moreno",    "Nguyen",   "Okoro",    "Price"};
const char* const kCompanyFirst[] = {"Alder",     "Bayview",   "Brightline", "Cascade",  "Copperfield",
                                     "Driftwood", "Evergreen", "Fairhaven",  "Granite",  "Harborview",
                                     "Ironwood",  "Juniper",   "Keystone",   "Lakeside", "Meridian",
                                     "Oakridge",  "Pinecrest", "Quarry",     "Redwood",  "Silverline",
                                     "Summit",    "Tidewater", "Westbrook",  "Willow"};
const char* const kCompanySecond[] = {"Analytics", "Builders", "Consulting", "Dental Group", "Foods",
                                      "Freight",   "Health",   "Industries", "Insurance",    "Labs",
                                      "Logistics", "Marine",   "Media",      "Partners",     "Realty",
                                      "Software",  "Supply",   "Systems",    "Travel"};
// The two empty strings make having no suffix twice as likely as any one suffix: 2 chances in 6.
const char* const kCompanySuffix[] = {"", "", " Inc.", " LLC", " Co.", " Ltd."};
const char* const kStreets[] = {"Alder Street",   "Burnside Avenue",  "Cedar Lane",        "Division Street",
                                "Elm Court",      "Front Avenue",     "Glisan Street",     "Harbor Drive",
                                "Industrial Way", "Jefferson Street", "Lincoln Boulevard", "Main Street",
                                "Market Street",  "Oak Street",       "Pine Road",         "Riverside Drive",
                                "Second Avenue",  "Union Avenue",     "Water Street",      "Yamhill Street"};
const char* const kTitles[] = {"Owner",
                               "President",
                               "Sales Manager",
                               "Purchasing Agent",
                               "Office Manager",
                               "Operations Director",
                               "Account Executive",
                               "Controller",
                               "IT Manager",
                               "Buyer"};
const char* const kDepartments[] = {"Sales", "Purchasing", "Operations", "Finance", "IT", "Administration"};
// Customer and Prospect are listed twice, so each has 2 chances in 6 against 1 in 6 for Vendor and
// Partner.
const char* const kStatus[] = {"Customer", "Customer", "Prospect", "Prospect", "Vendor", "Partner"};
const char* const kReferred[] = {"Trade show", "Web site", "Customer referral", "Cold call", "Newsletter"};
const char* const kLastResults[] = {"Sent quote",      "Left message",       "Wants a demo",
                                    "Signed contract", "Not interested yet", "Call back next quarter"};

struct Place {
    const char* city;
    const char* state;
    const char* area;
    const char* country;
};
// Each place ties together the city, state, phone area and country of one contact. The entry with
// empty state and area is matched by country in PhoneNumber and is given no postal code.
const Place kPlaces[] = {
    {"Portland", "OR", "503", "United States"},
    {"Seattle", "WA", "206", "United States"},
    {"Tacoma", "WA", "253", "United States"},
    {"Boise", "ID", "208", "United States"},
    {"San Francisco", "CA", "415", "United States"},
    {"Sacramento", "CA", "916", "United States"},
    {"Denver", "CO", "303", "United States"},
    {"Austin", "TX", "512", "United States"},
    {"Chicago", "IL", "312", "United States"},
    {"Boston", "MA", "617", "United States"},
    {"Atlanta", "GA", "404", "United States"},
    {"Phoenix", "AZ", "602", "United States"},
    {"Minneapolis", "MN", "612", "United States"},
    {"Salt Lake City", "UT", "801", "United States"},
    {"Vancouver", "BC", "604", "Canada"},
    {"London", "", "", "United Kingdom"},
};

const char* const kCallTopics[] = {
    "Follow up on proposal", "Confirm delivery date",      "Return call",     "Discuss renewal",
    "Check on invoice",      "Introduce new product line", "Schedule a demo", "Reference check"};
const char* const kMeetingTopics[] = {
    "Quarterly business review", "Product demo",     "Contract negotiation", "Site visit", "Lunch meeting",
    "Kick-off meeting",          "Training session", "Budget planning"};
const char* const kTodoTopics[] = {"Send quote",      "Prepare presentation", "Mail brochure",
                                   "Update forecast", "Send thank-you note",  "Draft contract",
                                   "Order samples",   "File expense report"};
const char* const kDetails[] = {
    "Bring the updated price list.",
    "Ask about their second location and who decides on the purchase.",
    "They asked for the onboarding schedule in writing.\nCopy the account manager.",
    "Parking is behind the building; sign in at the front desk.",
    "Review last year's figures before the call.",
    "Follow-up to the trade show conversation.",
    "Agenda:\n1. Status\n2. Open issues\n3. Next steps",
};

// Activity colours (BGR): black, red, green, blue, orange, purple, teal, brown, gray.
const int kColors[] = {0x000000, 0x0000FF, 0x008000, 0xFF0000, 0x0080FF,
                       0x800080, 0x808000, 0x004080, 0x808080};

const char* const kGroups[] = {"Key Accounts", "Northwest Region",  "Partners",
                               "Prospects",    "Support Contracts", "Trade Show Leads"};

struct DemoUser {
    const char* name;
    int security;
    int access;
};
// The last but one has left the company; the last is a room that meetings are booked for.
const DemoUser kUsers[] = {
    {"Alice Moreau", secAdministrator, accFull}, {"Ben Okafor", secManager, accFull},
    {"Carla Jensen", secStandard, accFull},      {"David Lindqvist", secStandard, accFull},
    {"Elena Rossi", secStandard, accLimited},    {"Grace Whitfield", secStandard, accFull},
    {"Farid Haddad", secStandard, accInactive},  {"Conference Room", secResource, accFull},
};
constexpr int kPersons = 6; // users 0..5 take new activities
constexpr int kFormer = 6;  // user 6: activities in the past only
// The room gets activities only in MakeThisWeek and MakeSingle, since series go round the persons
// only.
constexpr int kRoom = 7;

// One recurring series as the demo defines it.
struct Series {
    // The type decides which bit fields Occurs reads: dow for weekly, dom for custom, dow and wom
    // for monthly, none for daily.
    int type; // recurring type
    // Repeats every freq-th day, week or month, counted from the start.
    int freq;
    // Bit i of dow is weekday i+1, bit i of dom is day i+1 of the month, and bit i of wom is week
    // i+1 of the month; bit 4 of wom also covers the last seven days.
    int dow = 0, dom = 0, wom = 0;
    int startDaysAgo;  // negative: starts in the future
    int untilDays = 0; // 0 open-ended, else days from today (negative: ended)
    // Start time of day, and length in minutes.
    int hour, minute, duration;
    int actyType;
    const char* regarding;
};

// Every kind and the cases worth seeing: series started years ago, ended ones, the last week of
// a month, the 31st, every second month, weekends.
const Series kSeriesCatalogue[] = {
    {recurDaily, 1, 0, 0, 0, 1100, 0, 9, 0, 15, actyMeeting, "Team stand-up"},
    {recurDaily, 2, 0, 0, 0, 400, 60, 16, 30, 30, actyCall, "Check order status"},
    {recurDaily, 3, 0, 0, 0, 1900, -30, 7, 30, 30, actyTodo, "Back up the laptop"},
    {recurWeekly, 1, 0b0010010, 0, 0, 730, 0, 10, 0, 60, actyMeeting, "Sales pipeline review"},
    {recurWeekly, 2, 0b0000100, 0, 0, 200, 150, 14, 0, 45, actyCall, "Key account check-in"},
    {recurWeekly, 1, 0b0111110, 0, 0, 1500, 0, 8, 30, 30, actyTodo, "Read and answer e-mail"},
    {recurWeekly, 1, 0b0100000, 0, 0, 90, 0, 16, 0, 60, actyTodo, "Weekly report"},
    {recurWeekly, 1, 0b1000000, 0, 0, 50, 100, 10, 0, 120, actyMeeting, "Saturday showroom"},
    {recurCustom, 1, 0, (1 << 0) | (1 << 14), 0, 800, 0, 11, 0, 30, actyTodo, "Invoice run"},
    {recurCustom, 1, 0, 1 << 30, 0, 500, 0, 17, 0, 30, actyTodo, "Month-end close"},
    {recurCustom, 2, 0, 1 << 14, 0, 300, 0, 15, 0, 60, actyMeeting, "Bimonthly supplier meeting"},
    {recurMonthly, 1, 0b0000100, 0, 0b00010, 1200, 0, 13, 0, 90, actyMeeting, "Regional managers meeting"},
    {recurMonthly, 1, 0b0100000, 0, 0b10000, 600, 0, 15, 0, 60, actyMeeting, "Month in review"},
    {recurMonthly, 1, 0b0100000, 0, 0b11000, 250, 300, 12, 0, 60, actyCall, "Late-month supplier call"},
    {recurMonthly, 3, 0b0000010, 0, 0b00001, 2200, 0, 9, 30, 120, actyMeeting, "Quarterly planning"},
    {recurMonthly, 1, 0b0001000, 0, 0b00100, 2000, 200, 10, 30, 30, actyCall, "Call the bank"},
};

// Whether an occurrence of the series falls on `day` (midnight): the same rules by which
// Kalvendo expands series, used here to put exceptions on real occurrences.
bool Occurs(int type, int freq, int dow, int dom, int wom, rt::DateTime start, rt::DateTime day) {
    // Counting starts from the start day's midnight, so the start's time of day does not change
    // which days match.
    const rt::DateTime first = start.DatePart();
    if (day < first) return false;
    // Both values are midnights, so rounding removes any fraction left by the floating-point
    // difference and leaves whole days.
    const long long days = static_cast<long long>(std::llround(day - first));
    // Calendar months between the two days, ignoring the day of the month: the 31st of one month
    // to the 1st of the next counts 1.
    const int months = (rt::Year(day) - rt::Year(first)) * 12 + rt::Month(day) - rt::Month(first);
    const int wd = rt::Weekday(day);
    switch (type) {
    case recurDaily:
        // Example: freq 3 matches days 0, 3, 6 and so on after the start.
        return days % freq == 0;
    case recurWeekly: {
        // Weekday wd is bit wd-1, and a day whose bit is clear in dow never matches.
        if (!(dow & (1 << (wd - 1)))) return false;
        const int startWd = rt::Weekday(first);
        // shift is how far forward day's weekday lies from the start's weekday, so days - shift is
        // a whole number of weeks. Example: start on weekday 2, freq 2. Nine days later is weekday
        // 4, with shift 2, and 7 % 14 is not 0, so no match. Sixteen days later gives 14, so it
        // matches.
        const int shift = wd >= startWd ? wd - startWd : wd + 7 - startWd;
        return (days - shift) % (7LL * freq) == 0;
    }
    case recurCustom:
        // dom bit Day-1 must be set, in every freq-th month from the start's. Bit 30 (the 31st)
        // thus never matches in shorter months, and freq 2 from a January start gives January,
        // March, May.
        return (dom & (1 << (rt::Day(day) - 1))) && months % freq == 0;
    case recurMonthly: {
        if (!(dow & (1 << (wd - 1))) || months % freq != 0) return false;
        // Week of the month by day number: days 1-7 are week 1, and days 29-31 are week 5.
        const int week = (rt::Day(day) - 1) / 7 + 1;
        // A day is among the last seven of its month when a week later lies in another month. Bit
        // 4 matches those days as well as week 5, so it picks the last such weekday even in a
        // month where that weekday has no fifth.
        const bool last = rt::Month(day + 7) != rt::Month(day);
        return (wom & (1 << (week - 1))) || (last && (wom & 0b10000));
    }
    default:
        return false;
    }
}

// The line part is 0100 to 0199, since the template puts a 0 in front of Between(100, 199).
QString PhoneNumber(Dice& dice, const Place& place) {
    const int line = dice.Between(100, 199);
    const QString exch = QStringLiteral("555");
    // The United Kingdom place ignores the area code and gets a single form, consuming only the
    // line draw.
    if (QLatin1String(place.country) == QLatin1String("United Kingdom"))
        return QStringLiteral("+44 20 7946 0%1").arg(line);
    const QString area = QString::fromLatin1(place.area);
    // Of 20 outcomes, 3 give the dashed form, 2 the bracketed one and one each the next three. The
    // remaining 12 give the default, bracketed with +1, which thus comes up 60% of the time.
    switch (dice.Below(20)) {
    case 0:
    case 1:
    case 2:
        return QStringLiteral("%1-%2-0%3").arg(area, exch).arg(line);
    case 3:
    case 4:
        return QStringLiteral("(%1) %2-0%3").arg(area, exch).arg(line);
    case 5:
        return QStringLiteral("+1 %1 %2 0%3").arg(area, exch).arg(line);
    case 6:
        // Only this form draws an extension, so only it takes an extra draw from dice.
        return QStringLiteral("+1 (%1) %2-0%3 x%4").arg(area, exch).arg(line).arg(dice.Between(10, 99));
    case 7:
        return QStringLiteral("%1-0%2").arg(exch).arg(line);
    default:
        return QStringLiteral("+1 (%1) %2-0%3").arg(area, exch).arg(line);
    }
}

class Maker {
public:
    // The ID engine's seed is derived from seed, so however many IDs are drawn, the content draws
    // stay the same. today_ is cut to midnight. latest_ is one minute (1/1440 of a day) before
    // construction and caps every stamp CreatedBefore gives.
    Maker(ActDatabase& db, std::uint64_t seed, int scale, rt::DateTime today)
        : db_(db), dice_(seed), ids_(seed ^ 0x9e3779b97f4a7c15ULL), scale_(scale), today_(today.DatePart()),
          latest_(rt::Now() - 1.0 / 1440.0) {
        // From here on the database asks this maker for new IDs and for the time; both lambdas
        // refer to this object.
        db_.SetIdGenerator([this] { return NextId(); });
        db_.SetClock([this] { return stamp_; });
    }

    DemoSummary Run() {
        ActDatabase::WriteBatch batch(db_);
        MakeUsers();
        MakeGroups();
        MakeContacts();
        // The activity table is taken only after the contacts exist, since every activity links to
        // contacts drawn from contacts_.
        acty_ = db_.Activity();
        // Example at scale 1: 60 series and a target of 2940 singles, so singles plus series come
        // to 3000. If this week and the moved exceptions alone pass the target, the loop adds
        // none.
        const int totalSeries = 60 * scale_;
        const int totalSingles = 3000 * scale_ - totalSeries;
        // This week's activities and the singles MakeSeries returns count toward the target before
        // the filler loop.
        int singles = MakeThisWeek();
        for (int i = 0; i < totalSeries; ++i)
            singles += MakeSeries(i);
        while (singles < totalSingles) {
            MakeSingle();
            ++singles;
        }
        batch.Commit();
        // Each series counts as one activity, on top of every single activity.
        summary_.activities = singles + summary_.series;
        return summary_;
    }

private:
    // Twelve characters, each drawn by ids_ alone from the 62 letters and digits of kChars.
    QString NextId() {
        static const char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        QString id(12, QChar(u'0'));
        for (auto& c : id)
            c = QChar::fromLatin1(kChars[ids_.Below(62)]);
        if (blankEndedId_) id[11] = QChar(u' '); // ACT! pads some IDs with a blank
        return id;
    }

    // A created stamp some time before `when`, never later than the making itself.
    rt::DateTime CreatedBefore(rt::DateTime when, int maxDays) {
        // Dates count in days: 1 to maxDays days, up to 599 minutes (/1440) and up to 59,999
        // milliseconds (/86,400,000) before when. Example: draws 3, 120 and 0 give 3 days and 2
        // hours before when.
        rt::DateTime t =
            when - dice_.Between(1, maxDays) - dice_.Below(600) / 1440.0 - dice_.Below(60000) / 86400000.0;
        // Between draws at least one day, so with when at most today+1 the stamp is at most
        // today's midnight. The cap matters when the given today lies after the real clock.
        return std::min(t, latest_);
    }

    void MakeUsers() {
        int i = 0;
        for (const auto& u : kUsers) {
            // Only the third user has the flag set while AddUser runs, so only that user's ID ends
            // in a blank.
            blankEndedId_ = (i == 2);
            users_.push_back(db_.AddUser(QString::fromLatin1(u.name), u.security, u.access));
            ++i;
        }
        // The flag is reset so that no later record gets a blank-ended ID.
        blankEndedId_ = false;
        summary_.users = static_cast<int>(users_.size());
    }

    void MakeGroups() {
        auto group = db_.Group();
        for (const char* name : kGroups) {
            group->Add();
            group->SetData(fldGroupName, QString::fromLatin1(name));
            // Update returns the new group's ID, which activities later draw from.
            groups_.push_back(group->Update());
        }
        summary_.groups = static_cast<int>(groups_.size());
    }

    void MakeContacts() {
        auto contact = db_.Contact();
        // 300 contacts per unit of scale.
        const int count = 300 * scale_;
        for (int i = 0; i < count; ++i) {
            const QString first = QString::fromLatin1(dice_.Of(kFirstNames));
            const QString last = QString::fromUtf8(dice_.Of(kLastNames));
            // One place per contact keeps its city, state, country, postal code and phone area
            // consistent with each other.
            const Place& place = dice_.Of(kPlaces);
            // Set before the record is added and updated, so the clock reports it for this
            // contact: up to 1500 days before today.
            stamp_ = CreatedBefore(today_, 1500);
            contact->Add();
            auto set = [&](int field, const QVariant& v) { contact->SetData(field, v); };
            // 94% of contacts get a company name; the rest have none.
            if (!dice_.Chance(6))
                set(fldContCompany, QString::fromLatin1(dice_.Of(kCompanyFirst)) + u' ' +
                                        QString::fromLatin1(dice_.Of(kCompanySecond)) +
                                        QString::fromLatin1(dice_.Of(kCompanySuffix)));
            set(fldContName, first + u' ' + last);
            set(fldContAddress1, QStringLiteral("%1 %2")
                                     .arg(dice_.Between(10, 9899))
                                     .arg(QString::fromLatin1(dice_.Of(kStreets))));
            // 20% of contacts get a suite number: a multiple of 100 from 100 to 900.
            if (dice_.Chance(20)) set(28, QStringLiteral("Suite %1").arg(dice_.Between(1, 9) * 100));
            set(fldContCity, QString::fromLatin1(place.city));
            set(fldContState, QString::fromLatin1(place.state));
            set(32, QLatin1String(place.country) == QLatin1String("United States")
                        ? QStringLiteral("%1").arg(dice_.Between(10000, 99999))
                        : QString());
            set(33, QString::fromLatin1(place.country));
            set(fldContPhone, PhoneNumber(dice_, place));
            // Each extra phone field is filled independently at its own percentage, and each
            // filled one consumes PhoneNumber's draws. The order of these lines is therefore part
            // of the draw sequence.
            if (dice_.Chance(40)) set(36, PhoneNumber(dice_, place));
            if (dice_.Chance(60)) set(37, PhoneNumber(dice_, place));
            if (dice_.Chance(20)) set(38, PhoneNumber(dice_, place));
            if (dice_.Chance(5)) set(39, PhoneNumber(dice_, place));
            if (dice_.Chance(10)) set(71, PhoneNumber(dice_, place));
            if (dice_.Chance(5)) set(74, PhoneNumber(dice_, place));
            if (dice_.Chance(3)) set(77, PhoneNumber(dice_, place));
            if (dice_.Chance(10)) set(86, PhoneNumber(dice_, place));
            set(40, QString::fromLatin1(dice_.Of(kTitles)));
            set(41, first);
            set(42, QString::fromLatin1(dice_.Of(kDepartments)));
            set(45, QStringLiteral("%1.%2@example.com")
                        .arg(first.toLower(), QString(last).remove(u'\'').toLower()));
            // Half the contacts get a date 1 to 300 days before today.
            if (dice_.Chance(50)) set(50, QVariant::fromValue(today_ - dice_.Between(1, 300)));
            if (dice_.Chance(50)) set(51, QString::fromLatin1(dice_.Of(kLastResults)));
            set(55, QStringLiteral("%1").arg(dice_.Between(1, 500) * 10000));
            set(56, QStringLiteral("%1").arg(dice_.Between(1, 2000)));
            if (dice_.Chance(40)) set(60, QString::fromLatin1(dice_.Of(kReferred)));
            set(61, QString::fromLatin1(dice_.Of(kStatus)));
            if (dice_.Chance(30)) set(62, QStringLiteral("%1:00 AM").arg(dice_.Between(8, 11)));
            set(63, dice_.Chance(50) ? QStringLiteral("Yes") : QStringLiteral("No"));
            // Uses the loop index, so each contact that gets this value gets a different one.
            if (dice_.Chance(50)) set(65, QStringLiteral("www.example.com/%1").arg(i));
            set(70, QString::fromLatin1(kUsers[dice_.Below(kPersons)].name));
            if (dice_.Chance(15)) set(80, QStringLiteral("Prefers e-mail in the morning."));
            // Update returns the new contact's ID, kept for activities to link to.
            contacts_.push_back(contact->Update());
        }
        summary_.contacts = count;
    }

    // The fields every activity gets; the caller has called Add.
    void FillActivity(int type, rt::DateTime start, int duration, int user, bool past) {
        auto& a = *acty_;
        // The topic follows the type; any type other than call or meeting takes a to-do topic.
        const char* topic = type == actyCall      ? dice_.Of(kCallTopics)
                            : type == actyMeeting ? dice_.Of(kMeetingTopics)
                                                  : dice_.Of(kTodoTopics);
        a.SetData(fldActyType, type);
        // The chances nest: high 20%, medium 80% of 60% = 48%, and low the remaining 32%.
        a.SetData(fldActyPriority, dice_.Chance(20) ? priHigh : dice_.Chance(60) ? priMedium : priLow);
        a.SetData(fldActyRegarding, QString::fromLatin1(topic));
        a.SetData(fldActyStart, QVariant::fromValue(start));
        a.SetData(fldActyEnd, QVariant::fromValue(start + duration / 1440.0));
        a.SetData(fldActyDuration, duration);
        // 40% get colour 0 outright; the rest draw from kColors, which holds 0 too.
        a.SetData(fldActyColor, dice_.Chance(40) ? 0 : dice_.Of(kColors));
        // user indexes users_, which is in kUsers order.
        a.SetData(fldActyScheduledFor, users_[static_cast<size_t>(user)]);
        if (dice_.Chance(20)) {
            a.SetData(fldActyAlarm, 1);
            // Only activities with an alarm, 20% of them, get a lead time.
            a.SetData(fldActyLeadTime, dice_.Of({5, 10, 15, 30}));
        }
        if (dice_.Chance(5)) a.SetData(fldActyPrivate, 1);
        if (dice_.Chance(12)) a.SetData(fldActyGroup, dice_.Of(groups_));
        if (dice_.Chance(25)) a.SetData(fldActyDetails, QString::fromLatin1(dice_.Of(kDetails)));
        // Past activities are mostly cleared (65%); future ones rarely are (2%).
        if (past ? dice_.Chance(65) : dice_.Chance(2)) a.SetData(fldActyCleared, 1);
        // Mostly one contact, some several, a few none (a private to-do).
        const int n = dice_.Chance(2) ? 0 : dice_.Chance(8) ? dice_.Between(2, 4) : 1;
        // Contacts are drawn with replacement, so an activity with several may list one contact
        // twice. The first goes through FirstScheduledWith and the rest through NextScheduledWith.
        for (int k = 0; k < n; ++k) {
            const QString& id = dice_.Of(contacts_);
            if (k == 0)
                a.FirstScheduledWith(id);
            else
                a.NextScheduledWith(id);
        }
        // Set last, after the fields and before the caller's Update: 1 to 45 days before the
        // start, or before tomorrow for a later start, and never after latest_.
        stamp_ = CreatedBefore(std::min(start, today_ + 1.0), 45);
    }

    int ActivityTypeFor(int user) {
        // The room has only meetings; everyone else has 45% calls, 35% meetings and 20% to-dos.
        if (user == kRoom) return actyMeeting;
        const int r = dice_.Below(100);
        return r < 45 ? actyCall : r < 80 ? actyMeeting : actyTodo;
    }

    // This week, Monday to Friday, 8:00 to 18:00: three to six activities a day per person, and
    // some bookings of the conference room.
    int MakeThisWeek() {
        // Steps back to the day of this week with weekday 1, so d = 1..5 covers weekdays 2 to 6.
        const rt::DateTime sunday = today_ - (rt::Weekday(today_) - 1);
        int made = 0;
        for (int d = 1; d <= 5; ++d) {
            const rt::DateTime day = sunday + d;
            // u runs one past the persons, and that last pass books the room; the former user gets
            // nothing this week.
            for (int u = 0; u <= kPersons; ++u) {
                const int user = u == kPersons ? kRoom : u;
                // Each day gets 1-3 room bookings, or 3-6 activities per person.
                const int n = user == kRoom ? dice_.Between(1, 3) : dice_.Between(3, 6);
                // Distinct half hours from 8:00, each activity ending before the next begins.
                std::vector<int> halfHours;
                // Draws slots until n distinct ones are found among the 20 half hours from 8:00 to
                // 17:30.
                while (static_cast<int>(halfHours.size()) < n) {
                    const int slot = dice_.Below(20);
                    if (std::find(halfHours.begin(), halfHours.end(), slot) == halfHours.end())
                        halfHours.push_back(slot);
                }
                std::sort(halfHours.begin(), halfHours.end());
                for (size_t k = 0; k < halfHours.size(); ++k) {
                    const int slot = halfHours[k];
                    // The last slot's gap runs to slot 20 (18:00), so nothing ends after 18:00.
                    const int next = k + 1 < halfHours.size() ? halfHours[k + 1] : 20;
                    // Example: slots 3 and 5 start at 9:30 and 10:30. The first is capped at 60
                    // minutes, so a drawn 90 becomes 60.
                    const int duration =
                        std::min((next - slot) * 30, dice_.Of({15, 30, 30, 45, 60, 60, 90, 120}));
                    // Minutes from midnight over 1440 give the time of day: slot 3 adds 570/1440.
                    const rt::DateTime start = day + (8 * 60 + slot * 30) / 1440.0;
                    acty_->Add();
                    // start < today_ compares with today's midnight, so earlier days of this week
                    // are past and today's activities are not.
                    FillActivity(ActivityTypeFor(user), start, duration, user, start < today_);
                    acty_->Update();
                    ++made;
                }
            }
        }
        return made;
    }

    void MakeSingle() {
        // Any day within a year either side of today.
        rt::DateTime day = today_ + dice_.Between(-365, 365);
        // 85% of weekend days move to weekday 2: weekday 1 moves one day, weekday 7 two. The other
        // 15% stay on the weekend.
        if (rt::Weekday(day) == 1 || rt::Weekday(day) == 7) {
            if (!dice_.Chance(15)) day = day + (rt::Weekday(day) == 1 ? 1 : 2);
        }
        int user = dice_.Chance(6) ? kRoom : dice_.Below(kPersons);
        // The former user takes 8% of the activities more than 90 days back and none later.
        if (dice_.Chance(8) && day < today_ - 90) user = kFormer;
        // Quarter hours from 7:00 to 18:30, most of them in office hours.
        const int quarter = dice_.Chance(85) ? dice_.Between(4, 39) : dice_.Between(0, 46);
        const rt::DateTime start = day + (7 * 60 + quarter * 15) / 1440.0;
        // A zero duration is possible here.
        const int duration = dice_.Of({0, 10, 15, 30, 30, 45, 60, 60, 90, 120, 180});
        acty_->Add();
        FillActivity(ActivityTypeFor(user), start, duration, user, start < today_);
        acty_->Update();
    }

    // One series (the catalogue first, then drawn ones), with exceptions on some of its real
    // occurrences near today and, for some of those, the detached single activity. Returns the
    // number of single activities it made.
    int MakeSeries(int index) {
        constexpr int kCatalogue = static_cast<int>(std::size(kSeriesCatalogue));
        // Indexes past the 16 catalogue entries draw a new series.
        Series s = index < kCatalogue ? kSeriesCatalogue[index] : DrawSeries();
        // Series go round the six persons by index; the former user and the room get none.
        const int user = (index % kPersons);
        // startDaysAgo is subtracted, so a negative value puts the start in the future.
        const rt::DateTime start = today_ - s.startDaysAgo + (s.hour * 60 + s.minute) / 1440.0;
        acty_->Add();
        FillActivity(s.actyType, start, s.duration, user, false);
        // FillActivity may have marked it cleared and drawn a topic; a series is never cleared and
        // keeps its own subject.
        acty_->SetData(fldActyCleared, 0);
        acty_->SetData(fldActyRegarding, QString::fromLatin1(s.regarding));
        acty_->SetRecurringType(s.type);
        acty_->SetRecurringFrequency(s.freq);
        acty_->SetDaysOfWeekBits(s.dow);
        acty_->SetDaysOfMonthBits(s.dom);
        acty_->SetWeeksOfMonthBits(s.wom);
        // An untilDays of 0 means no end; any other value counts from today.
        acty_->SetRecurringUntilDate(s.untilDays == 0 ? kOpenEndedUntil : today_ + s.untilDays);
        const QString seriesId = acty_->Update();
        ++summary_.series;

        int singles = 0;
        // Series 0 and 1 always get exceptions and the others 40% of the time. The chance is drawn
        // first even for those two, so later draws stay aligned.
        if (!dice_.Chance(40) && index >= 2) return 0;
        // Exceptions on up to three occurrences between two weeks before and four after today.
        std::vector<rt::DateTime> days;
        const rt::DateTime until = s.untilDays == 0 ? kOpenEndedUntil : today_ + s.untilDays;
        // Scans 14 days back to 28 ahead. Days after the until date are skipped, and the bits are
        // read back from the record just written.
        for (int d = -14; d <= 28; ++d) {
            const rt::DateTime day = today_ + d;
            if (day <= until && Occurs(s.type, s.freq, acty_->GetDaysOfWeekBits(),
                                       acty_->GetDaysOfMonthBits(), acty_->GetWeeksOfMonthBits(), start, day))
                days.push_back(day);
        }
        // One to three exceptions, fewer if fewer days occur. Between is drawn even when no day
        // occurs.
        const int n = std::min<int>(static_cast<int>(days.size()), dice_.Between(1, 3));
        for (int k = 0; k < n; ++k) {
            // Picks without replacement: erasing the day keeps one occurrence from getting two
            // exceptions.
            const auto pick = days.begin() + dice_.Below(static_cast<int>(days.size()));
            const rt::DateTime day = *pick;
            days.erase(pick);
            // Makes the series current again before each exception, since an Add below may have
            // left another record current.
            acty_->Goto(seriesId);
            acty_->ExceptionInfo()->Add(day);
            if (dice_.Chance(50)) {
                // The occurrence moved to another hour of the same day, as a single activity.
                const rt::DateTime moved = day + (dice_.Between(8, 16) * 60) / 1440.0;
                acty_->Add();
                // Whether it is past depends on its own time, so a moved occurrence before today
                // can come out cleared.
                FillActivity(s.actyType, moved, s.duration, user, moved < today_);
                acty_->SetData(fldActyRegarding, QString::fromLatin1(s.regarding));
                acty_->Update();
                ++singles;
            }
        }
        return singles;
    }

    Series DrawSeries() {
        Series s{};
        s.type = dice_.Between(recurDaily, recurMonthly);
        switch (s.type) {
        case recurDaily:
            s.freq = dice_.Of({1, 1, 2, 3, 7});
            break;
        case recurWeekly:
            s.freq = dice_.Of({1, 1, 2, 3});
            // Bits 1..5 are weekdays 2 to 6, so drawn series fall on working days. A second bit
            // may repeat the first.
            s.dow = (1 << dice_.Between(1, 5)) | (dice_.Chance(40) ? 1 << dice_.Between(1, 5) : 0);
            break;
        case recurCustom:
            s.freq = dice_.Of({1, 1, 2, 3});
            // The first day bit is among days 1-28, which every month has; a second bit, drawn 30%
            // of the time, may reach the 31st.
            s.dom = (1 << dice_.Below(28)) | (dice_.Chance(30) ? 1 << dice_.Below(31) : 0);
            break;
        default:
            s.freq = dice_.Of({1, 1, 2, 3, 6});
            s.dow = 1 << dice_.Between(1, 5);
            // The week bit 0..4 includes bit 4, which also covers the last seven days of the
            // month.
            s.wom = 1 << dice_.Below(5);
            if (dice_.Chance(20)) s.wom |= 1 << dice_.Below(5);
            break;
        }
        // 25% start 730 to 2500 days back; the rest start between 60 days ahead and 700 back.
        s.startDaysAgo = dice_.Chance(25) ? dice_.Between(730, 2500) : dice_.Between(-60, 700);
        // Half are open-ended. The others end between 200 days ago (already over) and 500 days
        // ahead.
        s.untilDays = dice_.Chance(50) ? 0 : dice_.Between(-200, 500);
        s.hour = dice_.Between(8, 16);
        s.minute = dice_.Of({0, 0, 15, 30, 45});
        s.duration = dice_.Of({15, 30, 30, 60, 60, 90});
        s.actyType = dice_.Below(3);
        s.regarding = s.actyType == actyCall      ? dice_.Of(kCallTopics)
                      : s.actyType == actyMeeting ? dice_.Of(kMeetingTopics)
                                                  : dice_.Of(kTodoTopics);
        return s;
    }

    ActDatabase& db_;
    Dice dice_;
    Dice ids_;
    int scale_;
    rt::DateTime today_;
    rt::DateTime latest_;
    // Reported by the clock installed in the constructor. It is set before each contact and at the
    // end of FillActivity.
    rt::DateTime stamp_;
    bool blankEndedId_ = false;
    // IDs returned by Update as the records were written, in creation order.
    std::vector<QString> users_, groups_, contacts_;
    std::shared_ptr<ActivityTable> acty_;
    // Counts filled in as each part is made; Run adds the activity total last.
    DemoSummary summary_;
};

} // namespace

DemoSummary MakeDemoDatabase(const QString& path, std::uint64_t seed, int scale, rt::DateTime today) {
    // A scale below 1 raises errInvalidCall before any file is touched.
    if (scale < 1) rt::Raise(rt::errInvalidCall);
    // Removes the file and any -wal and -shm files beside it. One that exists but cannot be
    // removed raises error 75.
    for (const QString& f : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        if (QFile::exists(f) && !QFile::remove(f))
            throw rt::RuntimeError(75, QStringLiteral("Path/File access error: '%1'").arg(f));
    // The new file is created, then opened into db, which the maker fills.
    ActDatabase::CreateNew(path);
    ActDatabase db;
    db.OpenEx(path);
    Maker maker(db, seed, scale, today);
    return maker.Run();
}

} // namespace act
