/*
 * Checks how a filter string of descriptions and patterns becomes the toolkit's form, and how the
 * dialog completes a file name that has no extension. A scripted host takes the place of the user:
 * a test queues a path and a filter index, and the next showSave or showOpen returns what the
 * dialog made of them. Answers therefore have to be queued before the call they belong to, one for
 * each call.
 */
#include "app/host/commdlg.h"
#include "bmpbuilder.h"
#include "qtprint.h"
#include "scriptedhost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CommonDialogFilters, ToolkitFormAndPatterns)
{
    EXPECT_EQ(toolkitFilter(QStringLiteral("Image (*.bmp)|*.bmp")),
              QStringLiteral("Image (*.bmp)"));
    EXPECT_EQ(toolkitFilter(QStringLiteral("Text(*.txt)|*.txt|Basic (*.bas)|*.bas")),
              QStringLiteral("Text(*.txt);;Basic (*.bas)"));
    // A description that does not show its pattern gets it added in parentheses; the descriptions
    // above already show theirs and are not given it twice.
    EXPECT_EQ(toolkitFilter(QStringLiteral("A|*.x|B|*.y")), QStringLiteral("A (*.x);;B (*.y)"));
    const QString filter = QStringLiteral("Text(*.txt)|*.txt|Basic (*.bas)|*.bas");
    EXPECT_EQ(filterPattern(filter, 0), QStringLiteral("*.txt"));
    EXPECT_EQ(filterPattern(filter, 1), QStringLiteral("*.bas"));
    // The index counts from 0, so this string with two filters ends at index 1; an index on either
    // side gives an empty pattern instead of an error.
    EXPECT_TRUE(filterPattern(filter, 2).isEmpty());
    EXPECT_TRUE(filterPattern(filter, -1).isEmpty());
}

TEST(CommonDialogFilters, SaveAddsTheExtensionOnlyToANameWithout)
{
    ScriptedHost host;
    CommonDialog dialog(host);
    struct Case
    {
        const char *typed;
        int filterIndex;
        const char *expected;
    };
    const Case cases[] = {
        {"/tmp/pic", 0, "/tmp/pic.bmp"},
        {"/tmp/pic.bmp", 0, "/tmp/pic.bmp"},
        {"/tmp/pic.png", 0, "/tmp/pic.png"},
        {"", 0, ""}, // cancelled
    };
    for (const Case &c : cases) {
        host.saveAnswers.enqueue({QString::fromLatin1(c.typed), c.filterIndex});
        EXPECT_EQ(dialog.showSave(nullptr, "folders/test"), QLatin1String(c.expected)) << c.typed;
    }
    // The pattern *.* names no extension that could be added, so the name falls back to
    // defaultExt, from which the leading star is dropped.
    dialog.settings().filter = QStringLiteral("All (*.*)|*.*");
    dialog.settings().defaultExt = QStringLiteral("*.txt");
    host.saveAnswers.enqueue({QStringLiteral("/tmp/notes"), 0});
    EXPECT_EQ(dialog.showSave(nullptr, "folders/test"),
              QStringLiteral("/tmp/notes.txt")); // the default extension
    host.openAnswers.enqueue({QStringLiteral("/tmp/tavrel-no-such-name"), 0});
    // Opening adds nothing when no file of that name with the extension exists either.
    EXPECT_EQ(dialog.showOpen(nullptr, "folders/test"), QStringLiteral("/tmp/tavrel-no-such-name"));
}

TEST(CommonDialogFilters, OpenFindsATypedNameWithTheDefaultExtension)
{
    QTemporaryDir dir;
    writeTestFile(dir.path(), QStringLiteral("logo.bmp"), QByteArray("BM"));
    // With both and both.bmp in the folder, the case below shows that the exact name is tried
    // before the extension is added.
    writeTestFile(dir.path(), QStringLiteral("both"), QByteArray("plain"));
    writeTestFile(dir.path(), QStringLiteral("both.bmp"), QByteArray("BM"));
    ScriptedHost host;
    CommonDialog dialog(host);
    struct Case
    {
        const char *typed;
        const char *opened;
    };
    const Case cases[] = {
        {"logo", "logo.bmp"},     // the default extension finds it
        {"logo.bmp", "logo.bmp"}, // as typed
        {"both", "both"},         // a file of that very name wins
        {"missing", "missing"},   // nothing found: the name as typed, for its error
        {"logo.png", "logo.png"}, // an extension of its own is kept
    };
    for (const Case &c : cases) {
        host.openAnswers.enqueue({dir.filePath(QLatin1String(c.typed)), 0});
        EXPECT_EQ(dialog.showOpen(nullptr, "folders/test"), dir.filePath(QLatin1String(c.opened)))
            << c.typed;
    }
}
