/*
 * Keeps one static table that pairs each scalar field name of the task record with a pointer to
 * that member, typed by a variant over the five scalar kinds: text, int, 64-bit int, real and
 * flag. Name listing, lookup, setting and JSON export all walk this same table, so its order is
 * the order of the names and of the JSON keys. Setting finds the entry by exact name, parses the
 * text by the member's kind and writes the member only when parsing succeeds. Export writes every
 * table entry, then adds the track lists, the title's picture size and the merge parts, recursing
 * into each part.
 */
#include "app/CliCommandsFields.h"

#include "core/Numbers.h"

#include <QJsonArray>
#include <variant>
#include <vector>

namespace quavix::app {

namespace {

using core::TDVDItem;
using Member = std::variant<QString TDVDItem::*, int TDVDItem::*, int64_t TDVDItem::*,
                            double TDVDItem::*, bool TDVDItem::*>;

// The name is the string literal produced by QF and lasts for the whole program; member holds
// whichever of the five pointer kinds matches the field's declared type.
struct Field {
    const char* name;
    Member member;
};

// Stringizing the member name makes the --set name and the JSON key exactly the C++ identifier; a
// member whose type is not one of the variant's alternatives fails to compile here rather than at
// run time.
#define QF(f)                                                                                      \
    Field {                                                                                        \
#f, &TDVDItem::f                                                                           \
    }

// Built on the first call as a function-local static, so C++ makes its construction happen once
// even with concurrent callers; later calls return the same vector by reference.
const std::vector<Field>& Fields() {
    static const std::vector<Field> fields{QF(length),
                                           QF(outname),
                                           QF(check),
                                           QF(done),
                                           QF(Audio_index),
                                           QF(Subtitle_index),
                                           QF(VideoStreamCount),
                                           QF(FirstVideoStream),
                                           QF(AudioStreamCount),
                                           QF(DVDMAIN),
                                           QF(DVDload),
                                           QF(DVDload_ok),
                                           QF(DVDindex),
                                           QF(DVDFILENAME),
                                           QF(dvdfilecount),
                                           QF(dvdsize),
                                           QF(dvdstartLBA),
                                           QF(DVDLENGTH),
                                           QF(S_file),
                                           QF(ShowName),
                                           QF(ID),
                                           QF(Size_s),
                                           QF(PROFILE),
                                           QF(Size_t),
                                           QF(State),
                                           QF(OUTPUT),
                                           QF(FDuration),
                                           QF(Index),
                                           QF(Audio_ON),
                                           QF(Video_ON),
                                           QF(S_WIDTH),
                                           QF(S_HEIGHT),
                                           QF(FourCC),
                                           QF(EXT),
                                           QF(Width),
                                           QF(Height),
                                           QF(AspectRatio),
                                           QF(Progress),
                                           QF(_converter),
                                           QF(CurrentDuration),
                                           QF(TotalDuration),
                                           QF(Etime),
                                           QF(TimeString),
                                           QF(S_EXT),
                                           QF(s_Video_Bitrate),
                                           QF(s_Frame_Rate),
                                           QF(s_Sample_Rate),
                                           QF(s_Audio_Bitrate),
                                           QF(s_Channels),
                                           QF(s_AspectRatio),
                                           QF(s_AudioEncoder),
                                           QF(s_VideoEncoder),
                                           QF(Video_Bitrate),
                                           QF(Frame_Rate),
                                           QF(Sample_Rate),
                                           QF(Audio_Bitrate),
                                           QF(Channels),
                                           QF(Interpolation),
                                           QF(ResizeStyle),
                                           QF(Zoom),
                                           QF(AudioEncoder),
                                           QF(VideoEncoder),
                                           QF(Norm),
                                           QF(Audio_Volume),
                                           QF(Formate),
                                           QF(Effect),
                                           QF(isAll),
                                           QF(sx),
                                           QF(sy),
                                           QF(x1),
                                           QF(y1),
                                           QF(x2),
                                           QF(y2),
                                           QF(sx1),
                                           QF(sy1),
                                           QF(sx2),
                                           QF(sy2),
                                           QF(light),
                                           QF(MSC),
                                           QF(Contrast),
                                           QF(Saturation),
                                           QF(BLUR),
                                           QF(RH),
                                           QF(FD),
                                           QF(NOISE),
                                           QF(OLD),
                                           QF(RED),
                                           QF(GREEN),
                                           QF(BLUE),
                                           QF(vflip),
                                           QF(hflip),
                                           QF(pen),
                                           QF(cw90),
                                           QF(Merge),
                                           QF(Merge_index),
                                           QF(Merge_down),
                                           QF(Down_tip),
                                           QF(Clip),
                                           QF(StartTime),
                                           QF(EndTime),
                                           QF(Crop),
                                           QF(cx1),
                                           QF(cx2),
                                           QF(cy1),
                                           QF(cy2),
                                           QF(csx1),
                                           QF(csx2),
                                           QF(csy1),
                                           QF(csy2),
                                           QF(csx),
                                           QF(csy),
                                           QF(left),
                                           QF(right),
                                           QF(top),
                                           QF(bottom),
                                           QF(isDown),
                                           QF(download_progress),
                                           QF(download_string),
                                           QF(URL),
                                           QF(SourcePage),
                                           QF(SubIndex)};
    return fields;
}

#undef QF

// Linear, case-sensitive scan: "width" does not match "Width", and an empty name matches nothing.
// The returned pointer points into the static vector and stays valid for the program's lifetime.
const Field* FindField(const QString& name) {
    for (const Field& f : Fields()) {
        if (name == QLatin1String(f.name))
            return &f;
    }
    return nullptr;
}

// Merges the lambdas into one callable so std::visit calls the one whose parameter matches the
// member-pointer type held in the variant; the deduction guide below lets Overload{...} deduce the
// lambda types.
template <class... T> struct Overload : T... { using T::operator()...; };
template <class... T> Overload(T...) -> Overload<T...>;

} // namespace

// Trims and lowercases first, so " TRUE " and "On" are accepted. On an unknown word, including
// empty text, it returns false and leaves value as it was.
bool ParseFlag(const QString& text, bool& value) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") ||
        t == QLatin1String("on")) {
        value = true;
        return true;
    }
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no") ||
        t == QLatin1String("off")) {
        value = false;
        return true;
    }
    return false;
}

bool IsTaskField(const QString& name) {
    return FindField(name) != nullptr;
}

QStringList TaskFieldNames() {
    QStringList names;
    for (const Field& f : Fields())
        names << QLatin1String(f.name);
    return names;
}

// The name is checked before the value, so an unknown name with a bad value reports UnknownName.
FieldSet SetTaskField(TDVDItem& task, const QString& name, const QString& value) {
    const Field* field = FindField(name);
    if (!field)
        return FieldSet::UnknownName;
    // Numbers and flags are parsed from the trimmed text, while text fields receive value
    // untrimmed, so their spaces are kept.
    const QString text = value.trimmed();
    // Starts true because the text branch cannot fail; each other branch overwrites it with its
    // parser's result.
    bool ok = true;
    std::visit(Overload{[&](QString TDVDItem::*m) { task.*m = value; },
                        [&](int TDVDItem::*m) {
                            // toInt rejects stray characters and values outside int, for example
                            // "12x" or "3000000000", and the field then keeps its old value.
                            const int v = text.toInt(&ok);
                            if (ok)
                                task.*m = v;
                        },
                        [&](int64_t TDVDItem::*m) {
                            // Parsed as qlonglong and stored into the int64_t member.
                            const qlonglong v = text.toLongLong(&ok);
                            if (ok)
                                task.*m = v;
                        },
                        [&](double TDVDItem::*m) {
                            // The member is written only if ParseReal reports success through ok.
                            const double v = core::ParseReal(text, &ok);
                            if (ok)
                                task.*m = v;
                        },
                        [&](bool TDVDItem::*m) {
                            bool v = false;
                            // Uses the same words as ParseFlag, so "yes" sets true and "maybe"
                            // gives BadValue.
                            ok = ParseFlag(text, v);
                            if (ok)
                                task.*m = v;
                        }},
               field->member);
    // For example, "Width" with "abc" leaves task unchanged and returns BadValue, while "Width"
    // with " 640 " sets 640 and returns Done.
    return ok ? FieldSet::Done : FieldSet::BadValue;
}

// Every table field is written, whatever its value, so each object carries the same keys. Merge
// parts are written by calling this function again.
QJsonObject TaskToJson(const TDVDItem& task) {
    QJsonObject json;
    for (const Field& f : Fields()) {
        const QString key = QLatin1String(f.name);
        std::visit(Overload{[&](QString TDVDItem::*m) { json[key] = task.*m; },
                            [&](int TDVDItem::*m) { json[key] = task.*m; },
                            [&](int64_t TDVDItem::*m) { json[key] = qint64(task.*m); },
                            [&](double TDVDItem::*m) { json[key] = task.*m; },
                            [&](bool TDVDItem::*m) { json[key] = task.*m; }},
                   f.member);
    }
    // The track lists are outside the table because they are lists, not scalars, so they are added
    // here after all the table keys and cannot be set with --set.
    json[QStringLiteral("Audio_list")] = QJsonArray::fromStringList(task.Audio_list);
    json[QStringLiteral("Subtitle_list")] = QJsonArray::fromStringList(task.Subtitle_list);
    // Only the title's video width, height and aspect are exported, under a nested "Title" object.
    QJsonObject title;
    title[QStringLiteral("Width")] = task.Title.Video.Width;
    title[QStringLiteral("Height")] = task.Title.Video.Height;
    // Aspect goes out as its integer value.
    title[QStringLiteral("Aspect")] = static_cast<int>(task.Title.Video.Aspect);
    json[QStringLiteral("Title")] = title;
    QJsonArray parts;
    // Each merge part is dereferenced and exported by this same function, so parts nested inside
    // parts come out as nested objects. A task with no parts gets an empty array.
    for (const auto& part : task.MergeItem)
        parts.append(TaskToJson(*part));
    json[QStringLiteral("MergeItem")] = parts;
    return json;
}

} // namespace quavix::app
