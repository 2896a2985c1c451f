// The main window's layout: where each panel stands, how more room is shared out, and
// the size the window opens at.
#include "app/mainwindow.h"

#include "app/panels/bytematrixpanel.h"
#include "app/panels/canvaspanel.h"
#include "app/panels/formatfields.h"
#include "app/panels/outputpanel.h"
#include "app/panels/picsettingspanel.h"
#include "app/panels/portpanel.h"
#include "app/panels/sendprogress.h"
#include "app/panels/transmitpanel.h"
#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/receivewindow.h"
#include "app/widgets/textbox.h"
#include "app/widgets/typingbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// A column that asks for no more room than it needs, so that the canvas gets the rest.
class CompactColumn : public QWidget
{
public:
    QSize sizeHint() const override { return minimumSizeHint(); }
};

// The text windows' least height; while the send progress shows they lend it its row.
constexpr int kTextWindowLeast = 70;
} // namespace

void MainWindow::buildLayout()
{
    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("Main"));
    setCentralWidget(central);

    // "Output Format": the format texts; below them the wait text, the EEPROM display
    // button and the EEPROM modes side by side.
    auto *frame4 = group("Frame4", QStringLiteral("Output Format"));
    auto *formatLayout = new QGridLayout(frame4);
    formatLayout->addWidget(m_format, 0, 0, 1, 3);
    formatLayout->addWidget(m_pic->waitColumn(), 1, 0, Qt::AlignTop);
    formatLayout->addWidget(m_eeprom->displayColumn(), 1, 1, Qt::AlignTop);
    formatLayout->addWidget(m_eeprom->modesFrame(), 1, 2);
    formatLayout->setColumnStretch(0, 1);
    formatLayout->setColumnStretch(2, 2);
    auto *frame2 = named(new CompactColumn, "Frame2", QStringLiteral("I/O Settings"));
    auto *settingsLayout = new QGridLayout(frame2);
    settingsLayout->setContentsMargins(0, 0, 0, 0);
    settingsLayout->addWidget(frame4, 0, 0, 1, 2);
    settingsLayout->addWidget(m_pic, 1, 0);
    settingsLayout->addWidget(m_matrix, 1, 1);
    settingsLayout->setRowStretch(2, 1);

    // The canvas takes the width the settings leave.
    auto *top = new QHBoxLayout;
    top->addWidget(m_canvas, 1);
    top->addWidget(frame2);

    // The three text windows side by side.
    TextBox *output = m_output->outputWindow();
    TextBox *transmit = m_transmit->transmitWindow();
    TextBox *receive = m_port->receiveWindow();
    for (TextBox *box : {output, transmit, receive}) {
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setMinimumHeight(kTextWindowLeast);
    }
    // Each caption is its window's label for assistive technology too.
    auto *outputColumn = new QVBoxLayout;
    outputColumn->addWidget(buddyLabel("lblOutput", "Output Window", output));
    outputColumn->addWidget(output, 1);
    auto *transmitHeading = new QHBoxLayout;
    transmitHeading->addWidget(buddyLabel("lblTransmit", "Transmit Window", transmit));
    transmitHeading->addWidget(m_port->transmitActiveLabel());
    transmitHeading->addStretch(1);
    auto *transmitColumn = new QVBoxLayout;
    transmitColumn->addLayout(transmitHeading);
    transmitColumn->addWidget(transmit, 1);
    auto *receiveColumn = new QVBoxLayout;
    receiveColumn->addWidget(buddyLabel("lblReceive", "Receive Window", receive));
    receiveColumn->addWidget(receive, 1);
    auto *texts = new QHBoxLayout;
    texts->addLayout(outputColumn, 2);
    texts->addLayout(transmitColumn, 1);
    texts->addLayout(receiveColumn, 1);

    // The foot: the output window's buttons, Reformat and Send, Paste and Send; the
    // port controls at the right, under the receive window.
    m_sendFrame = group("Frame7", QStringLiteral("Directly load LCD"));
    auto *sendButtons = new QHBoxLayout(m_sendFrame);
    sendButtons->addWidget(m_output->reformatButton());
    sendButtons->addWidget(m_transmit->sendButton());
    auto *foot = named(new QWidget, "Foot");
    auto *footLayout = new QHBoxLayout(foot);
    footLayout->setContentsMargins(0, 0, 0, 0);
    footLayout->addWidget(m_output->buttonsFrame());
    footLayout->addWidget(m_sendFrame);
    footLayout->addWidget(m_transmit->pasteButton());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(foot, 0, Qt::AlignBottom);
    bottom->addStretch(1);
    bottom->addWidget(m_port->controls());

    // More height goes to the canvas and the text windows, most of it to the canvas.
    auto *page = new QVBoxLayout(central);
    page->addLayout(top, 3);
    page->addLayout(texts, 1);
    page->addWidget(m_progress);
    page->addLayout(bottom);
    // A window at its least size keeps that size through a send instead of growing by
    // the progress row (and staying grown): the text windows lend the row its height,
    // set before the progress shows, as showing it lays the window out at once.
    connect(m_progress, &SendProgress::showing, this, [=](bool shown) {
        const int lent = shown ? m_progress->sizeHint().height() + page->spacing() : 0;
        for (TextBox *box : {output, transmit, receive})
            box->setMinimumHeight(std::max(0, kTextWindowLeast - lent));
    });

    // Everything but the receive window, the progress and the menus.
    m_lockedWhileSending = {m_canvas, m_port->controls(), frame2, output, transmit, foot};
    for (QWidget *area : std::as_const(m_lockedWhileSending))
        explainAreaDisabled(area, QStringLiteral("A send holds the line: wait for its end, or "
                                                 "press Cancel or Esc."));
}

// As large as the window likes to be, within the screen's free area, and never below
// the size at which every control shows whole.
QSize MainWindow::startSize() const
{
    // Room for the window's frame and title bar, which the window system adds outside.
    constexpr QSize kFrameAllowance(16, 48);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() - kFrameAllowance : sizeHint();
    return sizeHint().boundedTo(room).expandedTo(minimumSizeHint());
}
