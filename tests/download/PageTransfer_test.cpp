// Page transfers against the fixture web server, as the document threads make them: the
// request the negotiator shapes (bearer line, status), and transfers that are let go of or
// time out while their reply stalls or trickles, which must give back their threads and
// connections within the reply time-out.
#include "PageTransfer.h"

#include "OpsTokenCache.h"
#include "WebTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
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
// breaks off; nothing of them is left.
TEST_F(PageTransferTest, EveryStatusOtherThan200AndABrokenBodyFailTheTransfer)
{
    const struct
    {
        const char* query;
        DWORD status;  // 0: a broken body, whose status may or may not have been read
    } cases[] = {
        {"?status=404", 404}, {"?status=403", 403}, {"?status=500", 500}, {"?status=400", 400},
        {"?fault=truncate", 0}, {"?fault=reset-body", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const PageTransfer t = Transfer((CString(kPage) + c.query).GetString());
        EXPECT_EQ(t.outcome, PageTransfer::Failed);
        if (c.status) {
            EXPECT_EQ(t.dwStatus, c.status);
            EXPECT_EQ(t.hr, -static_cast<HRESULT>(c.status));
        }
    }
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
        std::vector<std::thread> documents;
        for (int i = 0; i < kTransfers; ++i) {
            CString url;
            url.Format("/page%d.tif?%s", i, c.query);
            documents.emplace_back([&, i, url] {
                transfers[i] = TransferPageFile(FixtureUrl(url), [&] { return letGo.load(); }, kReplyTimeout);
            });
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
        for (std::thread& document : documents)
            document.join();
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
