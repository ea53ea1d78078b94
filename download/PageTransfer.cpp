#include "PageTransfer.h"

#include "BindStatusCallback.h"
#include "FetchHelpers.h"
#include "Framework.h"
#include "RetryPlan.h"
#include "ServiceHosts.h"
#include "TextConversion.h"
#include "TraceLine.h"
#include "WorkerTask.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <string>

_COM_SMARTPTR_TYPEDEF(IHttpNegotiate, __uuidof(IHttpNegotiate));

namespace {

// The most one read of the reply's body takes.
const UINT kPieceSize = 8192;

// A new empty file in the system's temporary folder for one transfer; empty when none can
// be made.
CString NewTransferFile()
{
    char folder[2048] = "";
    const DWORD n = ::GetTempPathA(2000, folder);
    if (n == 0 || n >= 2000)
        return CString();
    char file[2048 + MAX_PATH] = "";
    if (!::GetTempFileNameA(folder, "pat", 0, file))
        return CString();
    return CString(file);
}

// The headers the negotiator adds to the request for the URL (the OPS bearer line); empty
// when it adds none.
CString AdditionalHeaders(const IHttpNegotiatePtr& negotiate, const CString& url)
{
    LPWSTR extra = nullptr;
    if (FAILED(negotiate->BeginningTransaction(AnsiToUtf16(url).c_str(), L"", 0, &extra)) || !extra)
        return CString();
    const CString headers = Utf16ToAnsi(extra);
    ::CoTaskMemFree(extra);
    return headers;
}

// The worker's side of one transfer: the request, the reply's status, the body into the file.
class CPageTransferTask : public CWorkerTask
{
public:
    CPageTransferTask(const CString& url, const CString& file, DWORD dwReplyTimeout,
                      unsigned long long nLongestReply)
        : m_url(url), m_file(file), m_dwReplyTimeout(dwReplyTimeout), m_nLongestReply(nLongestReply)
    {
    }

    CBindStatusCallback m_callback;
    HRESULT m_hr = E_FAIL;
    DWORD m_dwStatus = 0;
    bool m_bPassingFault = false;  // see PageTransfer
    bool m_bTooLong = false;       // the reply was longer than nLongestReply

protected:
    void Perform() override;
    // Only the flag: the worker ends the transfer itself.
    void OnLetGo() override { m_callback.Abort(); }

private:
    HRESULT Transfer();
    HRESULT ReadBody(CHttpFile& request);

    // The attempt fails with a line in the log: what went wrong, and the page's URL.
    void Fail(HRESULT hr, const char* what);
    HRESULT FailTooLong();

    const CString m_url;
    const CString m_file;
    const DWORD m_dwReplyTimeout;
    const unsigned long long m_nLongestReply;
};

void CPageTransferTask::Perform()
{
    // A transfer let go of before it began makes no request.
    m_hr = E_ABORT;
    if (!IsLetGo()) {
        // Nothing thrown here may leave the worker: the program would end with it.
        try {
            m_hr = Transfer();
        } catch (CInternetException* e) {
            // A failed connect or send, a reply that broke off, the receive timeout.
            m_hr = HRESULT_FROM_WIN32(e->m_dwError);
            e->Delete();
            if (SUCCEEDED(m_hr))
                m_hr = INET_E_DOWNLOAD_FAILURE;
            m_bPassingFault = true;
        } catch (CException* e) {
            char cause[256] = "";
            e->GetErrorMessage(cause, sizeof cause);
            e->Delete();
            Fail(E_FAIL, cause[0] ? cause : "an error of the framework");
        } catch (const std::bad_alloc&) {
            Fail(E_OUTOFMEMORY, "no memory for the reply");
        } catch (const std::exception& e) {
            Fail(E_FAIL, e.what());
        } catch (...) {
            Fail(E_FAIL, "an unknown error");
        }
    }
    m_dwStatus = m_callback.GetResponseStatus();
    if (IsLetGo())
        ::DeleteFileA(m_file);
}

void CPageTransferTask::Fail(HRESULT hr, const char* what)
{
    m_hr = hr;
    m_bPassingFault = false;
    WriteTraceLine(CString("PageTransfer-The page transfer failed: ") + what + ". URL: " + m_url);
}

HRESULT CPageTransferTask::FailTooLong()
{
    CString what;
    what.Format("the reply is longer than any page image (more than %llu MB)", m_nLongestReply / (1024 * 1024));
    Fail(HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), what);
    m_bTooLong = true;
    return m_hr;
}

// The request and its reply. Its session, connection and request are this thread's own and
// closed here, whatever happens.
HRESULT CPageTransferTask::Transfer()
{
    DWORD service;
    CString server, object;
    INTERNET_PORT port;
    if (!AfxParseURL(m_url, service, server, object, port))
        return INET_E_INVALID_URL;
    if (service != AFX_INET_SERVICE_HTTP && service != AFX_INET_SERVICE_HTTPS)
        return INET_E_UNKNOWN_PROTOCOL;

    IHttpNegotiatePtr negotiate;
    if (FAILED(m_callback.QueryInterface(IID_IHttpNegotiate, reinterpret_cast<void**>(&negotiate))))
        return E_OUTOFMEMORY;
    m_callback.OnStartBinding(0, nullptr);

    const DWORD secure = service == AFX_INET_SERVICE_HTTPS ? INTERNET_FLAG_SECURE : 0;
    CInternetSession session(GetApplicationAgent(), 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection(server, secure, port));
    static const char* kAccept[] = {"*/*", nullptr};
    std::unique_ptr<CHttpFile> request(connection->OpenRequest(
        "GET", object, nullptr, 1, kAccept, nullptr, secure | kUncachedRequestFlags));
    // WinINet takes the timeouts for the connection from the request before it is sent: no
    // connect and no read of this transfer waits longer than the reply time-out.
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        DWORD timeout = m_dwReplyTimeout;
        InternetSetOptionA(*request, option, &timeout, sizeof timeout);
    }

    const CString headers = AdditionalHeaders(negotiate, m_url);
    if (m_callback.OnProgress(0, 0, BINDSTATUS_SENDINGREQUEST, nullptr) == E_ABORT)
        return E_ABORT;
    request->SendRequest(headers.IsEmpty() ? nullptr : headers.GetString(),
                         static_cast<DWORD>(headers.GetLength()));
    DWORD status = 0;
    if (!request->QueryInfoStatusCode(status) || status == 0) {
        m_bPassingFault = true;
        return INET_E_CONNECTION_TIMEOUT;
    }
    CString rawHeaders;
    request->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, rawHeaders);
    LPWSTR extra = nullptr;
    const HRESULT verdict = negotiate->OnResponse(status, AnsiToUtf16(rawHeaders).c_str(), nullptr, &extra);
    if (extra)
        ::CoTaskMemFree(extra);
    if (verdict != S_OK) {
        m_bPassingFault = IsPassingFaultStatus(status);
        return verdict;
    }
    return ReadBody(*request);
}

// The body, piece by piece; each piece is a sign of progress, at which a transfer let go of
// ends. The transfer's file is written once the whole body has come: a transfer let go of
// while its reply stalls holds no file that its caller could not remove.
HRESULT CPageTransferTask::ReadBody(CHttpFile& request)
{
    DWORD length = 0;
    request.QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length);
    if (length > m_nLongestReply)
        return FailTooLong();
    std::string body;
    std::unique_ptr<char[]> piece(new char[kPieceSize]);
    if (m_callback.OnProgress(0, length, BINDSTATUS_BEGINDOWNLOADDATA, nullptr) == E_ABORT)
        return E_ABORT;
    for (;;) {
        // What has come, as soon as something has: a read of a whole piece would wait until the
        // piece is full, however slowly the reply trickles in.
        DWORD available = 0;
        if (!::InternetQueryDataAvailable(request, &available, 0, 0))
            AfxThrowInternetException(request.GetContext());
        const UINT n = request.Read(piece.get(), available ? std::min<UINT>(available, kPieceSize) : kPieceSize);
        if (n == 0)
            break;
        if (body.size() + n > m_nLongestReply)
            return FailTooLong();
        body.append(piece.get(), n);
        if (m_callback.OnProgress(static_cast<ULONG>(body.size()), length, BINDSTATUS_DOWNLOADINGDATA, nullptr) ==
            E_ABORT)
            return E_ABORT;
    }
    if (m_callback.OnProgress(static_cast<ULONG>(body.size()), length, BINDSTATUS_ENDDOWNLOADDATA, nullptr) == E_ABORT)
        return E_ABORT;
    // A reply that ended before the length it named broke off: no page is made of it.
    if (length != 0 && body.size() != length) {
        m_bPassingFault = true;
        return INET_E_DOWNLOAD_FAILURE;
    }

    HANDLE h = ::CreateFileA(m_file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(::GetLastError());
    DWORD written = 0;
    const bool bWritten = ::WriteFile(h, body.data(), static_cast<DWORD>(body.size()), &written, nullptr) &&
                          written == body.size();
    const DWORD dwError = ::GetLastError();
    ::CloseHandle(h);
    return bWritten ? S_OK : HRESULT_FROM_WIN32(dwError ? dwError : ERROR_WRITE_FAULT);
}

} // namespace

PageTransfer TransferPageFile(const CString& url, const std::function<bool()>& isStopped, DWORD dwReplyTimeout,
                              unsigned long long nLongestReply)
{
    PageTransfer result;
    const CString file = NewTransferFile();
    if (file.IsEmpty())
        return result;

    auto task = std::make_shared<CPageTransferTask>(url, file, dwReplyTimeout, nLongestReply);
    bool bStopped = false;
    const bool bFinished = CWorkerTask::Run(task, [&] {
        bStopped = isStopped();
        return bStopped || task->m_callback.IdleTime() >= dwReplyTimeout;
    });
    if (!bFinished) {
        // The worker deletes the file once its request has ended; when it has already ended,
        // this does.
        ::DeleteFileA(file);
        result.outcome = bStopped ? PageTransfer::Stopped : PageTransfer::TimedOut;
        result.bPassingFault = !bStopped;
        return result;
    }
    result.hr = task->m_hr;
    result.dwStatus = task->m_dwStatus;
    result.bPassingFault = task->m_bPassingFault;
    if (result.hr == S_OK && (result.dwStatus == 0 || result.dwStatus == 200)) {
        result.outcome = PageTransfer::Done;
        result.file = file;
    } else {
        // A reply found too long failed its request (FailTooLong).
        ::DeleteFileA(file);
        result.outcome = task->m_bTooLong ? PageTransfer::TooLong : PageTransfer::Failed;
    }
    return result;
}
