#include "app/panels/formatfields.h"

#include "app/widgets/namedcontrols.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

FormatFields::FormatFields(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormatFields"));
    m_header = lineEdit("txthead", "", "Header");
    m_format = lineEdit("txtfrmt", "", "Format");
    m_footer = lineEdit("txtfoot", "", "Footer");
    m_delimiter = lineEdit("txtDelim", "", "Delimiter");
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(labelled(label("Label3", "Header"), m_header), 0, 0);
    layout->addLayout(labelled(label("lblfrmt", "Format"), m_format), 0, 1);
    layout->addLayout(labelled(label("Label5", "Footer"), m_footer), 1, 0);
    layout->addLayout(labelled(label("Label6", "Delimiter"), m_delimiter), 1, 1);
    for (QLineEdit *box : {m_header, m_format, m_footer, m_delimiter})
        connect(box, &QLineEdit::textChanged, this, &FormatFields::changed);
}

convert::OutputFormat FormatFields::format() const
{
    return {m_format->text(), m_delimiter->text(), m_header->text(), m_footer->text()};
}

bool FormatFields::hasByteTexts() const
{
    return !m_format->text().isEmpty() || !m_delimiter->text().isEmpty();
}
