/*
 * Keeps auxiliary command definitions, and the lists of which commands each view's toolbar and
 * Tools menu show, in an INI file read through QSettings. A store loads the whole file when it is
 * made, and each change that alters something saves the whole file back. Commands are keyed by
 * their lower-cased name, so lookups ignore case, while the places keep the name as defined. The
 * bus adaptor builds a fresh store from the default path for each call, so each call sees the file
 * as it stands and writes it back.
 */
#include "AuxCommands.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace actsim {

namespace {

constexpr char kSettingsEnv[] = "KALVENDO_ACTSIM_SETTINGS";

// Lower-casing makes "Backup" and "BACKUP" the same key; a later definition under either spelling
// replaces the earlier one.
QString Key(const QString& name) {
    return name.toLower();
}
bool ValidView(int view) {
    return view >= 1 && view <= kAuxViewCount;
}

} // namespace

QStringList AuxViewNames() {
    return {"Contacts", "Contact List", "Groups", "Task List", "Calendars", "E-mail"};
}

QString AuxCommandStore::DefaultPath() {
    const QString named = qEnvironmentVariable(kSettingsEnv);
    if (!named.isEmpty()) return named;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath("kalvendo/actsim.ini");
}

AuxCommandStore::AuxCommandStore(QString path) : path_(std::move(path)) {
    Load();
}

void AuxCommandStore::Load() {
    QSettings s(path_, QSettings::IniFormat);
    // Entries with an empty name are skipped; when two entries' names differ only in case, the
    // later one is kept.
    const int n = s.beginReadArray("AuxCommands");
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        AuxCommand c{s.value("Name").toString(),      s.value("Program").toString(),
                     s.value("Folder").toString(),    s.value("MenuText").toString(),
                     s.value("Tooltip").toString(),   s.value("Icon").toString(),
                     s.value("LargeIcon").toString(), s.value("Flags").toInt()};
        if (!c.name.isEmpty()) commands_[Key(c.name)] = c;
    }
    s.endArray();
    // Every view from 1 to 6 gets a list even when the file has none, so Save and the at() lookups
    // below always find each view.
    for (int v = 1; v <= kAuxViewCount; ++v) {
        // Places naming a command that is no longer defined are dropped.
        auto known = [this](const QStringList& names) {
            QStringList out;
            for (const QString& name : names)
                if (Exists(name) && !out.contains(name, Qt::CaseInsensitive)) out << name;
            return out;
        };
        toolbars_[v] = known(s.value(QStringLiteral("View%1/Toolbar").arg(v)).toStringList());
        menus_[v] = known(s.value(QStringLiteral("View%1/ToolsMenu").arg(v)).toStringList());
    }
}

bool AuxCommandStore::Save() const {
    QFileInfo(path_).dir().mkpath(".");
    QSettings s(path_, QSettings::IniFormat);
    // The old array is removed first, so a store with fewer commands than the file leaves no stale
    // trailing entries behind.
    s.remove("AuxCommands");
    s.beginWriteArray("AuxCommands", static_cast<int>(commands_.size()));
    int i = 0;
    // Entries are written in key order, which is alphabetical by lower-cased name rather than the
    // order in which they were added.
    for (const auto& [key, c] : commands_) {
        s.setArrayIndex(i++);
        s.setValue("Name", c.name);
        s.setValue("Program", c.program);
        s.setValue("Folder", c.folder);
        s.setValue("MenuText", c.menuText);
        s.setValue("Tooltip", c.tooltip);
        s.setValue("Icon", c.icon);
        s.setValue("LargeIcon", c.largeIcon);
        s.setValue("Flags", c.flags);
    }
    s.endArray();
    for (int v = 1; v <= kAuxViewCount; ++v) {
        s.setValue(QStringLiteral("View%1/Toolbar").arg(v), toolbars_.at(v));
        s.setValue(QStringLiteral("View%1/ToolsMenu").arg(v), menus_.at(v));
    }
    s.sync();
    // sync flushes the settings to disk; the result is false when the file cannot be written,
    // which callers report as auxNotSaved.
    return s.status() == QSettings::NoError;
}

bool AuxCommandStore::Exists(const QString& name) const {
    return Find(name) != nullptr;
}

const AuxCommand* AuxCommandStore::Find(const QString& name) const {
    const auto it = commands_.find(Key(name));
    return it == commands_.end() ? nullptr : &it->second;
}

int AuxCommandStore::Add(const AuxCommand& command) {
    // A name made only of spaces is refused; a valid name is stored with its spaces as given.
    if (command.name.trimmed().isEmpty()) return auxBadName;
    const QFileInfo program(command.program);
    // The program must exist as an executable regular file at the moment it is added.
    if (!program.isFile() || !program.isExecutable()) return auxNoProgram;
    // Adding an existing name again, in any case, overwrites its definition but leaves its places
    // as they were.
    commands_[Key(command.name)] = command;
    return Save() ? auxOK : auxNotSaved;
}

bool AuxCommandStore::InToolbar(int view, const QString& name) const {
    return ValidView(view) && toolbars_.at(view).contains(name, Qt::CaseInsensitive);
}

bool AuxCommandStore::InToolsMenu(int view, const QString& name) const {
    return ValidView(view) && menus_.at(view).contains(name, Qt::CaseInsensitive);
}

int AuxCommandStore::Place(Places& places, int view, const QString& name, bool add) {
    if (!ValidView(view)) return auxBadView;
    const AuxCommand* c = Find(name);
    if (!c) return auxUnknownCommand;
    QStringList& list = places[view];
    // The stored name goes into the list rather than the caller's spelling, so the places match
    // the definition.
    const bool there = list.contains(c->name, Qt::CaseInsensitive);
    // Adding a command that is already there, or removing one that is absent, changes nothing and
    // succeeds without saving.
    if (add == there) return auxOK;
    if (add)
        list << c->name;
    else
        list.removeIf([&](const QString& n) { return n.compare(c->name, Qt::CaseInsensitive) == 0; });
    return Save() ? auxOK : auxNotSaved;
}

QList<AuxCommand> AuxCommandStore::Listed(const Places& places, int view) const {
    QList<AuxCommand> out;
    if (!ValidView(view)) return out;
    for (const QString& name : places.at(view))
        if (const AuxCommand* c = Find(name)) out << *c;
    return out;
}

// ---- on the bus ----

bool AuxCmdsAdaptor::AuxCommandExists(const QString& name) {
    return AuxCommandStore().Exists(name);
}

int AuxCmdsAdaptor::AddAuxCommand(const QString& name, const QString& program, const QString& folder,
                                  const QString& menuText, const QString& tooltip, const QString& icon,
                                  const QString& largeIcon, int flags) {
    return AuxCommandStore().Add({name, program, folder, menuText, tooltip, icon, largeIcon, flags});
}

int AuxCmdsAdaptor::AuxCommandExistsInToolbar(int view, const QString& name) {
    return AuxCommandStore().InToolbar(view, name) ? 1 : 0;
}

int AuxCmdsAdaptor::AuxCommandExistsInToolsMenu(int view, const QString& name) {
    return AuxCommandStore().InToolsMenu(view, name) ? 1 : 0;
}

int AuxCmdsAdaptor::AddAuxCommandToToolbar(int view, const QString& name) {
    return AuxCommandStore().AddToToolbar(view, name);
}

int AuxCmdsAdaptor::RemoveAuxCommandFromToolbar(int view, const QString& name) {
    return AuxCommandStore().RemoveFromToolbar(view, name);
}

int AuxCmdsAdaptor::AddAuxCommandToToolsMenu(int view, const QString& name) {
    return AuxCommandStore().AddToToolsMenu(view, name);
}

int AuxCmdsAdaptor::RemoveAuxCommandFromToolsMenu(int view, const QString& name) {
    return AuxCommandStore().RemoveFromToolsMenu(view, name);
}

} // namespace actsim
