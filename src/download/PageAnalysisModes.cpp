// The two analysis modes' steps over the loaded service page.
#include "download/HttpFetch.h"
#include "download/PageAnalysis.h"
#include "download/SafeName.h"
#include "download/UrlParts.h"

#include <QFile>
#include <QImage>

namespace quavix::download {

namespace {

const QString kInfoEndpoint = QStringLiteral("/get_video_info?");

QString EntryHost(const SiteEntry& entry) {
    return SplitUrl(entry.Prefix).Host;
}

} // namespace

bool PageAnalysis::ReadWatchLinks(const HtmlDocument& doc, Offer& offer) const {
    int asked = 0;
    for (const HtmlLink& link : doc.Links()) {
        const QString& text = link.Text;
        if (!text.contains(QLatin1String("Download   ")) &&
            !text.contains(QLatin1String("Watch online   ")))
            continue;
        if (text.contains(QLatin1String("VP9")) && text.contains(QLatin1String("no audio")))
            continue;
        if (++asked > kMaxVersions || (m_setup.Cancel && m_setup.Cancel->load()))
            break;
        const int64_t size = RemoteSize(link.Href);
        if (size <= 0)
            continue;
        const qsizetype open = text.indexOf(QLatin1Char('('));
        QString rest = text.mid(open + 1);
        rest.chop(1);
        if (rest.contains(QLatin1String("audio only"))) {
            offer.AudioLink = link.Href;
            offer.AudioSize = size;
            continue;
        }
        offer.Lines << rest;
        offer.Links << link.Href;
        offer.Sizes << QString::number(size);
    }
    return offer.Count() > 0;
}

bool PageAnalysis::FetchThumbnail(const QString& address, AnalysisResult& r) const {
    QByteArray bytes;
    FetchPage(address, &bytes);
    if (bytes.isEmpty())
        return false;
    QFile file(m_setup.WorkDir + QStringLiteral("VideoTemp.dat"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    r.Thumbnail = bytes;
    // Bytes that are no picture (an error page) leave the default thumbnail.
    r.HasThumbnail = !QImage::fromData(bytes).isNull();
    return r.HasThumbnail;
}

void PageAnalysis::ReadWatchPage(const QString& typed, AnalysisResult& r) const {
    const QString page = FetchPage(typed);
    const QString picture = OpenGraphValue(page, QStringLiteral("og:image"));
    if (!picture.isEmpty())
        FetchThumbnail(picture, r);
    r.VideoTitle = CleanTitle(OpenGraphValue(page, QStringLiteral("og:title")));
}

AnalysisResult PageAnalysis::RunMode1(const QString& typed, const SiteEntry& entry,
                                      AnalysisResult r) {
    Report(r, 15);
    // The form gets the address exactly as typed, short links included.
    if (m_page.SetTextInputs(typed) == 0)
        return ErrorEnd(r, 15, QStringLiteral("the service page has no address field"));
    std::optional<HtmlDocument> result = Submit(m_page, QStringLiteral("submit"));
    Report(r, 30);
    QString infoLink;
    if (result) {
        for (const HtmlLink& link : result->Links()) {
            if (link.Href.contains(EntryHost(entry) + kInfoEndpoint)) {
                infoLink = link.Href;
                break;
            }
        }
    }
    if (!Wait(m_setup.Pace.AfterInfoLink))
        return ErrorEnd(r, r.Percent, QStringLiteral("cancelled"));
    if (infoLink.isEmpty())
        return ErrorEnd(r, 100, QStringLiteral("no video-information link on the result page"));
    Report(r, 40);
    result->SetTextareas(FetchPage(infoLink));
    Report(r, 50);
    Wait(m_setup.Pace.AroundButton);
    std::optional<HtmlDocument> links = Submit(*result, QStringLiteral("button"));
    Wait(m_setup.Pace.AroundButton);
    Report(r, 60);
    if (links)
        ReadWatchLinks(*links, r.Versions);
    if (!Wait(m_setup.Pace.AfterLinks))
        return ErrorEnd(r, r.Percent, QStringLiteral("cancelled"));
    if (r.Versions.Count() == 0)
        return ErrorEnd(r, 100, QStringLiteral("no downloadable version offered"));
    Report(r, 80);
    ReadWatchPage(typed, r);
    FormatWatchOffer(r.Versions);
    r.End = AnalysisEnd::Finished;
    Report(r, 100, kFinished);
    return r;
}

bool PageAnalysis::ReadSiteLinks(const HtmlDocument& doc, Offer& offer) const {
    offer.Links.clear();
    offer.Sizes.clear();
    for (const HtmlLink& link : doc.Links()) {
        if (!link.Text.contains(QLatin1String("? Download ")))
            continue;
        if (offer.Links.size() >= kMaxVersions || (m_setup.Cancel && m_setup.Cancel->load()))
            break;
        const int64_t size = RemoteSize(link.Href);
        offer.Links << link.Href;
        offer.Sizes << (size > 0 ? QString::number(size) : QStringLiteral("50000000"));
    }
    return !offer.Links.isEmpty();
}

namespace {

// "? DOWNLOAD " + three letters of type, 12 characters more, then the label up to "</B>".
QStringList SiteLines(const QString& body) {
    QStringList lines;
    const QString upper = body.toUpper();
    const QString mark = QStringLiteral("? DOWNLOAD ");
    for (qsizetype at = upper.indexOf(mark); at >= 0 && lines.size() < kMaxVersions;
         at = upper.indexOf(mark, at + mark.size())) {
        const QString rest = upper.mid(at);
        const QString type = rest.mid(11, 3);
        const QString tail = rest.mid(26);
        const qsizetype end = tail.indexOf(QLatin1String("</B>"));
        lines << type + QStringLiteral(", ") + (end < 0 ? tail : tail.left(end));
    }
    return lines;
}

} // namespace

bool PageAnalysis::ReadSiteInfo(const HtmlDocument& doc, AnalysisResult& r) const {
    const QString& body = doc.BodyHtml();
    const QString block = QStringLiteral("id=info class=j>");
    const qsizetype at = body.indexOf(block);
    if (at < 0)
        return false;
    const QString rest = body.mid(at + block.size());
    const QString marker = QStringLiteral("IMG class=m src=\"");
    const qsizetype img = rest.indexOf(marker);
    const qsizetype anchor = rest.indexOf(QLatin1String("<A"));
    QString picture;
    if (img >= 0 && (anchor < 0 || img < anchor)) {
        const qsizetype from = img + marker.size();
        const qsizetype quote = rest.indexOf(QLatin1Char('"'), from);
        if (quote > from)
            picture = rest.mid(from, quote - from);
    }
    if (anchor >= 0) {
        const qsizetype gt = rest.indexOf(QLatin1Char('>'), anchor);
        const qsizetype lt = gt < 0 ? -1 : rest.indexOf(QLatin1Char('<'), gt);
        if (lt > gt)
            r.VideoTitle = CleanTitle(UnescapeEntities(rest.mid(gt + 1, lt - gt - 1)));
    }
    if (picture.isEmpty())
        return false;
    FetchThumbnail(UnescapeEntities(picture), r); // a picture that does not arrive leaves the default one
    return true;
}

AnalysisResult PageAnalysis::RunMode2(const QString& typed, AnalysisResult r) {
    Report(r, 15);
    if (m_page.SetTextInputs(typed) == 0)
        return ErrorEnd(r, 15, QStringLiteral("the service page has no address field"));
    std::optional<HtmlDocument> result = Submit(m_page, QStringLiteral("submit"));
    if (!result)
        return ErrorEnd(r, 15, QStringLiteral("the service form could not be submitted"));
    Report(r, 30);
    for (int pass = 0; pass < std::max(1, m_setup.Pace.RetryCount); ++pass) {
        if (ReadSiteLinks(*result, r.Versions) || !Wait(m_setup.Pace.RetryEvery))
            break;
    }
    Report(r, 50);
    r.Versions.Lines = SiteLines(result->BodyHtml());
    // Lines and links come from two readings of one page; keep them in step.
    const qsizetype n = std::min(r.Versions.Lines.size(), r.Versions.Links.size());
    r.Versions.Lines = r.Versions.Lines.mid(0, n);
    r.Versions.Links = r.Versions.Links.mid(0, n);
    r.Versions.Sizes = r.Versions.Sizes.mid(0, n);
    if (r.Versions.Count() == 0)
        return ErrorEnd(r, 0, QStringLiteral("no downloadable version offered"));
    Report(r, 60);
    const bool picture = ReadSiteInfo(*result, r);
    r.End = picture ? AnalysisEnd::Finished : AnalysisEnd::FinishedNoPicture;
    Report(r, 100, kFinished);
    return r;
}

} // namespace quavix::download
