#include "AppObject.h"
#include "ActBus.h"
#include "platform/runtime/RuntimeError.h"

namespace act {

namespace {

using namespace act::bus;

// A reply value of the expected kind; anything else means the peer is not the stand-in we know.
QVariant Arg(const QVariantList& reply, int i, QMetaType::Type type) {
    // The check is convertibility, not an exact type. A reply shorter than needed fails too: a
    // GetFilter reply of two values raises at index 2.
    if (i >= reply.size() || !reply[i].canConvert(QMetaType(type)))
        rt::Raise(rt::errAutomation, QStringLiteral("ACT! gave an unexpected answer"));
    return reply[i];
}

QVariantList App(const char* method, const QVariantList& args = {}) {
    return Call(kAppPath, kAppInterface, method, args);
}
QVariantList View(const char* method, const QVariantList& args = {}) {
    return Call(kContactViewPath, kContactViewInterface, method, args);
}
QVariantList Tab(const char* method, const QVariantList& args = {}) {
    return Call(kActivitiesPath, kActivitiesInterface, method, args);
}

} // namespace

AppObject::AppObject() = default;

void AppObject::OpenFile(const QString& fileName) {
    App("OpenFile", {fileName});
}

// A new handle on each call; it holds nothing, so any number may exist at once.
std::shared_ptr<act::Views> AppObject::Views() {
    return std::make_shared<act::Views>();
}

void AppObject::Command(int command) {
    // CallAndWait lets a command whose dialog stays open run past kCallTimeoutMs. The reply values
    // are not looked at.
    CallAndWait(kAppPath, kAppInterface, "Command", {command});
}

QString AppObject::GetOpenDBName() {
    return Arg(App("GetOpenDBName"), 0, QMetaType::QString).toString();
}

QString AppObject::GetOpenProblem() {
    return Arg(App("GetOpenProblem"), 0, QMetaType::QString).toString();
}

std::shared_ptr<ContactView> Views::Create(int viewType, const QString& viewName) {
    App("CreateView", {viewType, viewName});
    return std::make_shared<ContactView>();
}

QString ContactView::Goto(const QString& contactID) {
    return Arg(View("Goto", {contactID}), 0, QMetaType::QString).toString();
}

void ContactView::CreateLookup(const QString& contactIDs) {
    View("CreateLookup", {contactIDs});
}

int ContactView::GetCount() {
    return Arg(View("GetCount"), 0, QMetaType::Int).toInt();
}

QString ContactView::GetActiveTab() {
    return Arg(View("GetActiveTab"), 0, QMetaType::QString).toString();
}

void ContactView::SetActiveTab(const QString& tabName) {
    View("SetActiveTab", {tabName});
}

std::shared_ptr<ActivitiesTab> ContactView::Activities() {
    return std::make_shared<ActivitiesTab>();
}

void ActivitiesTab::GetFilter(int& flags, QString& range, QString& userID) {
    const QVariantList reply = Tab("GetFilter");
    // The outputs are set in order. If the second value fails its check, flags is already changed
    // while range and userID keep their old contents.
    flags = Arg(reply, 0, QMetaType::Int).toInt();
    range = Arg(reply, 1, QMetaType::QString).toString();
    userID = Arg(reply, 2, QMetaType::QString).toString();
}

void ActivitiesTab::SetFilter(int flags, const QString& range, const QString& userID) {
    Tab("SetFilter", {flags, range, userID});
}

int ActivitiesTab::GetRowCount() {
    return Arg(Tab("GetRowCount"), 0, QMetaType::Int).toInt();
}

QString ActivitiesTab::GetField(int column, int row) {
    return Arg(Tab("GetField", {column, row}), 0, QMetaType::QString).toString();
}

void ActivitiesTab::SelectRow(int row, bool select) {
    Tab("SelectRow", {row, select});
}

} // namespace act
