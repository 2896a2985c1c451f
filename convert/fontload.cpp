#include "convert/fontload.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QHash>

#include <algorithm>

namespace convert {

namespace {

common::Status checkedSize(int pixelSize)
{
    if (pixelSize < 1 || pixelSize > kMaxFontPixels)
        return common::Status::failure(QStringLiteral("the font size %1 px lies outside 1 to %2")
                                           .arg(pixelSize)
                                           .arg(kMaxFontPixels));
    return common::Status::success();
}

// The family and style of the first face of a file the font database has taken, so
// that the file is drawn through the same road as an installed font.
struct FileFace
{
    QString family;
    QString style;
};

common::Result<FileFace> faceOfFile(const QString &path)
{
    static QHash<QString, FileFace> added; // the database keeps a file once added
    const QString key = QFileInfo(path).absoluteFilePath();
    if (const auto known = added.constFind(key); known != added.constEnd())
        return *known;
    const QString shown = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        return common::Status::failure(
            QStringLiteral("the font file %1 does not exist").arg(shown));
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    const QRawFont face(path, 12);
    if (families.isEmpty() || !face.isValid())
        return common::Status::failure(
            QStringLiteral("cannot read the font file %1: not a font the toolkit reads")
                .arg(shown));
    FileFace f{face.familyName(), face.styleName()};
    added.insert(key, f);
    return f;
}

} // namespace

QString TableFont::description() const
{
    return QStringLiteral("%1 %2 %3 px").arg(family, style).arg(pixelSize);
}

common::Result<TableFont> fontOfFamily(const QString &family, const QString &style, int pixelSize)
{
    if (const common::Status size = checkedSize(pixelSize); !size.ok())
        return size;
    QFont font(family);
    if (!style.isEmpty())
        font.setStyleName(style);
    // The database may list a bitmap font at one of its sizes only; the raw font is
    // taken at that size and then set to the one asked for, which picks the strike.
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    QRawFont raw = QRawFont::fromFont(font);
    const QString named = style.isEmpty() ? family : family + u' ' + style;
    if (!raw.isValid() || raw.familyName().compare(family, Qt::CaseInsensitive) != 0)
        return common::Status::failure(
            QStringLiteral("no font named '%1' is installed").arg(named));
    if (!style.isEmpty() && raw.styleName().compare(style, Qt::CaseInsensitive) != 0) {
        QStringList styles = QFontDatabase::styles(raw.familyName());
        styles.sort(Qt::CaseInsensitive);
        return common::Status::failure(QStringLiteral("the font '%1' has no style '%2' (it has %3)")
                                           .arg(family, style, styles.join(QLatin1String(", "))));
    }
    raw.setPixelSize(pixelSize);
    if (!raw.isValid())
        return common::Status::failure(
            QStringLiteral("cannot draw the font '%1' at %2 px").arg(named).arg(pixelSize));
    return TableFont{raw, raw.familyName(), raw.styleName(), pixelSize};
}

common::Result<TableFont> fontOfFile(const QString &path, int pixelSize)
{
    if (const common::Status size = checkedSize(pixelSize); !size.ok())
        return size;
    const common::Result<FileFace> face = faceOfFile(path);
    if (!face.ok())
        return face.status();
    const common::Result<TableFont> font =
        fontOfFamily(face.value().family, face.value().style, pixelSize);
    if (!font.ok())
        return common::Status::failure(QStringLiteral("cannot read the font file %1: %2")
                                           .arg(QFileInfo(path).fileName(), font.error()));
    return font;
}

common::Result<TableFont> fontNamed(const QString &familyOrFile, int pixelSize)
{
    // A name with a folder or a font file's ending means a file, even one that is missing.
    static const QStringList fileEndings = {".ttf",    ".otf", ".otb",  ".ttc",  ".pcf",
                                            ".pcf.gz", ".bdf", ".woff", ".woff2"};
    const bool looksLikeFile =
        familyOrFile.contains(u'/') ||
        std::any_of(fileEndings.begin(), fileEndings.end(), [&](const QString &ending) {
            return familyOrFile.endsWith(ending, Qt::CaseInsensitive);
        });
    if (looksLikeFile || QFileInfo(familyOrFile).isFile())
        return fontOfFile(familyOrFile, pixelSize);
    const qsizetype colon = familyOrFile.lastIndexOf(u':');
    if (colon > 0)
        return fontOfFamily(familyOrFile.left(colon).trimmed(),
                            familyOrFile.mid(colon + 1).trimmed(), pixelSize);
    return fontOfFamily(familyOrFile.trimmed(), QString(), pixelSize);
}

} // namespace convert
