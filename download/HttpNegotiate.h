// CHttpNegotiate: the request negotiator a page transfer asks its callback for. It adds the
// bearer line of the current OPS access token to requests for the OPS service, and it turns
// every reply status other than 200 into a failure of the transfer. It also keeps the last
// status it saw, which the transfer's caller reads to tell a refused token from other faults.
//
// Reference counting: the object is created with new and starts with one reference, held by
// its owner (the page-transfer callback), which gives it up with Release; the references of
// those it is handed to come on top. The object frees itself when the last one is released.
#pragma once

#include <windows.h>
#include <urlmon.h>

class CHttpNegotiate : public IHttpNegotiate
{
public:
    CHttpNegotiate();
    CHttpNegotiate(const CHttpNegotiate&) = delete;
    CHttpNegotiate& operator=(const CHttpNegotiate&) = delete;

    // IUnknown: the negotiator is reached only through its owner, so it answers no interface.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // The OPS service: "Authorization:Bearer TOKEN\r\n" as additional headers, allocated with
    // CoTaskMemAlloc (the caller frees it). Any other URL: nothing added.
    STDMETHODIMP BeginningTransaction(LPCWSTR szURL, LPCWSTR szHeaders, DWORD dwReserved,
                                      LPWSTR* pszAdditionalHeaders) override;
    // S_OK for 200, minus the status for any other.
    STDMETHODIMP OnResponse(DWORD dwResponseCode, LPCWSTR szResponseHeaders,
                            LPCWSTR szRequestHeaders, LPWSTR* pszAdditionalRequestHeaders) override;

    // The status of the last reply; 0 before any reply.
    DWORD GetLastStatus() const { return m_dwLastStatus; }

private:
    virtual ~CHttpNegotiate() = default;

    volatile LONG m_nRefCount = 1;
    volatile DWORD m_dwLastStatus = 0;
};
