#include "canvas/bitmapfile.h"
#include "canvas/sizetable.h"
#include "link/picprotocol.h"
#include "linkfixture.h"
#include "qtprint.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <algorithm>

// --- every size, both byte matrices, through the window to the virtual PIC ---

class PictureToPicTest : public LinkWindowTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PictureToPicTest, ThePicRebuildsThePicture)
{
    const int index = GetParam();
    const canvas::LcdSize &size = canvas::kSizes[std::size_t(index)];
    const int w = size.width, h = size.height;
    chooseSize(index);
    setText("xmitdelay", QStringLiteral("5"));
    QTemporaryDir dir;
    // Draw a pattern with the pen.
    find<QComboBox>("Combo1")->setCurrentIndex(1);
    for (int k = 0; k < 40; ++k)
        dot(QPointF((k * 53) % w + 0.5, (k * 29) % h + 0.5));
    const QImage drawn = window->lcdCanvas().image();
    // Horizontal bytes come from the file: save and load it again.
    saveCanvas(dir.filePath(QStringLiteral("p.bmp")));
    load(dir.filePath(QStringLiteral("p.bmp")));
    ASSERT_TRUE(host.messages.isEmpty()) << host.messageTexts().join(u'|').toStdString();
    openPort();

    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        click(vertical ? "Option2_0" : "Option2_1");
        click("Command9");
        click("Command15");
        host.confirmAnswers.enqueue(true); // OK to the warning of the 5 ms delay
        const Capture c = sendAndCapture("Command16");
        const VirtualPic::Reception &r = c.reception;
        ASSERT_FALSE(r.chunks.isEmpty());
        // The send took at least the delay for every wait character...
        EXPECT_GE(c.tookMs, 5.0 * double(r.chunks.size()));
        EXPECT_EQ(r.header, ws().paramHead);
        EXPECT_EQ(r.mode, vertical ? u'0' : piclink::horizontalModeChar(index));
        EXPECT_EQ(r.buffer, 32);
        EXPECT_EQ(r.address, 0);
        EXPECT_EQ(r.delay, 10);
        EXPECT_TRUE(r.closingSpace);
        EXPECT_EQ(r.data, ws().outText);
        EXPECT_EQ(r.chunks.size(), (w * h / 4 + 31) / 32);
        // ...the program drained the line and then waited the whole delay before every
        // wait character...
        const std::vector<double> pauses = host.portLog->pausesBefore(u']');
        ASSERT_EQ(pauses.size(), std::size_t(r.chunks.size()));
        for (double pause : pauses)
            ASSERT_GE(pause, 5.0);
        // ...and the chunk was on the line before the pause began: the PIC's side sees
        // the line quiet before each wait character. The kernel hands a pseudo-terminal's
        // bytes on from a worker thread, under load a millisecond or two late, which
        // shortens what the reader measures; a chunk still held in the program's buffers
        // would arrive together with its wait character instead, with no gap at all.
        ASSERT_EQ(r.gapsMs.size(), std::size_t(r.chunks.size()));
        std::vector<double> gaps = r.gapsMs;
        std::sort(gaps.begin(), gaps.end());
        EXPECT_GE(gaps[gaps.size() / 2], 5.0 * 0.6);
        if (vertical) {
            EXPECT_EQ(VirtualPic::pictureFromVertical(r.data, w, h), drawn);
        } else {
            const QList<QByteArray> rows = VirtualPic::rowsFromHorizontal(r.data, w, h);
            const QByteArray packed = canvas::packOneBitRows(drawn);
            const int stride = canvas::bmpRowStride(w);
            for (int y = 0; y < h; ++y) {
                QByteArray expected = packed.mid((h - 1 - y) * stride, w / 8);
                for (char &b : expected)
                    b = char(~uchar(b)); // "Load inverted": black is a 1 bit
                ASSERT_EQ(rows[y], expected) << "row " << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EverySize, PictureToPicTest, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int> &testInfo) {
                             return std::string(canvas::kSizes[std::size_t(testInfo.param)].label);
                         });
