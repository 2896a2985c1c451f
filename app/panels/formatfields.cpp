#include "app/panels/formatfields.h"

#include "app/widgets/namedcontrols.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

FormatFields::FormatFields(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormatFields"));
    txthead = lineEdit("txthead", "", "Header");
    txtfrmt = lineEdit("txtfrmt", "", "Format");
    txtfoot = lineEdit("txtfoot", "", "Footer");
    txtDelim = lineEdit("txtDelim", "", "Delimiter");
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(labelled(label("Label3", "Header"), txthead), 0, 0);
    layout->addLayout(labelled(label("lblfrmt", "Format"), txtfrmt), 0, 1);
    layout->addLayout(labelled(label("Label5", "Footer"), txtfoot), 1, 0);
    layout->addLayout(labelled(label("Label6", "Delimiter"), txtDelim), 1, 1);
    for (QLineEdit *box : {txthead, txtfrmt, txtfoot, txtDelim})
        connect(box, &QLineEdit::textChanged, this, &FormatFields::changed);
}

convert::OutputFormat FormatFields::format() const
{
    return {txtfrmt->text(), txtDelim->text(), txthead->text(), txtfoot->text()};
}

bool FormatFields::hasByteTexts() const
{
    return !txtfrmt->text().isEmpty() || !txtDelim->text().isEmpty();
}
