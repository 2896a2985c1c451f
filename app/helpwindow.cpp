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
    setAttribute(Qt::WA_DeleteOnClose);
    auto *escape = new QShortcut(QKeySequence::Cancel, this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    Text1 = new TextBox;
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Help text"));
    Text1->setText(QStringLiteral("To Be Implemented"));
    Text1->setReadOnly(true);
    Command1 = new QPushButton(QStringLiteral("&Close"));
    Command1->setObjectName(QStringLiteral("Command1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
    resize(640, 420);
    // Loading the window replaces the design text.
    Text1->setText(helpWindowText());
    Text1->moveCursor(QTextCursor::Start);
}
