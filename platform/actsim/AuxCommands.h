#pragma once
// ACT!'s auxiliary commands: programs the user adds to a view's toolbar or Tools menu. The
// definitions and their places live in the stand-in's own settings file, not in the contact
// database; the window reads them once when it starts, so changes show after a restart.
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>

namespace actsim {

// The views that carry a toolbar and a Tools menu, numbered 1 to 6 as ACT! numbers them.
QStringList AuxViewNames();
inline constexpr int kAuxViewCount = 6;

struct AuxCommand {
    QString name, program, folder, menuText, tooltip, icon, largeIcon;
    int flags = 0;
};

// Results of the calls: 0 is success.
enum AuxResult : int {
    auxOK = 0,
    auxBadView = 1,
    auxUnknownCommand = 2,
    auxNoProgram = 3,
    auxNotSaved = 4,
    auxBadName = 5,
};

class AuxCommandStore {
public:
    // KALVENDO_ACTSIM_SETTINGS names the file; else actsim.ini under the user's config folder.
    static QString DefaultPath();
    explicit AuxCommandStore(QString path = DefaultPath());

    bool Exists(const QString& name) const;
    const AuxCommand* Find(const QString& name) const;
    int Add(const AuxCommand& command);
    bool InToolbar(int view, const QString& name) const;
    bool InToolsMenu(int view, const QString& name) const;
    int AddToToolbar(int view, const QString& name) { return Place(toolbars_, view, name, true); }
    int RemoveFromToolbar(int view, const QString& name) { return Place(toolbars_, view, name, false); }
    int AddToToolsMenu(int view, const QString& name) { return Place(menus_, view, name, true); }
    int RemoveFromToolsMenu(int view, const QString& name) { return Place(menus_, view, name, false); }
    // The commands on a view's toolbar or Tools menu, in the order they were added.
    QList<AuxCommand> Toolbar(int view) const { return Listed(toolbars_, view); }
    QList<AuxCommand> ToolsMenu(int view) const { return Listed(menus_, view); }

private:
    using Places = std::map<int, QStringList>;
    void Load();
    bool Save() const;
    int Place(Places& places, int view, const QString& name, bool add);
    QList<AuxCommand> Listed(const Places& places, int view) const;

    QString path_;
    std::map<QString, AuxCommand> commands_; // by name, without regard to case
    Places toolbars_, menus_;
};

// "ACTOLE.AUXCMDS" on the bus. Every call reads the file afresh, so that two stand-ins or a
// hand edit never get overwritten with stale state.
class AuxCmdsAdaptor : public QObject, public QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kalvendo.ActSim.AuxCmds")
public:
    explicit AuxCmdsAdaptor(QObject* parent = nullptr) : QObject(parent) {}

public slots:
    bool AuxCommandExists(const QString& name);
    int AddAuxCommand(const QString& name, const QString& program, const QString& folder,
                      const QString& menuText, const QString& tooltip, const QString& icon,
                      const QString& largeIcon, int flags);
    int AuxCommandExistsInToolbar(int view, const QString& name);
    int AuxCommandExistsInToolsMenu(int view, const QString& name);
    int AddAuxCommandToToolbar(int view, const QString& name);
    int RemoveAuxCommandFromToolbar(int view, const QString& name);
    int AddAuxCommandToToolsMenu(int view, const QString& name);
    int RemoveAuxCommandFromToolsMenu(int view, const QString& name);
};

} // namespace actsim
