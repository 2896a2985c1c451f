/*
 * Shows the help text in a window of its own with a read-only box and a close button. Everything
 * happens in the constructor, and the button and the cancel key both end in close().
 */
#include "app/helpwindow.h"

#include "app/helptext.h"
#include "app/widgets/textbox.h"

#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Tavrel Help"));
    // Closing deletes the object, so it has to be made with new, and a pointer kept to it is
    // dangling once the window has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    m_text = new TextBox;
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setAccessibleName(QStringLiteral("Help text"));
    m_text->setText(QStringLiteral("To Be Implemented"));
    m_text->setReadOnly(true);
    m_close = new QPushButton(QStringLiteral("&Close"));
    m_close->setObjectName(QStringLiteral("Command1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    resize(640, 420);
    // Loading the window replaces the design text.
    m_text->setText(helpWindowText());
    // Puts the cursor before the first line, so that reading starts at the top.
    m_text->moveCursor(QTextCursor::Start);
}
