// Pure parts of the download: the site table, the offer list, safe names, the page reader
// and the join options.
#include "download/DownloadJoin.h"
#include "download/HtmlDocument.h"
#include "download/OfferList.h"
#include "download/PageAnalysis.h"
#include "download/SafeName.h"
#include "download/SiteTable.h"
#include "download/TDownloadThread.h"

#include <gtest/gtest.h>

using namespace quavix::download;

TEST(SiteTableTest, ReadsEntriesCommentsAndRefusesBadLines) {
    SiteTable t;
    const int skipped = t.AddText(QStringLiteral(
        "# comment\n"
        "https://w.example/watch? 1   # watch pages\n"
        "https://s.example/ 1 https://w.example/watch?v=\n"
        "http://127.0.0.1:8000/v/ 2\n"
        "https://bad.example/ 3\n"
        "not-a-prefix 2\n"
        "https://x.example/ 2 extra words\n"));
    // Three lines are skipped: mode 3, a prefix that is not an address, and extra words after the
    // mode. Comment lines and trailing "# ..." text are not counted as skipped.
    EXPECT_EQ(skipped, 3);
    ASSERT_EQ(t.Entries().size(), 3u);
    struct Case {
        const char* address;
        int mode; // 0 = refused
    } cases[] = {
        {"https://w.example/watch?v=1", 1},
        {"http://w.example/watch?v=1", 1}, // either scheme
        {"https://s.example/abc", 1},      // a short link, rewritten
        {"http://127.0.0.1:8000/v/7", 2},
        {"http://127.0.0.1:8001/v/7", 0},  // another port
        {"https://w.example/other", 0},
        {"w.example/watch?v=1", 0},        // no scheme
        {"", 0},
    };
    for (const Case& c : cases) {
        // Each address is rewritten first, then matched. No match counts as mode 0. The scheme may
        // differ from the entry's, but the host and port must be the same.
        const SiteEntry* e = t.Match(t.Rewrite(QString::fromUtf8(c.address)));
        EXPECT_EQ(e ? e->Mode : 0, c.mode) << c.address;
    }
    // The rest of the address after the prefix is appended to the rewrite target. The address's
    // own scheme, http here, replaces the target's https.
    EXPECT_EQ(t.Rewrite(QStringLiteral("http://s.example/abc")),
              QStringLiteral("http://w.example/watch?v=abc"));
}

// A rewrite may hold its own prefix; with the entry repeated, each one used to double the
// address (forty lines took gigabytes). The first entry that applies is the only one.
TEST(SiteTableTest, OneEntryRewritesAnAddress) {
    SiteTable t;
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("http://a.example/ 2 http://a.example/v/http://a.example/\n");
    text += QStringLiteral("https://b.example/ 2 https://c.example/watch?v=\n");
    // All thirteen lines are accepted, the twelve repeats included.
    ASSERT_EQ(t.AddText(text), 0);
    EXPECT_EQ(t.Rewrite(QStringLiteral("http://a.example/x")),
              QStringLiteral("http://a.example/v/http://a.example/x"));
    EXPECT_EQ(t.Rewrite(QStringLiteral("http://b.example/1")),
              QStringLiteral("http://c.example/watch?v=1"));
    // An address that no entry applies to comes back unchanged.
    EXPECT_EQ(t.Rewrite(QStringLiteral("https://d.example/1")), QStringLiteral("https://d.example/1"));
}

TEST(OfferListTest, WatchOfferSortsPadsAndMarksJoins) {
    Offer o;
    o.Lines = {QStringLiteral("mp4, 640 x 360"), QStringLiteral("MP4, 1920 x 1080, video only"),
               QStringLiteral("webm"), QStringLiteral("3GP, 176 x 144"),
               QStringLiteral("flv, 640 x 360")};
    o.Links = {"l640", "l1920", "l0", "l176", "l640b"};
    o.Sizes = {"1048576", "2147483648", "500", "3000", "2000"};
    o.AudioLink = QStringLiteral("audio");
    // Versions are sorted by width, widest first. Equal widths keep their input order (l640 before
    // l640b), and a line without a width, such as webm, goes last. Sizes and links move with their
    // lines.
    FormatWatchOffer(o);
    ASSERT_EQ(o.Count(), 5);
    const QStringList expectedLinks{"l1920", "l640", "l640b", "l176", "l0"};
    EXPECT_EQ(o.Links, expectedLinks);
    // The "video only" line becomes "mp4_m" because AudioLink is set. 2147483648 bytes is 2 x
    // 1024^3, so it shows "2.00GB".
    EXPECT_EQ(o.Lines[0], PadRight("1920 x 1080", 20) + PadRight("mp4_m", 20) + "2.00GB");
    EXPECT_EQ(o.Lines[1], PadRight("640 x 360", 20) + PadRight("mp4", 20) + "1.00MB");
    // flv and 3gp are both shown as mp4. 2000 bytes is under 0.005 MB, so it rounds to "0.00MB".
    EXPECT_EQ(o.Lines[2], PadRight("640 x 360", 20) + PadRight("mp4", 20) + "0.00MB"); // flv
    EXPECT_EQ(o.Lines[3].mid(20, 20).trimmed(), QStringLiteral("mp4"));            // 3gp
    EXPECT_EQ(o.Lines[4].left(20).trimmed(), QStringLiteral("オーディオのみ"));
    EXPECT_EQ(o.Sizes[0], QStringLiteral("2147483648"));
}

TEST(OfferListTest, VideoOnlyWithoutAudioIsOfferedPlain) {
    Offer o;
    o.Lines = {QStringLiteral("mp4, 1280 x 720, video only")};
    o.Links = {"v"};
    o.Sizes = {"10"};
    FormatWatchOffer(o);
    ASSERT_EQ(o.Count(), 1);
    // Without an audio link, a "video only" line is shown as plain mp4, not mp4_m.
    EXPECT_EQ(o.Lines[0].mid(20, 20).trimmed(), QStringLiteral("mp4"));
}

TEST(OfferListTest, WidthAndSizeTexts) {
    // A width is read only when the text starts with "W x H" with spaces around the x. A leading
    // word or a missing space gives 0.
    EXPECT_EQ(ResolutionWidth("1920 x 1080"), 1920);
    EXPECT_EQ(ResolutionWidth("hd 1920 x 1080"), 0);
    EXPECT_EQ(ResolutionWidth("1920x1080"), 0);
    EXPECT_EQ(SizeText(0), QStringLiteral("0.00MB"));
    // One byte short of 1 GiB stays in MB and rounds up to "1024.00MB". Exactly 1 GiB switches to
    // GB.
    EXPECT_EQ(SizeText((int64_t{1024} << 20) - 1), QStringLiteral("1024.00MB"));
    EXPECT_EQ(SizeText(int64_t{1024} << 20), QStringLiteral("1.00GB"));
    EXPECT_EQ(ProgressText(int64_t{1536} << 20, int64_t{2000} << 20),
              QStringLiteral("1,536.00 MB / 2,000.00 MB"));
    // The percent rounds down (1 of 3 gives 33), and a total of 0 gives 0, not a division error.
    EXPECT_EQ(ProgressPercent(1, 3), 33);
    EXPECT_EQ(ProgressPercent(5, 0), 0);
}

TEST(SafeNameTest, NamesStayInsideTheFolder) {
    EXPECT_EQ(CleanTitle(QStringLiteral("a/b\\c \"q\" ../日本語 😀")),
              QStringLiteral("a_b_c__q__________________").left(18)); // one "_" per character
    // CleanTitle cuts titles to 200 characters.
    EXPECT_EQ(CleanTitle(QString(500, QLatin1Char('L'))).size(), 200);
    struct Case {
        QString in;
        QString out;
    } cases[] = {
        {"../../etc/passwd", "_.__._etc_passwd"},
        {"..", "_."},
        {"", "_"},
        {"a\nb\x01.mp4", "a_b_.mp4"},
        {"ok.mp4", "ok.mp4"},
    };
    // SafeFileName turns path separators and control characters into "_", turns each ".." into
    // "_.", and gives "_" for an empty name. Ordinary names pass unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(c.in), c.out) << c.in.toStdString();
    // 300 characters of three UTF-8 bytes each plus ".mp4" make 904 bytes. The name is cut to at
    // most 255 bytes but keeps its extension.
    const QString longName = SafeFileName(QString(300, QChar(0x65E5)) + QStringLiteral(".mp4"));
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(QStringLiteral(".mp4")));
}

TEST(HtmlDocumentTest, LinksFieldsAndClicks) {
    const QByteArray html =
        "<html><body><a href='/v.mp4'>Download   (mp4, 1280 x 720, video only)</a>"
        "<form action='/go' method='POST'><input type=text name=url value=old>"
        "<input type=hidden name=k value='1 2'><textarea name=t>x</textarea>"
        "<input type=button name=b value=B><input type=submit name=s value=S></form>"
        "<form action='q'><input name=u><input type=submit></form></body></html>";
    // The relative href "/v.mp4" is resolved against the page address, keeping host and port. The
    // link text keeps its inner spaces.
    HtmlDocument doc(html, QUrl(QStringLiteral("http://h:81/dir/page")));
    ASSERT_EQ(doc.Links().size(), 1u);
    EXPECT_EQ(doc.Links()[0].Href, QStringLiteral("http://h:81/v.mp4"));
    EXPECT_EQ(doc.Links()[0].Text, QStringLiteral("Download   (mp4, 1280 x 720, video only)"));
    // Two text inputs are filled: "url", and the untyped "u" in the second form. The hidden "k" is
    // not counted.
    EXPECT_EQ(doc.SetTextInputs(QStringLiteral("http://a/?x=1&y=2 +")), 2);
    EXPECT_EQ(doc.SetTextareas(QStringLiteral("info")), 1);
    FormSubmission sub;
    ASSERT_TRUE(doc.Click(QStringLiteral("submit"), sub));
    EXPECT_EQ(sub.Method, QByteArray("POST"));
    EXPECT_EQ(sub.Url, QStringLiteral("http://h:81/go"));
    // The body holds the filled text fields, the hidden field and the textarea, and of the buttons
    // only the one clicked. Values are form-encoded: a space becomes %20 and "+" becomes %2B.
    EXPECT_EQ(sub.Body, QByteArray("url=http%3A%2F%2Fa%2F%3Fx%3D1%26y%3D2%20%2B&k=1%202&t=info&s=S"));
    ASSERT_TRUE(doc.Click(QStringLiteral("button"), sub));
    EXPECT_EQ(sub.Body, QByteArray("url=http%3A%2F%2Fa%2F%3Fx%3D1%26y%3D2%20%2B&k=1%202&t=info&b=B"));
    // No input of type image exists, so Click returns false.
    EXPECT_FALSE(doc.Click(QStringLiteral("image"), sub));
    EXPECT_TRUE(doc.BodyHtml().startsWith(QStringLiteral("<body>")));
}

TEST(HtmlDocumentTest, MalformedAndNonHtmlPages) {
    HtmlDocument broken("<form action=<input type=text name=url<<input type='submit'</form>",
                        QUrl(QStringLiteral("http://h/")));
    FormSubmission sub;
    // Only that Click returns matters here; its answer is not checked.
    broken.Click(QStringLiteral("submit"), sub); // answers either way, never crashes
    HtmlDocument binary(QByteArray(4096, '\0'), QUrl(QStringLiteral("http://h/")));
    EXPECT_FALSE(binary.IsHtml());
    EXPECT_TRUE(binary.Links().empty());
    QByteArray deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<div>";
    deep += "<a href='x'>deep</a>";
    // 20000 nested div tags still leave the single link findable.
    HtmlDocument nested(deep, QUrl(QStringLiteral("http://h/")));
    ASSERT_EQ(nested.Links().size(), 1u);
}

TEST(OpenGraphTest, ValueUpToTheQuoteBeforeTheFirstBracket) {
    const QString page = QStringLiteral(
        "<head>\n<meta property=\"og:title\" content=\"A &quot;B&quot;\">\n"
        "<meta property=\"og:image\" content=\"http://h/p.png\" />\n</head>");
    // HTML entities in the value are decoded: &quot; becomes a quote.
    EXPECT_EQ(OpenGraphValue(page, "og:title"), QStringLiteral("A \"B\""));
    // The cut ends one character before the first ">": here the blank before "/".
    EXPECT_EQ(OpenGraphValue(page, "og:image"), QStringLiteral("http://h/p.png\" "));
    // A property that is missing gives a null QString.
    EXPECT_EQ(OpenGraphValue(page, "og:video"), QString());
}

TEST(JoinOptionsTest, CopyAboveFullHdElseReencode) {
    // Above full HD in both dimensions, both streams are copied. The second field becomes the
    // stream index in "-map 1:N".
    EXPECT_EQ(JoinOptions({0, 1, 3840, 2160}, false), "-c:a copy -c:v copy -map 0:0 -map 1:1");
    // At 1280 x 720, audio is re-encoded to AAC and video to libx264 at the given size, with 800k
    // and 16 threads.
    EXPECT_EQ(JoinOptions({0, 0, 1280, 720}, false),
              "-c:a aac -strict experimental -b:a 128k -ar 44100 -c:v libx264 -s 1280x720 "
              "-b:v 800k -threads 16 -map 0:0 -map 1:0");
    // With the last argument true, the audio encoder becomes libfaac.
    EXPECT_EQ(JoinOptions({1, 0, 1920, 1080}, true).substr(0, 12), "-c:a libfaac");
    // Only one side above full HD is re-encoded.
    EXPECT_NE(JoinOptions({0, 0, 2560, 1080}, false).find("libx264"), std::string::npos);
}
