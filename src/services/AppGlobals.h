#pragma once

#include "services/LanguageManager.h"
#include "services/UserManager.h"

#include <memory>

// The application's managers; they exist while a TServiceUnits lives.
extern std::unique_ptr<TLanguageManager> AppLanguageManager;
extern std::unique_ptr<TUserManager> AppUserManager;

// Starts the service units before the main window exists and ends them after
// it is gone: the language unit opens the language library first and
// releases it last; the user unit empties the user's name and password at the
// end. main() holds exactly one for the whole run.
class TServiceUnits
{
public:
    TServiceUnits();
    ~TServiceUnits();
    TServiceUnits(const TServiceUnits &) = delete;
    TServiceUnits &operator=(const TServiceUnits &) = delete;
};
