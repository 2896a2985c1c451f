// The controls of the "Graphic" frame and their places: the canvas in its room, the size
// options beside it, and the two rows of tools below.
#include "app/import/importroutes.h"
#include "app/panels/canvasarea.h"
#include "app/panels/canvaspanel.h"
#include "app/panels/canvastools.h"
#include "app/panels/canvasview.h"
#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"
#include "app/widgets/shortcuts.h"
#include "app/widgets/userchoice.h"
#include "canvas/sizetable.h"
#include "common/lcdsizes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

// Builds from the inside out: the view comes first because the tools, the area and the import
// routes are handed it, and the signals are connected last, when both ends exist.
void CanvasPanel::buildControls()
{
    m_view = named(new CanvasView(m_canvas), "Picture1", QStringLiteral("LCD Canvas"));
    explain(m_view, QStringLiteral("The LCD's pixels: drag or click with the tool chosen below "
                                   "(keys P, L, R, E, F, T); Ctrl+wheel zooms, Ctrl+V imports "
                                   "a picture"));
    m_tools = new CanvasTools(m_view, this);
    // The area takes the view in as its scrolled widget and so becomes its parent. The size is
    // passed as a function that reads the members at each call, so a later change of the LCD size
    // needs no second copy kept in step.
    m_area = new CanvasArea(m_view, [this] { return QSize(m_lcdWidth, m_lcdHeight); });
    m_importRoutes = new ImportRoutes(
        m_host, m_view, [this] { return QSize(m_lcdWidth, m_lcdHeight); }, this);
    // Its text ("Pixel x, y") is what assistive technology reads as its name.
    m_pointerStatus = named(new QLabel(this), "statusPosition");
    m_pointerStatus->setAccessibleDescription(QStringLiteral("Pointer Position"));
    fitToWidestText(m_pointerStatus, QStringLiteral("Pixel 255, 127"));

    auto *sizes = new QGridLayout;
    sizes->addWidget(label("Label10", "LCD Size"), 0, 0, 1, 2);
    // A group of their own: the pen's Draw and Erase in the same frame are no sizes, and
    // a click on the size chosen leaves it chosen.
    auto *sizeGroup = new QButtonGroup(this);
    // Row 0 holds the heading across both columns, so the options start at row 1.
    int gridRow = 1;
    // The loop runs in the order of the screen, while index stays the place in kSizes. Names,
    // button ids and m_sizeOptions go by index, so the rows can be reordered without changing what
    // an option means. The order has to name every index below kSizeCount, because the loop that
    // connects the handlers uses each entry.
    for (int index : canvas::kScreenOrder) {
        const canvas::LcdSize &size = canvas::kSizes[std::size_t(index)];
        // Index 3 gives "optgrf_3". The array is kept in a variable so that the pointer taken from
        // it stays valid during the call.
        const QByteArray name = "optgrf_" + QByteArray::number(index);
        auto *option = named(new QRadioButton, name.constData(), QString::fromLatin1(size.label));
        auto *caption = label(size.labelName, size.label);
        // The radio button is made without a text of its own, so the label beside it is tied to it
        // as its caption.
        caption->setBuddy(option);
        m_sizeOptions[std::size_t(index)] = option;
        sizeGroup->addButton(option, index);
        explain(option, QStringLiteral("An LCD of %1 x %2 pixels: the canvas and the bytes take "
                                       "this size")
                            .arg(size.width)
                            .arg(size.height));
        explainDisabled(option,
                        QStringLiteral("The LCD size is fixed by the loaded picture until Clear."));
        sizes->addWidget(caption, gridRow, 0);
        sizes->addWidget(option, gridRow, 1);
        ++gridRow;
    }
    m_sizeOptions[0]->setChecked(true); // no size handler runs at start-up
    // The index is captured by value: each handler keeps its own number after the loop variable
    // has moved on.
    for (int index = 0; index < canvas::kSizeCount; ++index)
        onUserChoice(m_sizeOptions[std::size_t(index)], [this, index] { selectSize(index); });
    buildOtherSize(sizes, gridRow);
    // The ids of the table sizes end at kSizeCount - 1, so this one is the first free id and
    // cannot be taken for a table size.
    sizeGroup->addButton(m_otherSize, canvas::kSizeCount); // one of the sizes, ticked alone
    tabToChosenOption(sizeGroup->buttons());
    // buildOtherSize fills three rows from gridRow on: the option, Width and Height. With seven
    // sizes in rows 1 to 7 these are rows 8 to 10, and the stretch goes to row 11, where it takes
    // up the spare height below the options.
    gridRow += 3;
    sizes->setRowStretch(gridRow, 1);

    auto *graphic = new QGridLayout(this);
    graphic->addWidget(m_area, 0, 0);
    graphic->addLayout(sizes, 0, 1);
    // All spare width and height of the frame goes to the canvas area; the size column and the
    // tool rows keep to what they need.
    graphic->setColumnStretch(0, 1);
    graphic->setRowStretch(0, 1);
    buildToolRows(graphic);

    // CanvasArea sets its scroll bars right after this signal returns, and their ranges depend on
    // the size of the view. The connection therefore has to stay a direct one: with a queued one
    // the scroll position would be worked out against the old box.
    connect(m_area, &CanvasArea::pixelSizeChanged, this, &CanvasPanel::applyBox);
    connect(m_view, &CanvasView::pressed, this, &CanvasPanel::canvasPressed);
    connect(m_view, &CanvasView::moved, this, &CanvasPanel::canvasMoved);
    connect(m_view, &CanvasView::released, this, &CanvasPanel::canvasReleased);
    connect(m_view, &CanvasView::escaped, this, &CanvasPanel::shapeEscaped);
    connect(m_view, &CanvasView::keysChanged, this, &CanvasPanel::shapeKeysChanged);
    connect(m_tools, &CanvasTools::toolChosen, this, &CanvasPanel::toolChosen);
    connect(m_view, &CanvasView::left, m_pointerStatus, &QLabel::clear);
}

// "Other": any size for source text, in a Width and a Height box below the seven.
void CanvasPanel::buildOtherSize(QGridLayout *sizes, int row)
{
    m_otherSize = named(new QRadioButton, "optgrf_other", QStringLiteral("Other"));
    explain(m_otherSize, QStringLiteral("An LCD of the size in Width and Height, 1 to %1 pixels "
                                        "each, for source text; the PIC takes the seven sizes "
                                        "above")
                             .arg(common::kMaxFreeSide));
    const auto side = [this](const char *name, const char *caption, int value) {
        auto *box = named(new QSpinBox, name, QString::fromLatin1(caption));
        // The range comes before the value, which would otherwise be clamped to the spin box's
        // default range.
        box->setRange(1, common::kMaxFreeSide);
        box->setValue(value);
        // With tracking on, typing 128 would run selectOtherSize for 1, for 12 and for 128, and
        // change the size each time.
        box->setKeyboardTracking(false); // a typed number counts once it is whole
        explain(box, QStringLiteral("The %1 of the LCD in pixels for Other, 1 to %2")
                         .arg(QString::fromLatin1(caption).toLower())
                         .arg(common::kMaxFreeSide));
        // Connected after the starting value is set, so building the box changes no size. The
        // signal also comes from setValue in code, which is why tickSizeOption blocks it.
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, [this] { selectOtherSize(); });
        return box;
    };
    m_otherWidth = side("spnLcdWidth", "Width", 84);
    m_otherHeight = side("spnLcdHeight", "Height", 48);
    for (QWidget *w : std::initializer_list<QWidget *>{m_otherSize, m_otherWidth, m_otherHeight})
        explainDisabled(w,
                        QStringLiteral("The LCD size is fixed by the loaded picture until Clear."));
    sizes->addWidget(buddyLabel("lblOtherSize", "Other", m_otherSize), row, 0);
    sizes->addWidget(m_otherSize, row, 1);
    sizes->addWidget(buddyLabel("lblLcdWidth", "Width", m_otherWidth), row + 1, 0);
    sizes->addWidget(m_otherWidth, row + 1, 1);
    sizes->addWidget(buddyLabel("lblLcdHeight", "Height", m_otherHeight), row + 2, 0);
    sizes->addWidget(m_otherHeight, row + 2, 1);
    onUserChoice(m_otherSize, [this] { selectOtherSize(); });
}

// "Other", or a new value in its Width or Height while it is chosen.
void CanvasPanel::selectOtherSize()
{
    // Width and Height can be edited while one of the listed sizes is chosen; the numbers then
    // just wait in their boxes until "Other" is ticked.
    if (!m_otherSize->isChecked())
        return;
    const QSize size(m_otherWidth->value(), m_otherHeight->value());
    // Equal numbers alone are not enough to stop here: when the present size came from the list,
    // moving to "Other" with the same width and height still has to go through as a change of its
    // origin.
    if (m_sizeFromOther && size == QSize(m_lcdWidth, m_lcdHeight))
        return;
    // A width of 84 and a height of 48 give the text "Size 84x48".
    changeSize(QStringLiteral("Size %1x%2").arg(size.width()).arg(size.height()), size, true);
}

// Brings back a size at start-up, called by MainWindow::startWithLast with stored values. It sets
// the option, the size, the canvas and the zoom itself instead of going through changeSize as a
// choice by the user does.
void CanvasPanel::startWithOtherSize(int width, int height)
{
    // A size outside the permitted range is dropped before anything is touched, so the start-up
    // size stays whole.
    if (!common::isFreeSize(width, height))
        return;
    // Passing true keeps the choice on "Other" even when the numbers equal one of the listed
    // sizes.
    tickSizeOption({width, height}, true);
    m_sizeFromOther = true;
    // This comes before the next steps: the canvas is resized from m_lcdWidth and m_lcdHeight, and
    // the area asks for the same two members when it looks for the fitting zoom.
    applySize({width, height});
    m_canvas.resize(m_lcdWidth, m_lcdHeight);
    m_area->lcdSizeChanged();
    m_view->update();
    // Sent last, so that listeners find the size, canvas and zoom already in agreement.
    emit pictureChanged();
}

// Ticks the option of a size without running its handler: "Other" with the size in its
// boxes, or the option among the seven.
void CanvasPanel::tickSizeOption(QSize size, bool other)
{
    // A negative index means the size is not in the table, and then "Other" is ticked even if the
    // caller did not ask for it.
    const int index = common::lcdSizeIndex(size.width(), size.height());
    if (other || index < 0) {
        // Without the blockers, going from 84 x 48 to 100 x 50 with "Other" ticked would run
        // selectOtherSize after the first setValue and change to 100 x 48 on the way.
        const QSignalBlocker quietWidth(m_otherWidth), quietHeight(m_otherHeight);
        m_otherWidth->setValue(size.width());
        m_otherHeight->setValue(size.height());
        setTickQuietly(m_otherSize, true);
    } else {
        setTickQuietly(m_sizeOptions[std::size_t(index)], true);
    }
}

// Makes the tools, then explains them, lays them out in rows 1 to 3 of the frame's grid below the
// canvas, and connects them at the end, so the starting values set here run none of the handlers
// connected below.
void CanvasPanel::buildToolRows(QGridLayout *graphic)
{
    m_load = button("Command10", "Load");
    m_import = button("cmdimport", "Import...");
    m_import->setAccessibleName(QStringLiteral("Import picture"));
    m_save = button("Command8", "Save");
    m_convert = button("Command9", "Convert");
    m_draw = button("Command7", "Draw");
    m_erase = button("Command6", "Erase");
    m_clear = button("Command5", "Clear");
    m_placeText = button("cmdtext", "Place Text");
    m_font = button("cmdfont", "Font");
    m_quickHelp = button("qkhlp", "QuickHelp");
    m_text = lineEdit("pictxt", "", "Text to Place");
    m_penSize = named(new QComboBox, "Combo1", QStringLiteral("Drawing Pen Size"));
    m_penSize->addItems({"x1", "x2", "x3", "x4", "x5", "x10"});
    // Adding items to an empty combo box selects the first one, so the selection has to be taken
    // back after addItems.
    m_penSize->setCurrentIndex(-1); // no item until start-up selects one
    m_loadInverted = named(new QCheckBox(QStringLiteral("Load inverted")), "chkinvert",
                           QStringLiteral("Load inverted"));
    m_loadInverted->setChecked(true);
    // Every tool that explainTools touches has to exist by now, the pen size and "Load inverted"
    // included.
    explainTools();
    m_position = label("lblxy", "X,Y Position");
    // As wide as the longest position, so that the row never moves while drawing.
    fitToWidestText(m_position, QStringLiteral("X:-8888 Y:-8888"));
    QSizePolicy keepSpace = m_position->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true); // the tool row stays put while it shows and hides
    m_position->setSizePolicy(keepSpace);
    m_position->hide();

    // Draw and Erase show which colour the pen has: one of them is always pressed in.
    auto *penColours = named(new QWidget, "PenColours");
    auto *penColoursLayout = new QHBoxLayout(penColours);
    penColoursLayout->setContentsMargins(0, 0, 0, 0);
    // The group releases one button when the other is pressed, and its list of buttons is what
    // tabToChosenOption works on.
    auto *penGroup = new QButtonGroup(this);
    for (QPushButton *b : {m_draw, m_erase}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        penGroup->addButton(b);
        penColoursLayout->addWidget(b);
    }
    m_draw->setChecked(true);
    tabToChosenOption(penGroup->buttons());

    auto *fileTools = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{m_load, m_import, m_save, m_convert,
                                                       penColours, m_clear, m_quickHelp})
        fileTools->addWidget(w);
    fileTools->addStretch(1);
    auto *penLabel = label("Label4", "Drawing Pen Size");
    penLabel->setBuddy(m_penSize);
    auto *textTools = new QHBoxLayout;
    textTools->addWidget(m_placeText);
    // The stretch of 1 lets the text box take the spare width of the row.
    textTools->addWidget(m_text, 1);
    textTools->addWidget(m_font);
    textTools->addSpacing(12);
    textTools->addWidget(penLabel);
    textTools->addWidget(m_penSize);
    textTools->addSpacing(12);
    textTools->addWidget(m_loadInverted);
    textTools->addWidget(m_position);
    // The tool rows span both columns, so they run below the canvas and the size options alike.
    graphic->addWidget(m_tools->row(), 1, 0, 1, 2);
    graphic->addLayout(fileTools, 2, 0, 1, 2);
    graphic->addLayout(textTools, 3, 0, 1, 2);

    // This signal also follows a selection made in code, so the pen size picked at start-up
    // reaches penSizeChosen too. The handler gets the place in the list, not the width: place 5 is
    // "x10".
    connect(m_penSize, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CanvasPanel::penSizeChosen);
    onUserChoice(m_draw, [this] { m_canvas.setPenColor(canvas::kBlack); });
    onUserChoice(m_erase, [this] { eraseClicked(); });
    connect(m_clear, &QPushButton::clicked, this, &CanvasPanel::clearClicked);
    connect(m_placeText, &QPushButton::clicked, this, &CanvasPanel::placeTextClicked);
    connect(m_font, &QPushButton::clicked, this, &CanvasPanel::fontClicked);
    connect(m_load, &QPushButton::clicked, this, &CanvasPanel::loadClicked);
    // The button only starts the import. The picture reaches the canvas when ImportRoutes reports
    // it with accepted, which the next connection hands to putImported.
    connect(m_import, &QPushButton::clicked, m_importRoutes, &ImportRoutes::chooseFile);
    connect(m_importRoutes, &ImportRoutes::accepted, this, &CanvasPanel::putImported);
    // The result of fsave is dropped here; MainWindow::readyToLeave calls the same method and uses
    // its result to decide whether the window may close.
    connect(m_save, &QPushButton::clicked, this, &CanvasPanel::fsave);
    connect(m_convert, &QPushButton::clicked, this, &CanvasPanel::convertRequested);
    connect(m_quickHelp, &QPushButton::clicked, this, &CanvasPanel::quickHelpRequested);
}

void CanvasPanel::explainTools()
{
    using namespace shortcuts;
    // The constants that set the shortcuts are also the ones withKey gets for the tool tips below,
    // so changing one in shortcuts moves key and text together. A new tool with a key needs an
    // entry here as well as its explanation.
    const std::pair<QPushButton *, QKeySequence> keys[] = {
        {m_load, kLoad}, {m_import, kImport}, {m_save, kSaveCanvas}, {m_convert, kConvert}};
    for (const auto &[b, key] : keys)
        b->setShortcut(key);
    explain(m_load, withKey(QStringLiteral("Load a one-bit BMP of the LCD size onto the canvas; "
                                           "while the canvas shows it, its rows are the "
                                           "horizontal bytes"),
                            kLoad));
    explain(m_import, withKey(QStringLiteral("Import any picture (PNG, JPEG, SVG, ...) onto the "
                                             "canvas at the LCD size, for either byte matrix"),
                              kImport));
    explain(m_save,
            withKey(QStringLiteral("Save the canvas as a one-bit BMP, which Load reads back"),
                    kSaveCanvas));
    explain(m_convert, withKey(QStringLiteral("Turn the canvas into bytes in the output window, in "
                                              "the byte matrix and output format chosen; "
                                              "horizontal bytes of a loaded file left as it is "
                                              "are its rows as read"),
                               kConvert));
    explain(m_draw, QStringLiteral("The pen draws black pixels"));
    explain(m_erase, QStringLiteral("The pen draws white pixels"));
    explain(m_clear, QStringLiteral("Clear the canvas to white; frees the LCD size and Load "
                                    "inverted after a load"));
    explain(m_placeText, QStringLiteral("Put the text at the point last clicked on the canvas, in "
                                        "the font chosen"));
    explain(m_text, QStringLiteral("The text Place Text puts on the canvas"));
    explain(m_font, QStringLiteral("Choose the font and size of placed text"));
    explain(m_quickHelp, QStringLiteral("The road from a picture to the LCD in a few steps"));
    explain(m_penSize, QStringLiteral("The pen's width in LCD pixels"));
    explain(m_loadInverted, QStringLiteral("Load stores the file's bits inverted, so that a black "
                                           "pixel of a black-on-white bitmap is a 1 bit"));
    explainDisabled(m_loadInverted,
                    QStringLiteral("It is fixed by the last Load until Erase or Clear."));
}
