// The test programs' side of the fixture web server (tools/fixture_server.py): its address,
// the log of the requests it received and its controls. The server of a test program is
// started by CTest (zentrova_test with FIXTURE) and named by ZENTROVA_SERVICE_BASE.
#pragma once

#include "String.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace testsupport {

// "http://127.0.0.1:PORT", or empty when no fixture server was started for this program.
CString FixtureBase();

// The server's address followed by the path (and query).
CString FixtureUrl(const char* pathAndQuery);

// One request as the server received it.
struct LoggedRequest
{
    CString method;
    CString target;  // path with query
    std::vector<std::pair<CString, CString>> headers;  // in the order received
    CString body;
    int status = 0;  // of the answer; 0 while unanswered or when the connection was reset

    // The value of the first header of that name (any case); empty when there is none.
    CString Header(const char* name) const;
    bool HasHeader(const char* name) const;
};

// Every request since the last reset, in the order received.
std::vector<LoggedRequest> FixtureLog();

// The logged requests whose target contains the text.
std::vector<LoggedRequest> FixtureLog(const char* targetPart);

// Forgets the log, the once= counts and the plans (tokens stay issued).
void FixtureReset();

// The next count requests for the path behave as if the query text were added to theirs.
void FixturePlan(const char* path, const char* query, int count = 1);

// The next count requests for the path wait, before they are answered, until the test lets
// the word go (at most a minute): the program is held in the middle of a transfer for as long
// as the test wants it there, however fast or slow the machine is.
void FixtureHold(const char* path, const char* word, int count = 1);

// Lets every request held for the word go on, and those held for it later too (until the
// next FixtureReset).
void FixtureLetGo(const char* word);

// Every token issued so far has expired.
void FixtureExpireTokens();

// After the next count accepted OPS requests (answered normally), every token issued until
// then has expired; with thenCount, the tokens expire again after thenCount more.
void FixtureExpireTokensAfter(int count, int thenCount = 0);

// Every OPS token, those issued already included, expires after the next count accepted OPS
// requests made with it (until the next FixtureReset), as a token that lives that long.
void FixtureTokensLive(int count);

// The next count OPS requests (of that path only, when one is given) are refused with the
// service's 403 answer to a spent quota.
void FixtureRefuseQuota(int count, const char* path = nullptr);

// The series of recorded real results holds count results of each kind (EP3900001 on,
// US9500001 on, US2024100001 on; 150 each by default) until the next FixtureReset.
void FixtureSeries(int count);

// The OPS token endpoint refuses the Basic credentials value (401, invalid_client) until the
// next FixtureReset, as OPS refuses keys it does not know.
void FixtureRefuseKeys(const char* basic);

// The connections the server holds open (besides the control request asking), and of them
// those held by a stalled reply (fault=stall); -1 each when the server does not answer.
struct FixtureConnectionCount
{
    int open = -1;
    int stalled = -1;
};
FixtureConnectionCount FixtureConnections();

// The URLs of the entries of the system's web cache (WinINet's URL cache, which urlmon
// shares) that lie on this server: replies a request of the program left there.
std::vector<CString> FixtureUrlsInWebCache();

// Base of tests that talk to the fixture server: fails at once when there is none and starts
// each test with a fresh log.
class FixtureTest : public ::testing::Test
{
protected:
    void SetUp() override;
};

} // namespace testsupport
