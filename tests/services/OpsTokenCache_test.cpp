#include "OpsTokenCache.h"

#include "RefusedKeys.h"
#include "TraceLine.h"
#include "WebTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>

using namespace testsupport;
using namespace webtest;

// The cache is one per process: the tests below run in this order and each builds on the
// token state the previous one left. Each token request holds its callers 5000 ms.

TEST(OpsTokenParse, TakesTheValueAfterTheKeyAsTheServiceWritesIt)
{
    struct Case { const char* reply; bool found; const char* token; };
    const Case cases[] = {
        {"{\n  \"token_type\" : \"BearerToken\",\n  \"access_token\" : \"AbC123xyz\",\n}", true, "AbC123xyz"},
        {"\"access_token\" : \"\"", true, ""},
        // Characters are counted, not parsed: one more blank leaves nothing.
        {"\"access_token\"  : \"AbC123\"", true, ""},
        {"\"access_token\" : \"AbC123", true, ""},
        {"access_token", true, ""},
        // An error reply names no token.
        {"{\n  \"error_description\" : \"The request was refused.\",\n  \"error\" : \"invalid_client\"\n}", false, "previous"},
        {"", false, "previous"},
    };
    for (const Case& c : cases) {
        CString token = "previous";
        EXPECT_EQ(COpsTokenCache::ParseAccessToken(c.reply, token), c.found) << c.reply;
        EXPECT_EQ(token, c.token) << c.reply;
    }
}

TEST(OpsTokenOnceFlag, ResetLetsTheRoutineRunAgain)
{
    static boost::once_flag flag = BOOST_ONCE_INIT;
    static int runs = 0;
    auto routine = [] { ++runs; };
    boost::call_once(flag, routine);
    boost::call_once(flag, routine);
    EXPECT_EQ(runs, 1);
    ResetOnceFlag(flag);
    boost::call_once(flag, routine);
    boost::call_once(flag, routine);
    EXPECT_EQ(runs, 2);
}

class OpsTokenCacheTest : public FixtureTest
{
};

TEST_F(OpsTokenCacheTest, FirstTokenIsFetchedOnceWithTheClientCredentials)
{
    DWORD start = GetTickCount();
    CString token = COpsTokenCache::GetToken();
    DWORD held = GetTickCount() - start;
    EXPECT_EQ(token, "tok1");
    EXPECT_GE(held, 4900u);

    auto log = FixtureLog();
    ASSERT_EQ(log.size(), 1u);
    const LoggedRequest& r = log[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, kTokenPath);
    EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.Header("Authorization"), CString("Basic ") + COpsTokenCache::kCredentials);
    EXPECT_EQ(r.body, "grant_type=client_credentials");
    EXPECT_EQ(CString(COpsTokenCache::kCredentials).GetLength(), 68);

    EXPECT_EQ(COpsTokenCache::GetToken(), "tok1");
    EXPECT_EQ(FixtureLog().size(), 1u);
}

TEST_F(OpsTokenCacheTest, RefreshesAskedForTogetherShareOneTokenRequest)
{
    FixturePlan(kTokenPath, "delay=1500");
    std::atomic<int> order{0};
    CString a, b, c;
    int aDone = 0, bDone = 0, cDone = 0;
    JoiningThread ta([&] { a = COpsTokenCache::ForceRefresh(); aDone = ++order; });
    JoiningThread tb([&] { b = COpsTokenCache::ForceRefresh(); bDone = ++order; });
    // A GetToken while the request runs waits for its end, not for the re-arm period.
    JoiningThread tc([&] { Sleep(500); c = COpsTokenCache::GetToken(); cDone = ++order; });
    ta.Join();
    tb.Join();
    tc.Join();

    EXPECT_EQ(a, "tok2");
    EXPECT_EQ(b, "tok2");
    EXPECT_EQ(c, "tok2");
    EXPECT_EQ(cDone, 1);
    EXPECT_EQ(aDone + bDone, 5);
    EXPECT_EQ(FixtureLog(kTokenPath).size(), 1u);
}

namespace {
std::vector<CString> g_trace;
void CaptureTrace(const CString& line)
{
    g_trace.push_back(line);
}
} // namespace

TEST_F(OpsTokenCacheTest, ErrorReplyKeepsThePreviousTokenAndIsTraced)
{
    CString previous = COpsTokenCache::GetToken();
    ASSERT_FALSE(previous.IsEmpty());
    FixturePlan(kTokenPath, "error=invalid_request");
    g_trace.clear();
    TraceSink before = SetTraceSink(CaptureTrace);
    CString token = COpsTokenCache::ForceRefresh();
    SetTraceSink(before);

    EXPECT_EQ(token, previous);
    EXPECT_EQ(COpsTokenCache::GetToken(), previous);
    EXPECT_EQ(FixtureLog(kTokenPath).size(), 1u);
    ASSERT_EQ(g_trace.size(), 1u);
    EXPECT_EQ(g_trace[0].Find("COpsTokenCache::FetchToken-No access token in the reply"), 0);
    EXPECT_GE(g_trace[0].Find("\"ErrorCode\" : \"invalid_request\""), 0) << g_trace[0];
    EXPECT_LT(g_trace[0].Find('\n'), 0);
    EXPECT_EQ(COpsTokenCache::KeyFault(), COpsTokenCache::OpsKeysAccepted)
        << "a refused request is no refusal of the keys";
}

TEST(OpsTokenCredentials, TheBasicValueOfAConsumerKeyAndSecret)
{
    struct Case { const char* key; const char* secret; const char* basic; };
    const Case cases[] = {
        {"Aladdin", "open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"a", "b", "YTpi"},
        {"ab", "c", "YWI6Yw=="},
        {"ab", "cd", "YWI6Y2Q="},
        {"k\xE9y", "s", "a+l5OnM="},
        // Without both halves the program's own credentials are sent.
        {"", "", COpsTokenCache::kCredentials},
        {"key", "", COpsTokenCache::kCredentials},
        {"", "secret", COpsTokenCache::kCredentials},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COpsTokenCache::BasicCredentials(c.key, c.secret), c.basic) << c.key << ":" << c.secret;
}

TEST_F(OpsTokenCacheTest, TheUsersOwnKeysAreSentOnceSetAndTheProgramsAgainWhenCleared)
{
    COpsTokenCache::SetConsumerKeys("  my-consumer-key ", "my-consumer-secret\r\n");
    const CString token = COpsTokenCache::ForceRefresh();
    auto log = FixtureLog(kTokenPath);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Header("Authorization"), "Basic bXktY29uc3VtZXIta2V5Om15LWNvbnN1bWVyLXNlY3JldA==");
    EXPECT_EQ(token.Find("tok"), 0) << "the fixture server took the keys";

    COpsTokenCache::SetConsumerKeys("my-consumer-key", " ");
    EXPECT_NE(COpsTokenCache::ForceRefresh(), token);
    log = FixtureLog(kTokenPath);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].Header("Authorization"), CString("Basic ") + COpsTokenCache::kCredentials);
}

// A token request refused for its keys (no keys of the user's, so that the program's own are
// sent, or the user's own): the cache says why, and no token request goes out again, nor
// does a caller wait for one, until the keys are set again (the Preferences dialog sets them
// whenever it closes). Keys then accepted clear the refusal.
TEST_F(OpsTokenCacheTest, ATokenRequestRefusedForItsKeysIsNotMadeAgainUntilTheKeysAreSet)
{
    const CString held = COpsTokenCache::GetToken();
    ASSERT_FALSE(held.IsEmpty());
    for (const KeyRefusal& c : KeyRefusals()) {
        SCOPED_TRACE(c.what);
        FixtureReset();
        FixtureRefuseKeys(c.basic);
        COpsTokenCache::SetConsumerKeys(c.key, c.secret);
        // As a caller whose request met a 400: the token granted before stays.
        EXPECT_EQ(COpsTokenCache::ForceRefresh(), held);
        EXPECT_EQ(COpsTokenCache::KeyFault(), c.fault);
        const auto asked = FixtureLog(kTokenPath);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0].Header("Authorization"), "Basic " + c.basic);
        EXPECT_EQ(asked.back().status, 401);

        const DWORD start = GetTickCount();
        EXPECT_EQ(COpsTokenCache::ForceRefresh(), held);
        EXPECT_EQ(COpsTokenCache::GetToken(), held);
        std::printf("FIGURE a refresh and a token asked for with refused keys took %lu ms\n",
                    static_cast<unsigned long>(GetTickCount() - start));
        EXPECT_EQ(FixtureLog(kTokenPath).size(), asked.size()) << "the refused keys are not sent again";
        EXPECT_EQ(COpsTokenCache::KeyFault(), c.fault);
    }
    const CString missing = COpsTokenCache::KeyFaultText(COpsTokenCache::OpsKeysMissing);
    const CString refused = COpsTokenCache::KeyFaultText(COpsTokenCache::OpsKeysRefused);
    EXPECT_EQ(0, missing.Find("No OPS keys are set"));
    EXPECT_EQ(0, refused.Find("The OPS service refused the OPS keys"));
    for (const CString& text : {missing, refused})
        EXPECT_GE(text.Find("Preferences dialog (File > Preferences)"), 0) << text.GetString();

    // The server takes the keys again: set anew, the same keys ask once more and are accepted.
    FixtureReset();
    COpsTokenCache::SetConsumerKeys("my-consumer-key", "my-consumer-secret");
    EXPECT_EQ(COpsTokenCache::KeyFault(), COpsTokenCache::OpsKeysAccepted);
    EXPECT_EQ(COpsTokenCache::GetToken().Find("tok"), 0);
    EXPECT_EQ(FixtureLog(kTokenPath).size(), 1u);
    COpsTokenCache::SetConsumerKeys("", "");
}

TEST(OpsTokenKeys, ARefusalOfTheKeysIsToldFromOtherRefusals)
{
    const struct
    {
        DWORD status;
        const char* reply;
        bool refusal;
    } cases[] = {
        {401, "{\"ErrorCode\" : \"invalid_client\", \"Error\" :\"ClientId is Invalid\"}", true},
        {400, "{\"ErrorCode\" : \"invalid_client\", \"Error\" :\"ClientId is Invalid\"}", true},
        // The plain OAuth layout of the same refusal.
        {400, "{\"error\":\"invalid_client\",\"error_description\":\"Client authentication failed\"}", true},
        {401, "", true},
        {400, "{\"ErrorCode\" : \"invalid_request\", \"Error\" :\"Required param : grant_type\"}", false},
        {500, "invalid_client", false},
        {0, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COpsTokenCache::IsKeyRefusal(c.status, c.reply), c.refusal) << c.status << " " << c.reply;
}
