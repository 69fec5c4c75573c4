/*
 * Runs one analysis. The typed address is rewritten and matched against the site table, the link
 * service's page for the entry's mode is loaded, and after the mode's pause the mode's own steps
 * continue on that page. Every request goes through Load, which logs it into m_requests, and Run
 * hands that log back with the result. Progress is pushed through Report, and cancellation is
 * polled through Wait.
 */
#include "download/PageAnalysis.h"

#include "download/HttpFetch.h"
#include "download/SafeName.h"

#include <QFile>
#include <QImage>
#include <thread>

namespace quavix::download {

namespace {

QString ServicePage(const QString& base, int mode) {
    QString b = base;
    if (!b.endsWith(QLatin1Char('/')))
        b += QLatin1Char('/');
    return b + (mode == 1 ? QStringLiteral("youtube") : QStringLiteral("site"));
}

} // namespace

bool PageAnalysis::Wait(int ms) const {
    // Sleeps in steps of at most 20 ms and checks the cancel flag before each step, so 50 ms
    // become 20, 20 and 10. It returns false once cancelled, including when the flag is set during
    // the last step.
    for (int waited = 0; waited < ms; waited += 20) {
        if (m_setup.Cancel && m_setup.Cancel->load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20, ms - waited)));
    }
    return !(m_setup.Cancel && m_setup.Cancel->load());
}

void PageAnalysis::Report(AnalysisResult& r, int percent, const QString& status) const {
    r.Percent = percent;
    if (!status.isEmpty())
        r.Status = status;
    if (m_setup.Progress)
        m_setup.Progress(r.Percent, r.Status);
}

std::optional<HtmlDocument> PageAnalysis::Load(const HttpRequest& request) const {
    // The request is logged before it is sent, so failed requests appear in the log too.
    m_requests << QString::fromLatin1(request.Method) + QLatin1Char(' ') + request.Url +
                      (request.Body.isEmpty() ? QString()
                                              : QLatin1Char(' ') + QString::fromUtf8(request.Body));
    const HttpResponse response = Perform(request);
    // A transport failure, a status of 400 or above, an error text, or a body that is not HTML all
    // end as no document.
    if (!response.Transport || response.Status >= 400 || !response.Error.isEmpty())
        return std::nullopt;
    HtmlDocument doc(response.Body, QUrl(response.EffectiveUrl));
    if (!doc.IsHtml())
        return std::nullopt;
    return doc;
}

std::optional<HtmlDocument> PageAnalysis::Submit(const HtmlDocument& doc,
                                                 const QString& inputType) const {
    FormSubmission sub;
    if (!doc.Click(inputType, sub))
        return std::nullopt;
    HttpRequest request;
    request.Url = sub.Url;
    request.Method = sub.Method;
    request.Body = sub.Body;
    request.FollowRedirects = true;
    request.Agent = kSizeAgent;
    // Only a POST is sent with the url-encoded content type.
    if (sub.Method == "POST")
        request.Headers = {"Content-Type: application/x-www-form-urlencoded"};
    return Load(request);
}

AnalysisResult PageAnalysis::ErrorEnd(AnalysisResult r, int percent, const QString& reason) const {
    r.End = AnalysisEnd::Error;
    r.Reason = reason;
    // An error end offers no versions, even those read before the failure.
    r.Versions = {};
    Report(r, percent, kStopped);
    return r;
}

AnalysisResult PageAnalysis::Run(const QString& typedAddress) {
    // Cleared first, so Requests holds only this run's pages.
    m_requests.clear();
    AnalysisResult r = Analyse(typedAddress);
    r.Requests = m_requests;
    return r;
}

AnalysisResult PageAnalysis::Analyse(const QString& typedAddress) {
    AnalysisResult r;
    const QString typed = typedAddress.trimmed();
    const QString address = m_setup.Sites ? m_setup.Sites->Rewrite(typed) : typed;
    const SiteEntry* entry = m_setup.Sites ? m_setup.Sites->Match(address) : nullptr;
    // An address the table does not accept ends without any progress report.
    if (!entry) {
        r.End = AnalysisEnd::Invalid;
        r.Reason = QStringLiteral("address not accepted: ") + typed;
        return r;
    }
    r.Mode = entry->Mode;
    Report(r, 0, kAnalysing);
    HttpRequest request;
    request.Url = ServicePage(m_setup.ServiceBase, r.Mode);
    request.FollowRedirects = true;
    request.Agent = kSizeAgent;
    std::optional<HtmlDocument> doc = Load(request);
    // The pause runs even when the page failed, and a cancel during the pause wins over the
    // failure.
    if (!Wait(r.Mode == 1 ? m_setup.Pace.Timer1 : m_setup.Pace.Timer2)) {
        r.End = AnalysisEnd::Cancelled;
        return r;
    }
    if (!doc)
        return ErrorEnd(r, r.Percent, QStringLiteral("the link service page did not open: ") +
                                          request.Url);
    // The service page is kept for the modes' steps.
    m_page = std::move(*doc);
    return r.Mode == 1 ? RunMode1(typed, *entry, r) : RunMode2(typed, r);
}

} // namespace quavix::download
