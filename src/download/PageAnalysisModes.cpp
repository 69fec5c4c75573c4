// The two analysis modes' steps over the loaded service page.
#include "download/HttpFetch.h"
#include "download/PageAnalysis.h"
#include "download/SafeName.h"
#include "download/UrlParts.h"

#include <QFile>
#include <QImage>

namespace quavix::download {

namespace {

// Marks the link to the site's video-information page on mode 1's result page.
const QString kInfoEndpoint = QStringLiteral("/get_video_info?");

QString EntryHost(const SiteEntry& entry) {
    return SplitUrl(entry.Prefix).Host;
}

} // namespace

bool PageAnalysis::ReadWatchLinks(const HtmlDocument& doc, Offer& offer) const {
    int asked = 0;
    for (const HtmlLink& link : doc.Links()) {
        if (!IsWatchLink(link.Text))
            continue;
        // Every watch link counts, even one whose size query fails, so at most kMaxVersions size
        // queries run; a cancel stops the reading and keeps what was found so far.
        if (++asked > kMaxVersions || (m_setup.Cancel && m_setup.Cancel->load()))
            break;
        const int64_t size = RemoteSize(link.Href);
        // A link without a positive size is not offered.
        if (size <= 0)
            continue;
        const QString rest = WatchLinkLine(link.Text);
        // The audio-only version is kept aside for joining and is not listed; when there are
        // several, the last one is kept.
        if (IsAudioOnlyLine(rest)) {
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
    // WorkDir is joined without a separator, so it must end with one. A failed write is not
    // reported, and the bytes still go into the result.
    QFile file(m_setup.WorkDir + QStringLiteral("VideoTemp.dat"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    r.Thumbnail = bytes;
    // Bytes that are no picture (an error page) leave the default thumbnail.
    r.HasThumbnail = !QImage::fromData(bytes).isNull();
    return r.HasThumbnail;
}

void PageAnalysis::ReadWatchPage(const QString& typed, AnalysisResult& r) const {
    // The typed page itself is read for its Open Graph picture and title; a page that does not
    // open gives empty text, so no picture is fetched.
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
            // The first link holding the entry's host followed by "/get_video_info?" is taken.
            if (link.Href.contains(EntryHost(entry) + kInfoEndpoint)) {
                infoLink = link.Href;
                break;
            }
        }
    }
    if (!Wait(m_setup.Pace.AfterInfoLink))
        return ErrorEnd(r, r.Percent, QStringLiteral("cancelled"));
    // A result page that did not arrive also ends here, because it yields no link; result is only
    // dereferenced below this check.
    if (infoLink.isEmpty())
        return ErrorEnd(r, 100, QStringLiteral("no video-information link on the result page"));
    Report(r, 40);
    // The text of the information page is filled into the result page's text areas before that
    // page's "button" input is submitted.
    result->SetTextareas(FetchPage(infoLink));
    Report(r, 50);
    // These two pauses ignore a cancel; a cancel is seen at the wait after the links.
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
    // Formatting and sorting come last, after the raw lines were checked for at least one version.
    FormatWatchOffer(r.Versions);
    r.End = AnalysisEnd::Finished;
    Report(r, 100, kFinished);
    return r;
}

bool PageAnalysis::ReadSiteLinks(const HtmlDocument& doc, Offer& offer) const {
    // Lines are left alone because they come from SiteOfferLines; links and sizes start empty on
    // every call, so a retry never appends to an earlier pass.
    offer.Links.clear();
    offer.Sizes.clear();
    for (const HtmlLink& link : doc.Links()) {
        if (!link.Text.contains(QLatin1String("? Download ")))
            continue;
        if (offer.Links.size() >= kMaxVersions || (m_setup.Cancel && m_setup.Cancel->load()))
            break;
        const int64_t size = RemoteSize(link.Href);
        offer.Links << link.Href;
        // A size that cannot be read is recorded as 50000000, so sizes stay aligned with links.
        offer.Sizes << (size > 0 ? QString::number(size) : QStringLiteral("50000000"));
    }
    return !offer.Links.isEmpty();
}

bool PageAnalysis::ReadSiteInfo(const HtmlDocument& doc, AnalysisResult& r) const {
    const SiteInfoBlock info = ReadSiteInfoBlock(doc.BodyHtml());
    if (info.HasTitle)
        r.VideoTitle = CleanTitle(info.Title);
    // Without a picture address the run ends as FinishedNoPicture; with one it counts as having a
    // picture even if the fetch fails.
    if (info.Picture.isEmpty())
        return false;
    FetchThumbnail(UnescapeEntities(info.Picture), r); // a picture that does not arrive leaves the default one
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
    // There is at least one pass even when RetryCount is 0. Each failed pass waits RetryEvery, so
    // the defaults try for about 30 × 0.5 s = 15 s plus the size queries. A cancel ends the loop.
    for (int pass = 0; pass < std::max(1, m_setup.Pace.RetryCount); ++pass) {
        if (ReadSiteLinks(*result, r.Versions) || !Wait(m_setup.Pace.RetryEvery))
            break;
    }
    Report(r, 50);
    r.Versions.Lines = SiteOfferLines(result->BodyHtml(), kMaxVersions);
    // Lines and links come from two readings of one page; keep them in step.
    const qsizetype n = std::min(r.Versions.Lines.size(), r.Versions.Links.size());
    // For example, 3 lines and 2 links keep the first 2 of each, and the sizes are cut to match.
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
