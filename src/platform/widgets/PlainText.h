#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a plain text edit as it was set or typed, lines joined by LF.
// QPlainTextEdit::toPlainText() turns a no-break space into a blank and a
// line or paragraph separator into a line feed, which would change what the
// user wrote when it is saved.
QString exactPlainText(const QPlainTextEdit &edit);

// What exactPlainText returns after setPlainText(text): line breaks of any
// kind, the paragraph separator included, become LF.
QString shownPlainText(const QString &text);
