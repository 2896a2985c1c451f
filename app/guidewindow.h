#pragma once

#include <QWidget>

class QTextBrowser;

// "Getting Started": the road of a picture to source code or to the PIC in a few short
// steps, the keyboard shortcuts, and where the program keeps its settings.
class GuideWindow : public QWidget
{
    Q_OBJECT
public:
    // `settingsFile` is where the remembered settings are kept, as the guide shows it.
    explicit GuideWindow(const QString &settingsFile, QWidget *parent = nullptr);

    // The guide as plain text (what a screen reader or a copy gets).
    QString text() const;

private:
    QTextBrowser *m_text = nullptr;
};
