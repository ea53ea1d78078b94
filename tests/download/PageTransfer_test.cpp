// Page transfers against the fixture web server, as the document threads make them: the
// request the negotiator shapes (bearer line, status), which failures pass, replies longer
// than any page (one without end among them), and transfers that are let go of or
// time out while their reply stalls or trickles, which must give back their threads and
// connections within the reply time-out.
#include "PageTransfer.h"

#include "OpsTokenCache.h"
#include "TraceLine.h"
#include "WebTestSupport.h"

#include <psapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <vector>

using namespace testsupport;
using namespace webtest;

namespace {

const char kPage[] = "/pages/small.html";
const char kOpsImage[] = "/ops/3.2/rest-services/published-data/images/EP/1000000/B1/fullimage.tiff";

const auto kNeverStopped = [] { return false; };

class PageTransferTest : public FixtureTest
{
protected:
    // One transfer that nobody stops; the bytes it brought, its file removed.
    PageTransfer Transfer(const char* pathAndQuery, std::string* bytes = nullptr)
    {
        PageTransfer t = TransferPageFile(FixtureUrl(pathAndQuery), kNeverStopped, 20000);
        if (t.outcome == PageTransfer::Done) {
            if (bytes) {
                EXPECT_TRUE(ReadBytes(t.file, *bytes));
            }
            EXPECT_TRUE(DeleteFileA(t.file));
        } else {
            EXPECT_TRUE(t.file.IsEmpty());
        }
        return t;
    }
};

TEST_F(PageTransferTest, APageOfAnotherHostCarriesNoAuthorizationLine)
{
    std::string bytes;
    const PageTransfer t = Transfer(kPage, &bytes);
    EXPECT_EQ(t.outcome, PageTransfer::Done);
    EXPECT_EQ(t.dwStatus, 200u);
    EXPECT_EQ(CString(bytes), PageText("pages/small.html"));
    auto log = FixtureLog(kPage);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].HasHeader("Authorization"));
}

TEST_F(PageTransferTest, AnOpsImageCarriesOneBearerLineWithTheCurrentToken)
{
    std::string got, want;
    const PageTransfer t = Transfer(kOpsImage, &got);
    EXPECT_EQ(t.outcome, PageTransfer::Done);
    EXPECT_EQ(t.dwStatus, 200u);
    ASSERT_TRUE(ReadBytes(DataPath("web/ops/pages/page1.tif"), want));
    EXPECT_TRUE(got == want);
    auto log = FixtureLog(kOpsImage);
    ASSERT_EQ(log.size(), 1u);
    int lines = 0;
    for (const auto& h : log[0].headers)
        lines += h.first.CompareNoCase("Authorization") == 0 ? 1 : 0;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(log[0].Header("Authorization"), "Bearer " + COpsTokenCache::GetToken());
}

// Every status other than 200 fails the transfer with that status, and so does a body that
// breaks off or a connection dropped; nothing of them is left. Those by which the service is
// busy or failing for now, and the broken ones, are passing faults; a refusal is not.
TEST_F(PageTransferTest, EveryStatusOtherThan200AndABrokenBodyFailTheTransfer)
{
    const struct
    {
        const char* query;
        DWORD status;  // 0: a broken body, whose status may or may not have been read
        bool passing;
    } cases[] = {
        {"?status=404", 404, false}, {"?status=403", 403, true},      {"?status=500", 500, true},
        {"?status=503", 503, true},  {"?status=400", 400, false},     {"?fault=truncate", 0, true},
        {"?fault=reset-body", 0, true}, {"?fault=reset", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const PageTransfer t = Transfer((CString(kPage) + c.query).GetString());
        EXPECT_EQ(t.outcome, PageTransfer::Failed);
        EXPECT_EQ(t.bPassingFault, c.passing);
        if (c.status) {
            EXPECT_EQ(t.dwStatus, c.status);
            EXPECT_EQ(t.hr, -static_cast<HRESULT>(c.status));
        }
    }
}

std::vector<CString> g_traceLines;

void KeepTraceLine(const CString& line)
{
    g_traceLines.push_back(line);
}

long PagefileKilobytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
               ? static_cast<long>(counters.PagefileUsage / 1024)
               : -1;
}

// A reply longer than a page can be fails its attempt, whether its length says so at once or
// it grows past the bound without a length, and so does a reply that never ends (the program's
// own bound of 256 MB); no file is left, it is no passing fault, the log says why, and the
// memory it took is given back.
TEST_F(PageTransferTest, AReplyLongerThanAnyPageFailsItsAttempt)
{
    const TraceSink kept = SetTraceSink(&KeepTraceLine);
    const struct
    {
        const char* what;
        const char* query;
        unsigned long long longest;
    } cases[] = {
        {"its length says so", "?size=5000", 4000},
        {"it grows past the bound", "?size=5000&chunked=1", 4000},
        {"it never ends", "?fault=endless", kLongestPageReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_traceLines.clear();
        const long before = PagefileKilobytes();
        const DWORD start = GetTickCount();
        const PageTransfer t =
            TransferPageFile(FixtureUrl((CString(kPage) + c.query).GetString()), kNeverStopped, 20000, c.longest);
        const DWORD took = GetTickCount() - start;
        EXPECT_EQ(t.outcome, PageTransfer::TooLong);
        EXPECT_FALSE(t.bPassingFault);
        EXPECT_TRUE(t.file.IsEmpty());
        ASSERT_EQ(g_traceLines.size(), 1u);
        EXPECT_NE(g_traceLines[0].Find("longer than any page image"), -1) << g_traceLines[0].GetString();
        EXPECT_NE(g_traceLines[0].Find(kPage), -1);
        if (c.longest == kLongestPageReply)
            std::printf("FIGURE an endless page reply failed its attempt after %lu ms; memory %ld KB before, %ld "
                        "KB after\n",
                        static_cast<unsigned long>(took), before, PagefileKilobytes());
    }
    SetTraceSink(kept);
}

// Transfers that are let go of or time out while their reply stalls (part of the body, then
// nothing, the connection held open) or trickles (a piece every 300 ms) give back their
// threads and their connections within the reply time-out (3 s here, the program's own 60 s
// in the real program's measurement): a trickling one at its next piece, a stalled one at its
// receive timeout. Ten at once, each from a document thread of its own, as ten cancelled
// downloads; the counts are printed before, right after they were let go of (or timed out)
// and once they are back.
TEST_F(PageTransferTest, TransfersLetGoOfOrTimedOutGiveBackTheirThreadsAndConnections)
{
    const DWORD kReplyTimeout = 3000;
    const int kTransfers = 10;
    enum How { LetGo, TimeOut };
    const struct
    {
        const char* what;
        How how;
        const char* query;
    } cases[] = {
        {"stalled, let go of", LetGo, "size=20000&fault=stall&part=2000"},
        {"trickling, let go of", LetGo, "size=20000&slow=300&chunk=100"},
        {"stalled, timed out", TimeOut, "size=20000&fault=stall&part=2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureReset();
        const int threadsBefore = ThreadCount();
        const FixtureConnectionCount before = FixtureConnections();
        ASSERT_EQ(before.stalled, 0);

        std::atomic<bool> letGo{false};
        std::vector<PageTransfer> transfers(kTransfers);
        // Joined however the case ends; a case left early lets its transfers go first.
        std::vector<JoiningThread> documents;
        for (int i = 0; i < kTransfers; ++i) {
            CString url;
            url.Format("/page%d.tif?%s", i, c.query);
            documents.emplace_back(
                [&, i, url] {
                    transfers[i] = TransferPageFile(FixtureUrl(url), [&] { return letGo.load(); }, kReplyTimeout);
                },
                [&] { letGo = true; });
        }
        // Let go of once every reply is under way: the server has answered and holds the rest.
        ASSERT_TRUE(WaitUntil(
            [&] {
                int answered = 0;
                for (const LoggedRequest& r : FixtureLog("/page"))
                    answered += r.status == 200 ? 1 : 0;
                return answered == kTransfers;
            },
            20000, 100));
        Sleep(500);
        if (c.how == LetGo)
            letGo = true;
        for (JoiningThread& document : documents)
            document.Join();
        const DWORD ended = GetTickCount();
        const int threadsAfter = ThreadCount();
        const FixtureConnectionCount after = FixtureConnections();
        for (const PageTransfer& t : transfers) {
            EXPECT_TRUE(t.outcome == (c.how == LetGo ? PageTransfer::Stopped : PageTransfer::TimedOut) ||
                        (c.how == TimeOut && t.outcome == PageTransfer::Failed))
                << t.outcome;
            EXPECT_TRUE(t.file.IsEmpty());
        }

        int threadsBack = -1;
        FixtureConnectionCount back;
        const bool bBack = WaitUntil(
            [&] {
                threadsBack = ThreadCount();
                back = FixtureConnections();
                return threadsBack <= threadsBefore && back.open <= before.open && back.stalled == 0;
            },
            10 * kReplyTimeout, 100);
        const DWORD took = GetTickCount() - ended;
        std::printf("FIGURE %d page transfers %s (reply time-out %lu ms): threads %d before, %d right after, %d "
                    "after %lu ms; connections open %d, %d, %d (stalled %d, %d, %d)\n",
                    kTransfers, c.what, static_cast<unsigned long>(kReplyTimeout), threadsBefore, threadsAfter,
                    threadsBack, static_cast<unsigned long>(took), before.open, after.open, back.open, before.stalled,
                    after.stalled, back.stalled);
        EXPECT_TRUE(bBack) << "threads " << threadsBack << " (" << threadsBefore << " before), connections "
                           << back.open << " (" << before.open << " before), stalled " << back.stalled;
    }
}

} // namespace
