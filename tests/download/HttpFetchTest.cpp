// The address splitter, the size query and the page fetch against the fixture site.
#include "DownloadTestSupport.h"
#include "download/HttpFetch.h"
#include "download/UrlParts.h"

#include <gtest/gtest.h>

using namespace quavix::download;

TEST(UrlSplitTest, SplitsSchemeHostPortAndPath) {
    struct Case {
        const char* url;
        const char* host;
        const char* path;
        int port;
    } cases[] = {
        {"http://h:8080/a/b", "h:8080", "/a/b", 8080},
        {"HTTP://h/a/b?x=1", "h", "/a/b?x=1", 80},
        {"https://h.example/x", "h.example", "/x", 80},
        {"HTTPS://h:443/", "h:443", "/", 443},
        {"http://h", "h", "/", 80},
        {"http://h:port/x", "h:port", "/x", 80},
    };
    for (const Case& c : cases) {
        const UrlParts parts = SplitUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(parts.Host, QString::fromUtf8(c.host)) << c.url;
        EXPECT_EQ(parts.Path, QString::fromUtf8(c.path)) << c.url;
        EXPECT_EQ(SplitHostPort(parts.Host).Port, c.port) << c.url;
    }
    EXPECT_EQ(SplitHostPort(QStringLiteral("h:8080")).Name, QStringLiteral("h"));
}

class HttpSiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(dltest::MakeMedia());
        s_site = dltest::StartSite().release();
        ASSERT_GT(s_site->Port(), 0);
    }
    static void TearDownTestSuite() {
        delete s_site;
        s_site = nullptr;
    }
    static QString Url(const char* path) { return s_site->Base() + QString::fromUtf8(path); }
    static dltest::LocalServer* s_site;
};
dltest::LocalServer* HttpSiteTest::s_site = nullptr;

TEST_F(HttpSiteTest, RemoteSizeFollowsTheAnswer) {
    struct Case {
        const char* path;
        int64_t size;
    } cases[] = {
        {"/a/b", 4321},      // host, port and path of the address are the ones asked
        {"/len1000", 1000},  // 200 with a length of 1000
        {"/404", -1},        // an error status
        {"/r/same", 1000},   // a redirect to a bare path on the same host
        {"/r/other", 4321},  // a redirect to another host (name and port from Location)
        {"/r/loop", -1},     // a redirect loop ends after ten hops
        {"/nolength/dl_clip.mp4", -1}, // no length announced
        {"/huge", int64_t{3} * 1024 * 1024 * 1024}, // 3 GiB stays positive (64 bits)
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoteSize(Url(c.path)), c.size) << c.path;
}

TEST_F(HttpSiteTest, RemoteSizeOfAServerThatIsNotThere) {
    // A port nobody listens on: the port of a server that was started and has ended.
    int port = 0;
    {
        auto gone = dltest::StartSite();
        port = gone->Port();
    }
    EXPECT_EQ(RemoteSize(QStringLiteral("http://127.0.0.1:%1/len1000").arg(port)), -1);
    EXPECT_EQ(RemoteSize(QStringLiteral("not an address")), -1);
}

TEST_F(HttpSiteTest, FetchPageReturnsTextAndBytes) {
    QByteArray bytes;
    const QString page = FetchPage(Url("/watch?v=abc"), &bytes);
    EXPECT_TRUE(page.contains(QStringLiteral("og:title")));
    EXPECT_EQ(bytes.size(), page.toUtf8().size());
    QByteArray picture;
    FetchPage(Url("/media/dl_thumb.png"), &picture);
    EXPECT_TRUE(picture.startsWith("\x89PNG"));
    // Following a short link arrives at the watch page.
    EXPECT_TRUE(FetchPage(Url("/s/abc")).contains(QStringLiteral("Test clip abc")));
    QByteArray none = "left over";
    EXPECT_TRUE(FetchPage(Url("/404"), &none).isEmpty());
    EXPECT_TRUE(none.isEmpty());
}
