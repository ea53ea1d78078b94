// CBindStatusCallback: the callback object of one page transfer. The transfer reaches the
// request negotiator (CHttpNegotiate) through it, which puts the OPS bearer line on the
// request and judges the reply's status, and it reports its progress to it; everything else
// of the callback interface is answered as not implemented.
//
// It is also how a transfer that must not hang is let go of: the caller calls Abort, which
// only sets a flag, and from then on every progress call answers E_ABORT, so the transfer
// ends itself on its own thread at its next sign of progress (and a stalled reply at its
// receive timeout). The caller watches the time since the last sign of progress.
//
// The caller creates it right before the transfer and it ends with the caller's scope (the
// page transfer's task). Its count starts at 1, the caller's reference, which is never given
// up through Release: AddRef/Release pairs of those it is handed to move the count above 1
// and back, and the object is never freed by them. The negotiator it owns is freed when the
// callback ends and nobody else holds it.
#pragma once

#include <windows.h>
#include <urlmon.h>

#include <atomic>

class CHttpNegotiate;

class CBindStatusCallback : public IBindStatusCallback
{
public:
    CBindStatusCallback();
    virtual ~CBindStatusCallback();
    CBindStatusCallback(const CBindStatusCallback&) = delete;
    CBindStatusCallback& operator=(const CBindStatusCallback&) = delete;

    // IUnknown and IHttpNegotiate (the owned negotiator) only.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP OnStartBinding(DWORD dwReserved, IBinding* pib) override;
    STDMETHODIMP GetPriority(LONG* pnPriority) override;
    STDMETHODIMP OnLowResource(DWORD reserved) override;
    // S_OK while the transfer may go on; E_ABORT once it was aborted.
    STDMETHODIMP OnProgress(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode,
                            LPCWSTR szStatusText) override;
    STDMETHODIMP OnStopBinding(HRESULT hresult, LPCWSTR szError) override;
    // A GET that neither takes its reply from the system's web cache nor writes it there.
    STDMETHODIMP GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo) override;
    STDMETHODIMP OnDataAvailable(DWORD grfBSCF, DWORD dwSize, FORMATETC* pformatetc,
                                 STGMEDIUM* pstgmed) override;
    STDMETHODIMP OnObjectAvailable(REFIID riid, IUnknown* punk) override;

    // The HTTP status of the transfer's last reply; 0 when none came.
    DWORD GetResponseStatus() const;

    // Lets go of the transfer: every later progress call answers E_ABORT. May be called from
    // any thread; it touches nothing but the flag.
    void Abort();
    bool IsAborted() const { return m_bAborted; }
    // Milliseconds since the transfer last made progress (or since the callback was made).
    DWORD IdleTime() const;

private:
    volatile LONG m_nRefCount = 1;
    CHttpNegotiate* m_pNegotiate = nullptr;
    std::atomic<bool> m_bAborted{false};
    std::atomic<DWORD> m_dwLastProgress;  // tick count
};
