// The program keeps its own files: no fetcher leaves the service's replies in the system's
// web cache, where they would pile up day after day and the OPS access token would lie in
// clear text.
#include "OpsTokenCache.h"
#include "StartupPortal.h"
#include "WebGet.h"
#include "WebGrab.h"
#include "WebTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;
using namespace webtest;

namespace {

using WebCacheTest = FixtureTest;

TEST_F(WebCacheTest, NoFetcherLeavesItsReplyInTheSystemsWebCache)
{
    const struct
    {
        const char* what;
        std::function<bool()> fetch;
    } fetches[] = {
        {"the access token", [] { return !COpsTokenCache::ForceRefresh().IsEmpty(); }},
        {"a search page",
         [] {
             CWebGet fetcher;
             CString page;
             return fetcher.GrabWebPage(FixtureUrl("/pages/small.html?cache=search"), page, 320, false) > 0;
         }},
        {"an OPS search page",
         [] {
             CWebGet fetcher;
             CString page;
             return fetcher.GrabWebPage(FixtureUrl(kOpsPage), page, 320, false) > 0;
         }},
        {"a recipe page",
         [] {
             CWebGrab fetcher;
             CString page;
             return fetcher.GrabWebPage(FixtureUrl("/pages/small.html?cache=recipe"), page, 320, false) > 0;
         }},
        {"an OPS page of a download",
         [] {
             CWebGrab fetcher;
             CString page;
             return fetcher.GrabWebPage(FixtureUrl(kOpsPage) + "?cache=download", page, 320, false) > 0;
         }},
        {"the start-up visit", [] { return !FetchStartupHeaders().IsEmpty(); }},
    };
    for (const auto& f : fetches) {
        SCOPED_TRACE(f.what);
        EXPECT_TRUE(f.fetch());
        EXPECT_EQ(FixtureUrlsInWebCache(), std::vector<CString>{});
    }
    EXPECT_FALSE(FixtureLog(kTokenPath).empty());
}

} // namespace
