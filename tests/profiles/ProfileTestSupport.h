/*
 * Builds catalogue text in the catalogue's line layout from per-product settings, and supplies a
 * codec lookup backed by a fixed table. ProductText renders one Profile block from its fields.
 * ProductsWithCategories makes numbered products that differ in id, name, icon and category.
 * CatalogueText wraps those blocks in a Product header and, unless told not to, the closing line,
 * so both complete catalogues and ones that break off can be produced. FakeCodecLookup answers
 * video queries for the extensions in its table and records every name it is asked about.
 */
#pragma once
// Builders of catalogue text and a table-driven codec lookup for the profile tests.
#include "profiles/IOutputCodecLookup.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quavix::testing {

using namespace quavix::profiles;

// One product written in the catalogue's line layout; every optional line can be left out.
struct ProductText {
    int id = 1;
    QString ext = QStringLiteral(".mp4");
    QString fourcc = QStringLiteral("MP4");
    QString icon = QStringLiteral("MP4");
    QString category = QStringLiteral("2");
    QString name = QStringLiteral("Profile");
    QString audioEnclist = QStringLiteral("-1,aac"); // written as <AudioEnclist>...
    QString videoEnclist = QStringLiteral("-1,libx264");
    // These flags drop the encoder-list lines entirely, which differs from writing an empty list.
    bool hasAudioEnclist = true;
    bool hasVideoEnclist = true;
    QString width = QStringLiteral("1280");
    QString height = QStringLiteral("720");
    QString frameRate = QStringLiteral("29970");
    QString audioEncoder = QStringLiteral("-1"); // empty: <AudioEncoder/>
    QString videoEncoder = QStringLiteral("-1");
    QString norm = QStringLiteral("2"); // empty: no norm line
    QString formate = QStringLiteral("0");
    QStringList extraLines; // inserted right after the header (shifts everything)

    // The header carries id, extension, FourCC, icon and category as attributes, and the other
    // lines follow in a fixed order. Encoder lists, Norm and Formate are written only when
    // present, and empty encoders become self-closing tags.
    QStringList Lines() const {
        QStringList l;
        // arg(id) fills %1 first, then the four-string arg fills %2 to %5 in one pass.
        l << QStringLiteral("  <Profile ID=\"%1\" Format=\"%2\" FourCC=\"%3\" Icon=\"%4\" "
                            "categoryid=\"%5\">")
                 .arg(id)
                 .arg(ext, fourcc, icon, category);
        l << extraLines;
        l << QStringLiteral("    <Name>%1</Name>").arg(name);
        l << QStringLiteral("    <Group>test</Group>");
        l << QStringLiteral("    <Description>Description of %1</Description>").arg(name);
        l << QStringLiteral("    <Resolution>キープオリジナル,1280*720</Resolution>");
        l << QStringLiteral("    <FrameRate>スマートフィット,29.97 fps</FrameRate>");
        l << QStringLiteral("    <VideoBitrate>スマートフィット,2000 kbps</VideoBitrate>");
        l << QStringLiteral("    <AudioBitrate>スマートフィット,128 kbps</AudioBitrate>");
        l << QStringLiteral("    <SampleRate>44100 Hz</SampleRate>");
        l << QStringLiteral("    <Channel>2 チャンネルステレオ</Channel>");
        if (hasAudioEnclist)
            l << QStringLiteral("    <AudioEnclist>%1</AudioEnclist>").arg(audioEnclist);
        if (hasVideoEnclist)
            l << QStringLiteral("    <VideoEnclist>%1</VideoEnclist>").arg(videoEnclist);
        l << QStringLiteral("    <Defaults>");
        l << QStringLiteral("      <Width>%1</Width>").arg(width);
        l << QStringLiteral("      <Size>fixed</Size>");
        l << QStringLiteral("      <Height>%1</Height>").arg(height);
        l << QStringLiteral("      <Video_Bitrate>-1</Video_Bitrate>");
        l << QStringLiteral("      <Frame_Rate>%1</Frame_Rate>").arg(frameRate);
        l << QStringLiteral("      <Sample_Rate>44100</Sample_Rate>");
        l << QStringLiteral("      <Audio_Bitrate>128000</Audio_Bitrate>");
        l << QStringLiteral("      <Channels>2</Channels>");
        l << QStringLiteral("      <Interpolation>4</Interpolation>");
        l << QStringLiteral("      <ResizeStyle>1</ResizeStyle>");
        l << QStringLiteral("      <Zoom>3</Zoom>");
        l << (audioEncoder.isEmpty()
                  ? QStringLiteral("      <AudioEncoder/>")
                  : QStringLiteral("      <AudioEncoder>%1</AudioEncoder>").arg(audioEncoder));
        l << (videoEncoder.isEmpty()
                  ? QStringLiteral("      <VideoEncoder/>")
                  : QStringLiteral("      <VideoEncoder>%1</VideoEncoder>").arg(videoEncoder));
        if (!norm.isEmpty())
            l << QStringLiteral("      <Norm>%1</Norm>").arg(norm);
        if (!formate.isEmpty())
            l << QStringLiteral("      <Formate>%1</Formate>").arg(formate);
        l << QStringLiteral("    </Defaults>") << QStringLiteral("  </Profile>");
        return l;
    }
};

// With endLine false the closing line is left out, giving a catalogue that breaks off after its
// last product.
inline QString CatalogueText(const QList<ProductText>& products, bool endLine = true) {
    QStringList lines{QStringLiteral("<Product version=\"1\">")};
    for (const ProductText& p : products)
        lines << p.Lines();
    if (endLine)
        lines << QStringLiteral("</Product>");
    // The lines are joined with line feeds and end with one, so the last line is complete whether
    // or not the closing line was written.
    return lines.join(u'\n') + u'\n';
}

// Products with the given file categories, ids 1..n, names "P1".."Pn".
inline QList<ProductText> ProductsWithCategories(const QList<int>& categories) {
    // Each product differs from the defaults only in id, name, icon and category, with ids
    // starting at 1.
    QList<ProductText> products;
    for (int i = 0; i < categories.size(); ++i) {
        ProductText p;
        p.id = i + 1;
        p.name = QStringLiteral("P%1").arg(i + 1);
        p.icon = QStringLiteral("ICON%1").arg(i + 1);
        p.category = QString::number(categories[i]);
        products << p;
    }
    return products;
}

// Default codecs by extension, as a table.
class FakeCodecLookup : public IOutputCodecLookup {
public:
    // Maps each extension to its default video codec; audio has no entries.
    QMap<QString, QString> video{{QStringLiteral(".mp4"), QStringLiteral("libx264")},
                                 {QStringLiteral(".mkv"), QStringLiteral("libx264")},
                                 {QStringLiteral(".avi"), QStringLiteral("mpeg4")},
                                 {QStringLiteral(".mpg"), QStringLiteral("mpeg2video")},
                                 {QStringLiteral(".wmv"), QStringLiteral("wmv2")},
                                 {QStringLiteral(".webm"), QStringLiteral("libvpx")}};
    // Mutable so the const lookup can record every name asked, including failed ones.
    mutable QStringList asked;

    bool FindOutputFormatCodec(const QString& name, CodecKind kind,
                               CodecAnswer& answer) const override {
        asked << name;
        // The answer is reset first, so a failed lookup carries only the error text.
        answer = CodecAnswer();
        // Audio lookups and unknown extensions fail with Error "none".
        if (kind != CodecKind::Video || !video.contains(name)) {
            answer.Error = QStringLiteral("none");
            return false;
        }
        answer.ShortName = video.value(name);
        return true;
    }
};

} // namespace quavix::testing
