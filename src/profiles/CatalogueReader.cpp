/*
 * Reads the product catalogue. The bytes are decoded (by byte-order mark, else as UTF-8) and split
 * into lines. A Parser then walks the lines with one cursor, reading each product block field by
 * field in a fixed line order until a line holding "</Product>" ends the list. Every read step
 * reports failure through m_error, and Run turns the first failure into a message with the cursor
 * position. SortCatalogue then groups the parsed formats by category and renumbers the categories.
 */
#include "profiles/CatalogueReader.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringView>
#include <algorithm>
#include <limits>

namespace quavix::profiles {

namespace {

// Splits at CR, LF or CR LF; a final line break does not open an empty last line.
QList<QStringView> SplitLines(QStringView text) {
    // Example: "a\r\nb\n\nc" gives "a", "b", "" and "c".
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // Steps over the LF of a CR LF pair, so the pair ends only one line.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Decimal integer, blanks around it allowed; anything else (empty included) is an error.
std::optional<int> ParseInt(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    // A lone sign with no digits is refused just below.
    if (t[0] == u'+' || t[0] == u'-') {
        negative = t[0] == u'-';
        i = 1;
    }
    if (i >= t.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Stopping one past INT_MAX lets "-2147483648" through and keeps long digit strings from
        // overflowing the 64-bit sum; "2147483648" is refused by the range check after the sign.
        if (value > int64_t(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// Everything after the first ">" and before the next "<"; no "<" gives an empty value.
QString ElementValue(QStringView line) {
    // Example: "<Name>DVD</Name>" gives "DVD" and "<Name/>" gives an empty value; a line without
    // ">" is searched from its start.
    const qsizetype gt = line.indexOf(u'>');
    const QStringView rest = line.mid(gt + 1);
    const qsizetype lt = rest.indexOf(u'<');
    return lt < 0 ? QString() : rest.left(lt).toString();
}

class Parser {
public:
    explicit Parser(QStringView text) : m_lines(SplitLines(text)) {}

    CatalogueParse Run() {
        CatalogueParse result;
        m_pos = 1;
        while (true) {
            QStringView line;
            if (!Current(line))
                return Fail(result, QStringLiteral("no end line \"</Product>\""));
            if (line.contains(u"</Product>"))
                break;
            // The entry is added before it is read. A failed parse therefore returns the formats
            // read so far, with the failing one partly filled and Complete false.
            TFormat& f = result.Formats.emplace_back();
            if (!ReadProduct(f, line))
                return Fail(result, m_error);
        }
        result.Complete = true;
        return result;
    }

private:
    CatalogueParse& Fail(CatalogueParse& result, const QString& error) {
        result.Complete = false;
        result.Error = QStringLiteral("line %1: %2").arg(m_pos).arg(error);
        return result;
    }

    bool Current(QStringView& line) const {
        if (m_pos >= m_lines.size())
            return false;
        line = m_lines[m_pos];
        return true;
    }

    // The cursor may stand one past the last line; only a step from there fails.
    bool Advance(int count = 1) {
        for (int i = 0; i < count; ++i) {
            if (m_pos >= m_lines.size())
                return Error(QStringLiteral("unexpected end of file"));
            ++m_pos;
        }
        return true;
    }

    bool Error(const QString& text) {
        m_error = text;
        return false;
    }

    bool Line(QStringView& line) {
        if (!Current(line))
            return Error(QStringLiteral("unexpected end of file"));
        return true;
    }

    // Element and its variants read the current line and then step past it, so each call consumes
    // exactly one line.
    bool Element(QString& out) {
        QStringView line;
        if (!Line(line))
            return false;
        out = ElementValue(line);
        return Advance();
    }

    bool ElementInt(int& out) {
        QStringView line;
        if (!Line(line))
            return false;
        const QString value = ElementValue(line);
        const auto number = ParseInt(value);
        if (!number)
            return Error(QStringLiteral("\"%1\" is not an integer").arg(value));
        out = *number;
        return Advance();
    }

    // Goes through ElementInt, so 64-bit fields only take values in int range.
    bool ElementInt64(int64_t& out) {
        int value = 0;
        if (!ElementInt(value))
            return false;
        out = value;
        return true;
    }

    // An optional line: "<Tag>value</Tag>" is read, then an empty "<Tag/>" is consumed;
    // a line with neither is left for the next step.
    bool Optional(const QString& tag, QString& out) {
        const QString open = u'<' + tag + u'>';
        const QString empty = u'<' + tag + QStringLiteral("/>");
        QStringView line;
        if (!Line(line))
            return false;
        if (line.contains(open)) {
            out = ElementValue(line);
            if (!Advance() || !Line(line))
                return false;
        }
        // After a value line, a following empty form of the same tag is consumed too.
        if (line.contains(empty))
            return Advance();
        return true;
    }

    bool ReadHeader(TFormat& f, QStringView line) {
        // Attributes are taken by position, not by name: in <Product id="3" format="mp4" ...>,
        // parts[1] is "3" and parts[3] is "mp4".
        const QList<QStringView> parts = line.split(u'"');
        auto quoted = [&](int k) {
            const qsizetype at = 2 * k - 1; // k-th quoted value, counted from 1
            // A value is used only if a closing quote follows it. A missing one reads as empty,
            // which fails for the id and the category and leaves the text fields empty.
            return at + 1 < parts.size() ? parts[at] : QStringView();
        };
        const auto id = ParseInt(quoted(1));
        if (!id)
            return Error(QStringLiteral("product number \"%1\" is not an integer")
                             .arg(quoted(1).toString()));
        f.ID = *id;
        f.Format = quoted(2).toString();
        f.FourCC = quoted(3).toString();
        f.Icon = quoted(4).toString();
        const auto category = ParseInt(quoted(5));
        if (!category)
            return Error(
                QStringLiteral("category \"%1\" is not an integer").arg(quoted(5).toString()));
        f.categoryid = *category;
        return Advance();
    }

    bool ReadProduct(TFormat& f, QStringView header) {
        int frameRate = 0;
        // The bare Advance calls each skip one line unread: one after the name, one before the
        // width and one between the width and the height.
        if (!ReadHeader(f, header) || !Element(f.Name) || !Advance() || !Element(f.Description) ||
            !Element(f.Resolution) || !Element(f.FrameRate) || !Element(f.VideoBitrate) ||
            !Element(f.AudioBitrate) || !Element(f.SampleRate) || !Element(f.Channel) ||
            !Optional(QStringLiteral("AudioEnclist"), f.AudioEnclist) ||
            !Optional(QStringLiteral("VideoEnclist"), f.VideoEnclist) || !Advance() ||
            !ElementInt(f.Width) || !Advance() || !ElementInt(f.Height) ||
            !ElementInt64(f.Video_Bitrate) || !ElementInt(frameRate))
            return false;
        // The catalogue gives the frame rate in thousandths: 29970 becomes 29.97.
        f.Frame_Rate = frameRate / 1000.0;
        if (!ElementInt64(f.Sample_Rate) || !ElementInt64(f.Audio_Bitrate) ||
            !ElementInt(f.Channels) || !ElementInt(f.Interpolation) || !ElementInt(f.ResizeStyle) ||
            !ElementInt(f.Zoom) || !Optional(QStringLiteral("AudioEncoder"), f.AudioEncoder) ||
            !Optional(QStringLiteral("VideoEncoder"), f.VideoEncoder))
            return false;
        QStringView line;
        if (!Line(line))
            return false;
        // Norm and Formate are each optional; because ElementInt steps on, the line is read again
        // before the Formate test.
        if (line.contains(u"<Norm>")) {
            if (!ElementInt(f.Norm) || !Line(line))
                return false;
        }
        if (line.contains(u"<Formate>")) {
            if (!ElementInt(f.Formate))
                return false;
        }
        // Two lines past the last field end the block; Run then tests the line it lands on for
        // "</Product>".
        return Advance(2);
    }

    QList<QStringView> m_lines;
    qsizetype m_pos = 1;
    QString m_error;
};

} // namespace

CatalogueParse ParseCatalogue(const QString& text) {
    return Parser(text).Run();
}

QString DecodeCatalogueBytes(const QByteArray& bytes) {
    const auto encoding = QStringConverter::encodingForData(bytes);
    // Only a byte-order mark selects the encoding; text without one is UTF-8.
    const bool hasBom = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") ||
                        bytes.startsWith("\xFE\xFF");
    QStringDecoder decoder(hasBom && encoding ? *encoding : QStringConverter::Utf8);
    return decoder.decode(bytes);
}

std::optional<QString> ReadCatalogueFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened or read gives nothing. An empty file gives empty text, which
    // ParseCatalogue rejects as having no end line.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return DecodeCatalogueBytes(bytes);
}

void SortCatalogue(QList<TFormat>& formats) {
    // The sort is stable, so products of one category keep their file order.
    std::stable_sort(formats.begin(), formats.end(), [](const TFormat& a, const TFormat& b) {
        return a.categoryid < b.categoryid;
    });
    if (formats.isEmpty())
        return;
    // A run of equal file ids becomes one page number; the first run keeps its own id.
    int counter = 2;
    int runId = formats[0].categoryid;
    bool renumbering = false;
    for (qsizetype i = 1; i < formats.size(); ++i) {
        const int fileId = formats[i].categoryid;
        // runId is needed because the previous entry may already carry its new number. Example:
        // [5,5,7,7,9] becomes [5,5,3,3,4]. At the second 7 the previous entry reads 3, but 7
        // equals runId, so no new page starts.
        if (fileId != formats[i - 1].categoryid && fileId != runId) {
            ++counter;
            runId = fileId;
            renumbering = true;
        }
        if (renumbering)
            formats[i].categoryid = counter;
    }
}

} // namespace quavix::profiles
