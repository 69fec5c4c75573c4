// Fuzz target for the analysis of the link service's pages: the HTML reading (links, form
// fields, forms, the body), the form submission a click makes, and the text readers of both
// modes' result pages (version links and lines, the information block, Open Graph values).
#include "FuzzCheck.h"
#include "download/HtmlDocument.h"
#include "download/OfferList.h"
#include "download/PageAnalysis.h"
#include "download/ResultPage.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using namespace quavix::download;

void CheckForms(HtmlDocument& doc) {
    const int forms = static_cast<int>(doc.Forms().size());
    int textInputs = 0;
    for (const HtmlField& f : doc.Fields()) {
        FUZZ_CHECK(f.Form >= -1 && f.Form < forms);
        textInputs += f.Tag == QLatin1String("input") && f.Type == QLatin1String("text");
    }
    for (const HtmlForm& form : doc.Forms())
        FUZZ_CHECK(form.Method == "GET" || form.Method == "POST");
    FUZZ_CHECK(doc.SetTextInputs(QStringLiteral("https://vimeo.com/76979871?a=1&b=2")) ==
               textInputs);
    for (const char* type : {"submit", "button"}) {
        FormSubmission submission;
        if (doc.Click(QLatin1String(type), submission)) {
            FUZZ_CHECK(submission.Method == "GET" || submission.Method == "POST");
            FUZZ_CHECK(submission.Method == "POST" || submission.Body.isEmpty());
        }
    }
}

// Mode 1: the version links as the analysis takes them, then the offer's formatting.
void CheckWatchOffer(const HtmlDocument& doc) {
    Offer offer;
    int asked = 0;
    for (const HtmlLink& link : doc.Links()) {
        if (!IsWatchLink(link.Text) || ++asked > kMaxVersions)
            continue;
        const QString line = WatchLinkLine(link.Text);
        FUZZ_CHECK(line.size() <= link.Text.size());
        if (IsAudioOnlyLine(line)) {
            offer.AudioLink = link.Href;
            offer.AudioSize = 1000;
            continue;
        }
        offer.Lines << line;
        offer.Links << link.Href;
        offer.Sizes << QString::number(int64_t(asked) * 1048576);
    }
    QStringList links = offer.Links;
    FormatWatchOffer(offer);
    FUZZ_CHECK(offer.Lines.size() == links.size() && offer.Sizes.size() == links.size());
    // The versions are reordered, never lost or made up.
    QStringList after = offer.Links;
    links.sort();
    after.sort();
    FUZZ_CHECK(after == links);
}

void CheckSitePage(const QString& body) {
    const QStringList lines = SiteOfferLines(body, kMaxVersions);
    FUZZ_CHECK(lines.size() <= kMaxVersions);
    const qsizetype upper = body.toUpper().size(); // case mapping may lengthen ("ß")
    for (const QString& line : lines)
        FUZZ_CHECK(line.size() <= upper + 2);
    const SiteInfoBlock info = ReadSiteInfoBlock(body);
    if (!info.Found)
        FUZZ_CHECK(info.Picture.isEmpty() && !info.HasTitle);
    FUZZ_CHECK(info.Picture.size() <= body.size() && info.Title.size() <= body.size());
    for (const char* property : {"og:image", "og:title"})
        FUZZ_CHECK(OpenGraphValue(body, QLatin1String(property)).size() <= body.size());
    // Each entity is longer than the character it stands for.
    FUZZ_CHECK(UnescapeEntities(body).size() <= body.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    HtmlDocument doc(bytes, QUrl(QStringLiteral("http://127.0.0.1:8080/site")));
    // The body is the page's own text from the body's start tag on.
    FUZZ_CHECK(QString::fromUtf8(bytes).endsWith(doc.BodyHtml()));
    CheckForms(doc);
    CheckWatchOffer(doc);
    CheckSitePage(doc.BodyHtml());
    return 0;
}
