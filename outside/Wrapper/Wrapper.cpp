/*
 * Fetches a US patent file from a service in two steps. StartSearch reduces the entered number to
 * its digits, builds the wrapper URL and keeps it only when the service answers 200. ShowDialog
 * then downloads that URL into "<path>.part", reports progress through the status record and a
 * message sent to the owner window, and moves the part file over the path on success. Cancel may
 * be called from another thread to stop either step. AddMessaging is optional, but ShowDialog
 * gives -1 until a StartSearch has succeeded.
 */
#include "Wrapper.h"

#include "DownloadRecords.h"
#include "FetchHelpers.h"
#include "ServiceHosts.h"
#include "TextConversion.h"

#include <wininet.h>

#include <vector>

// The state behind the pointer: messaging targets from AddMessaging, the URL found by StartSearch,
// and the cancel flag and open request that Cancel shares with a running download.
struct CWrapper::Impl
{
    HWND owner = nullptr;
    DownloadStatus* status = nullptr;
    WPARAM downloadId = 0;
    UINT message = 0;
    CString url;
    // Set to 1 by Cancel and cleared by StartSearch; the download loop tests it before every read.
    volatile LONG cancelled = 0;
    // The request that Cancel closes to break a running read.
    PVOID volatile request = nullptr;

    // The open request, taken out so that only one caller closes it.
    HINTERNET TakeRequest() { return static_cast<HINTERNET>(InterlockedExchangePointer(&request, nullptr)); }

    // SendMessageA waits for the owner's handler, so the download pauses while the status record
    // is read; nothing is sent without both an owner and a message.
    void Report()
    {
        if (owner && message)
            SendMessageA(owner, message, downloadId, 0);
    }
};

namespace {

// The digits of a US number as entered: "US 7,654,321 B2" gives 7654321 (blanks, commas,
// slashes and hyphens are skipped; a kind code ends the number).
CString BareNumber(const CString& entered)
{
    CString text = entered;
    text.MakeUpper();
    text.Trim();
    // The prefix is tested only after upper-casing and trimming, so " us7654321" loses it too.
    if (text.Left(2) == "US")
        text = text.Mid(2);
    CString digits;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != ',' && c != ' ' && c != '/' && c != '-')
            break;  // a kind code ends the number
    }
    return digits;
}

HINTERNET OpenSession()
{
    return InternetOpenA(GetApplicationAgent(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
}

// The announced body length, or -1 when the reply announces none.
long long ContentLength(HINTERNET request)
{
    // The length comes back as a DWORD and is widened, so only a failed query yields -1.
    DWORD length = 0, size = sizeof length;
    if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr))
        return -1;
    return length;
}

DWORD StatusCode(HINTERNET request)
{
    // A failed query gives 0, which callers never take for success.
    DWORD code = 0, size = sizeof code;
    if (!HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr))
        return 0;
    return code;
}

} // namespace

CWrapper::CWrapper() : m_pImpl(new Impl) {}

CWrapper::~CWrapper()
{
    delete m_pImpl;
}

void CWrapper::AddMessaging(UINT_PTR ownerWindow, UINT_PTR statusRecord, UINT_PTR downloadId,
                            UINT_PTR message)
{
    m_pImpl->owner = reinterpret_cast<HWND>(ownerWindow);
    m_pImpl->status = reinterpret_cast<DownloadStatus*>(statusRecord);
    m_pImpl->downloadId = static_cast<WPARAM>(downloadId);
    m_pImpl->message = static_cast<UINT>(message);
}

// Returns 0 when the service has the file and 1 otherwise.
int CWrapper::StartSearch(const wchar_t* number, UINT_PTR /*mainWindow*/, int /*reserved*/)
{
    // Clears an earlier Cancel so that it does not stop this search.
    InterlockedExchange(&m_pImpl->cancelled, 0);
    // Emptied first, so that a failed search leaves ShowDialog answering -1.
    m_pImpl->url.Empty();
    // A null number is treated as empty, and a text with no digits before its kind code ends here
    // with 1.
    const CString bare = BareNumber(number ? Utf16ToAnsi(number) : CString());
    if (bare.IsEmpty())
        return 1;
    const CString url = GetFileWrapperUrl(bare);
    HINTERNET session = OpenSession();
    if (!session)
        return 1;
    int result = 1;
    HINTERNET request = InternetOpenUrlA(session, url, "", 0,
                                         kUncachedRequestFlags, 0);
    if (request) {
        // A Cancel that arrives while the URL is being opened leaves no URL remembered.
        if (StatusCode(request) == 200 && !m_pImpl->cancelled) {
            m_pImpl->url = url;
            result = 0;
        }
        InternetCloseHandle(request);
    }
    InternetCloseHandle(session);
    return result;
}

// Returns 0 when the file is in place, -2 when cancelled, and -1 on any other failure.
int CWrapper::ShowDialog(const wchar_t* outputPath, int /*show*/)
{
    if (m_pImpl->url.IsEmpty() || !outputPath || !*outputPath)
        return -1;
    const CString path = Utf16ToAnsi(outputPath);
    const CString partial = path + ".part";
    DownloadStatus* status = m_pImpl->status;

    HINTERNET session = OpenSession();
    if (!session)
        return -1;
    HINTERNET request = InternetOpenUrlA(session, m_pImpl->url, "", 0,
                                         kUncachedRequestFlags, 0);
    // Published so that Cancel can close it and break a read that is blocking.
    m_pImpl->request = request;
    int result = -1;
    HANDLE file = INVALID_HANDLE_VALUE;
    // Created only for a 200 reply with no cancel pending; CREATE_ALWAYS truncates any part file
    // left by an earlier run.
    if (request && StatusCode(request) == 200 && !m_pImpl->cancelled)
        file = CreateFileA(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const DWORD start = GetTickCount();
        std::vector<char> buffer(16384);
        DWORD total = 0, sinceReport = 0, got = 0;
        bool ok = true;
        // The whole download counts as one page: the current page goes to 1 only on success.
        if (status) {
            status->m_nCurrentPage = 0;
            status->m_nTotalPages = 1;
        }
        while (!m_pImpl->cancelled) {
            if (!InternetReadFile(request, buffer.data(), static_cast<DWORD>(buffer.size()), &got)) {
                ok = false;
                break;
            }
            if (got == 0)
                break;
            DWORD written = 0;
            if (!WriteFile(file, buffer.data(), got, &written, nullptr) || written != got) {
                ok = false;
                break;
            }
            total += got;
            sinceReport += got;
            // With a 16384-byte buffer a report follows at most every fourth full read; after
            // 131072 bytes in 2 seconds the rate is 131072 / 1024 / 2 = 64 KiB per second.
            if (sinceReport >= 65536 && status) {
                sinceReport = 0;
                const double seconds = (GetTickCount() - start) / 1000.0;
                status->m_dElapsed = seconds;
                status->m_dRate = seconds > 0 ? total / 1024.0 / seconds : 0.0;
                m_pImpl->Report();
            }
        }
        // A reply cut short of its announced length ends like a complete one under some
        // transports: only the count tells them apart.
        const long long announced = ContentLength(request);
        if (announced >= 0 && announced != static_cast<long long>(total))
            ok = false;
        ok = CloseHandle(file) && ok;
        // A cancel outranks every other outcome, even after a complete read.
        if (m_pImpl->cancelled)
            result = -2;
        else if (ok && total > 0 &&
                 MoveFileExA(partial, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            result = 0;
        // Any outcome other than success removes the part file, so the target path is either
        // replaced whole or left untouched.
        if (result != 0)
            DeleteFileA(partial);
        if (status) {
            const double seconds = (GetTickCount() - start) / 1000.0;
            status->m_dElapsed = seconds;
            status->m_dRate = seconds > 0 ? total / 1024.0 / seconds : 0.0;
            status->m_nCurrentPage = result == 0 ? 1 : 0;
        }
        m_pImpl->Report();
    } else if (m_pImpl->cancelled) {
        result = -2;
    }
    // TakeRequest ensures that only one of this line and Cancel closes the request.
    if (HINTERNET open = m_pImpl->TakeRequest())
        InternetCloseHandle(open);
    InternetCloseHandle(session);
    return result;
}

void CWrapper::Cancel()
{
    // The flag goes first so that the loop sees it once the closed request makes InternetReadFile
    // fail.
    InterlockedExchange(&m_pImpl->cancelled, 1);
    if (HINTERNET open = m_pImpl->TakeRequest())
        InternetCloseHandle(open);
}
