#pragma once

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QTextLayout;

// Read-only text in a one-pixel box, drawn exactly as a read-only, wrapping
// QPlainTextEdit without scroll bars draws it, but without a document, an
// edit control, a viewport or scroll bars: a note shows its text this way
// and never edits it in place. Only the paragraphs in sight are laid out.
// The colours are the palette's Base (background), Text and WindowText (box).
class TMemoView : public QWidget
{
    Q_OBJECT
public:
    explicit TMemoView(QWidget *parent = nullptr);
    ~TMemoView() override;

    // Line breaks of any kind start a new paragraph, as setPlainText takes them.
    void setText(const QString &text);
    QString text() const { return FText; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void dropLayouts();

    QString FText;
    std::vector<QString> FParagraphs;
    struct Laid
    {
        std::unique_ptr<QTextLayout> layout;
        qreal height;
    };
    std::vector<Laid> FLaid; // the paragraphs in sight, laid out at the current width
};
