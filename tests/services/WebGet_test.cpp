/*
 * Tests CWebGet through the FetcherTest fixture: Grab fetches a path from the local fixture server
 * into m_out, and FixtureLog lists the requests the server saw. Each test checks the returned
 * count and text together with the request log, the fetch result, status and error fields, and the
 * timings the fetcher keeps. Cases cover line-feed removal, bearer tokens on OPS pages, the token
 * refresh on a 400, broken and stalled replies, aborts, refused URLs and rate figures.
 */
#include "WebGet.h"

#include "OpsTokenCache.h"
#include "WebTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>


using namespace testsupport;
using namespace webtest;

using WebGetTest = FetcherTest<CWebGet>;

TEST_F(WebGetTest, PageIsRequestedTwiceAndComesBackWithoutLineFeeds)
{
    // FixtureReset before each page keeps the log to that page's own requests, so the size check
    // below counts only them.
    for (const char* page : {"pages/crlf.txt", "pages/lf.txt"}) {
        FixtureReset();
        CString path = CString("/") + page;
        CString expected = WithoutLineFeeds(PageText(page));
        EXPECT_EQ(Grab(path), expected.GetLength()) << page;
        EXPECT_EQ(m_out, expected) << page;

        auto log = FixtureLog();
        ASSERT_EQ(log.size(), 2u) << page;
        for (const LoggedRequest& r : log) {
            EXPECT_EQ(r.target, path);
            // Only these three headers go out for a page off the OPS path; no authorization line.
            EXPECT_EQ(HeaderNames(r), (std::vector<CString>{"accept", "host", "user-agent"}));
            EXPECT_EQ(r.Header("Accept"), "*/*");
            EXPECT_EQ(r.Header("User-Agent"), "Zentrova");
        }
    }
    EXPECT_GE(m_out.Find("row 000"), 0);
    // m_out here holds lf.txt, the last page of the loop, so no carriage return should be in it.
    EXPECT_LT(m_out.Find('\r'), 0);
}

TEST_F(WebGetTest, CarriageReturnsStay)
{
    EXPECT_GT(Grab("/pages/crlf.txt"), 0);
    // Only line feeds are removed, so in the CRLF page a row's '\r' runs straight on into the next
    // row's text.
    EXPECT_GE(m_out.Find("title text for the row\rResult row 001"), 0);
}

TEST_F(WebGetTest, OpsRequestsCarryTheCurrentTokenInABearerLine)
{
    EXPECT_GT(Grab(kOpsPage), 0);
    EXPECT_GE(m_out.Find("Apparatus for testing fetchers"), 0);
    auto pages = FixtureLog(kOpsPage);
    ASSERT_EQ(pages.size(), 2u);
    for (const LoggedRequest& r : pages) {
        EXPECT_EQ(HeaderNames(r), (std::vector<CString>{"accept", "authorization", "host", "user-agent"}));
        // Both requests carry the token the cache holds now, not an older one.
        EXPECT_EQ(r.Header("Authorization"), "Bearer " + COpsTokenCache::GetToken());
    }
}

TEST_F(WebGetTest, Reply400FromAnyHostRefreshesTheTokenOnceAndReadsTheFirstPartAgain)
{
    // Fetching the token before the reset means the refresh below shows up as exactly one token
    // request in the log.
    COpsTokenCache::GetToken();
    FixtureReset();
    CString path = "/pages/small.html?status=400";
    EXPECT_EQ(Grab(path), WithoutLineFeeds(PageText("pages/small.html")).GetLength());

    auto log = FixtureLog();
    // Traced: the page answers 400, one token request follows, then the page is requested twice
    // more, four entries in all.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].target, path);
    EXPECT_EQ(log[1].target, kTokenPath);
    EXPECT_EQ(log[2].target, path);
    EXPECT_EQ(log[3].target, path);
}

TEST_F(WebGetTest, AUtf8ReplyComesInTheCodePageAndAnyOtherAsItsBytes)
{
    ExpectEncodedPagesHandedOn();
}

TEST_F(WebGetTest, PageMentioningHeaderWordsComesBackWhole)
{
    // The quit flag is watched during the fetch; the check at the end shows the fetch never sets
    // it.
    volatile int quit = 0;
    m_fetcher.m_pQuitFlag = &quit;
    CString expected = WithoutLineFeeds(PageText("pages/mentions.html"));
    EXPECT_EQ(Grab("/pages/mentions.html"), expected.GetLength());
    EXPECT_EQ(m_out, expected);
    EXPECT_EQ(Grab("/pages/small.html?chunked=1"), WithoutLineFeeds(PageText("pages/small.html")).GetLength());
    EXPECT_EQ(quit, 0);
}

TEST_F(WebGetTest, BrokenRepliesFailAtOnceAndSayHow)
{
    const struct
    {
        const char* fault;
        int result;
        int orResult;  // a reset can overtake the headers sent before it
    } cases[] = {
        {"reset", CWebGet::FetchNoReply, CWebGet::FetchNoReply},
        {"reset-body", CWebGet::FetchBroken, CWebGet::FetchNoReply},
        {"truncate", CWebGet::FetchBroken, CWebGet::FetchBroken},
        {"empty", CWebGet::FetchEmpty, CWebGet::FetchEmpty},
    };
    for (const auto& c : cases) {
        for (int size : {3000, 20000}) {
            CString path;
            path.Format("/broken?size=%d&fault=%s", size, c.fault);
            EXPECT_EQ(Grab(path), 0) << path;
            EXPECT_TRUE(m_out.IsEmpty()) << path;
            // Either result is accepted, since a reset may overtake the headers sent before it.
            EXPECT_TRUE(m_fetcher.m_nFetchResult == c.result || m_fetcher.m_nFetchResult == c.orResult)
                << path << ": " << m_fetcher.m_nFetchResult << ", status " << m_fetcher.m_dwStatusCode;
        }
    }
}

TEST_F(WebGetTest, APageOfAnyStatusComesWithItsStatus)
{
    const CString expected = WithoutLineFeeds(PageText("pages/small.html"));
    const struct
    {
        const char* query;
        DWORD status;
        const char* reason;
    } cases[] = {{"", 200, "OK"}, {"?status=503", 503, "Service Unavailable"}, {"?status=429", 429, "Too Many Requests"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Grab(CString("/pages/small.html") + c.query), expected.GetLength()) << c.query;
        // A 503 or 429 reply still counts as a page: its text comes back along with its code and
        // reason.
        EXPECT_EQ(m_fetcher.m_nFetchResult, CWebGet::FetchPage);
        EXPECT_EQ(m_fetcher.m_dwStatusCode, c.status) << c.query;
        EXPECT_EQ(m_fetcher.m_strStatusText, c.reason) << c.query;
    }
}

// A server that sent part of a page and then nothing holds the fetch no longer than the
// receive timeout, and an abort lets go of it at once, before or after the first part.
TEST_F(WebGetTest, AStalledReplyEndsAtTheReceiveTimeoutOrAtOnceOnAnAbort)
{
    // At 1.5 s the receive timeout, not the server, ends each stall, so the result is neither a
    // page nor an abort.
    m_fetcher.m_Reader.m_dwReceiveTimeout = 1500;
    for (const char* path : {"/stalled?size=20000&fault=stall&part=2000", "/stalled?size=20000&fault=stall&part=8000",
                             "/stalled?size=200&delay=20000"}) {
        const DWORD start = GetTickCount();
        EXPECT_EQ(Grab(path), 0) << path;
        const DWORD took = GetTickCount() - start;
        EXPECT_NE(m_fetcher.m_nFetchResult, CWebGet::FetchPage) << path;
        EXPECT_NE(m_fetcher.m_nFetchResult, CWebGet::FetchAborted) << path;
        // Well below the server's stall of 20 s and more.
        EXPECT_LT(took, 15000u) << path;
        std::printf("FIGURE a stalled reply (%s) ended the fetch after %lu ms\n", path,
                    static_cast<unsigned long>(took));
    }

    // With a 60 s timeout only the abort 700 ms in can end the fetch well under 15 s.
    m_fetcher.m_Reader.m_dwReceiveTimeout = 60000;
    for (const char* path : {"/stalled?size=20000&fault=stall&part=2000", "/stalled?size=20000&fault=stall&part=8000"}) {
        JoiningThread stop = AbortLater(m_fetcher, 700);
        const DWORD start = GetTickCount();
        EXPECT_EQ(Grab(path), 0) << path;
        const DWORD took = GetTickCount() - start;
        // Joining before the checks makes sure the abort has been made before the result is read.
        stop.Join();
        EXPECT_EQ(m_fetcher.m_nFetchResult, CWebGet::FetchAborted) << path;
        EXPECT_TRUE(m_out.IsEmpty());
        EXPECT_LT(took, 15000u) << path;
        std::printf("FIGURE an abort 700 ms into a stalled reply (%s) ended the fetch after %lu ms\n", path,
                    static_cast<unsigned long>(took));
    }
    // The fetcher serves the next page as before.
    EXPECT_GT(Grab("/pages/small.html"), 0);
}

TEST_F(WebGetTest, AbortStopsASlowTransfer)
{
    struct Case { DWORD after; const char* path; };
    const Case cases[] = {
        // The first part trickles in over 5 s: the abort falls into it.
        {500, "/slow?size=20000&slow=100&chunk=100"},
        // The first part is in after 0.5 s; the whole page takes 6 s more.
        {2000, "/slow?size=60000&slow=100&chunk=1000"},
    };
    for (const Case& c : cases) {
        // Each case gets its own abort thread, joined before m_out is checked, so no text is kept
        // from an aborted transfer.
        JoiningThread stop = AbortLater(m_fetcher, c.after);
        EXPECT_EQ(Grab(c.path), 0) << c.path;
        stop.Join();
        EXPECT_TRUE(m_out.IsEmpty()) << c.path;
    }
}

TEST_F(WebGetTest, SetQuitFlagOrForeignUrlRefusesTheFetch)
{
    volatile int quit = 1;
    // With the flag already set the fetch is refused before any request, and m_out keeps its old
    // contents.
    m_fetcher.m_pQuitFlag = &quit;
    m_out = "kept";
    EXPECT_EQ(Grab("/pages/small.html"), 0);
    EXPECT_EQ(m_out, "kept");
    EXPECT_TRUE(m_fetcher.IsQuitSet());

    CWebGet get;
    CString out;
    EXPECT_EQ(get.GrabWebPage("ftp://127.0.0.1/file.txt", out, 320, false), 0);
    // -900 marks a refused URL; the error text names the method, the reason and the URL.
    EXPECT_EQ(get.m_nErrorCode, -900);
    EXPECT_EQ(get.m_strErrorText, "CWebGet::GrabWebPage  Invalid Service. Only http/https is "
                                  "supported.\nURL: ftp://127.0.0.1/file.txt\n\n");
    EXPECT_EQ(get.GrabWebPage("no url at all", out, 320, false), 0);
    EXPECT_EQ(get.m_strErrorText,
              "CWebGet::GrabWebPage  Invalid URL, couldn't parse!\nURL: no url at all\n\n");
    // None of the refused fetches above reached the server.
    EXPECT_TRUE(FixtureLog().empty());
}

TEST_F(WebGetTest, RateAndElapsedDescribeTheFetchAndItsFirstPart)
{
    int count = Grab("/slow?size=3000&slow=150&chunk=500");
    EXPECT_EQ(m_out, WithoutLineFeeds(GeneratedBody(3000)));
    ASSERT_EQ(count, WithoutLineFeeds(GeneratedBody(3000)).GetLength());
    // The fetcher's elapsed time covers the whole fetch, the reader's only its first part, hence
    // the two different lower bounds.
    EXPECT_GE(m_fetcher.m_dElapsed, 1.2);
    // The fetcher's rate counts the text after line feeds are removed, while the reader's counts
    // all 3000 bytes sent.
    EXPECT_DOUBLE_EQ(m_fetcher.m_dRate, count / m_fetcher.m_dElapsed);
    EXPECT_GE(m_fetcher.m_Reader.m_dElapsed, 0.6);
    EXPECT_DOUBLE_EQ(m_fetcher.m_Reader.m_dRate, 3000 / m_fetcher.m_Reader.m_dElapsed);
}
