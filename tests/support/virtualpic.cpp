/*
 * Acts as the far end of the line on a thread of its own: run() polls the master descriptor,
 * stamps what it reads and sends the XONs that have fallen due, until stopWhenQuiet() or the
 * destructor sets the stop flag and joins. The bytes and XON times are shared under one mutex,
 * while the XON plan is not, so it must be complete before start(). parse() works on a copy of the
 * bytes, and the static functions decode hex text.
 */
#include "virtualpic.h"

#include <algorithm>

#include <poll.h>
#include <unistd.h>

VirtualPic::VirtualPic(int masterFd) : m_fd(masterFd) {}

VirtualPic::~VirtualPic()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void VirtualPic::answerXon(std::chrono::milliseconds after, const QByteArray &expected,
                           char waitChar, std::function<bool(int point)> answers)
{
    m_xon.after = after;
    m_xon.answers = std::move(answers);
    // A point is the number of bytes that must have arrived. For "AB]41]42" with ']' the points
    // are 2, 5 and, from the end, 8. A wait character at the very start has no text before it and
    // earns none.
    for (qsizetype i = 0; i < expected.size(); ++i)
        if (expected[i] == waitChar && i > 0)
            m_xon.points.push_back(std::size_t(i));
    m_xon.points.push_back(std::size_t(expected.size()));
}

std::vector<PtyPair::Clock::time_point> VirtualPic::xonTimes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_xonTimes;
}

void VirtualPic::sendDueXons(PtyPair::Clock::time_point now)
{
    // The delay is the same for every XON, so the due times are in order and looking at the front
    // is enough.
    while (!m_xon.due.empty() && m_xon.due.front() <= now) {
        m_xon.due.erase(m_xon.due.begin());
        const char xon = 0x11;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_xonTimes.push_back(PtyPair::Clock::now());
        }
        if (::write(m_fd, &xon, 1) != 1)
            return;
    }
}

void VirtualPic::start()
{
    m_thread = std::thread([this] { run(); });
}

void VirtualPic::run()
{
    std::size_t count = 0;
    while (!m_stop) {
        sendDueXons(PtyPair::Clock::now());
        int waitMs = 5;
        if (!m_xon.due.empty()) {
            const auto left = m_xon.due.front() - PtyPair::Clock::now();
            // Rounded up so that poll does not wake just short of the due time: 3.2 ms left waits
            // 4. An overdue XON waits 0, and the cap of 5 ms keeps the stop flag noticed soon.
            waitMs = int(std::clamp<long long>(
                std::chrono::ceil<std::chrono::milliseconds>(left).count(), 0, 5));
        }
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0 || !(p.revents & POLLIN))
            continue;
        char buffer[4096];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        // Bytes of one read share this time, so the gaps between them come out as 0.
        const auto now = PtyPair::Clock::now();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (ssize_t i = 0; i < n; ++i)
                m_bytes.push_back({buffer[i], now});
        }
        count += std::size_t(n);
        // One read can pass several points, hence the loop. A point whose answer is declined is
        // still used up.
        for (; m_xon.nextPoint < m_xon.points.size() && count >= m_xon.points[m_xon.nextPoint];
             ++m_xon.nextPoint) {
            if (!m_xon.answers || m_xon.answers(int(m_xon.nextPoint)))
                m_xon.due.push_back(now + m_xon.after);
        }
    }
}

void VirtualPic::stopWhenQuiet(std::chrono::milliseconds quiet)
{
    // No real count equals this start value, so at least two waits pass before the stop: 300 ms
    // with the default. The stop flag is not cleared again, so the object serves one run.
    std::size_t seen = std::size_t(-1);
    for (;;) {
        std::this_thread::sleep_for(quiet);
        const std::size_t now = bytes().size();
        if (now == seen)
            break;
        seen = now;
    }
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<PtyPair::Byte> VirtualPic::bytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

QByteArray VirtualPic::received() const
{
    return PtyPair::bytesOf(bytes());
}

VirtualPic::Reception VirtualPic::parse(QChar waitChar) const
{
    const std::vector<PtyPair::Byte> all = bytes();
    Reception r;
    std::size_t i = 0;
    while (i < all.size() && all[i].value != waitChar.toLatin1())
        r.header += QChar::fromLatin1(all[i++].value);
    // "*A01020014" gives mode A, buffer 1, address 512 and delay 20, the numbers being
    // hexadecimal. A shorter header leaves them at -1.
    if (r.header.size() >= 10 && r.header[0] == u'*') {
        bool ok = false;
        r.mode = r.header[1];
        r.buffer = r.header.mid(2, 2).toInt(&ok, 16);
        r.address = r.header.mid(4, 4).toInt(&ok, 16);
        r.delay = r.header.mid(8).toInt(&ok, 16);
    }
    std::size_t end = all.size();
    // Without a wait character the whole stream is header, and a space at its end stays there.
    if (end > i && all[end - 1].value == ' ') {
        r.closingSpace = true;
        --end;
    }
    for (; i < end; ++i) {
        const PtyPair::Byte &b = all[i];
        if (b.value == waitChar.toLatin1()) {
            // A stream that opens with the wait character has no gap for it, so the gaps are then
            // one fewer than the chunks.
            if (i > 0)
                r.gapsMs.push_back(
                    std::chrono::duration<double, std::milli>(b.at - all[i - 1].at).count());
            r.chunks.append(QString());
            continue;
        }
        if (!r.chunks.isEmpty())
            r.chunks.last() += QChar::fromLatin1(b.value);
    }
    r.data = r.chunks.join(QString());
    return r;
}

QImage VirtualPic::pictureFromVertical(const QString &hex, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int pages = height / 8;
    for (int p = 0; p < pages; ++p) {
        for (int x = 0; x < width; ++x) {
            // Two hex digits a byte: at width 128, page 1 and column 3 start at digit 262. Text
            // that ends early leaves the rest white.
            const int at = (p * width + x) * 2;
            if (at + 2 > hex.size())
                return image;
            const int byte = hex.mid(at, 2).toInt(nullptr, 16);
            for (int b = 0; b < 8; ++b) {
                if (byte & (1 << b))
                    image.setPixel(x, 8 * p + b, qRgb(0, 0, 0));
            }
        }
    }
    return image;
}

QList<QByteArray> VirtualPic::rowsFromHorizontal(const QString &hex, int width, int height)
{
    QList<QByteArray> rows;
    const int columns = width / 8;
    for (int r = 0; r < height; ++r) {
        QByteArray row;
        for (int c = 0; c < columns; ++c) {
            const int at = (r * columns + c) * 2;
            // Digits that are missing count as 0, so each row keeps its full length.
            row.append(char(at + 2 <= hex.size() ? hex.mid(at, 2).toInt(nullptr, 16) : 0));
        }
        rows.append(row);
    }
    return rows;
}
