#pragma once

#include <QString>

class QWidget;

// Button codes as the program compares them.
enum class MsgResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgIcon { None, Error, Warning, Information };

struct MessageRequest
{
    QString caption;
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

// Every message box of the program goes through this seam, so tests can
// answer questions without a screen.
class MessageAnswerer
{
public:
    virtual ~MessageAnswerer() = default;
    virtual MsgResult answer(QWidget *owner, const MessageRequest &request) = 0;
};

// Installs an answerer (nullptr restores the real dialogs); returns the previous one.
MessageAnswerer *setMessageAnswerer(MessageAnswerer *answerer);

// Shows the box; while messages go to standard error, prints the text there
// instead and gives the answer of a closed box (OK, Nein, Abbrechen).
MsgResult showMessage(QWidget *owner, const MessageRequest &request);

// At the end of the session nobody answers a box. Returns the previous setting.
bool setMessagesToStandardError(bool on);
// Rejects every dialog that is open, message boxes included.
void closeOpenDialogs();
// Whether a dialog or message box is open (also while a scripted answerer
// answers one).
bool dialogOpen();

// The application title, caption of every message box.
QString applicationTitle();
