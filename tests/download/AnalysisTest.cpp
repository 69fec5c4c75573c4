// Page analysis end to end: the real link service (quavix-linkd over yt-dlp's generic
// extractor) started on loopback analyses the fixture site's pages in both modes; bad
// addresses and broken services end with the Part's messages.
#include "DownloadTestSupport.h"
#include "download/PageAnalysis.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace quavix::download;

// The site server and the link service are started once for the whole suite and shared through the
// static pointers. Each test gets its own scratch folder, site table and list of recorded progress
// steps.
class AnalysisSiteTest : public ::testing::Test {
protected:
    // MakeMedia must succeed before the servers start. The unique_ptrs are released into the
    // statics and deleted by hand in TearDownTestSuite. A port above 0 means the server is
    // listening.
    static void SetUpTestSuite() {
        ASSERT_TRUE(dltest::MakeMedia());
        s_site = dltest::StartSite().release();
        s_linkd = dltest::StartLinkd().release();
        ASSERT_GT(s_site->Port(), 0);
        ASSERT_GT(s_linkd->Port(), 0);
    }
    static void TearDownTestSuite() {
        delete s_linkd;
        delete s_site;
    }
    // The scratch folder is named after the running test. The site table gets three entries: watch
    // pages in mode 1, /s/ short links in mode 1 rewritten to watch?v=, and /plain in mode 2.
    void SetUp() override {
        m_work = QString::fromStdString(fixtures::ScratchDir(
                     ::testing::UnitTest::GetInstance()->current_test_info()->name())) +
                 QLatin1Char('/');
        const QString b = s_site->Base();
        m_sites.AddText(b + "/watch? 1\n" + b + "/s/ 1 " + b + "/watch?v=\n" + b + "/plain 2\n");
    }
    // Builds a setup with the shared site table and the given service, or the loopback link
    // service when none is given. It uses no pacing and records each (percent, text) progress call
    // in m_steps, then runs the analysis to the end and returns its result.
    AnalysisResult Analyse(const QString& address, const QString& service = {}) {
        AnalysisSetup setup{&m_sites, service.isEmpty() ? s_linkd->Base() : service, m_work,
                            AnalysisPace::None(),
                            [this](int p, const QString& s) { m_steps << qMakePair(p, s); }, nullptr};
        return PageAnalysis(setup).Run(address);
    }
    static QString Url(const QString& path) { return s_site->Base() + path; }

    SiteTable m_sites;
    QString m_work;
    QList<QPair<int, QString>> m_steps;
    static dltest::LocalServer* s_site;
    static dltest::LocalServer* s_linkd;
};
dltest::LocalServer* AnalysisSiteTest::s_site = nullptr;
dltest::LocalServer* AnalysisSiteTest::s_linkd = nullptr;

TEST_F(AnalysisSiteTest, WatchPageOffersTheJoinedVersion) {
    const AnalysisResult r = Analyse(Url("/watch?v=abc"));
    ASSERT_EQ(r.End, AnalysisEnd::Finished) << r.Reason.toStdString();
    EXPECT_EQ(r.Mode, 1);
    ASSERT_EQ(r.Versions.Count(), 1);
    const int64_t videoSize = QFileInfo(dltest::FixtureDir() + "/dl_video.mp4").size();
    // A version line is the resolution padded to 20, the format padded to 20, then SizeText of the
    // byte count. "mp4_m" marks a video that has a separate audio link, which follows it.
    EXPECT_EQ(r.Versions.Lines[0], PadRight("320 x 240", 20) + PadRight("mp4_m", 20) +
                                       SizeText(videoSize));
    EXPECT_EQ(r.Versions.Links[0], Url("/media/dl_video.mp4"));
    EXPECT_EQ(r.Versions.Sizes[0].toLongLong(), videoSize);
    EXPECT_EQ(r.Versions.AudioLink, Url("/media/dl_audio.m4a"));
    EXPECT_EQ(r.Versions.AudioSize, QFileInfo(dltest::FixtureDir() + "/dl_audio.m4a").size());
    EXPECT_EQ(r.VideoTitle, QStringLiteral("Test_clip_abc"));
    EXPECT_TRUE(r.HasThumbnail);
    // The thumbnail is saved as VideoTemp.dat in the working folder with the fixture image's exact
    // size.
    EXPECT_EQ(QFileInfo(m_work + "VideoTemp.dat").size(),
              QFileInfo(dltest::FixtureDir() + "/dl_thumb.png").size());
    // The strip's steps in order, ending in "フィニッシュ。" at 100 %.
    QList<int> percents;
    for (const auto& step : m_steps)
        percents << step.first;
    // Eight steps from 0 to 100 in this order. Adding or dropping a step in the analysis changes
    // this list.
    EXPECT_EQ(percents, (QList<int>{0, 15, 30, 40, 50, 60, 80, 100}));
    EXPECT_EQ(m_steps.first().second, kAnalysing);
    EXPECT_EQ(m_steps.last().second, kFinished);
}

TEST_F(AnalysisSiteTest, ShortLinkIsRewrittenButTheFormGetsItAsTyped) {
    const QString typed = Url("/s/xyz");
    const AnalysisResult r = Analyse(typed);
    ASSERT_EQ(r.End, AnalysisEnd::Finished) << r.Reason.toStdString();
    EXPECT_EQ(r.Mode, 1);
    EXPECT_EQ(r.VideoTitle, QStringLiteral("Test_clip_xyz"));
    ASSERT_GE(r.Requests.size(), 2);
    // The title shows the rewritten watch address was analysed, while the second request's form
    // data ends with the address as typed, percent-encoded.
    EXPECT_TRUE(r.Requests[1].endsWith(
        QStringLiteral("url=") + QString::fromLatin1(QUrl::toPercentEncoding(typed))))
        << r.Requests[1].toStdString();
}

TEST_F(AnalysisSiteTest, SiteModeOffersLabelsAndTheDefaultSize) {
    const AnalysisResult r = Analyse(Url("/plain?src=/media/dl_clip.mp4"));
    ASSERT_NE(r.End, AnalysisEnd::Error) << r.Reason.toStdString();
    EXPECT_EQ(r.Mode, 2);
    ASSERT_EQ(r.Versions.Count(), 1);
    // Mode 2 offers the link's label, "MP4, 320 X 240", instead of the padded watch-mode columns.
    EXPECT_EQ(r.Versions.Lines[0], QStringLiteral("MP4, 320 X 240"));
    EXPECT_EQ(r.Versions.Sizes[0].toLongLong(),
              QFileInfo(dltest::FixtureDir() + "/dl_clip.mp4").size());
    EXPECT_EQ(r.VideoTitle, QStringLiteral("Plain_clip"));
    // A link without a length is offered with 50,000,000 bytes.
    const AnalysisResult nolength = Analyse(Url("/plain?src=/nolength/dl_clip.mp4"));
    ASSERT_EQ(nolength.Versions.Count(), 1) << nolength.Reason.toStdString();
    // The default size is kept as text in Sizes, exactly "50000000".
    EXPECT_EQ(nolength.Versions.Sizes[0], QStringLiteral("50000000"));
}

TEST_F(AnalysisSiteTest, WatchModeDropsVersionsWithoutSize) {
    // A video without a length and a missing video both leave no versions, so the run ends in
    // Error at 100 % with the stopped status.
    for (const char* src : {"/nolength/dl_video.mp4", "/404"}) {
        m_steps.clear();
        const AnalysisResult r = Analyse(Url("/watch?v=n&vsrc=") + QString::fromLatin1(src));
        EXPECT_EQ(r.End, AnalysisEnd::Error) << src;
        EXPECT_EQ(r.Percent, 100) << src;
        EXPECT_EQ(r.Status, kStopped);
        EXPECT_EQ(r.Versions.Count(), 0);
    }
}

// Titles made from the fixture's odd and over-long page titles lose "/" and "." and are cut to at
// most 200 characters.
TEST_F(AnalysisSiteTest, TitlesFromPagesBecomeSafe) {
    for (const char* id : {"odd", "long"}) {
        const AnalysisResult r = Analyse(Url("/watch?v=") + QString::fromLatin1(id));
        ASSERT_EQ(r.End, AnalysisEnd::Finished) << id;
        EXPECT_FALSE(r.VideoTitle.contains(QLatin1Char('/')));
        EXPECT_FALSE(r.VideoTitle.contains(QLatin1Char('.')));
        EXPECT_LE(r.VideoTitle.size(), 200);
    }
}

TEST_F(AnalysisSiteTest, BadAddressesAndBrokenServices) {
    // Text that is not an address, a non-HTTP scheme, and a port that no table entry names all end
    // as Invalid before any service is used.
    for (const char* address : {"not an address", "ftp://127.0.0.1/x", "http://127.0.0.1:1/watch?v=a"})
        EXPECT_EQ(Analyse(QString::fromLatin1(address)).End, AnalysisEnd::Invalid) << address;
    int gonePort = 0;
    {
        // The server is stopped when this scope ends, so its port was in use a moment ago but now
        // has no server behind it.
        auto gone = dltest::StartSite();
        gonePort = gone->Port();
    }
    const QString services[] = {
        QStringLiteral("http://127.0.0.1:%1/").arg(gonePort), // nothing listens
        Url("/svc/garbage/"),                                 // answers bytes, not pages
        Url("/svc/manylinks/"),                               // 100,000 links, none to media
        Url("/svc/badform/"),                                 // a form that cannot be sent
    };
    for (const QString& service : services) {
        // Every broken service is tried with a watch-mode page and a site-mode page. Each pair
        // must end in Error with the stopped status and no versions.
        for (const QString& page : {Url("/watch?v=a"), Url("/plain")}) {
            const AnalysisResult r = Analyse(page, service);
            EXPECT_EQ(r.End, AnalysisEnd::Error) << service.toStdString() << page.toStdString();
            EXPECT_EQ(r.Status, kStopped);
            EXPECT_EQ(r.Versions.Count(), 0);
        }
    }
}
