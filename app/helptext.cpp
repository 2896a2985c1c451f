/*
 * Builds the two fixed help texts, each as a list of lines that is joined into one string when
 * asked for. Nothing is kept between calls, so every call makes a fresh copy. Most of the wording
 * is literal, but the two delays and the contact are taken from the program's own constants, so a
 * change there also changes the help.
 */
#include "app/helptext.h"

#include "app/appinfo.h"
#include "link/transmitdelay.h"

#include <QStringList>

// Nine steps take eleven entries: steps 6 and 9 run on into a second entry, which starts with
// three blanks to stand under the text of the first.
QString quickHelpText()
{
    const QStringList lines = {
        "1: Select LCD size",
        "2: LOAD image [ If drawing SAVE first and then LOAD ]",
        "3: Press CONVERT for conversion",
        "4: Press REFORMAT for Output",
        "5: Press SEND to LCD [Make sure you OPEN the port]",
        "6: To place text,first click in the graphic window",
        "   at the location you want the text and press PLACE TEXT",
        "7: FONT allows you to select size and type",
        "8: After using ERASE, you must press DRAW again",
        "9: To load the external I2C eeprom make sure you check 'Load' in the I2C box",
        "   BEFORE you click the CONVERT button",
    };
    // The break is put between entries only, so the text does not end in one.
    return lines.join(QStringLiteral("\r\n"));
}

// Twelve numbered hints between two opening and two closing lines.
QString helpWindowText()
{
    // Neighbouring literals with no comma between them form one entry and so one long line; a
    // comma put there would split the hint in two.
    const QStringList lines = {
        "Some Brief Beta Instructions",
        "IMPORTANT: SELECT THE LCD SIZE FIRST, BEFORE DOING ANYTHING ELSE!",
        "1) When sending an image to the LCD:Make surethe 'Wait Char' = ]",
        QStringLiteral("2) The default Xmit delay of %1ms is used when sending directly to the "
                       "LCD - adjust as needed.")
            .arg(piclink::kTransmitDelays.direct.count()),
        QStringLiteral("3) The xmit delay when sending to an external eeprom is much higher - "
                       "around %1ms seems to work best.")
            .arg(piclink::kTransmitDelays.eepromLoad.count()),
        "4) Avoid setting the PIC Delay from 10ms to a higher value, which would then require "
        "extremely long xmit delays",
        "5) The image box can load BMP format 1 bit res B/W images. Hint: MS Paint (TM) works fine",
        "6) The 'Open' in the top menu is to load already formatted text into the Transmit Window "
        "(not the editable window)",
        "7) The menu 'Exit' does exactly that, without any prompts!",
        "8) The Header, Footer, Delimiter and Format are used only when you want to generate code "
        "to be used in an application",
        "9) There is no handshake in the xmit - it just pumps out the data, regardless of any "
        "serial connection, so make sure that the PIC is ready to receive data before you "
        "transmit it!",
        "10)The Transmit Window can be used to send commands to the PIC",
        "11)The 'Byte Matrix' should be'vertical' for the KS0108 LCD otherwise horizontal for the "
        "T6963C and SED1330",
        "12)If you draw or make changes in the graphic window save the file and then load it "
        "before sending to the LCD",
        "There are still many 'to-do's to wrap up.",
        QStringLiteral("Any comments and or suggestions are welcome! - ") +
            QString::fromLatin1(kContactAddress),
    };
    return lines.join(QStringLiteral("\r\n"));
}
