#pragma once

#include "convert/byteconvert.h"

#include <QWidget>

class QLineEdit;

// The four texts of the output format: Header, Format, Footer and Delimiter, as
// typed. Convert puts them around the bytes; Reformat refuses while Format or
// Delimiter hold text.
class FormatFields : public QWidget
{
    Q_OBJECT
public:
    explicit FormatFields(QWidget *parent = nullptr);

    convert::OutputFormat format() const;
    // Format or Delimiter hold text: the output is source code, not text for the PIC.
    bool hasByteTexts() const;

signals:
    void changed();

private:
    QLineEdit *m_header = nullptr, *m_format = nullptr, *m_footer = nullptr, *m_delimiter = nullptr;
};
