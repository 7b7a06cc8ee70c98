#pragma once

#include "platform/widgets/NotifyEvent.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QWidget;

// From the most to the least privileged.
enum TUserLevel : int {
    ulAdmin,
    ulLocalAdmin,
    ulAdminUser,
    ulStandardUser,
    ulSimpleUser,
};

struct TUser
{
    QString Name;
    TUserLevel Level = ulAdmin;
    QString Password;
};

TUser MakeUser(const QString &name, TUserLevel level, const QString &password);

// The level's ordinal (0 to 4); any other value gives 0.
std::int32_t LevelRank(TUserLevel level);

// The current user of the process, shared by every TUserManager. The
// password lives in memory only.
extern QString CurUserName;
extern TUserLevel CurUserLevel;
extern QString CurUserPassword;

// End of the unit: the name and the password are emptied.
void finalizeUserManagerUnit();

// Reads and changes the current user and enables a form's controls by the
// user's level. Every write that changes something fires OnChange once.
class TUserManager : public QObject
{
    Q_OBJECT
public:
    explicit TUserManager(QObject *parent = nullptr);

    TUser User() const;
    void SetUser(const TUser &value);
    QString UserName() const { return CurUserName; }
    void SetUserName(const QString &value);
    TUserLevel UserLevel() const { return CurUserLevel; }
    void SetUserLevel(TUserLevel value);
    QString UserPassword() const { return CurUserPassword; }
    void SetUserPassword(const QString &value);

    const TNotifyEvent &OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

    // A control's Tag (tagOf, clamped to 0..4) names the least privileged
    // level that may use it: every control among the form's components
    // (formComponents) is enabled when the user's rank is at most its Tag and
    // disabled otherwise. Windows, menus and non-visual components are left
    // alone, and so is the form itself.
    void SetCtrlLevels(QWidget *Form) const;

private:
    void Changed();

    TNotifyEvent FOnChange;
};
