/*
 * Serves as the callback of one page transfer. Progress calls stamp the idle clock and answer
 * E_ABORT once Abort has set the flag. IHttpNegotiate requests are handed to the owned negotiator,
 * whose last status GetResponseStatus reads. The reference count starts at 1 and Release only
 * decrements it, so the caller's scope alone ends the object.
 */
#include "BindStatusCallback.h"

#include "HttpNegotiate.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

CBindStatusCallback::CBindStatusCallback()
    : m_pNegotiate(new (std::nothrow) CHttpNegotiate), m_dwLastProgress(GetTickCount())
{
}

CBindStatusCallback::~CBindStatusCallback()
{
    if (m_pNegotiate)
        m_pNegotiate->Release();
}

STDMETHODIMP CBindStatusCallback::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_INVALIDARG;
    *ppv = nullptr;
    if (IsEqualIID(riid, IID_IUnknown)) {
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    if (IsEqualIID(riid, IID_IHttpNegotiate) && m_pNegotiate) {
        *ppv = static_cast<IHttpNegotiate*>(m_pNegotiate);
        m_pNegotiate->AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CBindStatusCallback::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_nRefCount));
}

STDMETHODIMP_(ULONG) CBindStatusCallback::Release()
{
    // The caller's own reference keeps the count at 1 or more for the object's whole life; a
    // count that falls lower would be a release nobody owned, and frees nothing.
    return static_cast<ULONG>(InterlockedDecrement(&m_nRefCount));
}

STDMETHODIMP CBindStatusCallback::OnStartBinding(DWORD, IBinding*)
{
    // Restarts the idle clock, so time spent before binding began does not count as a stall.
    m_dwLastProgress = GetTickCount();
    return E_NOTIMPL;
}

STDMETHODIMP CBindStatusCallback::GetPriority(LONG*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CBindStatusCallback::OnLowResource(DWORD)
{
    return E_NOTIMPL;
}

STDMETHODIMP CBindStatusCallback::OnProgress(ULONG, ULONG, ULONG, LPCWSTR)
{
    m_dwLastProgress = GetTickCount();
    return m_bAborted ? E_ABORT : S_OK;
}

STDMETHODIMP CBindStatusCallback::OnStopBinding(HRESULT, LPCWSTR)
{
    return E_NOTIMPL;
}

STDMETHODIMP CBindStatusCallback::GetBindInfo(DWORD* grfBINDF, BINDINFO* pbindinfo)
{
    // The structure must reach through dwBindVerb, the last field written here.
    if (!grfBINDF || !pbindinfo || pbindinfo->cbSize < offsetof(BINDINFO, dwBindVerb) + sizeof(DWORD))
        return E_INVALIDARG;
    *grfBINDF = BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE;
    const ULONG size = pbindinfo->cbSize;
    // Clearing at most cbSize bytes keeps a smaller caller structure from being overrun; cbSize is
    // restored after the clear.
    std::memset(pbindinfo, 0, std::min<size_t>(size, sizeof(BINDINFO)));
    pbindinfo->cbSize = size;
    pbindinfo->dwBindVerb = BINDVERB_GET;
    return S_OK;
}

STDMETHODIMP CBindStatusCallback::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*)
{
    return E_NOTIMPL;
}

STDMETHODIMP CBindStatusCallback::OnObjectAvailable(REFIID, IUnknown*)
{
    return E_NOTIMPL;
}

DWORD CBindStatusCallback::GetResponseStatus() const
{
    return m_pNegotiate ? m_pNegotiate->GetLastStatus() : 0;
}

void CBindStatusCallback::Abort()
{
    m_bAborted = true;
}

DWORD CBindStatusCallback::IdleTime() const
{
    // Unsigned subtraction keeps the difference right across the tick count's wraparound.
    return GetTickCount() - m_dwLastProgress;
}
