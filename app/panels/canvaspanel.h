#pragma once

#include "app/panels/canvasundo.h"
#include "app/panels/shapedrag.h"
#include "canvas/bitmapfile.h"
#include "canvas/lcdcanvas.h"
#include "canvas/moves.h"

#include <QByteArray>
#include <QGroupBox>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class ImportRoutes;
class CanvasArea;
class CanvasTools;
class CanvasView;
class CommonDialog;
class Host;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The "Graphic" frame: the LCD size, the canvas and its pen, placed text, and the
// bitmap file load and save. Owns the canvas, the size fields, the rows of the bitmap
// loaded last and the canvas's undo history.
class CanvasPanel : public QGroupBox
{
    Q_OBJECT
public:
    CanvasPanel(Host &host, CommonDialog &commdlg, QWidget *parent = nullptr);

    const canvas::LcdCanvas &lcdCanvas() const { return m_canvas; }
    bool penDown() const { return m_penDown; }
    // The base box, the box for 240 x 64: 240 k x 64 k device-independent pixels, with
    // k the screen pixels per LCD pixel, which follows the room and the zoom.
    qint16 baseHeight() const { return m_baseHeight; }
    qint16 baseWidth() const { return m_baseWidth; }
    qint16 lcdWidth() const { return m_lcdWidth; }
    qint16 lcdHeight() const { return m_lcdHeight; }
    // The option of the size among the PIC's seven; -1 for another size from "Other".
    qint16 sizeIndex() const { return m_sizeIndex; }
    const QList<QStringList> &pixelRows() const { return m_pixelRows; }
    const QByteArray &bmpHeader() const { return m_bmpHeader; }
    // "Load inverted" as it was ticked at the load that made pixelRows.
    bool rowsInverted() const { return m_rowsInverted; }
    // The canvas is not the picture of the last completed load or import: nothing was
    // loaded yet, or it was drawn on (pen, Place Text), cleared or resized since.
    bool drawnSinceLoad() const { return m_drawnSinceLoad; }
    // The rows Convert's horizontal bytes read: pixelRows while the canvas shows the
    // loaded file's picture; else the rows a Save of the canvas and a Load of that file
    // would store, "Load inverted" applied as a load applies it.
    struct HorizontalRows
    {
        QList<QStringList> table;
        bool fromFile = true;
        bool oneIsBlack = true; // "Load inverted" applied to the rows
    };
    HorizontalRows horizontalRows() const;
    // The on-screen box of the canvas, as the size handler computed it.
    int boxHeight() const { return m_boxHeight; }
    int boxWidth() const { return m_boxWidth; }

    // Undo and Redo for the Edit menu; Pixel Grid and the zoom for the View menu; the
    // pointer's position and the zoom for the status bar.
    QList<QAction *> editActions() const;
    // The moves of the whole picture for the Edit menu: Invert, the flips, the half turn
    // and the four shifts.
    QList<QAction *> moveActions() const { return m_moves; }
    // The commands behind the tools' keys on the canvas, for the guide.
    QList<QAction *> toolActions() const;
    QList<QAction *> viewActions() const;
    QList<QWidget *> statusWidgets() const;

    // Start-up with remembered settings: the LCD size, as if chosen, but no step to undo.
    void startWithSize(int index);
    // The same for a size of "Other".
    void startWithOtherSize(int width, int height);
    bool otherSizeChosen() const;

    // Loads a bitmap file: its picture onto the canvas, its rows into pixelRows. True
    // when both were read.
    bool fload();
    // Saves the canvas as a one-bit bitmap file; true when it was written.
    bool fsave();
    // The canvas holds work no Save has written: it changed (a stroke, text, an import,
    // a Clear, a size) since the last Save or completed Load, or a stroke is under way.
    bool hasUnsavedWork() const;

signals:
    // The text Load puts in the output window (empty after a cancelled or failed load).
    void loadTextChanged(const QString &text);
    void cleared();
    void drawnSinceLoadChanged(bool drawn);
    // Any change of the canvas's pixels or size.
    void pictureChanged();
    void lcdSizeChanged(int width, int height);
    void convertRequested();
    void quickHelpRequested();
    // The base name of the file a picture was loaded or imported from or saved to.
    void pictureNamed(const QString &baseName);

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void buildToolRows(QGridLayout *graphic);
    void explainTools();
    void buildOtherSize(QGridLayout *sizes, int row);
    void selectSize(int index);
    void selectOtherSize();
    void changeSize(const QString &name, QSize size, bool fromOther);
    void applySize(QSize size);
    void tickSizeOption(QSize size, bool other);
    void applyBox(int pixelSize);
    void canvasPressed(QPointF p, Qt::KeyboardModifiers keys);
    void canvasMoved(QPointF p, Qt::KeyboardModifiers keys);
    void canvasReleased(QPointF p, Qt::KeyboardModifiers keys);
    void toolChosen();
    // A line, rectangle or ellipse: started by the press, shown while dragged, drawn by
    // the release, dropped by Esc.
    void startShape(QPointF p, Qt::KeyboardModifiers keys);
    void finishShape(QPointF p, Qt::KeyboardModifiers keys);
    void dropShape();
    void shapeEscaped();
    void shapeKeysChanged(Qt::KeyboardModifiers keys);
    void fillAt(QPointF p);
    void buildMoveActions();
    void moveClicked(canvas::Move move, const QString &name);
    void showPointer(QPointF p);
    void penSizeChosen(int index);
    void eraseClicked();
    void clearClicked();
    void placeTextClicked();
    void fontClicked();
    void loadClicked();
    void warnOfRawRows(const canvas::BitmapKind &kind, bool inverted);
    void putImported(const QImage &picture, const QString &filePath);
    void completeLoad(const QList<QByteArray> &rows, const QByteArray &header);
    void message(const QString &text);
    void updateControls();
    void setDrawnSinceLoad(bool drawn);
    void showDrawn(const QRect &changed);
    // Undo: the state of the moment, and putting one back.
    CanvasState state() const;
    void restore(const CanvasState &state);
    // Runs one step of the user and records it for undo under its name.
    void asStep(const QString &name, const std::function<void()> &step);
    void updateHistoryAvailable();

    Host &m_host;
    CommonDialog &m_commdlg;
    canvas::LcdCanvas m_canvas;
    bool m_penDown = false;
    qint16 m_baseHeight = 0;
    qint16 m_baseWidth = 0;
    qint16 m_lcdWidth = 240;
    qint16 m_lcdHeight = 64;
    qint16 m_sizeIndex = 0;
    QList<QStringList> m_pixelRows;
    QByteArray m_bmpHeader;
    int m_boxHeight = 0;
    int m_boxWidth = 0;
    bool m_sizeLocked = false;    // a load fixes the size until Clear
    bool m_sizeFromOther = false; // the size was chosen in "Other"
    bool m_invertEnabled = true;  // a load fixes "Load inverted" until Erase or Clear
    bool m_rowsInverted = true;
    bool m_drawnSinceLoad = true; // nothing is loaded at start

    CanvasHistory *m_history = nullptr;
    std::optional<CanvasState> m_strokeStart; // the state a stroke started from
    std::optional<ShapeDrag> m_drag;          // the shape while its button is held
    CanvasTools *m_tools = nullptr;
    QList<QAction *> m_moves;

    ImportRoutes *m_importRoutes = nullptr;
    CanvasView *m_view = nullptr;
    CanvasArea *m_area = nullptr;
    QLabel *m_pointerStatus = nullptr;
    std::array<QRadioButton *, 7> m_sizeOptions{};
    QRadioButton *m_otherSize = nullptr;
    QSpinBox *m_otherWidth = nullptr, *m_otherHeight = nullptr;
    QPushButton *m_load = nullptr, *m_save = nullptr, *m_convert = nullptr, *m_draw = nullptr,
                *m_erase = nullptr, *m_clear = nullptr, *m_placeText = nullptr, *m_font = nullptr,
                *m_quickHelp = nullptr;
    QPushButton *m_import = nullptr;
    QLineEdit *m_text = nullptr;
    QComboBox *m_penSize = nullptr;
    QCheckBox *m_loadInverted = nullptr;
    QLabel *m_position = nullptr;
};
