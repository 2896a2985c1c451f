#pragma once

#include "app/widgets/textbox.h"

class QMimeData;

// The receive window: what the PIC sends, appended at the end, never more than
// `limit` characters (the oldest go first, so what just arrived is never lost).
//
// A PIC may send thousands of characters without a line break, and the toolkit lays a
// paragraph out whole at every change: such a run is held in paragraphs of at most
// kPieceLength characters marked as continuing the line before them, which text()
// joins without a break. Line breaks the user types stay line breaks.
class ReceiveWindow : public TextBox
{
    Q_OBJECT
public:
    static constexpr int kPieceLength = 256;

    explicit ReceiveWindow(int limit, QWidget *parent = nullptr);

    // Appends text already in the window's CR LF form.
    void appendReceived(const QString &text);

protected:
    QMimeData *createMimeDataFromSelection() const override;

private:
    void keepLimit();
    void userChanged(int position, int removed, int added);

    int m_limit;
    bool m_ownEdit = false;
};
