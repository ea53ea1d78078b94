/*
 * CMessageBox is a dialog that shows m_strCaption as its title and m_strMessage in one static
 * control. When the dialog starts, the caption and the message are put in, and FitToMessage
 * measures the wrapped message. If it does not fit, FitToMessage grows the text, moves OK down and
 * grows the dialog by the same amount, limited to the monitor's work area.
 */
#include "MessageBox.h"

#include "resource.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMessageBox, CDialog)

CMessageBox::CMessageBox(CWnd* pParentWnd) : CDialog(IDD_MESSAGE_BOX, pParentWnd)
{
}

CMessageBox::~CMessageBox() = default;

void CMessageBox::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binding the static gives FitToMessage a window handle to measure.
    DDX_Control(pDX, IDC_MESSAGE_TEXT, m_Message);
}

BOOL CMessageBox::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_strCaption);
    m_Message.SetWindowText(m_strMessage);
    // This must run after the text is set and the controls exist. Returning TRUE lets the dialog
    // give focus to its first control.
    FitToMessage();
    return TRUE;
}

void CMessageBox::FitToMessage()
{
    HWND hText = m_Message.GetSafeHwnd();
    if (!hText)
        return;
    RECT text{};
    ::GetWindowRect(hText, &text);
    // The height the message takes at the text's width, drawn as the static draws it.
    RECT need{0, 0, text.right - text.left, 0};
    // Measuring on the static's own DC with its font and the same wrap flags gives the height the
    // static will need.
    HDC hDC = ::GetDC(hText);
    HGDIOBJ hOld = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageA(hText, WM_GETFONT, 0, 0)));
    ::DrawTextA(hDC, m_strMessage, m_strMessage.GetLength(), &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hText, hDC);
    // For example, a static 40 pixels high that needs 100 gives a grow of 60.
    int grow = need.bottom - (text.bottom - text.top);
    if (grow <= 0)
        return;
    // A long message makes the box taller, up to the screen it is shown on.
    RECT box{};
    ::GetWindowRect(m_hWnd, &box);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The growth is capped at the work area's height minus the box's height; with a work area of
    // 1000 and a box of 300 the cap is 700, so 60 stands.
    if (::GetMonitorInfoA(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor))
        grow = std::min<int>(grow, (monitor.rcWork.bottom - monitor.rcWork.top) - (box.bottom - box.top));
    if (grow <= 0)
        return;
    ::SetWindowPos(hText, nullptr, 0, 0, text.right - text.left, text.bottom - text.top + grow,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // OK keeps its distance below the text. Its screen rectangle is mapped to dialog coordinates
    // before it is moved down.
    if (HWND hOK = ::GetDlgItem(m_hWnd, IDOK)) {
        RECT ok{};
        ::GetWindowRect(hOK, &ok);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&ok), 2);
        ::SetWindowPos(hOK, nullptr, ok.left, ok.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, box.right - box.left, box.bottom - box.top + grow,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Centring again keeps the taller box in place around its middle.
    CenterWindow();
}
