#pragma once

#include <QString>

#include <exception>
#include <string>

// The error classes of the component library the program was designed on,
// with its German messages. Handlers let them escape; the application
// object turns them into the central error report.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString &message() const { return FMessage; }
    const char *what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

#define VELNOR_EXCEPTION(Name, Base)                                                               \
    class Name : public Base                                                                       \
    {                                                                                              \
    public:                                                                                        \
        using Base::Base;                                                                          \
    }

VELNOR_EXCEPTION(EConvertError, Exception);
VELNOR_EXCEPTION(EListError, Exception);
VELNOR_EXCEPTION(EStreamError, Exception);
VELNOR_EXCEPTION(EFOpenError, EStreamError);
VELNOR_EXCEPTION(EFCreateError, EStreamError);
VELNOR_EXCEPTION(EInvalidGraphic, Exception);
VELNOR_EXCEPTION(ERegistryException, Exception);
VELNOR_EXCEPTION(EOutOfResources, Exception);

#undef VELNOR_EXCEPTION

// Factories with the library's exact wording.
[[noreturn]] void raiseConvertError(const QString &text);         // "'%s' ist kein gültiger Integerwert"
[[noreturn]] void raiseDateTimeError(const QString &text);        // "'%s' ist keine gültige Datums- und Uhrzeitangabe"
[[noreturn]] void raiseListIndexError(int index);                 // "Listenindex außerhalb des gültigen Bereichs (%d)"
[[noreturn]] void raiseOpenError(const QString &fileName, const QString &cause);
[[noreturn]] void raiseCreateError(const QString &fileName, const QString &cause);
[[noreturn]] void raiseUnknownPictureExtension(const QString &extensionWithoutDot);
[[noreturn]] void raiseRegistryWriteError(const QString &valueName);
[[noreturn]] void raiseOutOfResources(const QString &message);

// The system's text for an errno value, as the user should read it.
QString systemErrorText(int errnoValue);
