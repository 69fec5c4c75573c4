/*
 * Parses a title set's IFO bytes into picture size, audio and subpicture lists, a start sector and
 * a total length, and pulls stream numbers out of the engine's information text. Every IFO field
 * goes through Bytes, so a field past the end fails the parse rather than reading outside the
 * array. ReadIFOfileinfo resets the info, then runs the picture, audio, subpicture and chain steps
 * in order; any step but the picture one can fail the parse, keeping fields already filled.
 */
#include "dvd/IfoReader.h"

#include "core/TimeText.h"

#include <QList>
#include <QPair>
#include <algorithm>
#include <map>
#include <optional>

namespace quavix::dvd {

namespace {

const std::map<QString, QString>& LanguageTable() {
    static const std::map<QString, QString> table{
        {"en", "English"},    {"fr", "French"},  {"es", "Spanish"}, {"de", "German"},
        {"da", "Danish"},     {"fi", "Finnish"}, {"it", "Italian"}, {"ja", "Japanese"},
        {"pt", "Portuguese"}, {"ru", "Russian"}, {"ar", "Arabic"},  {"no", "Norwegian"},
        {"tr", "Turkish"},    {"zh", "Chinese"}, {"ko", "Korean"}};
    return table;
}

// Bounds-checked big-endian reads; an offset outside the bytes reads nothing.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : m_data(data) {}
    // Bytes are combined most significant first: 01 02 read with count 2 give 258.
    std::optional<uint32_t> Read(int64_t offset, int count) const {
        if (offset < 0 || count <= 0 || offset + count > m_data.size())
            return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | static_cast<uint8_t>(m_data[static_cast<qsizetype>(offset + i)]);
        return value;
    }

private:
    const QByteArray& m_data;
};

QString LanguageOf(uint32_t first, uint32_t second) {
    QString code;
    code += QChar(static_cast<char16_t>(first));
    code += QChar(static_cast<char16_t>(second));
    return DvdLanguageName(code);
}

// Hours, minutes and seconds of a chain as BCD bytes written as hex digits.
QString ChainTime(uint32_t h, uint32_t m, uint32_t s) {
    // BCD written in base 16 gives back its decimal digits: 0x01, 0x30, 0x05 become "01:30:05".
    return QStringLiteral("%1:%2:%3")
        .arg(h, 2, 16, QLatin1Char('0'))
        .arg(m, 2, 16, QLatin1Char('0'))
        .arg(s, 2, 16, QLatin1Char('0'))
        .toUpper();
}

void ReadPicture(const Bytes& b, IfoInfo& info) {
    const auto first = b.Read(0x200, 1);
    const auto second = b.Read(0x201, 1);
    if (!first || !second)
        return;
    const int norm = static_cast<int>((*first >> 4) & 3); // 0 NTSC, 1 PAL
    const int r = static_cast<int>((*second >> 3) & 7);
    static const int widths[4] = {720, 704, 352, 352};
    static const int ntscHeights[4] = {480, 480, 480, 240};
    static const int palHeights[4] = {576, 576, 576, 288};
    // The norm comes from bits 4–5 of the first byte and the row from bits 3–5 of the second. A
    // norm of 2 or 3, or a row of 4–7, leaves width and height unset.
    if (norm > 1 || r > 3)
        return;
    info.width = widths[r];
    info.height = norm == 0 ? ntscHeights[r] : palHeights[r];
}

bool ReadAudio(const Bytes& b, IfoInfo& info) {
    const auto count = b.Read(0x203, 1);
    if (!b.Read(0x202, 2) || !count)
        return false;
    for (uint32_t k = 1; k <= *count; ++k) {
        // Entries are 8 bytes apart from 0x204. A zero first language byte drops the track but k
        // still advances, so each number keeps its table position.
        const int64_t entry = 0x204 + int64_t(k - 1) * 8;
        const auto coding = b.Read(entry, 1);
        const auto mode = b.Read(entry + 1, 1);
        const auto lang1 = b.Read(entry + 2, 1);
        const auto lang2 = b.Read(entry + 3, 1);
        if (!coding || !mode || !lang1 || !lang2)
            return false;
        // The top 3 bits of the coding byte pick the name. Bits 4–5 of mode equal to 0 add 48KHz,
        // and low bits 5 add ",6ch"; 0 adds nothing.
        QString text = AudioCodingName(static_cast<int>(*coding >> 5));
        if (((*mode >> 4) & 3) == 0)
            text += QStringLiteral(",48KHz");
        const uint32_t c = *mode & 7;
        if (c != 0)
            text += QStringLiteral(",%1ch").arg(c + 1);
        if (*lang1 != 0)
            info.audio_list << LanguageOf(*lang1, *lang2) + "," + text + " " + QString::number(k);
    }
    return true;
}

bool ReadSubpictures(const Bytes& b, IfoInfo& info) {
    // The 8-entry audio table and 16 bytes after it put the count at 0x254.
    const auto count = b.Read(0x255, 1);
    if (!b.Read(0x254, 2) || !count)
        return false;
    for (uint32_t k = 1; k <= *count; ++k) {
        // Entries are 6 bytes apart from 0x256, with the language at +2 and +3; a zero language
        // skips the entry but keeps its number.
        const int64_t entry = 0x256 + int64_t(k - 1) * 6;
        const auto lang1 = b.Read(entry + 2, 1);
        const auto lang2 = b.Read(entry + 3, 1);
        if (!lang1 || !lang2)
            return false;
        if (*lang1 != 0)
            info.sub_list << LanguageOf(*lang1, *lang2) + " " + QString::number(k);
    }
    return true;
}

// The walk over the program chains; false on a short read. Chains are laid out one after
// another, so the walk ends at a chain of no cells or at the end of the file.
bool WalkChains(const Bytes& b, uint32_t pgcitSector, IfoInfo& info, int64_t& total) {
    // The value read at 0xCC counts 2048-byte sectors; the byte at +15 is added to reach the first
    // chain.
    const int64_t t = int64_t(pgcitSector) * 2048;
    const auto low = b.Read(t + 15, 1);
    if (!low)
        return false;
    int64_t p = t + *low;
    auto n = b.Read(p + 3, 1);
    const auto h = b.Read(p + 4, 1), m = b.Read(p + 5, 1), s = b.Read(p + 6, 1);
    if (!n || !h || !m || !s)
        return false;
    // The first chain's time starts the total; the two-byte offset k at +0xE8 locates the start
    // sector at p + k + 8.
    info.Length = ChainTime(*h, *m, *s);
    total = std::max<int64_t>(core::TimeTextToMicroseconds(info.Length), 0);
    auto k = b.Read(p + 0xE8, 2);
    if (!k)
        return false;
    const auto lba = b.Read(p + *k + 8, 4);
    if (!lba)
        return false;
    info.startLBA = *lba;
    for (;;) {
        // The next chain begins n × 28 bytes after p + k: k 0xEC and n 3 put it 320 bytes past p.
        const int64_t next = p + *k + int64_t(*n) * 28;
        const auto word = b.Read(next, 4);
        if (!word)
            return false;
        if ((*word & 0xFF) == 0)
            return true;
        const auto nh = b.Read(next + 4, 1), nm = b.Read(next + 5, 1), ns = b.Read(next + 6, 1);
        const auto nk = b.Read(next + 0xE8, 2);
        if (!nh || !nm || !ns || !nk)
            return false;
        total += std::max<int64_t>(core::TimeTextToMicroseconds(ChainTime(*nh, *nm, *ns)), 0);
        p = next;
        n = *word & 0xFF;
        k = nk;
    }
}

} // namespace

QString DvdLanguageName(QString code) {
    code = code.toLower();
    const auto& table = LanguageTable();
    const auto it = table.find(code);
    return it == table.end() ? code : it->second;
}

QString AudioCodingName(int mode) {
    static const char* names[8] = {"AC3",  "Unknow", "Mpeg-1", "Mpeg-2ext",
                                   "LPCM", "Unknow", "DTS",    "Unknow"};
    return QString::fromLatin1(names[mode & 7]);
}

bool ReadIFOfileinfo(const QByteArray& bytes, IfoInfo& info) {
    info = IfoInfo{};
    const Bytes b(bytes);
    const auto pgcit = b.Read(0xCC, 4);
    if (!pgcit)
        return false;
    ReadPicture(b, info);
    if (!b.Read(0x200, 2) || !ReadAudio(b, info) || !ReadSubpictures(b, info))
        return false;
    int64_t total = 0;
    const bool walked = WalkChains(b, *pgcit, info, total);
    if (!walked)
        return false;
    // Totals of 4 s or less, or over 10 hours, clear Length; otherwise the sum replaces the first
    // chain's time.
    if (total <= 4'000'000 || total > 36'000'000'000LL)
        info.Length.clear();
    else
        info.Length = core::MicrosecondsToTimeText(total);
    return true;
}

QStringList GetLanguage(const QString& info) {
    QList<QPair<int, QString>> found;
    const QString marker = QStringLiteral("Stream #");
    QString text = info;
    // Each pass removes the text through "Stream #", so the next search starts past the previous
    // marker.
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker)) {
        text.remove(0, at + marker.size());
        if (text.isEmpty())
            break;
        // Up to two leading characters form the number: "12:" gives 12 and "1:" gives 1.
        QString number = text.left(1);
        if (text.size() > 1 && text[1].isDigit())
            number += text[1];
        bool numberOk = false;
        int stream = number.toInt(&numberOk);
        // Only digits are a stream number ("#-2" is none, like any other non-number).
        if (!numberOk || !text[0].isDigit())
            stream = 1;
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        const qsizetype end = comma < 0 ? text.size() : comma;
        // Only the text before the first comma is searched. The first bracket whose id starts with
        // 0x decides, and its digits are read in base 10: [0x81] gives 81, while [0x8a] fails and
        // gives 0.
        for (qsizetype i = 0; i < end; ++i) {
            if (text[i] != QLatin1Char('['))
                continue;
            const qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
            QString id = text.mid(i + 1, close < 0 ? -1 : close - i - 1);
            if (!id.startsWith(QLatin1String("0x")))
                continue;
            bool idOk = false;
            const int value = id.mid(2).toInt(&idOk, 10);
            const int key = idOk ? value : 0;
            if (key >= 80)
                found.append({key, QString::number(stream)});
            break;
        }
    }
    // The stable sort orders streams by id and keeps equal ids in text order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList list;
    for (const auto& entry : found)
        list << entry.second;
    return list;
}

} // namespace quavix::dvd
