/*
 * Replaces the message answerer while it exists and restores the previous one afterwards; each
 * question is recorded first, then answered from the script in push order.
 */
#include "support/ScriptedAnswerer.h"

namespace test {

ScriptedAnswerer::ScriptedAnswerer()
    : FPrevious(setMessageAnswerer(this))
{
}

ScriptedAnswerer::~ScriptedAnswerer()
{
    setMessageAnswerer(FPrevious);
}

MsgResult ScriptedAnswerer::answer(QWidget *, const MessageRequest &request)
{
    FAsked.append(request);
    if (!FScript.isEmpty())
        return FScript.takeFirst();
    // An unscripted question gets the answer that commits to nothing; a button set not listed here
    // falls through to Cancel.
    switch (request.buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
    }
    return MsgResult::Cancel;
}

QStringList ScriptedAnswerer::texts() const
{
    QStringList result;
    for (const auto &r : FAsked)
        result.append(r.text);
    return result;
}

} // namespace test
