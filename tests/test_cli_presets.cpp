// The window's presets and bytes per line against tavrel-convert's --preset and
// --per-line: for every preset and byte matrix, in one line and in lines, Convert and
// Save give the program's text byte for byte.
#include "app/widgets/textbox.h"
#include "bmpbuilder.h"
#include "clirun.h"
#include "convert/sourcetext.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {
// A pattern with no symmetry that a swapped axis or byte order could hide.
QByteArray patternBmp(int w, int h)
{
    BmpBuilder b;
    b.width = w;
    b.height = h;
    b.bit = [](int x, int y) { return ((x * 7 + y * 13) % 11) < 5 || x == y; };
    return b.build();
}
} // namespace

struct PresetLayout
{
    int preset; // in convert::kSourcePresets; -1 for "Custom" with texts of its own
    bool vertical;
    int perLine;
};

class WindowPresetTest : public WindowTest, public ::testing::WithParamInterface<PresetLayout>
{
protected:
    QTemporaryDir dir;
};

TEST_P(WindowPresetTest, ConvertAndSaveGiveTheProgramsText)
{
    const PresetLayout l = GetParam();
    const QString path =
        writeTestFile(dir.path(), QStringLiteral("Logo-1.bmp"), patternBmp(128, 64));
    QStringList args = {"-s", "128x64", "-m", l.vertical ? "vertical" : "horizontal"};

    chooseSize(1);
    click(l.vertical ? "Option2_0" : "Option2_1");
    load(path);
    auto *presets = find<QComboBox>("cboPreset");
    if (l.preset >= 0) {
        presets->setCurrentIndex(l.preset + 1);
        args << "--preset" << convert::kSourcePresets[std::size_t(l.preset)].name;
    } else {
        find<QLineEdit>("txthead")->setText(QStringLiteral("Pic:"));
        find<QLineEdit>("txtfrmt")->setText(QStringLiteral("$"));
        find<QLineEdit>("txtDelim")->setText(QStringLiteral(", "));
        find<QLineEdit>("txtfoot")->setText(QStringLiteral("End"));
        args << "--header"
             << "Pic:"
             << "--format"
             << "$"
             << "--delimiter"
             << ", "
             << "--footer"
             << "End";
        EXPECT_EQ(presets->currentText(), QStringLiteral("Custom"));
    }
    find<QSpinBox>("spnPerLine")->setValue(l.perLine);
    args << "--per-line" << QString::number(l.perLine);
    click("Command9");

    const CliRun r = runCli(args + QStringList{path});
    ASSERT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(find<TextBox>("Text3")->text(), r.text());
    EXPECT_EQ(ws().outText, r.text());
    // The C, XBM and Arduino presets put their defines on lines of their own.
    const bool framed = l.preset >= 0 && convert::presetNamesPicture(
                                             convert::kSourcePresets[std::size_t(l.preset)].preset);
    EXPECT_EQ(r.text().count(u'\n') > 0, l.perLine > 0 || framed);
    if (l.preset == 0) { // the C array is named after the file loaded
        EXPECT_TRUE(r.text().contains(QLatin1String("\nstatic const unsigned char Logo_1[] = {")));
    }

    // The file Save writes is the program's, byte for byte.
    const QString saved = dir.filePath(QStringLiteral("logo"));
    host.saveAnswers.enqueue({saved, 2}); // "C source (*.h *.c)"
    click("Command12");
    QFile file(saved + QStringLiteral(".h"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), r.out);
}

std::vector<PresetLayout> everyPresetLayout()
{
    std::vector<PresetLayout> all;
    for (int preset = -1; preset < int(convert::kSourcePresets.size()); ++preset)
        for (bool vertical : {true, false})
            for (int perLine : {0, 12}) {
                // XBM and the Arduino array are horizontal bytes only.
                const bool fixed =
                    preset >= 0 &&
                    convert::presetLayout(convert::kSourcePresets[std::size_t(preset)].preset)
                        .fixed;
                if (!(fixed && vertical))
                    all.push_back({preset, vertical, perLine});
            }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryPresetMatrixAndTwoLineLengths, WindowPresetTest,
                         ::testing::ValuesIn(everyPresetLayout()),
                         [](const ::testing::TestParamInfo<PresetLayout> &testInfo) {
                             const PresetLayout &l = testInfo.param;
                             const std::string preset =
                                 l.preset < 0 ? "custom"
                                              : convert::kSourcePresets[std::size_t(l.preset)].name;
                             return preset + (l.vertical ? "_vertical_" : "_horizontal_") +
                                    std::to_string(l.perLine) + "_per_line";
                         });
