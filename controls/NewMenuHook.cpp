/*
 * CNewMenuHook installs a WH_CALLWNDPROC hook on the thread that builds it and subclasses every
 * window of the system's popup-menu class created there. Each such window gets a CMenuHookData
 * entry in the shared MenuFacts map. Its messages run through MenuWindowProc, which lets the
 * current CMenuTheme size, erase and draw its border and keeps a screen copy taken before the
 * window shows. Hiding or destroying the window, or moving and resizing it after its first
 * position, undoes the subclassing and frees its data. CMenuHookPause removes the hook while any
 * pause object lives on that thread, and SetLastMenu passes the menu being opened to its window.
 */
#include "NewMenuHook.h"

#include "MenuDrawing.h"
#include "MenuTheme.h"
#include "MenuThemeXP.h"
#include "NewMenu.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Names the window property that holds each subclassed window's previous window procedure, and the
// global atom that is added and deleted with it.
const char kOldProcProperty[] = "OldMenuProc";

// State shared by the hook object, the pauses and the static callbacks.
struct MenuFacts
{
    int nVersionClass = 0;
    BOOL bHighContrast = FALSE;
    HMODULE hUxTheme = nullptr;
    HMODULE hMsimg32 = nullptr;
    FARPROC pIsThemeActive = nullptr;
    FARPROC pGradientFill = nullptr;
    // The themes are owned here and deleted by the hook object's destructor.
    std::vector<CMenuTheme*> themes;
    CMenuTheme* pCurrent = nullptr;
    HHOOK hHook = nullptr;
    DWORD dwHookThread = 0; // the thread the hook watches
    int nPauses = 0;        // living CMenuHookPause objects on that thread
    HMENU hLastMenu = nullptr;
    // Only windows that are currently subclassed have an entry; each data object is created in
    // SubclassMenuWindow and deleted in UnsubclassMenuWindow.
    std::map<HWND, CMenuHookData*> windows;
};

MenuFacts& Facts()
{
    // The state is created on first use and is not a static object itself, so it exists whenever
    // the static hook object's constructor or destructor reaches it.
    static auto* facts = new MenuFacts;
    return *facts;
}

int ReadVersionClass()
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info; // 148
    if (!::GetVersionExA(&info)) {
        ShowLastError();
        // When the version cannot be read, the zeroed fields give class 0.
        info = OSVERSIONINFOA{};
    }
    return CNewMenuHook::VersionClassOf(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

} // namespace

// The one hook object of the process, built before the application object runs.
static CNewMenuHook g_MenuHook;

// Traced cases: NT platform with 4.x gives 5, 5.0 gives 6, and 5.1 or any later version gives 7;
// another platform with 4.10 gives 3, 4.90 gives 4, and 4.0 gives 2.
int CNewMenuHook::VersionClassOf(DWORD dwPlatformId, DWORD dwMajor, DWORD dwMinor)
{
    if (dwPlatformId == VER_PLATFORM_WIN32_NT) {
        if (dwMajor < 4)
            return 1;
        if (dwMajor == 4)
            return 5;
        if (dwMajor == 5 && dwMinor == 0)
            return 6;
        return 7;
    }
    if (dwMajor < 4)
        return 0;
    if (dwMajor == 4 && dwMinor == 10)
        return 3;
    if (dwMajor == 4 && dwMinor == 90)
        return 4;
    return 2;
}

CNewMenuHook::CNewMenuHook()
{
    MenuFacts& f = Facts();
    f.nVersionClass = ReadVersionClass();

    HIGHCONTRASTA hc{};
    hc.cbSize = sizeof hc;
    if (::SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0))
        f.bHighContrast = (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
    // Both come from the system folder only, never from a file of that name beside the
    // program or in the current folder.
    f.hUxTheme = ::LoadLibraryExA("uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (f.hUxTheme)
        f.pIsThemeActive = ::GetProcAddress(f.hUxTheme, "IsThemeActive");
    f.hMsimg32 = ::LoadLibraryExA("Msimg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    // With version class 3 the gradient function is never looked up, so GradientFillProc returns
    // null there.
    if (f.hMsimg32 && f.nVersionClass != 3)
        f.pGradientFill = ::GetProcAddress(f.hMsimg32, "GradientFill");

    using namespace menudraw;
    // Ids 0 to 7 pair a measuring and a drawing function; ids 8 and up use the flat gradient
    // theme. For each pair, the last argument is 1 for the lower id (0, 2, 4, 6, 8) and 0 for the
    // other.
    auto add = [&f](DWORD id) {
        CMenuTheme* p = nullptr;
        switch (id) {
        case 0: case 1: p = new CMenuTheme(id, MeasureClassic, DrawClassic, id == 0 ? 1 : 0); break;
        case 2: case 3: p = new CMenuThemeXP(id, MeasureFlat, DrawFlat, id == 2 ? 1 : 0); break;
        case 4: case 5: p = new CMenuTheme(id, MeasureClassic, DrawPlain, id == 4 ? 1 : 0); break;
        case 6: case 7: p = new CMenuTheme(id, MeasureIconColumn, DrawIconColumnGradient, id == 6 ? 1 : 0); break;
        default: p = new CMenuThemeXP(id, MeasureFlat, DrawFlatGradient, id == 8 ? 1 : 0); break;
        }
        f.themes.push_back(p);
    };
    for (DWORD id : {6u, 7u, 0u, 1u, 2u, 3u, 8u, 9u, 4u, 5u})
        add(id);
    // Theme 2 is the flat CMenuThemeXP built with 1 as its last argument.
    SetTheme(2);

    if (!f.hHook) {
        f.dwHookThread = ::GetCurrentThreadId();
        // The hook watches only this thread, so menus on other threads are never subclassed.
        f.hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, HookProc, nullptr, f.dwHookThread);
        if (!f.hHook) {
            ShowLastError();
            // Failing to install the hook makes construction throw after showing the system's
            // error text.
            throw std::runtime_error("the menu hook could not be installed");
        }
    }
}

CNewMenuHook::~CNewMenuHook()
{
    MenuFacts& f = Facts();
    if (f.hHook && !::UnhookWindowsHookEx(f.hHook))
        ShowLastError();
    f.hHook = nullptr;
    for (CMenuTheme* p : f.themes)
        delete p;
    f.themes.clear();
    f.pCurrent = nullptr;
    if (f.hUxTheme)
        ::FreeLibrary(f.hUxTheme);
    if (f.hMsimg32)
        ::FreeLibrary(f.hMsimg32);
    // The handles and function pointers are cleared as well, so the accessors return null after
    // this.
    f.hUxTheme = f.hMsimg32 = nullptr;
    f.pIsThemeActive = f.pGradientFill = nullptr;
}

int CNewMenuHook::VersionClass() { return Facts().nVersionClass; }
BOOL CNewMenuHook::HighContrast() { return Facts().bHighContrast; }
FARPROC CNewMenuHook::GradientFillProc() { return Facts().pGradientFill; }
FARPROC CNewMenuHook::IsThemeActiveProc() { return Facts().pIsThemeActive; }
CMenuTheme* CNewMenuHook::CurrentTheme() { return Facts().pCurrent; }
BOOL CNewMenuHook::IsHookInstalled() { return Facts().hHook != nullptr; }

CMenuHookPause::CMenuHookPause() : m_bActive(false)
{
    MenuFacts& f = Facts();
    // A pause on any other thread, or before the hook object exists, does nothing and leaves
    // m_bActive false so its destructor does nothing either.
    if (!f.dwHookThread || ::GetCurrentThreadId() != f.dwHookThread)
        return;
    m_bActive = true;
    // Only the first of nested pauses removes the hook; the rest just count.
    if (f.nPauses++ == 0 && f.hHook) {
        if (!::UnhookWindowsHookEx(f.hHook))
            ShowLastError();
        f.hHook = nullptr;
    }
}

CMenuHookPause::~CMenuHookPause()
{
    MenuFacts& f = Facts();
    // The hook is installed again only when the last active pause ends and no hook is present.
    if (!m_bActive || --f.nPauses > 0 || f.hHook)
        return;
    f.hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, CNewMenuHook::HookProc, nullptr, f.dwHookThread);
    if (!f.hHook)
        ShowLastError();
}

// Returns the previous theme's id, or -1 when there was none; an unknown id returns -1 and leaves
// the current theme unchanged.
DWORD CNewMenuHook::SetTheme(DWORD dwThemeId)
{
    MenuFacts& f = Facts();
    for (CMenuTheme* p : f.themes) {
        if (p->m_dwThemeId == dwThemeId) {
            DWORD old = f.pCurrent ? f.pCurrent->m_dwThemeId : static_cast<DWORD>(-1);
            f.pCurrent = p;
            return old;
        }
    }
    return static_cast<DWORD>(-1);
}

void CNewMenuHook::SetLastMenu(HMENU hMenu)
{
    MenuFacts& f = Facts();
    // A window subclassed before its popup opened takes the popup now.
    for (auto& entry : f.windows) {
        // The first window in map order without a menu takes this one; the menu is stored for the
        // next subclassed window only when every window already has one.
        if (!entry.second->m_hMenu) {
            entry.second->m_hMenu = hMenu;
            if (f.pCurrent)
                f.pCurrent->OnInitWnd(entry.first, entry.second);
            return;
        }
    }
    f.hLastMenu = hMenu;
}

CMenuHookData* CNewMenuHook::FindData(HWND hWnd)
{
    auto& windows = Facts().windows;
    auto it = windows.find(hWnd);
    return it == windows.end() ? nullptr : it->second;
}

LRESULT CALLBACK CNewMenuHook::HookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION) {
        const auto* p = reinterpret_cast<const CWPSTRUCT*>(lParam);
        // Only window creation and message 0x1E2 lead to subclassing; the second sets flag 1 in
        // the window's data.
        if (p->message == WM_CREATE || p->message == 0x1E2)
            SubclassMenuWindow(p->hwnd, p->message == 0x1E2);
    }
    // Every message is passed on to the next hook, whatever happened above.
    return ::CallNextHookEx(Facts().hHook, nCode, wParam, lParam);
}

BOOL CNewMenuHook::SubclassMenuWindow(HWND hWnd, BOOL bOnSizeMessage)
{
    char className[20] = {};
    ::GetClassNameA(hWnd, className, sizeof className);
    // Only windows of the system's popup-menu class are taken.
    if (std::strcmp(className, "#32768") != 0)
        return FALSE;
    MenuFacts& f = Facts();
    if (f.windows.count(hWnd))
        return FALSE;
    LONG_PTR oldProc = ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
    // A window that already carries the property is left alone, so no window is subclassed twice.
    if (!oldProc || ::GetPropA(hWnd, kOldProcProperty))
        return FALSE;
    if (!::SetPropA(hWnd, kOldProcProperty, reinterpret_cast<HANDLE>(oldProc)))
        ShowLastError();
    // The property is read back, because MenuWindowProc relies on it to reach the previous
    // procedure; if it cannot be stored, the window is not subclassed.
    if (::GetPropA(hWnd, kOldProcProperty) != reinterpret_cast<HANDLE>(oldProc))
        return FALSE;
    ::GlobalAddAtomA(kOldProcProperty);

    auto* pData = new CMenuHookData;
    pData->m_dwStyle = ::GetWindowLongPtrA(hWnd, GWL_STYLE);
    pData->m_dwExStyle = ::GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
    pData->m_hMenu = f.hLastMenu;
    // The pending menu from SetLastMenu is handed to this window and cleared, so each menu goes to
    // one window only.
    f.hLastMenu = nullptr;
    if (bOnSizeMessage)
        pData->m_dwData |= 1;
    f.windows[hWnd] = pData;
    ::SetLastError(0);
    // Clearing the error first is the only way to tell a failure from a zero return of
    // SetWindowLongPtr.
    if (!::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MenuWindowProc)) && ::GetLastError())
        ShowLastError();
    if (f.pCurrent)
        f.pCurrent->OnInitWnd(hWnd, pData);
    return TRUE;
}

void CNewMenuHook::UnsubclassMenuWindow(HWND hWnd)
{
    HANDLE hOld = ::GetPropA(hWnd, kOldProcProperty);
    if (hOld) {
        ::SetLastError(0);
        if (!::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hOld)) && ::GetLastError())
            ShowLastError();
        ::RemovePropA(hWnd, kOldProcProperty);
        if (ATOM atom = ::GlobalFindAtomA(kOldProcProperty))
            ::GlobalDeleteAtom(atom);
    }
    MenuFacts& f = Facts();
    auto it = f.windows.find(hWnd);
    if (it == f.windows.end())
        return;
    CMenuHookData* pData = it->second;
    // The entry is erased before the theme is told, so FindData no longer finds this window while
    // OnUnInitWnd runs.
    f.windows.erase(it);
    if (f.pCurrent)
        f.pCurrent->OnUnInitWnd(hWnd, pData);
    // A region value of 1 is the marker for the whole window and is never passed to DeleteObject.
    if (pData->m_hRgn != reinterpret_cast<HRGN>(1))
        ::DeleteObject(pData->m_hRgn);
    delete pData->m_pScreenBitmap;
    delete pData;
}

namespace {

// The screen under a window about to show, window size + 10 pixels each way.
void TakeScreenCopy(CMenuHookData* pData, const CRect& screenRect)
{
    // Only one copy is kept per window; a position change clears it so that the next call takes a
    // new one.
    if (pData->m_pScreenBitmap)
        return;
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    auto* pBitmap = new CBitmap;
    // The bitmap is 10 pixels wider and taller than the rectangle and is copied from the
    // rectangle's top-left corner.
    pBitmap->Attach(::CreateCompatibleBitmap(hScreen, screenRect.Width() + 10, screenRect.Height() + 10));
    HGDIOBJ old = ::SelectObject(hMem, pBitmap->m_hObject);
    ::BitBlt(hMem, 0, 0, screenRect.Width() + 10, screenRect.Height() + 10, hScreen, screenRect.left,
             screenRect.top, SRCCOPY);
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    pData->m_pScreenBitmap = pBitmap;
}

} // namespace

LRESULT CALLBACK CNewMenuHook::MenuWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The previous procedure comes from the property; without it, default processing is used.
    auto oldProc = reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kOldProcProperty));
    auto previous = [&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        return oldProc ? ::CallWindowProcA(oldProc, hWnd, msg, w, l) : ::DefWindowProcA(hWnd, msg, w, l);
    };
    CMenuHookData* pData = FindData(hWnd);
    CMenuTheme* pTheme = CurrentTheme();
    // Windows not being tracked, or a missing theme, get their previous behaviour unchanged.
    if (!pData || !pTheme)
        return previous(message, wParam, lParam);

    switch (message) {
    case WM_NCCALCSIZE:
        pTheme->OnNcCalcSize(hWnd, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case WM_ERASEBKGND:
        // On the first erase with border drawing on and flag 8 clear, the border drawing switches
        // on and a whole-frame WM_NCPAINT is forced.
        if (pTheme->DoDrawBorder() && !(pData->m_dwData & 8) && !pData->m_bDrawBorder) {
            pData->m_bDrawBorder = TRUE;
            ::SendMessageA(hWnd, WM_NCPAINT, 1, 0);
        }
        pTheme->OnEraseBkgnd(hWnd, reinterpret_cast<HDC>(wParam), pData);
        // Returning 1 reports the background as erased, so the previous procedure never erases it.
        return 1;
    case WM_SHOWWINDOW:
        if (!wParam) {
            LRESULT r = previous(message, wParam, lParam);
            // The previous procedure handles the hide first; after the unsubclassing pData is
            // deleted and must not be used.
            UnsubclassMenuWindow(hWnd);
            return r;
        }
        break;
    case WM_NCDESTROY:
        UnsubclassMenuWindow(hWnd);
        break;
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
        auto* pPos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (message == WM_WINDOWPOSCHANGING) {
            if (pTheme->DoDrawBorder())
                pTheme->OnWindowPosChanging(hWnd, pPos);
            // A window about to appear has its final rectangle built from the new position and
            // size, and the screen is copied before it covers that area.
            if ((pPos->flags & SWP_SHOWWINDOW) && !::IsWindowVisible(hWnd)) {
                CRect rc;
                ::GetWindowRect(hWnd, &rc);
                if (!(pPos->flags & SWP_NOMOVE))
                    rc.MoveToXY(pPos->x, pPos->y);
                if (!(pPos->flags & SWP_NOSIZE)) {
                    rc.right = rc.left + pPos->cx;
                    rc.bottom = rc.top + pPos->cy;
                }
                TakeScreenCopy(pData, rc);
            }
        }
        if (!(pPos->flags & SWP_NOMOVE)) {
            CPoint at(pPos->x, pPos->y);
            // A point of (0, 0) counts as not yet recorded, so the first move only stores the
            // position.
            if (pData->m_Point == CPoint(0, 0)) {
                pData->m_Point = at;
            } else if (pData->m_Point != at) {
                // A later move that also resizes ends the subclassing. A pure move just records
                // the new position and drops the screen copy.
                if (!(pPos->flags & SWP_NOSIZE)) {
                    LRESULT r = previous(message, wParam, lParam);
                    UnsubclassMenuWindow(hWnd);
                    return r;
                }
                pData->m_Point = at;
                delete pData->m_pScreenBitmap;
                pData->m_pScreenBitmap = nullptr;
            }
        }
        break;
    }
    case WM_NCPAINT: {
        HRGN hRgn = reinterpret_cast<HRGN>(wParam);
        // Until border drawing starts, the latest update region is kept as a copy, since the
        // system owns the one passed in. A whole-frame request is stored as the marker 1.
        if (!pData->m_bDrawBorder && hRgn != pData->m_hRgn) {
            if (pData->m_hRgn != reinterpret_cast<HRGN>(1))
                ::DeleteObject(pData->m_hRgn);
            pData->m_hRgn = reinterpret_cast<HRGN>(1);
            if (hRgn != reinterpret_cast<HRGN>(1)) {
                pData->m_hRgn = ::CreateRectRgn(0, 0, 0, 0);
                ::CombineRgn(pData->m_hRgn, hRgn, nullptr, RGN_COPY);
            }
        }
        if (pData->m_bDrawBorder && pTheme->DoDrawBorder()) {
            HDC hDC = ::GetWindowDC(hWnd);
            pTheme->PaintBorder(hWnd, hDC, pData, TRUE);
            LRESULT r = 0;
            // Between the two border passes, the previous procedure paints only inside the theme's
            // frame shrunk by one pixel. This is skipped while flag 8 is set.
            if (!(pData->m_dwData & 8)) {
                CRect frame;
                pTheme->GetFrameRect(hWnd, &frame);
                frame.DeflateRect(1, 1);
                HRGN hClip = ::CreateRectRgnIndirect(&frame);
                r = previous(WM_NCPAINT, reinterpret_cast<WPARAM>(hClip), 0);
                ::DeleteObject(hClip);
            }
            pTheme->PaintBorder(hWnd, hDC, pData, FALSE);
            ::ReleaseDC(hWnd, hDC);
            return r;
        }
        CRect rc;
        ::GetWindowRect(hWnd, &rc);
        TakeScreenCopy(pData, rc);
        // With flag 8 set the non-client painting is swallowed.
        if (pData->m_dwData & 8)
            return 0;
        break;
    }
    case WM_KEYDOWN:
        // Escape sets flag 4 in the window's data.
        if (wParam == VK_ESCAPE)
            pData->m_dwData |= 4;
        break;
    case WM_PRINT:
        if (pTheme->DoDrawBorder()) {
            HDC hDC = reinterpret_cast<HDC>(wParam);
            // Flag 8 is set only for the first border pass, so the drawing code can tell printing
            // from painting.
            pData->m_dwData |= 8;
            pTheme->PaintBorder(hWnd, hDC, pData, TRUE);
            pData->m_dwData &= ~8u;
            // The non-client part is removed from the request, so the previous procedure does not
            // draw its own frame over the theme's border. The background and client area are then
            // printed into the same DC.
            LRESULT r = previous(message, wParam, lParam & ~static_cast<LPARAM>(PRF_NONCLIENT));
            ::SelectClipRgn(hDC, nullptr);
            ::SendMessageA(hWnd, WM_ERASEBKGND, wParam, 0);
            ::SendMessageA(hWnd, WM_PRINTCLIENT, wParam, lParam);
            return r;
        }
        break;
    default:
        break;
    }
    return previous(message, wParam, lParam);
}

CString LastErrorText(DWORD dwError)
{
    // Error 0 gives an empty text.
    if (dwError == 0)
        return CString();
    char* pText = nullptr;
    // The system allocates the buffer, which is freed with LocalFree whether or not a text was
    // found.
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                   FORMAT_MESSAGE_IGNORE_INSERTS,
                               nullptr, dwError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                               reinterpret_cast<char*>(&pText), 0, nullptr);
    CString text;
    if (n && pText)
        text = pText;
    else
        text.Format("Error message 0x%lx not found", static_cast<unsigned long>(dwError));
    if (pText)
        ::LocalFree(pText);
    return text;
}

void ShowLastError()
{
    // The error is read first, before any other call can overwrite it; with no error nothing is
    // shown.
    DWORD dwError = ::GetLastError();
    if (dwError == 0)
        return;
    ::MessageBoxA(nullptr, LastErrorText(dwError), "Error", MB_OK | MB_ICONINFORMATION);
}
