#pragma once

#include "platform/widgets/MessageBox.h"

#include <QList>

namespace test {

// Answers message boxes from a script and records what was asked. While one
// exists it replaces the real dialogs; an unscripted question gets the
// fallback answer (Ok, Cancel or No), so no test can hang on a modal box.
class ScriptedAnswerer final : public MessageAnswerer
{
public:
    ScriptedAnswerer();
    ~ScriptedAnswerer() override;

    void push(MsgResult answer) { FScript.append(answer); }
    MsgResult answer(QWidget *owner, const MessageRequest &request) override;

    const QList<MessageRequest> &asked() const { return FAsked; }
    QStringList texts() const;
    void clear() { FAsked.clear(); }

private:
    QList<MsgResult> FScript;
    QList<MessageRequest> FAsked;
    MessageAnswerer *FPrevious = nullptr;
};

} // namespace test
