#include "services/AppGlobals.h"

std::unique_ptr<TLanguageManager> AppLanguageManager;
std::unique_ptr<TUserManager> AppUserManager;

TServiceUnits::TServiceUnits()
{
    initializeLanguageManagerUnit();
    // The user unit starts with its initial values; nothing to do.
    AppLanguageManager = std::make_unique<TLanguageManager>();
    AppUserManager = std::make_unique<TUserManager>();
}

TServiceUnits::~TServiceUnits()
{
    AppLanguageManager.reset();
    AppUserManager.reset();
    finalizeUserManagerUnit();
    finalizeLanguageManagerUnit();
}
