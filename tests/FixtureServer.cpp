/*
 * Helpers for the test side of the fixture server. Each control is a plain GET of the base URL
 * plus a path, made on a fresh WinINet session, and its reply text is what the helper reads back:
 * the log records, the connection counts or the reset answer. FixtureTest::SetUp requires a base
 * address and a "reset" answer before a test runs. FixtureUrlsInWebCache reads no server at all;
 * it lists WinINet's URL cache and keeps the entries under the base address.
 */
#include "FixtureServer.h"

#include <windows.h>
#include <wininet.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

// A control request, made with plain WinINet so that the code under test plays no part.
CString Control(const CString& pathAndQuery)
{
    CString result;
    // A direct session, opened and closed within each call, so nothing carries over from one
    // control to the next. An empty result means no session or no reply, and FixtureConnections
    // turns that into its -1 counts.
    HINTERNET session = InternetOpenA("fixture-control", INTERNET_OPEN_TYPE_DIRECT, nullptr,
                                      nullptr, 0);
    if (!session)
        return result;
    // RELOAD fetches from the server rather than the cache, and NO_CACHE_WRITE keeps control
    // replies out of the URL cache that FixtureUrlsInWebCache lists.
    HINTERNET file = InternetOpenUrlA(session, FixtureUrl(pathAndQuery), nullptr, 0,
                                      INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                          INTERNET_FLAG_NO_COOKIES,
                                      0);
    if (file) {
        char buffer[65536];
        DWORD n = 0;
        // Reads until a read fails or returns zero bytes at the end of the data, appending each
        // chunk with its explicit length.
        while (InternetReadFile(file, buffer, sizeof buffer, &n) && n > 0)
            result += CString(buffer, static_cast<int>(n));
        InternetCloseHandle(file);
    }
    InternetCloseHandle(session);
    return result;
}

// Percent-encodes every byte except letters, digits and "-_./". For example "a b" becomes "a%20b",
// because the space is 0x20: 0x20 >> 4 gives '2' and 0x20 & 15 gives '0'.
CString Encode(const char* text)
{
    static const char hex[] = "0123456789ABCDEF";
    CString out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (isalnum(*p) || *p == '-' || *p == '_' || *p == '.' || *p == '/') {
            out += static_cast<char>(*p);
        } else {
            out += '%';
            out += hex[*p >> 4];
            out += hex[*p & 15];
        }
    }
    return out;
}

} // namespace

CString FixtureBase()
{
    const char* base = std::getenv("ZENTROVA_SERVICE_BASE");
    // Empty when the environment variable is unset, which FixtureTest::SetUp reports as a failure.
    return base ? CString(base) : CString();
}

CString FixtureUrl(const char* pathAndQuery)
{
    // A plain concatenation, so pathAndQuery must begin with "/".
    return FixtureBase() + pathAndQuery;
}

CString LoggedRequest::Header(const char* name) const
{
    // The name comparison ignores case, and the first match wins.
    for (const auto& h : headers)
        if (h.first.CompareNoCase(name) == 0)
            return h.second;
    return CString();
}

bool LoggedRequest::HasHeader(const char* name) const
{
    for (const auto& h : headers)
        if (h.first.CompareNoCase(name) == 0)
            return true;
    return false;
}

std::vector<LoggedRequest> FixtureLog()
{
    // Records: "#SEQ METHOD TARGET BODYLENGTH STATUS\n", header lines, "\n", body, "\n".
    CString text = Control("/_log");
    std::vector<LoggedRequest> log;
    int pos = 0;
    // Parsing stops at the end of the text or at the first position that does not start a record
    // with '#'.
    while (pos < text.GetLength() && text[pos] == '#') {
        int eol = text.Find('\n', pos);
        if (eol < 0)
            break;
        CString head = text.Mid(pos + 1, eol - pos - 1);
        pos = eol + 1;
        // The two last fields are found from the right, so a target that contains spaces stays
        // whole. For example, head "3 GET /a?b 0 200" gives s1=1, s2=5, s3=10 and s4=12, which
        // yields "GET", "/a?b", length 0 and status 200.
        int s1 = head.Find(' ');
        int s2 = head.Find(' ', s1 + 1);
        int s4 = head.ReverseFind(' ');
        int s3 = head.Left(s4).ReverseFind(' ');
        LoggedRequest r;
        r.method = head.Mid(s1 + 1, s2 - s1 - 1);
        r.target = head.Mid(s2 + 1, s3 - s2 - 1);
        int bodyLength = std::atoi(head.Mid(s3 + 1, s4 - s3 - 1));
        r.status = std::atoi(head.Mid(s4 + 1));
        // Header lines run up to the empty line. At the end of the text eol becomes the length,
        // the line comes out empty, and the loop ends.
        for (;;) {
            eol = text.Find('\n', pos);
            if (eol < 0)
                eol = text.GetLength();
            CString line = text.Mid(pos, eol - pos);
            pos = eol + 1;
            if (line.IsEmpty())
                break;
            int colon = line.Find(':');
            // The name is everything before the colon; colon+2 skips the colon and one space to
            // reach the value.
            r.headers.emplace_back(line.Left(colon), line.Mid(colon + 2));
        }
        // The body is taken by its length rather than by line, so it may hold newlines; the +1
        // skips the newline after it.
        r.body = text.Mid(pos, bodyLength);
        pos += bodyLength + 1;
        log.push_back(r);
    }
    return log;
}

std::vector<LoggedRequest> FixtureLog(const char* targetPart)
{
    std::vector<LoggedRequest> matching;
    // The text is matched anywhere in the target, query included. Each call fetches the whole log
    // again.
    for (const LoggedRequest& r : FixtureLog())
        if (r.target.Find(targetPart) >= 0)
            matching.push_back(r);
    return matching;
}

void FixtureReset()
{
    Control("/_reset");
}

void FixturePlan(const char* path, const char* query, int count)
{
    CString request;
    // Both the path and the query are encoded, so '=' and '&' inside the query travel as %3D and
    // %26 within the one "as" parameter.
    request.Format("/_plan?path=%s&as=%s&count=%d", Encode(path).GetString(),
                   Encode(query).GetString(), count);
    Control(request);
}

void FixtureHold(const char* path, const char* word, int count)
{
    // A hold is a plan whose added query is "after=" followed by the word.
    FixturePlan(path, CString("after=") + word, count);
}

void FixtureLetGo(const char* word)
{
    // An ordinary request, logged and answered (404): held requests wait for its answer.
    Control(CString("/let-go?") + Encode(word));
}

void FixtureExpireTokens()
{
    Control("/_expire");
}

void FixtureExpireTokensAfter(int count, int thenCount)
{
    CString request;
    // The second "after" is added only for a positive thenCount. For example, (2, 3) sends
    // "/_expire?after=2&after=3".
    request.Format("/_expire?after=%d", count);
    if (thenCount > 0)
        request.AppendFormat("&after=%d", thenCount);
    Control(request);
}

void FixtureTokensLive(int count)
{
    CString request;
    request.Format("/_expire?life=%d", count);
    Control(request);
}

void FixtureRefuseQuota(int count, const char* path)
{
    CString request;
    request.Format("/_quota?refuse=%d", count);
    if (path)
        request += CString("&path=") + Encode(path);
    Control(request);
}

void FixtureSeries(int count)
{
    CString request;
    request.Format("/_series?count=%d", count);
    Control(request);
}

void FixtureRefuseKeys(const char* basic)
{
    Control(CString("/_keys?refuse=") + Encode(basic));
}

FixtureConnectionCount FixtureConnections()
{
    FixtureConnectionCount count;
    const CString text = Control("/_connections");
    int open = 0, stalled = 0;
    // Both numbers must be present in this two-line form. Otherwise, an empty reply included, both
    // counts keep their default of -1.
    if (std::sscanf(text.GetString(), "open %d\nstalled %d", &open, &stalled) == 2) {
        count.open = open;
        count.stalled = stalled;
    }
    return count;
}

std::vector<CString> FixtureUrlsInWebCache()
{
    std::vector<CString> urls;
    const CString base = FixtureBase() + "/";
    std::vector<char> buffer(4096);
    HANDLE find = nullptr;
    // The first entry, then the next ones, each read again into a larger buffer when needed.
    auto read = [&](DWORD& size) {
        auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
        if (find)
            return FindNextUrlCacheEntryA(find, entry, &size) != FALSE;
        find = FindFirstUrlCacheEntryA(nullptr, entry, &size);
        return find != nullptr;
    };
    for (;;) {
        DWORD size = static_cast<DWORD>(buffer.size());
        bool ok = read(size);
        // When the buffer is too small, the call reports the needed size in size. The buffer grows
        // to it and the same entry is read again.
        if (!ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            buffer.resize(size);
            ok = read(size);
        }
        // The loop ends when the entries run out or any other error occurs.
        if (!ok)
            break;
        const auto* entry = reinterpret_cast<const INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
        const CString url = entry->lpszSourceUrlName ? entry->lpszSourceUrlName : "";
        // The prefix comparison ignores case.
        if (url.Left(base.GetLength()).CompareNoCase(base) == 0)
            urls.push_back(url);
    }
    if (find)
        FindCloseUrlCache(find);
    return urls;
}

void FixtureTest::SetUp()
{
    // A fatal assertion in SetUp keeps the test body from running.
    ASSERT_FALSE(FixtureBase().IsEmpty())
        << "ZENTROVA_SERVICE_BASE is not set: run this program through CTest, which starts "
           "its fixture server (tools/fixture-server.sh)";
    // The reply must be exactly "reset\n", so a missing server and a wrong answer both fail here.
    ASSERT_EQ(Control("/_reset"), "reset\n") << "the fixture server at " << FixtureBase()
                                              << " does not answer";
}

} // namespace testsupport
