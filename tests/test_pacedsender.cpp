/*
 * Checks how sendPaced cuts a text at a one-character wait string, and what is on the line when it
 * completes, fails or is cancelled. It runs against two fakes: a port that keeps written text
 * apart from drained text, and a pace that gives a scripted delay and copies the port's state at
 * each pause. The pace reads the port through a plain pointer, so it must be set before sending.
 * Pauses are only recorded, so no time passes.
 */
#include "pacedsender.h"
#include "qtprint.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

using namespace piclink;

namespace {
// A port that records what reaches the line and when it was drained.
class RecordingPort : public SerialPort
{
public:
    bool isOpen() const override { return true; }
    void setPort(int) override {}
    int getPort() const override { return 1; }
    Status setSettings(const QString &) override { return {}; }
    QString getSettings() const override { return {}; }
    Status open() override { return {}; }
    Status close() override { return {}; }
    // Text only counts as on the line once drain() has moved it there. A sender that paused
    // without draining would leave its text in queued, where the pause finds it.
    Status write(const QString &text) override
    {
        // A text that would take the total past failAfter is refused whole. Drained text counts
        // too, so draining makes no new room; a negative failAfter means no limit.
        if (failAfter >= 0 && queued.size() + line.size() + text.size() > failAfter)
            return QStringLiteral("write failed");
        queued += text;
        return {};
    }
    Status drain() override
    {
        line += queued;
        queued.clear();
        events += QStringLiteral("|");
        return {};
    }
    Status readInput(QString &) override { return {}; }

    QString queued;
    QString line;
    QString events;
    int failAfter = -1;
};

class ScriptedPace : public PaceControl
{
public:
    std::optional<int> delayMs() override
    {
        ++delayReads;
        return delay;
    }
    bool pause(int ms) override
    {
        pauses.push_back(ms);
        linesAtPause.push_back(port->line);
        queuedAtPause.push_back(port->queued);
        // cancelAtPause counts from 0, and the current pause is already in the list. With 1, the
        // first pause compares 1 > 1 and goes on; the second compares 2 > 1 and returns false.
        return !(cancelAtPause >= 0 && int(pauses.size()) > cancelAtPause);
    }
    bool progress(qsizetype sent, qsizetype total) override
    {
        lastSent = sent;
        lastTotal = total;
        return true;
    }

    RecordingPort *port = nullptr;
    std::optional<int> delay = 20;
    int delayReads = 0;
    int cancelAtPause = -1;
    std::vector<int> pauses;
    QStringList linesAtPause;
    QStringList queuedAtPause;
    qsizetype lastSent = 0, lastTotal = 0;
};
} // namespace

TEST(PacedSender, PausesBeforeEachWaitCharacterWithTheLineDrained)
{
    RecordingPort port;
    ScriptedPace pace;
    pace.port = &port;
    const QString text = QStringLiteral("*02000000A]0011]22");
    const SendReport r = sendPaced(port, text, QStringLiteral("]"), pace);
    EXPECT_EQ(r.end, SendEnd::Completed);
    EXPECT_EQ(r.written, text.size());
    EXPECT_EQ(port.line, text); // every character, the last included
    EXPECT_EQ(pace.pauses, (std::vector<int>{20, 20}));
    // At each pause everything before the wait character is on the line, nothing queued.
    EXPECT_EQ(pace.linesAtPause, QStringList({"*02000000A", "*02000000A]0011"}));
    EXPECT_EQ(pace.queuedAtPause, QStringList({"", ""}));
    EXPECT_EQ(pace.delayReads, 2); // read anew at every pause
    EXPECT_EQ(pace.lastSent, text.size());
}

TEST(PacedSender, WaitStringsOfOtherLengthsNeverPause)
{
    for (const QString &wait : {QStringLiteral("]]"), QString()}) {
        RecordingPort port;
        ScriptedPace pace;
        pace.port = &port;
        // Each repeat holds single wait characters and a double one, so a sender that paused at
        // either would be caught.
        const QString text = QStringLiteral("]a]b]]c").repeated(40);
        EXPECT_EQ(sendPaced(port, text, wait, pace).end, SendEnd::Completed);
        EXPECT_TRUE(pace.pauses.empty());
        EXPECT_EQ(port.line, text);
    }
}

TEST(PacedSender, BadDelayFailsAfterWhatCameBeforeTheFirstWait)
{
    RecordingPort port;
    ScriptedPace pace;
    pace.port = &port;
    pace.delay = std::nullopt;
    const SendReport r = sendPaced(port, QStringLiteral("*HEAD]0011"), QStringLiteral("]"), pace);
    EXPECT_EQ(r.end, SendEnd::Failed);
    EXPECT_EQ(port.line, QStringLiteral("*HEAD"));
}

TEST(PacedSender, CancelStopsAtThePauseAndKeepsWhatWasWritten)
{
    RecordingPort port;
    ScriptedPace pace;
    pace.port = &port;
    pace.cancelAtPause = 1;
    // The second pause is refused with H]aa drained. A pause comes before its wait character, so
    // the kept text ends in aa, not in ].
    const SendReport r = sendPaced(port, QStringLiteral("H]aa]bb]cc"), QStringLiteral("]"), pace);
    EXPECT_EQ(r.end, SendEnd::Cancelled);
    EXPECT_EQ(port.line, QStringLiteral("H]aa"));
}

TEST(PacedSender, FailedWriteIsReported)
{
    RecordingPort port;
    port.failAfter = 5;
    ScriptedPace pace;
    pace.port = &port;
    // The first run takes 3 of the 5 characters allowed; ]defgh would need 6 more.
    const SendReport r = sendPaced(port, QStringLiteral("abc]defgh]ij"), QStringLiteral("]"), pace);
    EXPECT_EQ(r.end, SendEnd::Failed);
    EXPECT_EQ(r.error, QStringLiteral("write failed"));
    EXPECT_EQ(port.line, QStringLiteral("abc"));
}

TEST(PacedSender, LongRunsWithoutPausesReportProgressOnTheWay)
{
    class CountingPace : public ScriptedPace
    {
    public:
        bool progress(qsizetype sent, qsizetype total) override
        {
            ++reports;
            return ScriptedPace::progress(sent, total);
        }
        int reports = 0;
    };
    RecordingPort port;
    CountingPace pace;
    pace.port = &port;
    // Without a wait character no pause splits this text, so ten reports mean at least one per 100
    // characters on average.
    const QString text(1000, u'a');
    sendPaced(port, text, QStringLiteral("]"), pace);
    EXPECT_GE(pace.reports, 10);
    EXPECT_EQ(port.line, text);
}
