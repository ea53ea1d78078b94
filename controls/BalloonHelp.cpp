/*
 * Implements a balloon tip window. Create, or LaunchBalloon, which lets the window own the object,
 * stores the texts, anchor and options, makes the fonts and window class, and then calls
 * PositionWindow. PositionWindow measures the header and message through DrawHeader and
 * DrawContent in measuring mode, picks a quadrant from where the anchor sits in its monitor's work
 * area, moves the window and clips it to a rounded body joined to a triangular tail. Painting uses
 * the same Draw methods with drawing on, and the frame band is drawn over the cached region
 * m_rgnComplete. Timers, the close button, link clicks and WM_CLOSE posted by thread-local
 * keyboard and mouse hooks all lead to HideBalloon, which destroys the window; PostNcDestroy then
 * deletes the object when DeleteThisOnClose is set.
 */
#include "BalloonHelp.h"

#include "ClientDC.h"
#include "DC.h"
#include "PaintDC.h"
#include "WinApp.h"
#include "WindowDC.h"
#include "WrappedText.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The two classes differ only in CS_DROPSHADOW, so DisableDropShadow can pick the one without a
// shadow.
const char* const kClassName = "BalloonHelpClass";
const char* const kClassNameShadowed = "BalloonHelpClassDS";
// The only timer SetTimeout starts; OnTimer hands any other id to the default handler.
const UINT_PTR kCloseTimerId = 1;
// Length of the AnimateWindow blend in milliseconds, used for both fade-in and fade-out.
const DWORD kFadeMs = 200;

// The colour bitmap of an icon drawn over the background at the icon's own size.
HBITMAP IconOverBackground(HICON hIcon, COLORREF crBackground, int& cx, int& cy)
{
    // GetIconInfo hands back bitmap copies that the caller must delete; they are read for the size
    // and freed at once.
    ICONINFO ii{};
    if (!::GetIconInfo(hIcon, &ii))
        return nullptr;
    BITMAP bm{};
    ::GetObjectA(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm);
    // Example: a monochrome icon whose mask is 32 by 64 gives cx 32 and cy 32.
    cx = bm.bmWidth;
    cy = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2; // a monochrome mask holds two images
    if (ii.hbmColor)
        ::DeleteObject(ii.hbmColor);
    if (ii.hbmMask)
        ::DeleteObject(ii.hbmMask);
    // The bitmap is made compatible with the screen DC rather than the new memory DC, which would
    // give a monochrome bitmap.
    HDC hScreen = ::GetDC(nullptr);
    HDC hdc = ::CreateCompatibleDC(hScreen);
    HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, cx, cy);
    ::ReleaseDC(nullptr, hScreen);
    if (!hbm) {
        ::DeleteDC(hdc);
        return nullptr;
    }
    // The background is filled first so the icon's transparent pixels take the balloon colour. The
    // old bitmap is selected back before the DC is deleted, so hbm is free to be used elsewhere.
    HGDIOBJ old = ::SelectObject(hdc, hbm);
    RECT rc = {0, 0, cx, cy};
    HBRUSH hbr = ::CreateSolidBrush(crBackground);
    ::FillRect(hdc, &rc, hbr);
    ::DeleteObject(hbr);
    ::DrawIconEx(hdc, 0, 0, hIcon, cx, cy, 0, nullptr, DI_NORMAL);
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
    // The caller owns the returned bitmap and must delete it.
    return hbm;
}

} // namespace

CBalloonHelp::ShellExecuteFn CBalloonHelp::s_pfnShellExecute = &::ShellExecuteA;
// Zero until RegisterWindowClasses runs, and still zero if registering that class failed.
ATOM CBalloonHelp::s_ClassAtom = 0;
ATOM CBalloonHelp::s_ClassAtomShadowed = 0;

// WM_PRINT and WM_PRINTCLIENT are handled so that AnimateWindow, which renders the window through
// them while fading, gets the balloon's frame and contents.
BEGIN_MESSAGE_MAP(CBalloonHelp, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_PRINT, &CBalloonHelp::OnPrint)
    ON_MESSAGE(WM_PRINTCLIENT, &CBalloonHelp::OnPrintClient)
END_MESSAGE_MAP()

CBalloonHelp::CBalloonHelp()
    : m_crBackground(::GetSysColor(COLOR_INFOBK)), m_crForeground(::GetSysColor(COLOR_INFOTEXT))
{
    // AnimateWindow is looked up at run time; if it is left null, Create and OnShowWindow do no
    // fading.
    if (HMODULE hUser32 = ::GetModuleHandleA("USER32.DLL")) {
        m_fnAnimateWindow = reinterpret_cast<BOOL(WINAPI*)(HWND, DWORD, DWORD)>(
            reinterpret_cast<void*>(::GetProcAddress(hUser32, "AnimateWindow")));
    }
    // The mouse-move tolerance keeps its default of 3 unless the system reports a hover width of
    // at least 1.
    UINT hoverWidth = 0;
    if (::SystemParametersInfoA(SPI_GETMOUSEHOVERWIDTH, 0, &hoverWidth, 0) && hoverWidth >= 1)
        m_nMouseMoveTolerance = static_cast<int>(hoverWidth);
    // Binds each hook thunk to this object, so the hook procedures reach this object's member
    // handlers.
    InitKeybThunk(this);
    InitMouseThunk(this);
    InitCallWndRetThunk(this);
}

CBalloonHelp::~CBalloonHelp()
{
    // Deleted with its window still open: close it as a balloon (hooks off), without the
    // window deleting the object a second time.
    m_unOptions &= ~DeleteThisOnClose;
    // Destroying the window runs OnDestroy and PostNcDestroy; the latter no longer deletes because
    // the flag was cleared above.
    if (m_hWnd)
        DestroyWindow();
    // Hooks can exist without a window (SetAnchorPoint installs the call-return hook before
    // Create), so they are removed here as well.
    RemoveMouseHook();
    RemoveKeyboardHook();
    RemoveCallWndRetHook();
    // The fonts are made by CreateFonts and owned by this object.
    delete m_pTitleFont;
    delete m_pContentFont;
}

// ---------------------------------------------------------------- creation

void CBalloonHelp::LaunchBalloon(const char* strTitle, const char* strContent, const CPoint& ptAnchor,
                                 const char* szIcon, unsigned unOptions, CWnd* pParentWnd,
                                 const CString& strURL, unsigned unTimeout)
{
    // This is a heap object: once its window exists, PostNcDestroy deletes it because
    // DeleteThisOnClose is added below.
    CBalloonHelp* pBalloon = new CBalloonHelp;
    // The icon is set before Create so that the first PositionWindow sizes the header with it.
    pBalloon->LoadSystemIcon(szIcon);
    // A balloon that could not be created never had a window to delete it.
    if (!pBalloon->Create(strTitle ? strTitle : "", strContent ? strContent : "", ptAnchor,
                          unOptions | DeleteThisOnClose, pParentWnd, strURL, unTimeout, nullptr))
        delete pBalloon;
}

CSize CBalloonHelp::MeasureBalloon(const char* strTitle, const char* strContent, const CPoint& ptAnchor,
                                   const char* szIcon, unsigned unOptions, CWnd* pParentWnd)
{
    // Measured as Create would size it, without a window: the anchor's window is only read.
    CBalloonHelp balloon;
    balloon.LoadSystemIcon(szIcon);
    balloon.m_strTitle = strTitle ? strTitle : "";
    balloon.m_strContent = strContent ? strContent : "";
    balloon.m_unOptions = unOptions;
    balloon.m_ptAnchor = ptAnchor;
    // The fields are set directly rather than through SetAnchorPoint, so this throwaway object
    // installs no call-return hook.
    balloon.m_hwndAnchor = AfxHwndOf(pParentWnd);
    if (!balloon.CreateFonts())
        return CSize(0, 0);
    // The message wraps at half the work area of the anchor's monitor, found through
    // GetAnchorPoint from m_hwndAnchor and m_ptAnchor.
    return balloon.CalcWindowSize();
}

// The icon is loaded shared, so it is not destroyed here; SetIcon(hIcon, cx, cy) copies it into
// the image list.
void CBalloonHelp::LoadSystemIcon(const char* szIcon)
{
    if (!szIcon)
        return;
    // Each side is the larger of the caption-button size and the small-icon size, so the icon is
    // as tall as the close button. Example: SM_CXSIZE 18 and SM_CXSMICON 16 give cx 18.
    int cx = std::max(::GetSystemMetrics(SM_CXSIZE), ::GetSystemMetrics(SM_CXSMICON));
    int cy = std::max(::GetSystemMetrics(SM_CYSIZE), ::GetSystemMetrics(SM_CYSMICON));
    HICON hIcon = static_cast<HICON>(::LoadImageA(nullptr, szIcon, IMAGE_ICON, cx, cy, LR_SHARED));
    if (hIcon)
        SetIcon(hIcon, cx, cy);
}

// Each font is made once and kept; a later call only makes a missing one.
bool CBalloonHelp::CreateFonts()
{
    if (!m_pContentFont) {
        LOGFONTA lf{};
        // The content font is a copy of the default GUI font's LOGFONT.
        HGDIOBJ hStock = ::GetStockObject(DEFAULT_GUI_FONT);
        m_pContentFont = new CFont;
        if (!hStock || !::GetObjectA(hStock, sizeof lf, &lf) || !m_pContentFont->CreateFontIndirect(&lf)) {
            delete m_pContentFont;
            m_pContentFont = nullptr;
            return false;
        }
    }
    if (!m_pTitleFont) {
        LOGFONTA lf{};
        // The title font is the content font with bold weight, so the content font has to be made
        // first.
        m_pContentFont->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        m_pTitleFont = new CFont;
        if (!m_pTitleFont->CreateFontIndirect(&lf)) {
            delete m_pTitleFont;
            m_pTitleFont = nullptr;
            return false;
        }
    }
    return true;
}

// s_tried limits registration to one attempt per process, even if it fails.
bool CBalloonHelp::RegisterWindowClasses()
{
    static bool s_tried = false;
    if (!s_tried) {
        s_tried = true;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        // CS_SAVEBITS lets the system restore what the balloon covered without repainting the
        // windows beneath it.
        wc.style = CS_DROPSHADOW | CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = ::GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = kClassNameShadowed;
        s_ClassAtomShadowed = ::RegisterClassExA(&wc);
        // The second class keeps the same settings but drops the shadow.
        wc.style &= ~CS_DROPSHADOW;
        wc.lpszClassName = kClassName;
        s_ClassAtom = ::RegisterClassExA(&wc);
    }
    // Succeeds if either class exists; Create uses whichever one is present.
    return s_ClassAtom || s_ClassAtomShadowed;
}

BOOL CBalloonHelp::Create(const CString& strTitle, const CString& strContent, const CPoint& ptAnchor,
                          unsigned unOptions, CWnd* pParentWnd, CString strURL, unsigned unTimeout,
                          HICON hIcon)
{
    m_strTitle = strTitle;
    m_strContent = strContent;
    // When an anchor window is given, SetAnchorPoint installs the call-return hook here, before
    // any window exists; its PositionWindow call does nothing while m_hWnd is null.
    SetAnchorPoint(ptAnchor, pParentWnd);
    m_unOptions = unOptions;
    m_strURL = strURL;
    m_unTimeout = unTimeout;
    if (hIcon)
        SetIcon(hIcon);

    // The owner is the root owner of the parent, or of the main window. An owned pop-up stays
    // above its owner; with no owner at all, Create fails.
    HWND hOwner = pParentWnd ? pParentWnd->m_hWnd : AfxHwndOf(AfxGetMainWnd());
    if (hOwner)
        hOwner = ::GetAncestor(hOwner, GA_ROOTOWNER);
    // Calling Create again on an object that already has a window returns FALSE.
    if (!hOwner || m_hWnd)
        return FALSE;

    if (!CreateFonts() || !RegisterWindowClasses())
        return FALSE;
    // Example: with DisableDropShadow set and both classes registered, kClassName is used; if only
    // the shadowed class registered, it is used whatever the option says.
    const char* className =
        (!(m_unOptions & DisableDropShadow) && s_ClassAtomShadowed) || !s_ClassAtom ? kClassNameShadowed
                                                                                     : kClassName;

    // Fading stays on only when the system enables tooltip animation with the fade style and
    // AnimateWindow was found; otherwise both fade bits are set.
    BOOL bAnimation = FALSE, bFade = FALSE;
    ::SystemParametersInfoA(SPI_GETTOOLTIPANIMATION, 0, &bAnimation, 0);
    if (bAnimation)
        ::SystemParametersInfoA(SPI_GETTOOLTIPFADE, 0, &bFade, 0);
    if (!bAnimation || !bFade || !m_fnAnimateWindow)
        m_unOptions |= DisableFade;

    // Until the window stands, a failure leaves the object to the caller.
    unsigned unDelete = m_unOptions & DeleteThisOnClose;
    m_unOptions &= ~DeleteThisOnClose;
    // WS_EX_TOOLWINDOW keeps the balloon off the taskbar.
    DWORD dwExStyle = WS_EX_TOOLWINDOW | ((m_unOptions & ShowTopmost) ? WS_EX_TOPMOST : 0);
    // The window is created at a 10 by 10 placeholder at the origin; PositionWindow gives it its
    // real size and place.
    if (!CreateEx(dwExStyle, className, strTitle, WS_POPUP, 0, 0, 10, 10, hOwner, nullptr)) {
        if (m_hWnd)
            DestroyWindow();
        return FALSE;
    }
    m_unOptions |= unDelete;

    PositionWindow();
    // The cursor position at show time is stored so that MouseHookProc can measure movement from
    // it.
    if (m_unOptions & CloseOnAnyMouse) {
        ::GetCursorPos(&m_ptMouseOrig);
        SetMouseHook();
    }
    // With capture, mouse input comes to this thread even when a button is released over another
    // application, so the thread-local hook sees the button-up. Capture is not taken while another
    // window holds it.
    if ((m_unOptions & (CloseOnLButtonUp | CloseOnMButtonUp | CloseOnRButtonUp)) && !::GetCapture())
        SetCapture();
    if (m_unOptions & CloseOnKeyPress)
        SetKeyboardHook();
    // SW_SHOWNOACTIVATE leaves focus where it is; OnShowWindow may fade the window in.
    ShowWindow(SW_SHOWNOACTIVATE);
    // With DelayedClose, the timer starts only when the first close event reaches HideBalloon.
    if (!(m_unOptions & DelayedClose))
        SetTimeout(m_unTimeout);
    return TRUE;
}

// ---------------------------------------------------------------- settings

void CBalloonHelp::SetIcon(HICON hIcon)
{
    // A null icon or failed GetIconInfo leaves the current icon in place.
    ICONINFO ii{};
    if (!hIcon || !::GetIconInfo(hIcon, &ii))
        return;
    // A colour icon is added as colour and mask bitmaps; the image list keeps its own copies, so
    // GetIconInfo's copies are freed here.
    if (ii.hbmColor) {
        SetIcon(ii.hbmColor, ii.hbmMask);
        ::DeleteObject(ii.hbmColor);
        ::DeleteObject(ii.hbmMask);
        return;
    }
    ::DeleteObject(ii.hbmMask);
    int cx = 0, cy = 0;
    if (HBITMAP hbm = IconOverBackground(hIcon, m_crBackground, cx, cy)) {
        SetIcon(hbm, m_crBackground);
        ::DeleteObject(hbm);
    }
}

// Scales the icon to cx by cy: it is first flattened onto the background at its own size, then
// stretched with HALFTONE into a new bitmap.
void CBalloonHelp::SetIcon(HICON hIcon, int cx, int cy)
{
    int cxIcon = 0, cyIcon = 0;
    HBITMAP hbmIcon = hIcon ? IconOverBackground(hIcon, m_crBackground, cxIcon, cyIcon) : nullptr;
    if (!hbmIcon)
        return;
    HDC hScreen = ::GetDC(nullptr);
    HDC hdcSrc = ::CreateCompatibleDC(hScreen);
    HDC hdcDst = ::CreateCompatibleDC(hScreen);
    HBITMAP hbm = ::CreateCompatibleBitmap(hScreen, cx, cy);
    ::ReleaseDC(nullptr, hScreen);
    if (hbm) {
        HGDIOBJ oldSrc = ::SelectObject(hdcSrc, hbmIcon);
        HGDIOBJ oldDst = ::SelectObject(hdcDst, hbm);
        ::SetStretchBltMode(hdcDst, HALFTONE);
        ::SetBrushOrgEx(hdcDst, 0, 0, nullptr);
        ::StretchBlt(hdcDst, 0, 0, cx, cy, hdcSrc, 0, 0, cxIcon, cyIcon, SRCCOPY);
        ::SelectObject(hdcSrc, oldSrc);
        ::SelectObject(hdcDst, oldDst);
    }
    ::DeleteDC(hdcSrc);
    ::DeleteDC(hdcDst);
    ::DeleteObject(hbmIcon);
    // The background colour is the mask, so pixels equal to it become transparent.
    if (hbm) {
        SetIcon(hbm, m_crBackground);
        ::DeleteObject(hbm);
    }
}

// The earlier icon is always dropped first; if GetObject or Create fails, the balloon ends up with
// no icon.
void CBalloonHelp::SetIcon(HBITMAP hBitmap, COLORREF crMask)
{
    m_ilIcon.DeleteImageList();
    BITMAP bm{};
    if (hBitmap && ::GetObjectA(hBitmap, sizeof bm, &bm) &&
        m_ilIcon.Create(bm.bmWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 0))
        ImageList_AddMasked(m_ilIcon, hBitmap, crMask);
    // A live window is relaid out because the header height may change.
    if (m_hWnd)
        PositionWindow();
}

void CBalloonHelp::SetIcon(HBITMAP hBitmap, HBITMAP hMask)
{
    m_ilIcon.DeleteImageList();
    BITMAP bm{};
    if (hBitmap && ::GetObjectA(hBitmap, sizeof bm, &bm) &&
        m_ilIcon.Create(bm.bmWidth, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 0))
        ImageList_Add(m_ilIcon, hBitmap, hMask);
    if (m_hWnd)
        PositionWindow();
}

// The value is kept even without a window, and Create uses it later. SetTimer with the same id
// replaces a running timer, so calling this again restarts the delay; zero stops a running timer.
void CBalloonHelp::SetTimeout(unsigned unTimeout)
{
    m_unTimeout = unTimeout;
    if (!m_hWnd)
        return;
    if (unTimeout > 0)
        m_unTimerClose = SetTimer(kCloseTimerId, unTimeout);
    else if (m_unTimerClose)
        KillTimer(m_unTimerClose);
}

// The anchor is stored in the anchor window's client coordinates and converted on each
// GetAnchorPoint call, so a moved anchor window moves the balloon with it.
void CBalloonHelp::SetAnchorPoint(CPoint ptAnchor, CWnd* pWndAnchor)
{
    m_ptAnchor = ptAnchor;
    m_hwndAnchor = AfxHwndOf(pWndAnchor);
    // The call-return hook exists only while there is an anchor window whose WM_MOVE it watches.
    if (m_hwndAnchor)
        SetCallWndRetHook();
    else
        RemoveCallWndRetHook();
    if (m_hWnd)
        PositionWindow();
}

CPoint CBalloonHelp::GetAnchorPoint() const
{
    // Without an anchor window, the stored point is already in screen coordinates.
    CPoint pt = m_ptAnchor;
    if (m_hwndAnchor)
        ::ClientToScreen(m_hwndAnchor, &pt);
    return pt;
}

// ---------------------------------------------------------------- geometry

void CBalloonHelp::GetAnchorScreenBounds(CRect& rect)
{
    // PositionWindow empties the cache before each layout, so one layout does one monitor lookup.
    if (m_screenRect.IsRectEmpty()) {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        // Uses the work area of the monitor nearest the anchor; if that fails, the system work
        // area.
        HMONITOR hMonitor = ::MonitorFromPoint(GetAnchorPoint(), MONITOR_DEFAULTTONEAREST);
        if (hMonitor && ::GetMonitorInfoA(hMonitor, &mi))
            m_screenRect = mi.rcWork;
        else
            ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &m_screenRect, 0);
    }
    rect = m_screenRect;
}

// Example: for a work area of 0,0 to 1920,1040 the centre is (960, 520), so an anchor at (100,
// 900) gives quadrant 3, above the anchor with the tail on the left. ShowBelowAnchor always yields
// 0 or 1.
int CBalloonHelp::GetBalloonQuadrant()
{
    CRect bounds;
    GetAnchorScreenBounds(bounds);
    CPoint ptAnchor = GetAnchorPoint();
    CPoint ptCentre = bounds.CenterPoint();
    if (ptAnchor.y < ptCentre.y || (m_unOptions & ShowBelowAnchor))
        return ptAnchor.x < ptCentre.x ? 1 : 0;
    return ptAnchor.x < ptCentre.x ? 3 : 2;
}

// The width is the wider of header and message; the heights are added with a Margin between them.
// Without a window, the DC is made from a null window pointer, the path MeasureBalloon takes.
CSize CBalloonHelp::CalcClientSize()
{
    CClientDC dc(m_hWnd ? this : nullptr);
    CSize sizeHeader = CalcHeaderSize(&dc);
    CSize sizeContent = CalcContentSize(&dc);
    return CSize(std::max(sizeHeader.cx, sizeContent.cx), sizeHeader.cy + sizeContent.cy + Margin);
}

// OnNcCalcSize removes exactly these amounts again, so the client area equals CalcClientSize.
// Example: a 200 by 50 client area gives a window of 216 by 86.
CSize CBalloonHelp::CalcWindowSize()
{
    CSize size = CalcClientSize();
    size.cx += Margin * 2;
    size.cy += Margin * 2 + TailHeight;
    return size;
}

void CBalloonHelp::PositionWindow()
{
    if (!m_hWnd)
        return;
    // Forces a new monitor lookup, since the anchor may have moved to another monitor.
    m_screenRect.SetRectEmpty();
    CSize sizeWnd = CalcWindowSize();
    const int w = sizeWnd.cx, h = sizeWnd.cy;
    // Tails sit near q on the left or 3q on the right. Example: w of 216 gives q of 49.
    const int q = (w - TailHeight) / 4;
    CRect body;
    CPoint tail[3];
    // In every case tail[1] is the tip. Quadrants 0 and 1 place the body below a tail along the
    // top; 2 and 3 place it above a tail along the bottom.
    switch (GetBalloonQuadrant()) {
    case 0:
        body.SetRect(0, TailHeight, w, h);
        tail[0] = CPoint(3 * q, 21), tail[1] = CPoint(3 * q + 20, TipInset), tail[2] = CPoint(3 * q + 20, 21);
        break;
    case 1:
        body.SetRect(0, TailHeight, w, h);
        tail[0] = CPoint(q + 20, 21), tail[1] = CPoint(q, TipInset), tail[2] = CPoint(q, 21);
        break;
    case 2:
        body.SetRect(0, 0, w, h - TailHeight);
        tail[0] = CPoint(3 * q, h - 22), tail[1] = CPoint(3 * q + 20, h - 2), tail[2] = CPoint(3 * q + 20, h - 22);
        break;
    default:
        body.SetRect(0, 0, w, h - TailHeight);
        tail[0] = CPoint(q + 20, h - 22), tail[1] = CPoint(q, h - 2), tail[2] = CPoint(q, h - 22);
        break;
    }
    // Keeps every tail point at least Margin inside the left and right edges of the window.
    for (CPoint& pt : tail)
        pt.x = std::min(std::max(pt.x, static_cast<LONG>(Margin)), static_cast<LONG>(w - Margin));

    // The tip touches the anchor; then the body is kept inside the work area, the tip
    // moving back so that it still points at the anchor.
    CPoint topLeft = GetAnchorPoint() - tail[1];
    CRect bounds;
    GetAnchorScreenBounds(bounds);
    // The horizontal check moves the whole window into the work area; the vertical check tests
    // only the body, so the tail may reach outside.
    int dx = 0, dy = 0;
    if (topLeft.x < bounds.left)
        dx = bounds.left - topLeft.x;
    else if (topLeft.x + w >= bounds.right)
        dx = bounds.right - (topLeft.x + w);
    if (topLeft.y + body.top < bounds.top)
        dy = bounds.top - (topLeft.y + body.top);
    else if (topLeft.y + body.bottom > bounds.bottom)
        dy = bounds.bottom - (topLeft.y + body.bottom);
    // After the window shifts by dx, the tip's screen x is unchanged, so it still points at the
    // anchor horizontally; the region below is built from the adjusted tip.
    tail[1].x -= dx;
    topLeft.Offset(dx, dy);
    MoveWindow(topLeft.x, topLeft.y, w, h, TRUE);

    // The outline is the tail triangle joined with a round rectangle whose corners measure 24.
    CRgn shape, round;
    shape.CreatePolygonRgn(tail, 3, ALTERNATE);
    round.CreateRoundRectRgn(body.left, body.top, body.right, body.bottom, 24, 24);
    shape.CombineRgn(&shape, &round, RGN_OR);
    // The window region is replaced and repainted only when the shape changes, so a move that
    // keeps the shape does not redraw everything.
    if (!m_rgnComplete.m_hObject || !m_rgnComplete.EqualRgn(&shape)) {
        if (!m_rgnComplete.m_hObject)
            m_rgnComplete.CreateRectRgn(0, 0, 0, 0);
        m_rgnComplete.CopyRgn(&shape);
        // The window takes the region it is given; it gets a copy of its own.
        HRGN hWindowRgn = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(hWindowRgn, shape, nullptr, RGN_COPY);
        SetWindowRgn(hWindowRgn, TRUE);
        // RDW_FRAME makes the frame drawn by OnNcPaint repaint as well.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
}

// Shrinks the window rectangle by Margin on each side and by TailHeight on the tail's side,
// mirroring CalcWindowSize.
void CBalloonHelp::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    RECT& rc = lpncsp->rgrc[0];
    ::InflateRect(&rc, -Margin, -Margin);
    if (GetBalloonQuadrant() < 2)
        rc.top += TailHeight;
    else
        rc.bottom -= TailHeight;
    // Stops the client rectangle from inverting when the window is smaller than the margins; the
    // 10 by 10 size at creation would otherwise give a negative width.
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    // Unless the new client rectangle equals rgrc[2], that rectangle is emptied, so no old client
    // pixels are kept and the whole client area repaints.
    if (bCalcValidRects && !::EqualRect(&lpncsp->rgrc[0], &lpncsp->rgrc[2]))
        ::SetRectEmpty(&lpncsp->rgrc[2]);
}

// The whole window, tail and frame included, counts as client, so a click anywhere reaches the
// button handlers and dragging never starts.
LRESULT CBalloonHelp::OnNcHitTest(CPoint /*point*/)
{
    return HTCLIENT;
}

// ---------------------------------------------------------------- drawing

BOOL CBalloonHelp::OnEraseBkgnd(CDC* pDC)
{
    // Fills with the balloon colour instead of the class brush, and returns TRUE so the default
    // erase does not run.
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, m_crBackground);
    return TRUE;
}

void CBalloonHelp::OnPaint()
{
    CPaintDC dc(this);
    DrawClientArea(&dc);
}

void CBalloonHelp::OnNcPaint()
{
    CWindowDC dc(this);
    DrawNonClientArea(&dc);
}

// Draws the frame band itself, then leaves the other flags to default handling.
LRESULT CBalloonHelp::OnPrint(WPARAM wParam, LPARAM lParam)
{
    if (lParam & PRF_NONCLIENT)
        DrawNonClientArea(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    return Default();
}

// Serves AnimateWindow's capture by erasing and drawing the client area as WM_ERASEBKGND and
// WM_PAINT would.
LRESULT CBalloonHelp::OnPrintClient(WPARAM wParam, LPARAM lParam)
{
    CDC* pDC = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    if (lParam & PRF_ERASEBKGND)
        OnEraseBkgnd(pDC);
    if (lParam & PRF_CLIENT)
        DrawClientArea(pDC);
    return 0;
}

void CBalloonHelp::DrawNonClientArea(CDC* pDC)
{
    // Both rectangles are made relative to the window's top-left corner, the coordinate space of a
    // window DC.
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    CRect rectClient;
    GetClientRect(&rectClient);
    ClientToScreen(&rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);

    // The client area is clipped out so the fill does not paint over text already drawn; the clip
    // is then cleared for the frame.
    pDC->ExcludeClipRect(&rectClient);
    pDC->FillSolidRect(&rectWindow, m_crBackground);
    pDC->SelectClipRgn(nullptr);
    // No region yet means PositionWindow has not shaped the window.
    if (!m_rgnComplete.m_hObject)
        return;

    if (m_unOptions & ShowInnerShadow) {
        // Each channel is a third of the background plus 170; for example, a background of (255,
        // 255, 225) gives (255, 255, 245). The shadow is a third of the text colour plus two
        // thirds of the background.
        COLORREF crHighlight = RGB(GetRValue(m_crBackground) / 3 + 170, GetGValue(m_crBackground) / 3 + 170,
                                   GetBValue(m_crBackground) / 3 + 170);
        COLORREF crShadow = RGB(GetRValue(m_crForeground) / 3 + GetRValue(m_crBackground) / 3 * 2,
                                GetGValue(m_crForeground) / 3 + GetGValue(m_crBackground) / 3 * 2,
                                GetBValue(m_crForeground) / 3 + GetBValue(m_crBackground) / 3 * 2);
        CBrush brHighlight(crHighlight);
        CBrush brShadow(crShadow);
        // The region is framed once shifted down-right in the highlight and once up-left in the
        // shadow, then shifted back by a net zero, since PositionWindow compares against it.
        m_rgnComplete.OffsetRgn(1, 1);
        pDC->FrameRgn(&m_rgnComplete, &brHighlight, 2, 2);
        m_rgnComplete.OffsetRgn(-2, -2);
        pDC->FrameRgn(&m_rgnComplete, &brShadow, 2, 2);
        m_rgnComplete.OffsetRgn(1, 1);
    }
    // The one-pixel outline in the text colour is drawn last, over the shadow bands.
    CBrush brFrame(m_crForeground);
    pDC->FrameRgn(&m_rgnComplete, &brFrame, 1, 1);
}

// The message starts a Margin below the header, matching the height CalcClientSize adds.
void CBalloonHelp::DrawClientArea(CDC* pDC)
{
    CSize sizeHeader = DrawHeader(pDC, TRUE);
    DrawContent(pDC, sizeHeader.cy + Margin, TRUE);
}

// One caption button's size at the client's top-right; drawing and hit tests share it, so they
// agree.
CRect CBalloonHelp::GetCloseButtonRect() const
{
    CRect rect;
    GetClientRect(&rect);
    return CRect(rect.right - ::GetSystemMetrics(SM_CXSIZE), 0, rect.right, ::GetSystemMetrics(SM_CYSIZE));
}

void CBalloonHelp::DrawCloseButton(CDC* pDC)
{
    CRect rect = GetCloseButtonRect();
    // m_uCloseState adds the flat, hot or pushed look.
    pDC->DrawFrameControl(&rect, DFC_CAPTION, DFCS_CAPTIONCLOSE | m_uCloseState);
}

void CBalloonHelp::RedrawCloseButton()
{
    CClientDC dc(this);
    DrawCloseButton(&dc);
}

// Parts run left to right: icon, title, close button, with a Margin between parts that are
// present; the height is the tallest part. Example: icon 32, close 18 and title 100 by 16 give
// 32+8+18+8+100 = 166 by 32.
CSize CBalloonHelp::DrawHeader(CDC* pDC, BOOL bDraw)
{
    CSize size(0, 0);
    CRect rectClient;
    GetClientRect(&rectClient);

    int cxIcon = 0, cyIcon = 0;
    if (m_ilIcon.m_hImageList && ImageList_GetIconSize(m_ilIcon, &cxIcon, &cyIcon)) {
        size.cx += cxIcon;
        size.cy = cyIcon;
        if (bDraw) {
            m_ilIcon.SetBkColor(m_crBackground);
            m_ilIcon.Draw(pDC, 0, CPoint(0, 0), ILD_NORMAL);
        }
    }
    int cxClose = 0;
    if (m_unOptions & ShowCloseButton) {
        cxClose = ::GetSystemMetrics(SM_CXSIZE);
        if (size.cx > 0)
            size.cx += Margin;
        size.cx += cxClose;
        size.cy = std::max(size.cy, static_cast<LONG>(::GetSystemMetrics(SM_CYSIZE)));
        if (bDraw)
            DrawCloseButton(pDC);
    }
    const CString& strTitle = m_strTitle;
    // The title sits between the icon and the close button, drawn with a transparent background;
    // the previous font is always selected back.
    if (!strTitle.IsEmpty() && m_pTitleFont) {
        CFont* pOldFont = pDC->SelectObject(m_pTitleFont);
        CWrappedText title;
        title.Layout(pDC, strTitle, 0);
        const CSize sizeTitle = title.GetSize();
        if (size.cx > 0)
            size.cx += Margin;
        size.cx += sizeTitle.cx;
        size.cy = std::max(size.cy, sizeTitle.cy);
        if (bDraw) {
            CRect rectTitle = rectClient;
            rectTitle.left += cxIcon;
            rectTitle.right -= cxClose;
            pDC->SetBkMode(TRANSPARENT);
            pDC->SetTextColor(m_crForeground);
            title.Draw(pDC, rectTitle, true);
        }
        pDC->SelectObject(pOldFont);
    }
    return size;
}

CSize CBalloonHelp::DrawContent(CDC* pDC, int nTop, BOOL bDraw)
{
    // Without a message or font the size is empty, so the header alone sets the client size.
    if (m_strContent.IsEmpty() || !m_pContentFont)
        return CSize(0, 0);
    // The message wraps at half the width of the anchor's work area.
    CRect bounds;
    GetAnchorScreenBounds(bounds);
    CFont* pOldFont = pDC->SelectObject(m_pContentFont);
    CWrappedText content;
    content.Layout(pDC, m_strContent, bounds.Width() / 2);
    const CSize size = content.GetSize();
    if (bDraw) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(m_crForeground);
        // Drawn from the client's left edge in a rectangle of exactly its laid-out size.
        content.Draw(pDC, CRect(0, nTop, size.cx, nTop + size.cy));
    }
    pDC->SelectObject(pOldFont);
    return size;
}

// ---------------------------------------------------------------- mouse on the balloon

void CBalloonHelp::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    // A press on the close button captures the mouse so the release arrives even away from the
    // button; the balloon closes only on a release inside it.
    if ((m_unOptions & ShowCloseButton) && GetCloseButtonRect().PtInRect(point)) {
        m_bCloseHeld = true;
        m_uCloseState |= DFCS_PUSHED;
        SetCapture();
        RedrawCloseButton();
        return;
    }
    Default();
}

void CBalloonHelp::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    if (m_unOptions & ShowCloseButton) {
        // Hot while over the button (and pushed while held), flat elsewhere; the button is redrawn
        // only when the state changes.
        UINT uState = GetCloseButtonRect().PtInRect(point) ? DFCS_HOT | (m_bCloseHeld ? DFCS_PUSHED : 0u) : DFCS_FLAT;
        if (uState != m_uCloseState) {
            m_uCloseState = uState;
            RedrawCloseButton();
        }
    }
    Default();
}

void CBalloonHelp::OnLButtonUp(UINT /*nFlags*/, CPoint point)
{
    if (m_bCloseHeld) {
        m_bCloseHeld = false;
        ::ReleaseCapture();
        bool inside = GetCloseButtonRect().PtInRect(point) != FALSE;
        m_uCloseState = inside ? DFCS_HOT : DFCS_FLAT;
        if (inside) {
            HideBalloon(); // may delete this
            return;
        }
        RedrawCloseButton();
        return;
    }
    // A click anywhere else in the client area opens the link, if there is one, and closes the
    // balloon.
    CRect rectClient;
    GetClientRect(&rectClient);
    if (!m_strURL.IsEmpty() && rectClient.PtInRect(point)) {
        s_pfnShellExecute(nullptr, "open", m_strURL, nullptr, nullptr, SW_SHOWNORMAL);
        HideBalloon(); // may delete this
        return;
    }
    Default();
}

// ---------------------------------------------------------------- life cycle

void CBalloonHelp::HideBalloon()
{
    // The first close event under DelayedClose clears that bit and every mouse bit, then starts
    // the timer. The hooks stay set, but the mouse hook no longer finds a reason to close; the
    // next WM_CLOSE or timer really closes.
    if (m_unOptions & DelayedClose) {
        m_unOptions &= ~(DelayedClose | CloseOnAnyMouse);
        SetTimeout(m_unTimeout);
        return;
    }
    // Hiding first lets OnShowWindow fade the window out before it is destroyed.
    ShowWindow(SW_HIDE);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    DestroyWindow(); // last: with DeleteThisOnClose the object is gone afterwards
}

void CBalloonHelp::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCloseTimerId) {
        Default();
        return;
    }
    // The timer is stopped before closing, so it fires only once.
    KillTimer(m_unTimerClose);
    HideBalloon();
}

void CBalloonHelp::OnClose()
{
    HideBalloon();
}

void CBalloonHelp::OnShowWindow(BOOL bShow, UINT /*nStatus*/)
{
    // The fade itself may show or hide the window again (it does under Wine): only the
    // outer call fades.
    if (m_fnAnimateWindow && !m_bAnimating) {
        DWORD dwFlags = 0;
        if (bShow && !(m_unOptions & DisableFadeIn))
            dwFlags = AW_BLEND;
        else if (!bShow && !(m_unOptions & DisableFadeOut))
            dwFlags = AW_BLEND | AW_HIDE;
        if (dwFlags) {
            m_bAnimating = true;
            // AnimateWindow returns only when the fade is over.
            m_fnAnimateWindow(m_hWnd, kFadeMs, dwFlags);
            m_bAnimating = false;
        }
    }
    Default();
}

// The hooks go with the window, so none fires for a destroyed balloon.
void CBalloonHelp::OnDestroy()
{
    RemoveMouseHook();
    RemoveKeyboardHook();
    RemoveCallWndRetHook();
    Default();
}

// The delete comes last; no member may be touched after it.
void CBalloonHelp::PostNcDestroy()
{
    CWnd::PostNcDestroy();
    if (m_unOptions & DeleteThisOnClose)
        delete this;
}

// ---------------------------------------------------------------- hooks

void CBalloonHelp::SetKeyboardHook()
{
    // Thread-local hooks (null module, current thread id) see only this thread's input; the thunk
    // supplies a procedure bound to this object. An existing hook is never set a second time.
    if (!m_hKeyboardHook && GetKeybHookThunk())
        m_hKeyboardHook = ::SetWindowsHookExA(WH_KEYBOARD, GetKeybHookThunk(), nullptr, ::GetCurrentThreadId());
}

void CBalloonHelp::RemoveKeyboardHook()
{
    // The handle is cleared only when unhooking succeeds.
    if (m_hKeyboardHook && ::UnhookWindowsHookEx(m_hKeyboardHook))
        m_hKeyboardHook = nullptr;
}

void CBalloonHelp::SetMouseHook()
{
    if (!m_hMouseHook && GetMouseHookThunk())
        m_hMouseHook = ::SetWindowsHookExA(WH_MOUSE, GetMouseHookThunk(), nullptr, ::GetCurrentThreadId());
}

void CBalloonHelp::RemoveMouseHook()
{
    if (m_hMouseHook && ::UnhookWindowsHookEx(m_hMouseHook))
        m_hMouseHook = nullptr;
}

void CBalloonHelp::SetCallWndRetHook()
{
    if (!m_hCallWndRetHook && GetCallWndRetHookThunk())
        m_hCallWndRetHook =
            ::SetWindowsHookExA(WH_CALLWNDPROCRET, GetCallWndRetHookThunk(), nullptr, ::GetCurrentThreadId());
}

void CBalloonHelp::RemoveCallWndRetHook()
{
    if (m_hCallWndRetHook && ::UnhookWindowsHookEx(m_hCallWndRetHook))
        m_hCallWndRetHook = nullptr;
}

// Each key going down, repeats included, posts WM_CLOSE; posting delays the close until the hook
// has returned.
LRESULT CBalloonHelp::KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Bit 31 of the key flags is set while a key goes up.
    if (code >= 0 && !(static_cast<DWORD>(lParam) & 0x80000000u) && ::IsWindow(m_hWnd))
        PostMessage(WM_CLOSE);
    // The chain is always passed on, so the key still reaches its window.
    return ::CallNextHookEx(m_hKeyboardHook, code, wParam, lParam);
}

// Maps each button message, client or non-client, to its option bit and closes when that bit is
// set.
LRESULT CBalloonHelp::MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && ::IsWindow(m_hWnd)) {
        unsigned bit = 0;
        switch (wParam) {
        case WM_LBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
            bit = CloseOnLButtonDown;
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            bit = CloseOnLButtonUp;
            break;
        case WM_RBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            bit = CloseOnRButtonDown;
            break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            bit = CloseOnRButtonUp;
            break;
        case WM_MBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
            bit = CloseOnMButtonDown;
            break;
        case WM_MBUTTONUP:
        case WM_NCMBUTTONUP:
            bit = CloseOnMButtonUp;
            break;
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            if (m_unOptions & CloseOnMouseMove) {
                POINT pt;
                ::GetCursorPos(&pt);
                // Example: with tolerance 3 and a show point of (100, 100), a cursor at (104, 100)
                // is beyond it and closes the balloon.
                if (std::abs(pt.x - m_ptMouseOrig.x) > m_nMouseMoveTolerance ||
                    std::abs(pt.y - m_ptMouseOrig.y) > m_nMouseMoveTolerance)
                    bit = CloseOnMouseMove;
            }
            break;
        default:
            break;
        }
        if (bit & m_unOptions)
            PostMessage(WM_CLOSE);
    }
    return ::CallNextHookEx(m_hMouseHook, code, wParam, lParam);
}

// Runs after a window procedure returns, so the anchor window's new place is already seen when
// PositionWindow converts the anchor point.
LRESULT CBalloonHelp::CallWndRetHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && ::IsWindow(m_hWnd)) {
        const CWPRETSTRUCT* pMsg = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (pMsg && pMsg->hwnd == m_hwndAnchor && pMsg->message == WM_MOVE)
            PositionWindow();
    }
    return ::CallNextHookEx(m_hCallWndRetHook, code, wParam, lParam);
}
