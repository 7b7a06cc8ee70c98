/*
 * Holds the current user of the process in three globals shared by every TUserManager and enables
 * a form's controls by that user's level. Each setter compares before storing and calls Changed,
 * which fires OnChange, only when a value differs; SetUser compares all three fields first, so
 * replacing the whole user fires at most once.
 */
#include "services/UserManager.h"

#include "platform/widgets/Tag.h"
#include "services/FormComponents.h"

#include <QMenuBar>
#include <QWidget>

#include <algorithm>

QString CurUserName;
// Until a user is set, the level is the most privileged one.
TUserLevel CurUserLevel = ulAdmin;
QString CurUserPassword;

TUser MakeUser(const QString &name, TUserLevel level, const QString &password)
{
    return TUser{name, level, password};
}

// Ranks follow the enum order, 0 for ulAdmin up to 4 for ulSimpleUser, so a lower rank is more
// privileged.
std::int32_t LevelRank(TUserLevel level)
{
    switch (level) {
    case ulAdmin:
    case ulLocalAdmin:
    case ulAdminUser:
    case ulStandardUser:
    case ulSimpleUser:
        return static_cast<std::int32_t>(level);
    }
    return 0;
}

void finalizeUserManagerUnit()
{
    CurUserName.clear();
    CurUserPassword.clear();
}

TUserManager::TUserManager(QObject *parent)
    : QObject(parent)
{
}

TUser TUserManager::User() const
{
    return MakeUser(CurUserName, CurUserLevel, CurUserPassword);
}

void TUserManager::SetUser(const TUser &value)
{
    if (value.Name == CurUserName && value.Level == CurUserLevel && value.Password == CurUserPassword)
        return;
    CurUserName = value.Name;
    CurUserLevel = value.Level;
    CurUserPassword = value.Password;
    Changed();
}

namespace {

// Stores a value that differs; true when it did.
template<typename T>
bool assign(T &current, const T &value)
{
    if (value == current)
        return false;
    current = value;
    return true;
}

} // namespace

void TUserManager::SetUserName(const QString &value)
{
    if (assign(CurUserName, value))
        Changed();
}

void TUserManager::SetUserLevel(TUserLevel value)
{
    if (assign(CurUserLevel, value))
        Changed();
}

void TUserManager::SetUserPassword(const QString &value)
{
    if (assign(CurUserPassword, value))
        Changed();
}

void TUserManager::Changed()
{
    if (FOnChange)
        FOnChange(this);
}

void TUserManager::SetCtrlLevels(QWidget *Form) const
{
    if (!Form)
        return;
    const std::int32_t rank = LevelRank(UserLevel());
    for (QObject *component : formComponents(Form)) {
        auto *control = qobject_cast<QWidget *>(component);
        // Menus are menu items' holders, not controls, and windows are forms of their own.
        if (!control || control->isWindow() || qobject_cast<QMenuBar *>(control))
            continue;
        // Tags outside 0..4 are clamped: a negative tag becomes 0 (admins only), one above 4
        // becomes 4 (every level). Example: a ulStandardUser (rank 3) gets a control tagged 2
        // disabled and one tagged 3 or 4 enabled.
        const int level = std::clamp(tagOf(control), 0, 4);
        control->setEnabled(rank <= level);
    }
}
