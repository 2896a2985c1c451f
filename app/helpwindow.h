#pragma once

#include <QWidget>

class TextBox;
class QPushButton;

// "Tavrel Help": the brief instructions, filled in each time the window is made.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

private:
    TextBox *m_text;
    QPushButton *m_close;
};
