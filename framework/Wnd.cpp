/*
 * Wraps Win32 windows in CWnd objects and routes their messages to C++ handlers. A window becomes
 * permanent when Attach enters it in a process-wide map that is never destroyed; this happens
 * either at creation, through a per-thread CBT hook, or by subclassing. For any other window,
 * FromHandle hands out a per-thread temporary wrapper. AfxWndProc finds the permanent object and
 * records the current message in thread state so that Default can replay it. It then calls
 * WindowProc, which tries command and notify routing, then the message map, then built-in
 * owner-draw and control-colour handling, and last the previous window procedure; WM_NCDESTROY
 * ends in OnFinalNcDestroy, which detaches the object.
 */
#include "Wnd.h"

#include "DC.h"
#include "Exception.h"
#include "Font.h"
#include "HandleMap.h"
#include "Menu.h"
#include "ScrollBar.h"
#include "ThreadState.h"
#include "WinApp.h"
#include "WinThread.h"

#include <exception>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const char* const AfxDefaultWndClass = "ZentrovaFrameworkWnd";

// These sentinel objects are passed as pWndInsertAfter to SetWindowPos; each holds one of the
// special HWND_* placement values instead of a real window.
const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

CPermanentHandleMap<HWND, CWnd>& PermanentMap()
{
    // Never destroyed: window objects with static storage may still look it up at exit.
    static auto* map = new CPermanentHandleMap<HWND, CWnd>;
    return *map;
}

void RegisterDefaultClass()
{
    // The flag stays false after any failure other than "class already exists", so the next
    // PreCreateWindow tries the registration again.
    static bool s_registered = false;
    if (s_registered)
        return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS the system sends no WM_*BUTTONDBLCLK messages, so OnLButtonDblClk and its
    // siblings would never run for this class.
    wc.style = CS_DBLCLKS;
    // Windows of this class start with AfxWndProc as their procedure, so the CBT hook finds
    // nothing to replace and m_pfnPrevWndProc stays null; DefWindowProc then falls back to
    // ::DefWindowProcA.
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = AfxDefaultWndClass;
    s_registered = ::RegisterClassExA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The popup menu object holding item nID within hMenu: the permanent object of the menu
// that holds it, or of the closest enclosing menu that has one.
CMenu* FindMenuItemHolder(HMENU hMenu, UINT nID, CMenu* pEnclosing, int depth)
{
    // The depth limit bounds the recursion: starting at depth 0, menus down to depth 16 are
    // searched, which is 17 nested levels.
    if (!hMenu || depth > 16)
        return nullptr;
    // A menu with no permanent object inherits the nearest enclosing one, so an item in an
    // unwrapped sub-menu reports the wrapped menu above it.
    CMenu* pHere = CMenu::FromHandlePermanent(hMenu);
    if (!pHere)
        pHere = pEnclosing;
    // GetMenuItemCount gives -1 for an invalid handle, which makes the loop run zero times.
    int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub) {
            // An item that opens a sub-menu carries the sub-menu's handle as its id: the
            // request goes to the sub-menu's own object.
            if (static_cast<UINT>(reinterpret_cast<UINT_PTR>(hSub)) == nID) {
                if (CMenu* p = CMenu::FromHandlePermanent(hSub))
                    return p;
            }
            // The sub-menu is searched with pHere as its fallback holder, and the first match in
            // item order wins.
            if (CMenu* p = FindMenuItemHolder(hSub, nID, pHere, depth + 1))
                return p;
        } else if (::GetMenuItemID(hMenu, i) == nID) {
            // pHere may be null when neither this menu nor any enclosing one has an object; the
            // search then stops with null instead of trying later items.
            return pHere;
        }
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- handle map

CWnd::~CWnd()
{
    // Only the object registered for the window cleans it up. A temporary or stack wrapper holding
    // the same handle leaves the window alone.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
        HWND h = m_hWnd;
        // ::DestroyWindow works only on the calling thread's windows. For such a window,
        // WM_NCDESTROY reaches OnFinalNcDestroy, which restores the procedure and detaches,
        // leaving m_hWnd null. Because this runs inside the destructor, the virtual WindowProc,
        // handlers and PostNcDestroy all resolve to CWnd's own versions.
        if (::GetWindowThreadProcessId(h, nullptr) == ::GetCurrentThreadId())
            CWnd::DestroyWindow();
        // m_hWnd is still set when destruction did not pass through OnFinalNcDestroy, for example
        // when the window belongs to another thread or ::DestroyWindow failed.
        if (m_hWnd) {
            // The window outlives the object (another thread's window): give it its own
            // procedure back.
            if (m_pfnPrevWndProc && reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(h, GWLP_WNDPROC)) == AfxWndProc)
                ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevWndProc));
            // The object leaves the map while the window may live on; the window is then served by
            // its own procedure, or by ::DefWindowProcA through AfxWndProc.
            Detach();
        }
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    // A null handle returns null without looking in the map.
    return hWnd ? PermanentMap().Find(hWnd) : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd))
        return p;
    // Windows with no permanent object get a wrapper from this thread's temporary map. It is made
    // on first request, handed out again for the same handle, and held by the map rather than
    // given to the caller to free.
    AfxThreadState* s = AfxGetThreadState();
    CWnd* p = s->tempWnd.Find(hWnd);
    if (!p) {
        p = new CWnd(hWnd);
        s->tempWnd.Add(hWnd, p);
    }
    return p;
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // Attach refuses a null handle, an object that already has a window, and a window another
    // object already owns. Each HWND therefore maps to at most one permanent object.
    if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew))
        return FALSE;
    PermanentMap().Add(hWndNew, this);
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    // Detach returns the handle so the caller can go on using the window; nothing is destroyed.
    HWND h = m_hWnd;
    if (h)
        PermanentMap().Remove(h, this);
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attach must come before the procedure swap, because AfxWndProc passes any window it cannot
    // find in the map straight to ::DefWindowProcA.
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
    // If old were already AfxWndProc, keeping it as the previous procedure would make
    // DefWindowProc call back into AfxWndProc without end.
    if (old != AfxWndProc)
        m_pfnPrevWndProc = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // A null parent or an id with no control returns FALSE and leaves this object unattached.
    HWND hCtl = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return hCtl ? SubclassWindow(hCtl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // The procedure saved at subclassing goes back first. A window whose procedure was already
    // AfxWndProc keeps it, and after Detach it reaches ::DefWindowProcA for lack of an object.
    if (m_hWnd && m_pfnPrevWndProc) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevWndProc));
        m_pfnPrevWndProc = nullptr;
    }
    return Detach();
}

// This hook for derived classes is called after Attach and before AfxWndProc is installed, both by
// SubclassWindow and by the creation hook.
void CWnd::PreSubclassWindow()
{
}

// OnFinalNcDestroy calls this last, after detaching, and CreateEx calls it when PreCreateWindow
// refuses; the default does nothing.
void CWnd::PostNcDestroy()
{
}

void CWnd::OnFinalNcDestroy()
{
    HWND h = m_hWnd;
    if (m_pfnPrevWndProc) {
        // The saved procedure is restored only while AfxWndProc is still installed, so a procedure
        // chained on top later stays in place.
        if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(h, GWLP_WNDPROC)) == AfxWndProc)
            ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevWndProc));
        m_pfnPrevWndProc = nullptr;
    }
    // The map no longer points at the object by the time PostNcDestroy runs, and m_hWnd is null.
    Detach();
    // The main window of a thread is gone: the thread's message loop ends.
    CWinThread* pThread = AfxGetThread();
    // Only the thread's main window ends the message loop, with exit code 0; other windows closing
    // leave it running.
    if (pThread && pThread->m_pMainWnd == this) {
        pThread->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    PostNcDestroy();
}

// ---------------------------------------------------------------- creation

LRESULT CALLBACK AfxCbtHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    AfxThreadState* s = AfxGetThreadState();
    // HCBT_CREATEWND arrives before the new window receives any message such as WM_NCCREATE, so
    // attaching here lets the object handle the window's very first messages.
    if (nCode == HCBT_CREATEWND && s->pWndInit) {
        CWnd* pWnd = s->pWndInit;
        // pWndInit is cleared at once, so only the first window created after HookWindowCreate is
        // claimed. Windows that the new window creates from its own handlers are left alone.
        s->pWndInit = nullptr;
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        if (pWnd->Attach(hWnd)) {
            pWnd->PreSubclassWindow();
            WNDPROC cur = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC));
            // A class procedure other than AfxWndProc, such as a system control's, is saved and
            // replaced, so the control keeps its behaviour through DefWindowProc.
            if (cur != AfxWndProc) {
                pWnd->m_pfnPrevWndProc = reinterpret_cast<WNDPROC>(
                    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
            }
        }
    }
    // Every hook call is passed on down the chain, matched or not.
    return ::CallNextHookEx(s->hHookCbt, nCode, wParam, lParam);
}

void CWnd::HookWindowCreate()
{
    AfxThreadState* s = AfxGetThreadState();
    // The hook is installed once per thread, on first use, and kept; later creations only set
    // pWndInit.
    if (!s->hHookCbt)
        s->hHookCbt = ::SetWindowsHookExA(WH_CBT, AfxCbtHookProc, nullptr, ::GetCurrentThreadId());
    s->pWndInit = this;
}

void CWnd::UnhookWindowCreate()
{
    // Clearing pWndInit matters when CreateWindowExA failed before the hook fired: otherwise a
    // later, unrelated window on this thread would be attached to this object. The hook itself
    // stays installed.
    AfxGetThreadState()->pWndInit = nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Derived overrides may rewrite any field of cs; returning FALSE cancels creation.
    if (!cs.lpszClass) {
        RegisterDefaultClass();
        cs.lpszClass = AfxDefaultWndClass;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                    DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                    HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object that already has a window cannot create a second one.
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // CreateWindowExA takes its values from cs, not from the arguments, so whatever
    // PreCreateWindow changed is what gets created.
    if (!PreCreateWindow(cs)) {
        // A refused creation still ends in PostNcDestroy, so derived cleanup placed there runs
        // even when no window was made.
        PostNcDestroy();
        return FALSE;
    }
    HookWindowCreate();
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                                  cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance,
                                  cs.lpCreateParams);
    UnhookWindowCreate();
    // Success needs both a window and the hook having attached it to this object. If a WM_NCCREATE
    // or WM_CREATE handler fails the creation, CreateWindowExA returns null after the window has
    // already gone through OnFinalNcDestroy.
    return hWnd != nullptr && hWnd == m_hWnd;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName,
                    DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // For example, rect {10,20,110,70} gives x 10, y 20, width 100 and height 50. nID travels in
    // the menu argument, which Win32 reads as the id of a child window.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, AfxHwndOf(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is always added, so Create always makes a child. pContext arrives in the handlers
    // as CREATESTRUCT's lpCreateParams.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    pContext);
}

BOOL CWnd::DestroyWindow()
{
    HWND h = m_hWnd;
    if (!h)
        return FALSE;
    // This must be decided before the call, because destroying a permanent object's window
    // detaches it through OnFinalNcDestroy.
    bool permanent = FromHandlePermanent(h) == this;
    BOOL ok = ::DestroyWindow(h);
    if (!permanent)
        m_hWnd = nullptr; // a wrapper only: the window was not ours to follow
    return ok;
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    // The result is the window rectangle for the current styles, computed with no menu bar.
    // adjustBorder leaves the client edge out of the sum.
    if (nAdjustType == adjustBorder)
        dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// ---------------------------------------------------------------- message handling

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // Windows with no permanent object, such as a window left after Detach, get only the system's
    // default handling.
    if (!pWnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);

    AfxThreadState* s = AfxGetThreadState();
    // lastMsg is saved and restored around the call. A message sent from inside a handler would
    // otherwise leave Default replaying the wrong message once the outer handler resumes.
    MSG saved = s->lastMsg;
    s->lastMsg.hwnd = hWnd;
    s->lastMsg.message = message;
    s->lastMsg.wParam = wParam;
    s->lastMsg.lParam = lParam;
    // nDispatchDepth counts nested handler calls on this thread; AfxGetHandlerDepth returns it,
    // and 0 means no handler is running.
    ++s->nDispatchDepth;
    LRESULT lResult = 0;
    // No exception leaves the window procedure. CException objects are passed on and then freed
    // with Delete, while standard exceptions are reported by their text.
    try {
        lResult = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        lResult = AfxProcessWndProcException(e, &s->lastMsg);
        e->Delete();
    } catch (const std::exception& e) {
        lResult = AfxProcessWndProcException(e.what(), &s->lastMsg);
    } catch (...) {
        lResult = AfxProcessWndProcException("unknown exception", &s->lastMsg);
    }
    --s->nDispatchDepth;
    s->lastMsg = saved;

    // This check runs after the handler and only while pWnd is still the registered object.
    // OnFinalNcDestroy therefore runs for the object that received the message, and a handler that
    // detached the object skips it.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd)
        pWnd->OnFinalNcDestroy();
    return lResult;
}

int AfxGetHandlerDepth()
{
    return AfxGetThreadState()->nDispatchDepth;
}

void AfxPumpWindowMessages(const std::atomic<bool>* pStop)
{
    // At most 200 messages, so that a message that keeps coming back (an unvalidated paint)
    // cannot hold the work.
    MSG msg;
    // For example, with 500 messages queued, 200 are dispatched and 300 wait. A stop flag set
    // elsewhere ends the pump before the next message. Messages pumped here skip
    // PreTranslateMessage.
    for (int i = 0; i < 200 && !(pStop && *pStop); ++i) {
        // The pump stops at an empty queue or at the first message with no window, which stays
        // queued.
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) || !msg.hwnd)
            return;
        // The peeked message is removed by filtering on its window and message number, which takes
        // the earliest matching message; a failure ends the pump.
        if (!::PeekMessageA(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE))
            return;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // FALSE from OnWndMsg means nothing handled the message, so the previous or system procedure
    // gets it.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // m_pfnPrevWndProc is set when the window came with a procedure of its own, such as a control
    // class or a subclassed window; calling it keeps that behaviour.
    if (m_pfnPrevWndProc)
        return ::CallWindowProcA(m_pfnPrevWndProc, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Default replays the message that AfxWndProc is dispatching, with its original parameters, so
    // changing a parameter inside a handler before calling Default has no effect.
    const MSG& m = AfxGetThreadState()->lastMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    // A handled WM_COMMAND always gives a result of 0; an unhandled one goes on to the previous
    // procedure.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!OnNotify(wParam, lParam, &lResult))
            return FALSE;
        *pResult = lResult;
        return TRUE;
    }
    // The popup being opened is recorded for FindPopupMenuFromID, and the message still continues
    // to the map below.
    if (message == WM_INITMENUPOPUP)
        AfxGetThreadState()->hInitPopup = reinterpret_cast<HMENU>(wParam);

    // All seven WM_CTLCOLOR* messages share the single map key AFX_WM_CTLCOLOR. Handlers get the
    // kind as message - WM_CTLCOLORMSGBOX; for example, WM_CTLCOLORSTATIC gives 6.
    bool ctlColor = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    const MessageMapEntry* e = FindMessageEntry(ctlColor ? AFX_WM_CTLCOLOR : message, 0, 0);
    // An entry whose signature DispatchMapEntry does not know falls through to the built-in
    // handling as if it were absent.
    if (e && DispatchMapEntry(e, message, wParam, lParam, pResult))
        return TRUE;

    // No entry: the framework's own handling of owner drawing and control colours.
    switch (message) {
    // The handlers below give TRUE as the result, telling the system the item was drawn or
    // measured.
    case WM_DRAWITEM:
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    case WM_DELETEITEM:
    // Delete and compare requests go only to the control's own object; if it declines, they fall
    // to the previous procedure. A window never reflects to itself.
    case WM_COMPAREITEM: {
        HWND hCtl = message == WM_DELETEITEM ? reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem
                                             : reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
        CWnd* pChild = FromHandlePermanent(hCtl);
        if (pChild && pChild != this && pChild->OnChildNotify(message, wParam, lParam, &lResult)) {
            *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }
    default:
        break;
    }
    // Without a map entry, control colours still reach OnCtlColor, which offers them to the child
    // and otherwise replays the message.
    if (ctlColor) {
        *pResult = reinterpret_cast<LRESULT>(
            OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                       CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        return TRUE;
    }
    return FALSE;
}

bool CWnd::DispatchMapEntry(const MessageMapEntry* e, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT* pResult)
{
    using namespace afxsig;
    // The signature code stored with the entry decides how wParam and lParam are unpacked into
    // typed arguments, and pfn is cast back to the matching member type.
    AFX_PMSG pfn = e->pfn;
    LRESULT r = 0;
    switch (e->nSig) {
    case AfxSig_l_w_l:
        r = (this->*AfxCastHandler<l_w_l>(pfn))(wParam, lParam);
        break;
    case AfxSig_v_w_l:
        (this->*AfxCastHandler<v_w_l>(pfn))(wParam, lParam);
        break;
    case AfxSig_v_v:
        (this->*AfxCastHandler<v_v>(pfn))();
        break;
    case AfxSig_i_create:
        r = (this->*AfxCastHandler<i_create>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_b_create:
        r = (this->*AfxCastHandler<b_create>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_b_dc:
        r = (this->*AfxCastHandler<b_dc>(pfn))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_v_u_i_i:
        (this->*AfxCastHandler<v_u_i_i>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_v_i_i:
        (this->*AfxCastHandler<v_i_i>(pfn))(static_cast<short>(LOWORD(lParam)),
                                             static_cast<short>(HIWORD(lParam)));
        break;
    case AfxSig_v_timer:
        (this->*AfxCastHandler<v_timer>(pfn))(static_cast<UINT_PTR>(wParam));
        break;
    case AfxSig_v_u_pt:
        (this->*AfxCastHandler<v_u_pt>(pfn))(static_cast<UINT>(wParam), CPoint(lParam));
        break;
    case AfxSig_l_pt:
        r = (this->*AfxCastHandler<l_pt>(pfn))(CPoint(lParam));
        break;
    case AfxSig_v_b_calc:
        (this->*AfxCastHandler<v_b_calc>(pfn))(static_cast<BOOL>(wParam),
                                                reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case AfxSig_b_wnd_u_u:
        r = (this->*AfxCastHandler<b_wnd_u_u>(pfn))(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                                                     LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_v_b_u:
        (this->*AfxCastHandler<v_b_u>(pfn))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_v_u_u_bar:
        (this->*AfxCastHandler<v_u_u_bar>(pfn))(
            LOWORD(wParam), HIWORD(wParam),
            static_cast<CScrollBar*>(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))));
        break;
    case AfxSig_v_u_u_u:
        (this->*AfxCastHandler<v_u_u_u>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_v_wnd:
        (this->*AfxCastHandler<v_wnd>(pfn))(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        break;
    case AfxSig_h_dc_wnd_u:
        // The colour handler gets the control-colour kind as an offset from WM_CTLCOLORMSGBOX, the
        // same as in OnWndMsg.
        r = reinterpret_cast<LRESULT>((this->*AfxCastHandler<h_dc_wnd_u>(pfn))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
            CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        break;
    case AfxSig_v_i_draw:
        (this->*AfxCastHandler<v_i_draw>(pfn))(static_cast<int>(wParam),
                                                reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // Owner-draw handlers return nothing, so TRUE is reported to the system for them.
        r = TRUE;
        break;
    case AfxSig_v_i_measure:
        (this->*AfxCastHandler<v_i_measure>(pfn))(static_cast<int>(wParam),
                                                   reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        r = TRUE;
        break;
    case AfxSig_v_u_l:
        (this->*AfxCastHandler<v_u_l>(pfn))(static_cast<UINT>(wParam), lParam);
        break;
    case AfxSig_hcur_v:
        r = reinterpret_cast<LRESULT>((this->*AfxCastHandler<hcur_v>(pfn))());
        break;
    case AfxSig_v_menu_u_b:
        (this->*AfxCastHandler<v_menu_u_b>(pfn))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),
                                                  LOWORD(lParam), static_cast<BOOL>(HIWORD(lParam)));
        break;
    case AfxSig_l_u_u_menu:
        r = (this->*AfxCastHandler<l_u_u_menu>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                                      CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
        break;
    case AfxSig_v_b:
        (this->*AfxCastHandler<v_b>(pfn))(static_cast<BOOL>(wParam));
        break;
    case AfxSig_v_pos:
        (this->*AfxCastHandler<v_pos>(pfn))(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case AfxSig_u_v:
        r = static_cast<LRESULT>((this->*AfxCastHandler<u_v>(pfn))());
        break;
    case AfxSig_v_drop:
        (this->*AfxCastHandler<v_drop>(pfn))(reinterpret_cast<HDROP>(wParam));
        break;
    case AfxSig_v_wnd_pt:
        (this->*AfxCastHandler<v_wnd_pt>(pfn))(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)),
                                                CPoint(lParam));
        break;
    default:
        // An unknown signature leaves *pResult untouched, and the message counts as unhandled.
        return false;
    }
    *pResult = r;
    return true;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hCtl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    // A null lParam means a menu or accelerator. Its notification code is replaced with CN_COMMAND
    // so that OnCmdMsg treats it as a plain command.
    if (!hCtl) {
        nCode = CN_COMMAND; // menu or accelerator
    } else {
        CWnd* pChild = FromHandlePermanent(hCtl);
        LRESULT r = 0;
        // A control with its own object gets its notification first; if it declines, the parent
        // routes the command by id and code.
        if (pChild && pChild != this && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    // A null NMHDR is left unhandled.
    if (!pNMHDR)
        return FALSE;
    CWnd* pChild = FromHandlePermanent(pNMHDR->hwndFrom);
    if (pChild && pChild != this &&
        pChild->OnChildNotify(WM_NOTIFY, pNMHDR->idFrom, lParam, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, pNMHDR};
    // The code is packed as MAKELONG(code, WM_NOTIFY): the low word is the code's low 16 bits and
    // the high word is 0x004E. For example, code 0xFFFFFFFE becomes 0x004EFFFE.
    return OnCmdMsg(static_cast<UINT>(pNMHDR->idFrom),
                    static_cast<int>(MAKELONG(static_cast<WORD>(pNMHDR->code), WM_NOTIFY)), &notify,
                    nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    using namespace afxsig;
    // pResult may be null; results then go to a local and are dropped.
    LRESULT dummy = 0;
    if (!pResult)
        pResult = &dummy;
    switch (message) {
    case WM_COMMAND: {
        // Reflected entries are keyed by REFLECT_KEY_BASE plus the message, with the notification
        // code as the second key. A handler with a BOOL signature can return FALSE to send the
        // notification back to the parent.
        const MessageMapEntry* e = FindMessageEntry(REFLECT_KEY_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (!e)
            return FALSE;
        if (e->nSig == AfxSig_cmd_b)
            return (this->*AfxCastHandler<b>(e->pfn))();
        (this->*AfxCastHandler<v>(e->pfn))();
        return TRUE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        const MessageMapEntry* e =
            FindMessageEntry(REFLECT_KEY_BASE + WM_NOTIFY, static_cast<WORD>(pNMHDR->code), 0);
        if (!e)
            return FALSE;
        LRESULT r = 0;
        if (e->nSig == AfxSig_notify_b) {
            // A declining notify_b handler leaves *pResult unchanged.
            if (!(this->*AfxCastHandler<notify_b>(e->pfn))(pNMHDR, &r))
                return FALSE;
        } else {
            (this->*AfxCastHandler<notify>(e->pfn))(pNMHDR, &r);
        }
        *pResult = r;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const MessageMapEntry* e = FindMessageEntry(REFLECT_KEY_BASE + WM_DRAWITEM, 0, 0);
        if (!e)
            return FALSE;
        (this->*AfxCastHandler<v_draw>(e->pfn))(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    }
    case WM_MEASUREITEM: {
        const MessageMapEntry* e = FindMessageEntry(REFLECT_KEY_BASE + WM_MEASUREITEM, 0, 0);
        if (!e)
            return FALSE;
        (this->*AfxCastHandler<v_measure>(e->pfn))(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        *pResult = TRUE;
        return TRUE;
    }
    default:
        break;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // All control-colour messages share one reflected key, and the handler gets the kind, 0 to
        // 6, instead of a window.
        const MessageMapEntry* e = FindMessageEntry(REFLECT_KEY_BASE + AFX_WM_CTLCOLOR, 0, 0);
        if (!e)
            return FALSE;
        HBRUSH hbr = (this->*AfxCastHandler<h_dc_u>(e->pfn))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), message - WM_CTLCOLORMSGBOX);
        if (!hbr)
            return FALSE; // the parent paints as usual
        *pResult = reinterpret_cast<LRESULT>(hbr);
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/)
{
    // The default translates nothing, so the message goes on to normal dispatch.
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // The walk starts at the message's own window and climbs through parents. Each permanent
    // object gets a chance, and windows without one are climbed through.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* pWnd = FromHandlePermanent(h);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // The walk stops after hWndStop or after the first window without WS_CHILD, so an owner
        // never sees its owned popup's messages; with hWndStop null, only the style ends it.
        if (h == hWndStop || !(::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FALSE;
}

INT_PTR CWnd::OnToolHitTest(CPoint /*point*/, TOOLINFOA* /*pTI*/) const
{
    // -1 means that no tool is at the point.
    return -1;
}

CMenu* CWnd::FindPopupMenuFromID(UINT nID) const
{
    AfxThreadState* s = AfxGetThreadState();
    // Menus are searched in this order: the one being tracked, the popup opened last, the menu
    // bar, then the system menu. ::IsMenu skips stale handles, and the first menu with a holder
    // wins.
    HMENU candidates[] = {s->hTrackingMenu, s->hInitPopup, ::GetMenu(m_hWnd), ::GetSystemMenu(m_hWnd, FALSE)};
    for (HMENU h : candidates) {
        if (h && ::IsMenu(h)) {
            if (CMenu* p = FindMenuItemHolder(h, nID, nullptr, 0))
                return p;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- default handlers

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd && pDC) {
        // Only a child that has its own object is asked. The wParam and lParam rebuilt from the
        // wrappers equal those of the original message.
        CWnd* pChild = FromHandlePermanent(pWnd->m_hWnd);
        LRESULT r = 0;
        if (pChild && pChild != this &&
            pChild->OnChildNotify(WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(pDC->m_hDC),
                                  reinterpret_cast<LPARAM>(pWnd->m_hWnd), &r))
            return reinterpret_cast<HBRUSH>(r);
    }
    // The brush is whatever the previous or system procedure returned for the replayed message.
    return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For menu items, hwndItem holds the HMENU, so the menu is looked up first by that handle,
    // then by item id within it, then by id in the known menus.
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        // The menu's own object, else the object of the menu that holds it.
        CMenu* pMenu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem));
        if (!pMenu)
            pMenu = FindMenuItemHolder(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem),
                                       lpDrawItemStruct->itemID, nullptr, 0);
        if (!pMenu)
            pMenu = FindPopupMenuFromID(lpDrawItemStruct->itemID);
        if (pMenu) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    } else {
        // A control's draw request is reflected to its own object when it has one.
        CWnd* pChild = FromHandlePermanent(lpDrawItemStruct->hwndItem);
        LRESULT r = 0;
        if (pChild && pChild != this &&
            pChild->OnChildNotify(WM_DRAWITEM, static_cast<WPARAM>(nIDCtl),
                                  reinterpret_cast<LPARAM>(lpDrawItemStruct), &r))
            return;
    }
    // When nothing claimed the item, the previous procedure gets the original message.
    Default();
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // MEASUREITEMSTRUCT carries no menu handle, so menus are found only by item id.
        CMenu* pMenu = FindPopupMenuFromID(lpMeasureItemStruct->itemID);
        if (pMenu) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    } else {
        // The structure carries no window handle, so the control is found by its id within this
        // window.
        CWnd* pChild = FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(lpMeasureItemStruct->CtlID)));
        LRESULT r = 0;
        if (pChild && pChild != this &&
            pChild->OnChildNotify(WM_MEASUREITEM, static_cast<WPARAM>(nIDCtl),
                                  reinterpret_cast<LPARAM>(lpMeasureItemStruct), &r))
            return;
    }
    Default();
}

// Each default handler ignores its arguments and replays the current message through Default, so
// the previous or system procedure sees the original parameters.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }

// ---------------------------------------------------------------- window functions

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_STYLE));
    // For example, style 0x50010000 with dwRemove 0x00010000 and dwAdd 0x00800000 gives
    // 0x50800000. Bits in both masks end up set, since the add is applied after the remove.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    // An unchanged style returns FALSE, and no SetWindowPos is sent.
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, GWL_STYLE, static_cast<LONG_PTR>(newStyle));
    // A nonzero nFlags, such as SWP_FRAMECHANGED, asks for a refresh without moving, sizing,
    // reordering or activating the window.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_EXSTYLE));
    // The extended style uses the same remove-then-add rule and the same unchanged check as
    // ModifyStyle.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(newStyle));
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

int CWnd::SetDlgCtrlID(int nID)
{
    // The previous id is returned.
    return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID));
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    // Win32 requires length to be set before GetWindowPlacement is called.
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, AfxHwndOf(pWndInsertAfter), x, y, cx, cy, nFlags);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
    // In right-to-left layout the mapping mirrors x, so left and right are swapped back to keep
    // left <= right.
    if (GetExStyle() & WS_EX_LAYOUTRTL) {
        LONG t = lpRect->left;
        lpRect->left = lpRect->right;
        lpRect->right = t;
    }
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
    // The same mirroring correction as in ScreenToClient is applied after mapping to screen
    // coordinates.
    if (GetExStyle() & WS_EX_LAYOUTRTL) {
        LONG t = lpRect->left;
        lpRect->left = lpRect->right;
        lpRect->right = t;
    }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, AfxHwndOf(pwndTo), reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, AfxHwndOf(pwndTo), lpPoint, nCount);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    // The window is centred on the given window, else on the parent for a child, or on the owner
    // for a popup.
    HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd
                                   : ((GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd)
                                                             : ::GetWindow(m_hWnd, GW_OWNER));
    CRect area;
    // The window must stay within the parent's client area for a child; otherwise it is the work
    // area of the monitor nearest the centre window, or of this window when there is none.
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
    } else {
        HMONITOR hMon = ::MonitorFromWindow(hCenter ? hCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        ::GetMonitorInfoA(hMon, &mi);
        area = mi.rcWork;
    }
    CRect center = area;
    // A hidden or minimised centre window is ignored, and the whole area is used as the centre.
    if (hCenter && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter)) {
        ::GetWindowRect(hCenter, &center);
        // The window rectangle is in screen coordinates, while a child is positioned in its
        // parent's client coordinates.
        if (GetStyle() & WS_CHILD)
            ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&center), 2);
    }
    CRect rc;
    GetWindowRect(&rc);
    // For example, a 1920x1040 area centring an 800x600 window gives x 560 and y 220.
    int x = center.CenterPoint().x - rc.Width() / 2;
    int y = center.CenterPoint().y - rc.Height() / 2;
    // The position is clamped right and bottom first, then left and top, so a window larger than
    // the area ends with its top-left corner at the area's top-left.
    if (x + rc.Width() > area.right)
        x = area.right - rc.Width();
    if (x < area.left)
        x = area.left;
    if (y + rc.Height() > area.bottom)
        y = area.bottom - rc.Height();
    if (y < area.top)
        y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CDC* CWnd::GetDC()
{
    // The DC comes back as a temporary wrapper and must be returned through ReleaseDC.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    // A null pDC releases nothing and gives 0.
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

void CWnd::GetWindowText(CString& rString) const
{
    int n = ::GetWindowTextLengthA(m_hWnd);
    // The buffer has one extra character for the terminator. ReleaseBuffer takes the count
    // actually copied, which can be smaller than the length reported.
    char* buf = rString.GetBuffer(n + 1);
    int got = ::GetWindowTextA(m_hWnd, buf, n + 1);
    rString.ReleaseBuffer(got);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    HWND hCtl = ::GetDlgItem(m_hWnd, nID);
    // The string is emptied first, so a missing control gives an empty string and 0.
    rString.Empty();
    if (!hCtl)
        return 0;
    // This stack wrapper is not the registered object, so its destructor leaves the control alone.
    CWnd(hCtl).GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    // Children are visited in Z order, top first. With bDeep, each child's own children are
    // visited right after it, depth first.
    for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetNextWindow(h, GW_HWNDNEXT)) {
        ::SendMessageA(h, message, wParam, lParam);
        if (bDeep && ::GetTopWindow(h))
            CWnd(h).SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    // The walk climbs while WS_CHILD is set. A child whose parent cannot be found yields null.
    while (h && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    return FromHandle(h);
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // A null pMenu removes the menu bar.
    return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // The previous icon of that size is returned.
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL,
                                                  reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // ::SetScrollInfo returns the new position rather than a success flag, so TRUE is always
    // returned.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // nMask replaces whatever fMask the caller had set.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType)
{
    // A null caption is replaced with the application name.
    if (!lpszCaption)
        lpszCaption = AfxGetAppName();
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

BOOL AfxPreTranslateMessage(MSG* pMsg)
{
    // A thread object makes the decision when there is one. Without one, the message's window and
    // its parents are walked up to the first top-level window.
    if (CWinThread* pThread = AfxGetThread())
        return pThread->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}
