#pragma once
// Page analysis: drives the link service's pages like a hidden browser (fill the address
// into the form, submit, follow the result, read the links) and returns the offered
// versions with title and thumbnail. Mode 1 adds the round trip through the site's
// video-information page. Runs synchronously; the window runs it off its own thread and
// shows the progress it reports.
#include "download/HtmlDocument.h"
#include "download/HttpFetch.h"
#include "download/OfferList.h"
#include "download/ResultPage.h"
#include "download/SiteTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

namespace quavix::download {

inline const QString kInvalidUrl = QStringLiteral("無効なURL!");
inline const QString kNetworkError =
    QStringLiteral("エラー！ネットワークの接続を確認してから、もう一度試してください。");
inline const QString kAnalysing = QStringLiteral("分析中…");
inline const QString kFinished = QStringLiteral("フィニッシュ。");
inline const QString kStopped = QStringLiteral("ストップ");

// The pauses of the analysis in milliseconds (the window's timers and waits).
struct AnalysisPace {
    int Timer1 = 3000;     // mode 1 starts after the service page arrived
    int Timer2 = 2000;     // mode 2 likewise
    int AfterInfoLink = 500;
    int AroundButton = 1000; // before and after the "button" click
    int AfterLinks = 500;
    int RetryEvery = 500;  // mode 2 looks for links up to RetryCount times
    int RetryCount = 30;
    static AnalysisPace None() { return {0, 0, 0, 0, 0, 0, 1}; }
};

// Links beyond this many are not asked for their size (a page with 100,000 links would
// otherwise keep the analysis busy for hours).
constexpr int kMaxVersions = 200;

enum class AnalysisEnd {
    Finished,       // versions offered
    FinishedNoPicture, // mode 2 without a picture: offered, and the finish tip shown
    Invalid,        // the address is not accepted
    Error,          // the error end
    Cancelled,
};

struct AnalysisResult {
    AnalysisEnd End = AnalysisEnd::Error;
    int Mode = 0;
    int Percent = 0;
    QString Status;
    Offer Versions;
    QString VideoTitle;
    QByteArray Thumbnail; // picture bytes as fetched; empty when none
    bool HasThumbnail = false;
    QString Reason; // for logs and the command line: what went wrong
    QStringList Requests; // the pages the hidden browser asked for: "METHOD url [body]"
};

struct AnalysisSetup {
    const SiteTable* Sites = nullptr;
    QString ServiceBase; // "http://127.0.0.1:PORT/"; mode pages "youtube" and "site" below it
    QString WorkDir;     // "VideoTemp.dat" goes there
    AnalysisPace Pace;
    std::function<void(int percent, const QString& status)> Progress;
    const std::atomic<bool>* Cancel = nullptr;
};

class PageAnalysis {
public:
    explicit PageAnalysis(AnalysisSetup setup) : m_setup(std::move(setup)) {}

    AnalysisResult Run(const QString& typedAddress);

private:
    AnalysisResult Analyse(const QString& typedAddress);
    bool Wait(int ms) const;
    void Report(AnalysisResult& r, int percent, const QString& status = {}) const;
    std::optional<HtmlDocument> Load(const HttpRequest& request) const;
    std::optional<HtmlDocument> Submit(const HtmlDocument& doc, const QString& inputType) const;
    AnalysisResult RunMode1(const QString& typed, const SiteEntry& entry, AnalysisResult r);
    AnalysisResult RunMode2(const QString& typed, AnalysisResult r);
    bool ReadWatchLinks(const HtmlDocument& doc, Offer& offer) const;
    void ReadWatchPage(const QString& typed, AnalysisResult& r) const;
    bool ReadSiteLinks(const HtmlDocument& doc, Offer& offer) const;
    bool ReadSiteInfo(const HtmlDocument& doc, AnalysisResult& r) const;
    bool FetchThumbnail(const QString& address, AnalysisResult& r) const;
    AnalysisResult ErrorEnd(AnalysisResult r, int percent, const QString& reason) const;

    AnalysisSetup m_setup;
    HtmlDocument m_page; // the service page of the running analysis
    mutable QStringList m_requests;
};

} // namespace quavix::download
