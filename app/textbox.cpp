#include "textbox.h"

#include <QScrollBar>

TextBox::TextBox(QWidget *parent) : QPlainTextEdit(parent) {}

QString TextBox::text() const
{
    QString t = toPlainText();
    t.replace(u'\n', QLatin1String("\r\n"));
    return t;
}

void TextBox::setText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    setPlainText(shown);
}

void TextBox::setBackground(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}
