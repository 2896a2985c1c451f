/*
 * Shows that a picture is being read: begin() sets the busy pointer and starts a timer that brings
 * up the box, and end() undoes both. m_busy is the one record of a reading in progress, which
 * isReading() and reject() go by.
 */
#include "app/import/importreading.h"

#include "app/widgets/explained.h"
#include "app/widgets/namedcontrols.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A reading this short shows only the pointer: a box that flashes up says nothing.
constexpr int kShowAfterMilliseconds = 300;
} // namespace

ImportReading::ImportReading(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportReading"));
    setWindowTitle(QStringLiteral("Import Picture"));
    setWindowModality(Qt::WindowModal);
    m_text = label("lblImportReading", "");
    auto *bar = named(new QProgressBar, "prgImportReading", QStringLiteral("Reading the picture"));
    bar->setRange(0, 0); // how long it takes is not known
    bar->setTextVisible(false);
    auto *cancel = button("cmdImportCancel", "Cancel");
    cancel->setAccessibleName(QStringLiteral("Cancel import"));
    explain(cancel, QStringLiteral("Stops reading the picture; the canvas stays as it is"));
    setMinimumWidth(320);
    auto *column = new QVBoxLayout(this);
    // The layout makes this dialog the parent of the bar, which was created without one, so the
    // dialog deletes it.
    column->addWidget(m_text);
    column->addWidget(bar);
    column->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, this, &ImportReading::reject);
    m_showLater.setSingleShot(true);
    m_showLater.setInterval(kShowAfterMilliseconds);
    connect(&m_showLater, &QTimer::timeout, this, &QWidget::show);
}

void ImportReading::begin(const QString &what)
{
    m_text->setText(QStringLiteral("Reading %1...").arg(what));
    // A second begin() without an end() keeps its pointer and only starts the wait anew.
    if (!m_busy)
        m_busy.emplace(true);
    m_showLater.start();
}

void ImportReading::end()
{
    // Without this, a reading done in 200 ms would still bring up the box 100 ms later.
    m_showLater.stop();
    hide();
    m_busy.reset();
}

void ImportReading::reject()
{
    // Asked before end() clears m_busy. The signal goes out last, so a slot that calls end() again
    // finds nothing left to do.
    const bool reading = isReading();
    end();
    if (reading)
        emit cancelled();
}
