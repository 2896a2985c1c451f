// The window's three Saves on a disk that fails: the old file stays byte for byte, no
// temporary file is left beside it, and the window says so.
#include "common/filewrite.h"
#include "qtprint.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace {
long diskFull(int, const void *, unsigned long)
{
    errno = ENOSPC;
    return -1;
}

struct Save
{
    const char *name;
    const char *button;
    bool inPreview; // the button is in the LCD Preview window
};
} // namespace

class SaveFailureTest : public WindowTest, public ::testing::WithParamInterface<Save>
{
protected:
    void TearDown() override
    {
        common::testing::setWriteCall(nullptr);
        WindowTest::TearDown();
    }
    QTemporaryDir dir;
};

TEST_P(SaveFailureTest, TheOldFileSurvivesAndTheWindowSaysSo)
{
    const Save &save = GetParam();
    dot(QPointF(3.5, 3.5));
    click("Option2_0");
    click("Command9"); // something to save in the output window and the preview
    if (save.inPreview)
        click("cmdpreview");
    const QString path = dir.filePath(QStringLiteral("keep"));
    const QByteArray old = "the user's file, which must not be lost";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    host.messages.clear();
    common::testing::setWriteCall(&diskFull);
    host.saveAnswers.enqueue({path, 0});
    click(save.button);
    common::testing::setWriteCall(nullptr);

    ASSERT_EQ(host.messages.size(), 1) << save.name;
    EXPECT_TRUE(host.messages[0].text.startsWith(QLatin1String("File Save Error - ")))
        << host.messages[0].text.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("keep")});
}

INSTANTIATE_TEST_SUITE_P(EverySave, SaveFailureTest,
                         ::testing::Values(Save{"canvas", "Command8", false},
                                           Save{"output", "Command12", false},
                                           Save{"preview", "cmdSavePng", true}),
                         [](const ::testing::TestParamInfo<Save> &testInfo) {
                             return std::string(testInfo.param.name);
                         });
