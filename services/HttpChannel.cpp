/*
 * Sends one request at a time and hands its reply to the readers. Send drives OpenAndSend, which
 * closes any earlier request, parses m_strUrl, opens the connection and request and sends it. Send
 * then reads the status, resends once after 401 or 403 or follows one redirect, and judges the
 * final status. The readers pull the body through ReadChunk from the same m_pRequest, so the URL
 * and any POST data are set before Send and the body is read before the next Send or Close;
 * m_bAbort is checked between steps.
 */
#include "HttpChannel.h"

#include "FetchHelpers.h"
#include "OpsTokenCache.h"
#include "ServiceHosts.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

const UINT kPieceSize = 500;
const DWORD kConnectTimeout = 320000;
const DWORD kConnectRetries = 25;
const DWORD kConnectBackoff = 1;

// Only these three statuses are followed; any other 3xx, such as 307, reaches the final check in
// Send and gives SendFailed.
bool IsRedirect(DWORD status)
{
    return status == 301 || status == 302 || status == 303;
}

} // namespace

CHttpChannel::CHttpChannel() : m_Session(GetApplicationAgent(), m_dwSessionContext) {}

CHttpChannel::~CHttpChannel()
{
    Close();
}

void CHttpChannel::SetUrl(const CString& url)
{
    m_strUrl = url;
}

void CHttpChannel::SetPostRequest(const CString& headers, const CString& body)
{
    m_bPostMode = true;
    m_strPostHeaders = headers;
    m_strPostBody = body;
}

// The request goes before the connection it was opened from, and both pointers are nulled, so the
// destructor after an explicit Close does nothing.
void CHttpChannel::Close()
{
    if (m_pRequest) {
        m_pRequest->Close();
        delete m_pRequest;
        m_pRequest = nullptr;
    }
    if (m_pConnection) {
        m_pConnection->Close();
        delete m_pConnection;
        m_pConnection = nullptr;
    }
}

bool CHttpChannel::SendCurrentRequest(bool bFirst)
{
    // The body is copied each send because SendRequest takes a writable buffer.
    if (m_bPostMode) {
        // The headers of the first send stay with the request; a resend repeats the body.
        std::vector<char> body(m_strPostBody.GetString(),
                               m_strPostBody.GetString() + m_strPostBody.GetLength());
        return m_pRequest->SendRequest(bFirst ? m_strPostHeaders.GetString() : nullptr,
                                       bFirst ? static_cast<DWORD>(m_strPostHeaders.GetLength()) : 0,
                                       body.data(), static_cast<DWORD>(body.size()));
    }
    return m_pRequest->SendRequest();
}

int CHttpChannel::OpenAndSend(bool bRetried)
{
    COpsTokenCache::Instance();
    Close();
    m_bReplyBroken = false;
    // An aborted request makes no new connect, also when the abort came before it began.
    if (m_bAbort)
        return SendAborted;

    DWORD service;
    CString server, object;
    INTERNET_PORT port;
    if (!AfxParseURL(m_strUrl, service, server, object, port))
        return SendAborted;
    if (service != AFX_INET_SERVICE_HTTP && service != AFX_INET_SERVICE_HTTPS)
        return SendNotHttp;

    bool ops = IsOpsUrl(m_strUrl);
    // Security follows the port: a URL on port 443, which AfxParseURL gives an https URL without a
    // port, gets INTERNET_FLAG_SECURE on the connection, and on the request in place of
    // m_dwRequestFlags.
    bool secure = port == INTERNET_DEFAULT_HTTPS_PORT;
    m_pConnection = m_Session.GetHttpConnection(
        server, INTERNET_FLAG_NO_AUTO_REDIRECT | (secure ? INTERNET_FLAG_SECURE : 0), port);
    if (m_bAbort)
        return SendAborted;

    m_pRequest = m_pConnection->OpenRequest(m_bPostMode ? "POST" : "GET", object, nullptr, 1,
                                            nullptr, nullptr,
                                            (secure ? INTERNET_FLAG_SECURE : m_dwRequestFlags) | kUncachedRequestFlags);

    // WinINet writes the request line itself; the block holds header lines only.
    CString headers;
    if (!m_bPostMode) {
        headers = "Accept: */*\r\nConnection: Keep-Alive\r\n";
        if (ops)
            headers += "Authorization: Bearer " + COpsTokenCache::GetToken() + "\r\n";
        headers += "\r\n";
    }
    if (m_bAbort)
        return SendAborted;

    m_Session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeout);
    m_Session.SetOption(INTERNET_OPTION_CONNECT_RETRIES, kConnectRetries);
    m_Session.SetOption(INTERNET_OPTION_CONNECT_BACKOFF, kConnectBackoff);
    if (m_dwReceiveTimeout) {
        // WinINet takes a receive timeout for the connection from the request, before it is sent.
        DWORD timeout = m_dwReceiveTimeout;
        InternetSetOptionA(*m_pRequest, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
    }

    if (!m_bPostMode)
        m_pRequest->AddRequestHeaders(headers, HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    try {
        SendCurrentRequest(true);
    } catch (CInternetException* e) {
        // The status query tells the caller that nothing came back.
        e->Delete();
    }

    // An OPS GET answered 400 is sent once more after a token refresh; the inner call passes true,
    // so it recurses only once and returns SendOk on a second 400, which Send then judges as
    // SendFailed.
    DWORD status = 0;
    if (!m_bPostMode && ops && !bRetried && !m_bAbort && m_pRequest->QueryInfoStatusCode(status) &&
        status == 400) {
        COpsTokenCache::ForceRefresh();
        return OpenAndSend(true);
    }
    return SendOk;
}

int CHttpChannel::Send()
{
    try {
        int r = OpenAndSend(false);
        if (r != SendOk)
            return r;

        DWORD status = 0;
        // Status 0 or a failed query means nothing came back, as after a send whose exception
        // OpenAndSend swallowed.
        if (!m_pRequest || !m_pRequest->QueryInfoStatusCode(status) || status == 0)
            return SendFailed;

        if (status == 401 || status == 403) {
            if (m_bAbort)
                return SendAborted;
            PumpMessages();
            SendCurrentRequest(false);
            PumpMessages();
        } else if (IsRedirect(status)) {
            CString raw;
            m_pRequest->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, raw);
            CString target = FindRedirectTarget(raw, m_strUrl);
            if (target.IsEmpty())
                return SendNoLocation;
            Close();
            SetUrl(target);
            r = OpenAndSend(false);
            if (r != SendOk)
                return r;
        }

        if (!m_pRequest || !m_pRequest->QueryInfoStatusCode(status))
            return SendFailed;
        return status == 200 ? SendOk : SendFailed;
    } catch (CInternetException* e) {
        e->Delete();
        return SendFailed;
    }
}

CString FindRedirectTarget(const CString& rawHeaders, const CString& requestUrl)
{
    static const char kName[] = "location:";
    const int nameLength = static_cast<int>(sizeof kName - 1);
    int start = 0;
    while (start < rawHeaders.GetLength()) {
        int end = rawHeaders.Find("\r\n", start);
        if (end < 0)
            end = rawHeaders.GetLength();
        CString line = rawHeaders.Mid(start, end - start);
        start = end + 2;
        if (line.Left(nameLength).CompareNoCase(kName) != 0)
            continue;
        CString target = line.Mid(nameLength);
        target.Trim();
        // An empty Location value ends the search, even when a later Location line follows, and
        // Send reports SendNoLocation.
        if (target.IsEmpty())
            return target;
        DWORD service;
        CString server, object;
        INTERNET_PORT port;
        if (AfxParseURL(target, service, server, object, port))
            return target;
        // A relative target is taken against the URL that was asked for.
        DWORD size = static_cast<DWORD>(requestUrl.GetLength() + target.GetLength() + 16);
        std::vector<char> combined(size);
        if (InternetCombineUrlA(requestUrl, target, combined.data(), &size, ICU_NO_ENCODE))
            return CString(combined.data(), static_cast<int>(size));
        return target;
    }
    return CString();
}

CString CHttpChannel::ContentType() const
{
    CString type;
    if (m_pRequest)
        m_pRequest->QueryInfo(HTTP_QUERY_CONTENT_TYPE, type);
    return type;
}

DWORD CHttpChannel::ReplyStatus() const
{
    DWORD status = 0;
    if (!m_pRequest || !m_pRequest->QueryInfoStatusCode(status))
        return 0;
    return status;
}

UINT CHttpChannel::ReadChunk(char* pBuffer, UINT nSize)
{
    if (!m_pRequest)
        return 0;
    try {
        return m_pRequest->Read(pBuffer, nSize);
    } catch (CInternetException* e) {
        e->Delete();
        // Lets a caller tell a failed read from the end of the body, since both return 0;
        // OpenAndSend clears it for the next request.
        m_bReplyBroken = true;
        return 0;
    }
}

int CHttpChannel::ReadText(CString& out, int& nLimit)
{
    if (m_pRequest)
        m_pRequest->SetReadBufferSize(kPieceSize);
    char piece[kPieceSize + 1];
    std::memset(piece, 0, sizeof piece);
    m_nBytesRead = 0;
    while (!m_bAbort) {
        PumpMessages();
        UINT n = ReadChunk(piece, kPieceSize);
        piece[n] = '\0';
        // Appends only up to the first zero byte, and strlen below counts the same bytes, so data
        // after a zero byte in a piece is neither kept nor counted.
        out += piece;
        if (n == 0)
            break;
        m_nBytesRead += static_cast<int>(std::strlen(piece));
        // The limit is checked after a whole piece, so the total can pass it: with nLimit 1200,
        // three pieces of 500 give 1500, which is stored back in nLimit.
        if (m_nBytesRead >= nLimit)
            break;
    }
    nLimit = m_nBytesRead;
    return m_nBytesRead;
}

int CHttpChannel::ReadExact(CString& out, int nCount)
{
    std::vector<char> data(static_cast<size_t>(nCount > 0 ? nCount : 0));
    int got = 0;
    while (got < nCount && !m_bAbort) {
        UINT n = ReadChunk(data.data() + got, static_cast<UINT>(nCount - got));
        // A short body discards what was read, leaving out empty; an abort instead keeps the bytes
        // read so far.
        if (n == 0) {
            got = 0;
            break;
        }
        got += static_cast<int>(n);
    }
    out = CString(data.data(), got);
    return got;
}

int CHttpChannel::ReadAll(CString& out)
{
    const size_t kStep = 100000;
    std::vector<char> data(kStep, 0);
    size_t got = 0;
    for (;;) {
        // There is no abort check; the buffer grows by 100000 bytes only when full, so a
        // 250000-byte body reads into 300000 bytes and out takes the first 250000.
        if (got == data.size())
            data.resize(data.size() + kStep, 0);
        UINT n = ReadChunk(data.data() + got, static_cast<UINT>(data.size() - got));
        if (n == 0)
            break;
        got += n;
    }
    out = CString(data.data(), static_cast<int>(got));
    return static_cast<int>(got);
}

void CHttpChannel::PumpMessages()
{
    AfxPumpWindowMessages(&m_bAbort);
}
