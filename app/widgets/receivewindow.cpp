#include "app/widgets/receivewindow.h"

#include <QMimeData>
#include <QTextBlock>

ReceiveWindow::ReceiveWindow(int limit, QWidget *parent) : TextBox(parent), m_limit(limit)
{
    setUndoRedoEnabled(false); // a flood of answers would pile up in the undo history
    setWordWrapMode(QTextOption::WrapAnywhere);
    connect(document(), &QTextDocument::contentsChange, this, &ReceiveWindow::userChanged);
    connect(this, &QPlainTextEdit::textChanged, this, &ReceiveWindow::keepLimit);
}

void ReceiveWindow::appendReceived(const QString &text)
{
    if (text.isEmpty())
        return;
    m_ownEdit = true;
    if (text.size() >= m_limit)
        clear(); // all of the window is new: nothing old to keep and cut away again
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock(); // laid out once, when all of it is in
    QTextBlockFormat continuing;
    continuing.setProperty(kContinuesLine, true);
    const QStringView all(text);
    qsizetype lineStart = 0;
    while (lineStart <= all.size()) {
        if (lineStart > 0)
            end.insertBlock(QTextBlockFormat());
        qsizetype lineEnd = all.indexOf(QLatin1String("\r\n"), lineStart);
        if (lineEnd < 0)
            lineEnd = all.size();
        QStringView rest = all.mid(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        while (!rest.isEmpty()) {
            int room = kPieceLength - (end.block().length() - 1);
            if (room <= 0) {
                end.insertBlock(continuing);
                room = kPieceLength;
            }
            const QStringView piece = rest.left(room);
            end.insertText(piece.toString());
            rest = rest.mid(piece.size());
        }
    }
    end.endEditBlock();
    m_ownEdit = false;
    keepLimit();
    moveCursor(QTextCursor::End); // the newest text in view
}

void ReceiveWindow::userChanged(int position, int, int added)
{
    if (m_ownEdit)
        return;
    // A paragraph the user starts (Enter, a paste) is a line break of its own.
    m_ownEdit = true;
    QTextBlock first = document()->findBlock(position);
    for (QTextBlock b = first.next(); b.isValid() && b.position() <= position + added;
         b = b.next()) {
        if (continuesLine(b)) {
            QTextCursor c(b);
            QTextBlockFormat f = b.blockFormat();
            f.clearProperty(kContinuesLine);
            c.setBlockFormat(f);
        }
    }
    m_ownEdit = false;
}

void ReceiveWindow::keepLimit()
{
    if (m_ownEdit)
        return;
    const qsizetype length = textLength();
    if (length <= m_limit)
        return;
    // The document position where the kept text begins: walk the paragraphs, each as
    // many characters of the text as it holds, and two more for a line break before it.
    // A cut that would fall inside a CR LF takes the whole of it, so the window never
    // starts with a lone LF.
    qsizetype drop = length - m_limit;
    int position = 0;
    for (QTextBlock b = document()->begin(); b.isValid() && drop > 0; b = b.next()) {
        if (b != document()->begin() && !continuesLine(b)) {
            drop -= lineBreak().size(); // the CR LF before it
            if (drop <= 0)
                break;
        }
        position = b.position();
        const int here = b.length() - 1;
        if (drop <= here) {
            position += int(drop);
            drop = 0;
            break;
        }
        drop -= here;
        position = b.position() + b.length();
    }
    m_ownEdit = true;
    QTextCursor front(document());
    front.setPosition(position, QTextCursor::KeepAnchor);
    front.removeSelectedText();
    m_ownEdit = false;
}

QMimeData *ReceiveWindow::createMimeDataFromSelection() const
{
    const QTextCursor c = textCursor();
    auto *mime = new QMimeData;
    mime->setText(shownForm(textBetween(c.selectionStart(), c.selectionEnd())));
    return mime;
}
