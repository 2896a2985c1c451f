#include "picture/svgguard.h"

#include "common/status.h"
#include "picture/pictureformat.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace picture {

namespace {

// The most lines of what was dropped that are kept: the rest are counted.
constexpr int kMaxDroppedLines = 20;
constexpr qsizetype kMaxEntityDeclarations = 10'000;

QString number(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

// ---- svgz ----

common::Result<QByteArray> inflated(const QByteArray &gzip)
{
    z_stream stream{};
    // 16 + the window size: gzip data with its header and trailer.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return common::Status::failure(QStringLiteral("the svgz data cannot be inflated"));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gzip.constData()));
    stream.avail_in = uInt(std::min<qsizetype>(gzip.size(), std::numeric_limits<uInt>::max()));
    QByteArray out;
    constexpr qsizetype kStep = 1024 * 1024;
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() > kMaxSvgBytes) {
            inflateEnd(&stream);
            return common::Status::failure(
                QStringLiteral("the svgz data inflates to more than %1 MB")
                    .arg(kMaxSvgBytes / (1024 * 1024)));
        }
        const qsizetype had = out.size();
        out.resize(had + kStep);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + had);
        stream.avail_out = uInt(kStep);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(had + kStep - qsizetype(stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the data ends before the compressed stream does
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return common::Status::failure(QStringLiteral("the svgz data is cut short or damaged"));
    if (out.size() > kMaxSvgBytes)
        return common::Status::failure(QStringLiteral("the svgz data inflates to more than %1 MB")
                                           .arg(kMaxSvgBytes / (1024 * 1024)));
    return out;
}

// ---- entities ----

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar(char c)
{
    return !isSpace(c) && c != ';' && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'' &&
           c != '%' && c != '[' && c != ']' && c != '=';
}

// The general entities that the document type declaration declares, as QXmlStreamReader
// would read them. It expands each reference in place and reports all the text up to the
// next tag as one piece, so a few hundred kilobytes of references to one entity become
// gigabytes in memory before the first piece comes: the expansion is measured here, on
// the bytes, before the reader sees them.
class EntityScan
{
public:
    explicit EntityScan(const QByteArray &doc) : m_doc(doc) {}

    // Why the entities are refused, or empty.
    QString fault()
    {
        if (const QString e = readProlog(); !e.isEmpty())
            return e;
        if (m_values.isEmpty())
            return {};
        if (m_values.size() > kMaxEntityDeclarations)
            return QStringLiteral("it declares more than %1 entities")
                .arg(number(kMaxEntityDeclarations));
        if (const QString e = measureEntities(); !e.isEmpty())
            return e;
        qint64 total = 0;
        for (qsizetype at = m_doc.indexOf('&', m_bodyStart); at >= 0;
             at = m_doc.indexOf('&', at + 1)) {
            const QByteArray name = referenceAt(m_doc, at);
            if (const auto it = m_lengths.constFind(name); it != m_lengths.constEnd())
                total = std::min(total + *it, kMaxSvgEntityText + 1);
            if (total > kMaxSvgEntityText)
                return expansionFault();
        }
        return {};
    }

private:
    static QString expansionFault()
    {
        return QStringLiteral("its entities expand to more than %1 characters")
            .arg(number(kMaxSvgEntityText));
    }

    // The name of the entity reference "&name;" at `at`, or empty.
    static QByteArray referenceAt(const QByteArray &text, qsizetype at)
    {
        qsizetype end = at + 1;
        while (end < text.size() && end - at < 256 && isNameChar(text[end]))
            ++end;
        if (end >= text.size() || text[end] != ';' || end == at + 1)
            return {};
        return text.mid(at + 1, end - at - 1);
    }

    bool startsWith(qsizetype at, const char *what) const
    {
        return at <= m_doc.size() && QByteArrayView(m_doc).sliced(at).startsWith(what);
    }

    void skipSpace(qsizetype &at) const
    {
        while (at < m_doc.size() && isSpace(m_doc[at]))
            ++at;
    }

    // Moves past the next `end`; false when the document ends first.
    bool skipPast(qsizetype &at, const char *end) const
    {
        const qsizetype found = m_doc.indexOf(end, at);
        if (found < 0)
            return false;
        at = found + qsizetype(qstrlen(end));
        return true;
    }

    // Moves past the '>' that closes a declaration, stepping over quoted text.
    bool skipDeclaration(qsizetype &at) const
    {
        while (at < m_doc.size()) {
            const char c = m_doc[at++];
            if (c == '"' || c == '\'') {
                const qsizetype close = m_doc.indexOf(c, at);
                if (close < 0)
                    return false;
                at = close + 1;
            } else if (c == '>') {
                return true;
            }
        }
        return false;
    }

    QString readProlog()
    {
        const QString broken = QStringLiteral("its document type declaration is damaged");
        qsizetype at = 0;
        if (startsWith(0, "\xEF\xBB\xBF"))
            at = 3;
        while (true) {
            skipSpace(at);
            if (startsWith(at, "<?")) {
                if (!skipPast(at, "?>"))
                    return {};
            } else if (startsWith(at, "<!--")) {
                if (!skipPast(at, "-->"))
                    return {};
            } else if (startsWith(at, "<!DOCTYPE")) {
                at += 9;
                break;
            } else {
                return {}; // the root element: no document type declaration
            }
        }
        // The name and the external identifier, up to the internal subset or the end.
        while (at < m_doc.size() && m_doc[at] != '[' && m_doc[at] != '>') {
            const char c = m_doc[at++];
            if (c == '"' || c == '\'') {
                const qsizetype close = m_doc.indexOf(c, at);
                if (close < 0)
                    return broken;
                at = close + 1;
            }
        }
        if (at >= m_doc.size())
            return broken;
        if (m_doc[at] == '>') {
            m_bodyStart = at + 1;
            return {};
        }
        ++at; // the internal subset
        while (true) {
            skipSpace(at);
            if (at >= m_doc.size())
                return broken;
            if (m_doc[at] == ']') {
                m_bodyStart = at + 1;
                return {};
            }
            if (m_doc[at] == '%')
                return QStringLiteral("it uses parameter entities, which are not read");
            if (startsWith(at, "<!--")) {
                if (!skipPast(at, "-->"))
                    return broken;
            } else if (startsWith(at, "<?")) {
                if (!skipPast(at, "?>"))
                    return broken;
            } else if (startsWith(at, "<!ENTITY")) {
                at += 8;
                if (const QString e = readEntity(at); !e.isEmpty())
                    return e;
            } else if (startsWith(at, "<!")) {
                if (!skipDeclaration(at))
                    return broken;
            } else {
                return broken;
            }
        }
    }

    QString readEntity(qsizetype &at)
    {
        skipSpace(at);
        if (at < m_doc.size() && m_doc[at] == '%')
            return QStringLiteral("it uses parameter entities, which are not read");
        const qsizetype nameStart = at;
        while (at < m_doc.size() && isNameChar(m_doc[at]))
            ++at;
        const QByteArray name = m_doc.mid(nameStart, at - nameStart);
        skipSpace(at);
        if (name.isEmpty() || at >= m_doc.size())
            return QStringLiteral("its document type declaration is damaged");
        const char quote = m_doc[at];
        QByteArray value; // an external entity is never read: it expands to nothing
        if (quote == '"' || quote == '\'') {
            const qsizetype close = m_doc.indexOf(quote, at + 1);
            if (close < 0)
                return QStringLiteral("its document type declaration is damaged");
            value = m_doc.mid(at + 1, close - at - 1);
            at = close + 1;
        }
        if (!skipDeclaration(at))
            return QStringLiteral("its document type declaration is damaged");
        if (!m_values.contains(name)) // the first declaration counts
            m_values.insert(name, value);
        return {};
    }

    // The length of each entity with the entities it refers to written out, walked
    // without recursion: an entity may refer to thousands in a chain.
    QString measureEntities()
    {
        enum State
        {
            Unseen,
            Open,
            Done
        };
        QHash<QByteArray, State> state;
        for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (state.value(it.key()) == Done)
                continue;
            std::vector<QByteArray> stack{it.key()};
            while (!stack.empty()) {
                const QByteArray name = stack.back();
                const QByteArray &value = m_values[name];
                if (state.value(name) == Unseen) {
                    state.insert(name, Open);
                    for (qsizetype at = value.indexOf('&'); at >= 0;
                         at = value.indexOf('&', at + 1)) {
                        const QByteArray ref = referenceAt(value, at);
                        if (!m_values.contains(ref))
                            continue;
                        if (state.value(ref) == Open)
                            return QStringLiteral("its entity %1 refers to itself")
                                .arg(QString::fromUtf8(ref));
                        if (state.value(ref) == Unseen)
                            stack.push_back(ref);
                    }
                    continue;
                }
                stack.pop_back();
                if (state.value(name) == Done)
                    continue;
                qint64 length = value.size();
                for (qsizetype at = value.indexOf('&'); at >= 0; at = value.indexOf('&', at + 1)) {
                    const QByteArray ref = referenceAt(value, at);
                    if (const auto found = m_lengths.constFind(ref); found != m_lengths.constEnd())
                        length = std::min(length + *found, kMaxSvgEntityText + 1);
                }
                if (length > kMaxSvgEntityText)
                    return expansionFault();
                m_lengths.insert(name, length);
                state.insert(name, Done);
            }
        }
        return {};
    }

    const QByteArray &m_doc;
    QHash<QByteArray, QByteArray> m_values;
    QHash<QByteArray, qint64> m_lengths;
    qsizetype m_bodyStart = 0;
};

// ---- links ----

bool isLocal(QStringView link)
{
    return link.trimmed().startsWith(u'#');
}

// A data: URL of a raster picture within the bounds; a picture inside that is an SVG
// itself would be drawn without this guard, so it is not taken.
bool isInlineRasterPicture(QStringView link)
{
    const QStringView url = link.trimmed();
    if (!url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return false;
    const qsizetype comma = url.indexOf(u',');
    if (comma < 0)
        return false;
    const QStringView head = url.mid(5, comma - 5);
    if (!head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return false;
    const QByteArray bytes = QByteArray::fromBase64(url.mid(comma + 1).toLatin1());
    // The format from the first bytes only: asking the plugins would hand an SVG inside to
    // the SVG plugin, which reads it (and what it links to) to tell its size.
    static const QByteArray inlineFormats[] = {"png", "jpeg", "gif", "bmp", "webp"};
    const QByteArray format = formatByContent(bytes);
    if (std::find(std::begin(inlineFormats), std::end(inlineFormats), format) ==
        std::end(inlineFormats))
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    return size.isValid() && qint64(size.width()) * size.height() <= kMaxSvgInlinePixels;
}

// url(...) that name another document become none: a fill, a clip or a font never comes
// from another file. True when something was changed.
bool cleanUrls(QString &text)
{
    static const QRegularExpression url(QStringLiteral("url\\(\\s*(['\"]?)([^)'\"]*)\\1\\s*\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    bool changed = false;
    qsizetype from = 0;
    QRegularExpressionMatch m;
    while ((m = url.match(text, from)).hasMatch()) {
        if (isLocal(m.capturedView(2))) {
            from = m.capturedEnd();
            continue;
        }
        text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("none"));
        from = m.capturedStart() + 4;
        changed = true;
    }
    // A url( that is never closed could name a file to a lenient reader.
    static const QRegularExpression open(QStringLiteral("url\\((?![^)]*\\))"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (text.contains(open)) {
        text.replace(open, QStringLiteral("none("));
        changed = true;
    }
    return changed;
}

// A style sheet without @import rules and without url()s of other documents.
bool cleanStyleSheet(QString &css)
{
    static const QRegularExpression import(QStringLiteral("@import[^;]*(;|$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    bool changed = false;
    if (css.contains(import)) {
        css.remove(import);
        changed = true;
    }
    return cleanUrls(css) || changed;
}

// A link, whatever namespace its prefix is bound to: the renderer reads "xlink:href" by
// that name alone, so a prefix bound elsewhere must not slip past.
bool isHref(const QXmlStreamAttribute &a)
{
    return a.name() == QLatin1String("href");
}

// Elements whose text is laid out and drawn.
bool holdsText(QStringView name)
{
    return name == QLatin1String("text") || name == QLatin1String("textArea");
}

QString shortened(QStringView text)
{
    constexpr qsizetype kShown = 60;
    const QString one = text.trimmed().toString().simplified();
    return one.size() <= kShown ? one : one.left(kShown) + QStringLiteral("...");
}

// ---- the document ----

QString textsFault()
{
    return QStringLiteral("it draws more than %1 text elements").arg(number(kMaxSvgTextElements));
}

QString pathDataFault()
{
    return QStringLiteral("it draws more than %1 MB of path data")
        .arg(double(kMaxSvgPathData) / 1e6);
}

// The bytes of the values of attributes named d or points, found without parsing: the
// XML reader would hold a huge value several times over before it could be counted. The
// text of a comment that looks like such an attribute counts too.
qint64 rawPathData(QByteArrayView doc)
{
    qint64 total = 0;
    const qsizetype n = doc.size();
    for (qsizetype eq = doc.indexOf('='); eq >= 0; eq = doc.indexOf('=', eq + 1)) {
        qsizetype end = eq; // the name ends before `end`
        while (end > 0 && isSpace(doc[end - 1]))
            --end;
        const auto named = [&](QByteArrayView name) {
            const qsizetype start = end - name.size();
            return start > 0 && doc.sliced(start, name.size()) == name && isSpace(doc[start - 1]);
        };
        if (!named("d") && !named("points"))
            continue;
        qsizetype open = eq + 1;
        while (open < n && isSpace(doc[open]))
            ++open;
        if (open >= n || (doc[open] != '"' && doc[open] != '\''))
            continue;
        qsizetype close = doc.indexOf(doc[open], open + 1);
        if (close < 0)
            close = n;
        total += close - open - 1;
        eq = close;
        if (eq >= n)
            break;
    }
    return total;
}

class Rewriter
{
public:
    explicit Rewriter(const QByteArray &doc) : m_reader(doc), m_writer(&m_out) {}

    GuardedSvg run()
    {
        GuardedSvg result;
        if (const QString fault = rewrite(); !fault.isEmpty())
            result.status = common::Status::failure(fault);
        else if (const QString drawn = drawnFault(); !drawn.isEmpty())
            result.status = common::Status::failure(drawn);
        if (!result.status.ok())
            return result;
        result.document = m_out;
        result.dropped = m_dropped;
        if (m_droppedMore > 0)
            result.dropped << QStringLiteral("and %1 more").arg(m_droppedMore);
        return result;
    }

private:
    struct Node
    {
        int parent;
        QString useTarget;   // the id a <use> draws
        qint64 texts = 0;    // 1 for an element whose text is laid out
        qint64 pathData = 0; // bytes of its path data
    };

    // What a node draws: the node itself, its children and what its <use> draws.
    struct Drawn
    {
        qint64 elements = 0;
        qint64 texts = 0;
        qint64 pathData = 0;
    };

    void drop(const QString &what)
    {
        if (m_dropped.size() < kMaxDroppedLines)
            m_dropped << what;
        else
            ++m_droppedMore;
    }

    QString rewrite()
    {
        int depth = 0;
        int textDepth = 0; // inside an element whose text is drawn
        qint64 text = 0;
        std::vector<int> open; // the nodes of the open elements
        bool rootSeen = false;
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                const QStringView name = m_reader.name();
                if (!rootSeen) {
                    rootSeen = true;
                    if (name != QLatin1String("svg"))
                        return QStringLiteral("it is not an SVG picture");
                }
                if (++depth > kMaxSvgDepth)
                    return QStringLiteral("its elements are nested more than %1 deep")
                        .arg(kMaxSvgDepth);
                if (qint64(m_nodes.size()) >= kMaxSvgElements)
                    return QStringLiteral("it has more than %1 elements")
                        .arg(number(kMaxSvgElements));
                const QString why = refusedElement();
                if (!why.isEmpty()) {
                    drop(why);
                    m_reader.skipCurrentElement();
                    --depth;
                    break;
                }
                m_nodes.push_back(
                    {open.empty() ? -1 : open.back(), useTarget(), holdsText(name) ? 1 : 0});
                open.push_back(int(m_nodes.size()) - 1);
                writeStart();
                // Parsing path data takes time and memory in proportion; the renderer
                // holds each number as a point of its own.
                m_pathData += m_nodes.back().pathData;
                if (m_pathData > kMaxSvgPathData)
                    return pathDataFault();
                // The document's own text elements are drawn at least once each: past the
                // bound it is refused here, before the rest is read and rewritten.
                m_texts += m_nodes.back().texts;
                if (m_texts > kMaxSvgTextElements)
                    return textsFault();
                if (holdsText(name) || textDepth > 0)
                    ++textDepth;
                m_inStyle = name == QLatin1String("style");
                break;
            }
            case QXmlStreamReader::EndElement:
                m_writer.writeEndElement();
                --depth;
                open.pop_back();
                if (textDepth > 0)
                    --textDepth;
                m_inStyle = false;
                break;
            case QXmlStreamReader::Characters: {
                if (textDepth > 0 && !m_reader.isWhitespace()) {
                    text += m_reader.text().size();
                    if (text > kMaxSvgText)
                        return QStringLiteral("it holds more than %1 characters of text")
                            .arg(number(kMaxSvgText));
                }
                if (m_inStyle) {
                    QString css = m_reader.text().toString();
                    if (cleanStyleSheet(css))
                        drop(QStringLiteral("a style sheet's links to other files"));
                    m_writer.writeCharacters(css);
                } else {
                    m_writer.writeCharacters(m_reader.text().toString());
                }
                break;
            }
            case QXmlStreamReader::EntityReference:
                drop(QStringLiteral("the entity %1, which is not declared in the document")
                         .arg(m_reader.name().toString()));
                break;
            default: // the declarations, comments and processing instructions
                break;
            }
        }
        if (m_reader.hasError())
            return QStringLiteral("it is not valid XML: %1 (line %2)")
                .arg(m_reader.errorString())
                .arg(m_reader.lineNumber());
        if (!rootSeen)
            return QStringLiteral("it is not an SVG picture");
        return {};
    }

    // Why the element at hand is dropped with all it holds, or empty.
    QString refusedElement() const
    {
        const QStringView name = m_reader.name();
        const bool image = name == QLatin1String("image");
        const bool use = name == QLatin1String("use");
        if (!image && !use)
            return {};
        for (const QXmlStreamAttribute &a : m_reader.attributes()) {
            if (!isHref(a))
                continue;
            if (use && !isLocal(a.value()))
                return QStringLiteral("<use> of \"%1\": a picture does not open other files")
                    .arg(shortened(a.value()));
            if (image && !isInlineRasterPicture(a.value()))
                return a.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive)
                           ? QStringLiteral("<image> whose inline picture is not a raster "
                                            "picture within the bounds")
                           : QStringLiteral("<image> of \"%1\": a picture does not open "
                                            "other files")
                                 .arg(shortened(a.value()));
        }
        return {};
    }

    QString useTarget() const
    {
        if (m_reader.name() != QLatin1String("use"))
            return {};
        for (const QXmlStreamAttribute &a : m_reader.attributes()) {
            if (isHref(a))
                return a.value().trimmed().mid(1).toString();
        }
        return {};
    }

    void writeStart()
    {
        m_writer.writeStartElement(m_reader.qualifiedName().toString());
        for (const QXmlStreamNamespaceDeclaration &ns : m_reader.namespaceDeclarations()) {
            const QString prefix = ns.prefix().toString();
            m_writer.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns")
                                                     : QStringLiteral("xmlns:") + prefix,
                                    ns.namespaceUri().toString());
        }
        const bool image = m_reader.name() == QLatin1String("image");
        for (const QXmlStreamAttribute &a : m_reader.attributes()) {
            QString value = a.value().toString();
            if (a.name() == QLatin1String("d") || a.name() == QLatin1String("points"))
                m_nodes.back().pathData += value.size();
            if (a.name() == QLatin1String("id"))
                m_ids.insert(value, int(m_nodes.size()) - 1);
            if (isHref(a) && !image && !isLocal(value)) {
                drop(QStringLiteral("the link of <%1> to \"%2\"")
                         .arg(m_reader.name().toString(), shortened(value)));
                continue;
            }
            if (a.name() == QLatin1String("style") ? cleanStyleSheet(value) : cleanUrls(value))
                drop(QStringLiteral("a url() of <%1> that names another file")
                         .arg(m_reader.name().toString()));
            m_writer.writeAttribute(a.qualifiedName().toString(), value);
        }
    }

    // How many elements are drawn, each <use> counted as all that it draws: a few
    // elements that each use the one before ten times draw billions.
    QString drawnFault() const
    {
        const std::size_t n = m_nodes.size();
        std::vector<std::vector<int>> needs(n); // children, and what a <use> draws
        for (std::size_t i = 0; i < n; ++i) {
            if (m_nodes[i].parent >= 0)
                needs[std::size_t(m_nodes[i].parent)].push_back(int(i));
            if (const auto it = m_ids.constFind(m_nodes[i].useTarget); it != m_ids.constEnd())
                needs[i].push_back(*it);
        }
        enum State : char
        {
            Unseen,
            Open,
            Done
        };
        std::vector<State> state(n, Unseen);
        std::vector<Drawn> drawn(n);
        for (std::size_t root = 0; root < n; ++root) {
            if (state[root] != Unseen)
                continue;
            std::vector<int> stack{int(root)};
            while (!stack.empty()) {
                const auto i = std::size_t(stack.back());
                if (state[i] == Unseen) {
                    state[i] = Open;
                    for (int need : needs[i]) {
                        if (state[std::size_t(need)] == Open)
                            return QStringLiteral("a <use> in it draws itself");
                        if (state[std::size_t(need)] == Unseen)
                            stack.push_back(need);
                    }
                    continue;
                }
                stack.pop_back();
                if (state[i] == Done)
                    continue;
                // Each sum stops just past its bound, so that none overflows.
                Drawn total{1, m_nodes[i].texts, m_nodes[i].pathData};
                for (int need : needs[i]) {
                    const Drawn &d = drawn[std::size_t(need)];
                    total.elements = std::min(total.elements + d.elements, kMaxSvgElements + 1);
                    total.texts = std::min(total.texts + d.texts, kMaxSvgTextElements + 1);
                    total.pathData = std::min(total.pathData + d.pathData, kMaxSvgPathData + 1);
                }
                drawn[i] = total;
                state[i] = Done;
                if (total.elements > kMaxSvgElements)
                    return QStringLiteral("it draws more than %1 elements")
                        .arg(number(kMaxSvgElements));
                if (total.texts > kMaxSvgTextElements)
                    return textsFault();
                if (total.pathData > kMaxSvgPathData)
                    return pathDataFault();
            }
        }
        return {};
    }

    QXmlStreamReader m_reader;
    QByteArray m_out;
    QXmlStreamWriter m_writer;
    std::vector<Node> m_nodes;
    QHash<QString, int> m_ids;
    bool m_inStyle = false;
    qint64 m_pathData = 0; // in the document, each element once
    qint64 m_texts = 0;    // likewise
    QStringList m_dropped;
    int m_droppedMore = 0;
};

// UTF-16 and UTF-32 documents would hide their declarations from the byte scan.
bool asciiCompatible(const QByteArray &doc)
{
    if (doc.startsWith("\xFF\xFE") || doc.startsWith("\xFE\xFF"))
        return false;
    return !doc.left(4).contains('\0');
}

} // namespace

GuardedSvg guardSvg(const QByteArray &data)
{
    GuardedSvg refused;
    QByteArray doc = data;
    if (isGzip(data)) {
        common::Result<QByteArray> plain = inflated(data);
        if (!plain.ok()) {
            refused.status = plain.status();
            return refused;
        }
        doc = plain.value();
    }
    if (doc.size() > kMaxSvgBytes) {
        refused.status = common::Status::failure(
            QStringLiteral("the SVG is larger than %1 MB").arg(kMaxSvgBytes / (1024 * 1024)));
        return refused;
    }
    if (!asciiCompatible(doc)) {
        refused.status =
            common::Status::failure(QStringLiteral("an SVG in UTF-16 or UTF-32 is not read"));
        return refused;
    }
    if (const QString fault = EntityScan(doc).fault(); !fault.isEmpty()) {
        refused.status = common::Status::failure(fault);
        return refused;
    }
    if (rawPathData(doc) > kMaxSvgPathData) {
        refused.status = common::Status::failure(pathDataFault());
        return refused;
    }
    return Rewriter(doc).run();
}

} // namespace picture
