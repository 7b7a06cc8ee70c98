/*
 * Reads a plain text edit's document without the character changes that
 * QPlainTextEdit::toPlainText makes. Also predicts that text for a string before it is set.
 */
#include "platform/widgets/PlainText.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

QString exactPlainText(const QPlainTextEdit &edit)
{
    QString text;
    const QTextDocument *document = edit.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Blocks are joined with an LF between them and none after the last; an empty document
        // still has one empty block, which gives an empty string.
        if (block != document->begin())
            text += QLatin1Char('\n');
        text += block.text();
    }
    return text;
}

QString shownPlainText(const QString &text)
{
    QString result = text;
    // CR LF is replaced first, so the pair becomes one LF rather than two.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    result.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    return result;
}
