/*
 * CHyperLink turns a static control into a clickable link that opens m_strURL through the shell.
 * It reflects three messages back to itself: colour requests, which set the link or visited colour
 * and an underlined font; cursor requests; and STN_CLICKED, which calls GotoURL and marks the link
 * visited on success. PreSubclassWindow must run first: it turns on click notification, matches
 * the text and the address, fits the window to its text and creates the tool tip. The static
 * helpers GotoURL, CommandForAddress and ErrorText hold no window state and can be called on their
 * own.
 */
#include "HyperLink.h"

#include <shellapi.h>

IMPLEMENT_DYNAMIC(CHyperLink, CStatic)

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_CONTROL_REFLECT(STN_CLICKED, &ThisClass::OnClicked)
END_MESSAGE_MAP()

namespace {

// The one tool id, shared by AddTool and UpdateTipText so that both refer to the same tip.
const UINT_PTR kToolId = 1;

} // namespace

CHyperLink::~CHyperLink() = default;

void CHyperLink::PreSubclassWindow()
{
    // A static control sends STN_CLICKED only with SS_NOTIFY; without it OnClicked would never
    // run.
    ModifyStyle(0, SS_NOTIFY);
    CString text;
    GetWindowText(text);
    // Each of the address and the text defaults to the other, so a control with only a caption
    // links to that caption and one given only an address shows it.
    if (m_strURL.IsEmpty())
        m_strURL = text;
    if (text.IsEmpty())
        SetWindowText(m_strURL);
    // Sizing comes before the tool tip because the tip's area is the client rectangle taken below.
    PositionWindow();
    // The cursor used over the link is the system's standard arrow unless SetLinkCursor replaces
    // it.
    m_hLinkCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    if (m_ToolTip.Create(this)) {
        CRect rc;
        GetClientRect(&rc);
        // The tip covers the client area as it is now; a later resize does not move the tip's
        // area.
        m_ToolTip.AddTool(this, m_strURL, &rc, kToolId);
    }
    CStatic::PreSubclassWindow();
}

// The shown text is not changed here; only the tip and the size follow the new address.
void CHyperLink::SetURL(CString address)
{
    m_strURL = address;
    // Before the window exists only the address is stored; PreSubclassWindow uses it later.
    if (!m_hWnd)
        return;
    PositionWindow();
    if (m_ToolTip.m_hWnd)
        m_ToolTip.UpdateTipText(m_strURL, this, kToolId);
}

void CHyperLink::SetVisited(BOOL bVisited)
{
    m_bVisited = bVisited;
    // A repaint makes CtlColor run again and pick the other colour.
    if (m_hWnd)
        Invalidate(TRUE);
}

void CHyperLink::SetUnderline(BOOL bUnderline)
{
    m_bUnderline = bUnderline;
    if (m_hWnd)
        Invalidate(TRUE);
}

void CHyperLink::SetAutoSize(BOOL bAutoSize)
{
    m_bAutoSize = bAutoSize;
    if (m_hWnd)
        PositionWindow();
}

// Shrinks the window to exactly the extent of its text, keeping the edge that the alignment style
// anchors. Does nothing before the window exists or while auto-size is off.
void CHyperLink::PositionWindow()
{
    if (!m_hWnd || !m_bAutoSize)
        return;
    CRect rc;
    GetWindowRect(&rc);
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&rc);
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    // The text is measured in the control's own font so that the size matches what is drawn.
    CFont* pOld = dc.SelectObject(GetFont());
    CSize extent = dc.GetTextExtent(text);
    dc.SelectObject(pOld);

    DWORD style = GetStyle();
    // With SS_CENTERIMAGE the text stays vertically centred in the old height; for example, a
    // height of 40 and a text height of 16 give dy 12, so the window becomes rows 12 to 28.
    if (style & SS_CENTERIMAGE) {
        int dy = (rc.Height() - extent.cy) / 2;
        rc.top += dy;
        rc.bottom = rc.top + extent.cy;
    } else {
        rc.bottom = rc.top + extent.cy;
    }
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: {
        // Centred text keeps its centre: a width of 200 and an extent of 120 give dx 40, so the
        // new window covers 40 to 160 of the old one.
        int dx = (rc.Width() - extent.cx) / 2;
        rc.left += dx;
        rc.right = rc.left + extent.cx;
        break;
    }
    case SS_RIGHT:
        // Right-aligned text keeps the right edge and moves the left one.
        rc.left = rc.right - extent.cx;
        break;
    default:
        rc.right = rc.left + extent.cx;
        break;
    }
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER);
}

// Handles the reflected colour message. It returns a hollow brush with a transparent background,
// so the parent's background shows behind the text.
HBRUSH CHyperLink::CtlColor(CDC* pDC, UINT)
{
    pDC->SetTextColor(m_bVisited ? m_crVisited : m_crLink);
    if (m_bUnderline) {
        // The underlined font is built once, from the control's font or else the default GUI font,
        // and kept. A font set on the control later does not change it.
        if (!m_UnderlineFont.m_hObject) {
            LOGFONTA lf{};
            if (CFont* pFont = GetFont())
                pFont->GetLogFont(&lf);
            else
                ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
            lf.lfUnderline = TRUE;
            m_UnderlineFont.CreateFontIndirect(&lf);
        }
        pDC->SelectObject(&m_UnderlineFont);
    }
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

// Returning TRUE stops the default handling from resetting the cursor afterwards.
BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hLinkCursor);
    return TRUE;
}

BOOL CHyperLink::PreTranslateMessage(MSG* pMsg)
{
    // A tool tip only sees mouse messages that are relayed to it, so every message passes through
    // here first.
    if (m_ToolTip.m_hWnd)
        m_ToolTip.RelayEvent(pMsg);
    return CStatic::PreTranslateMessage(pMsg);
}

void CHyperLink::OnClicked()
{
    // The shell's HINSTANCE is really an error code; any value above 32 means success, and
    // anything else is shown through ErrorText.
    int result = static_cast<int>(reinterpret_cast<INT_PTR>(GotoURL(m_strURL, SW_SHOW)));
    m_bVisited = result > 32;
    if (!m_bVisited) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        AfxMessageBox(ErrorText(result), MB_ICONEXCLAMATION);
    } else {
        SetVisited(TRUE);
    }
}

CString CHyperLink::CommandForAddress(CString command, const char* address)
{
    int pos = command.Find("\"%1\"");
    if (pos < 0)
        pos = command.Find("%1");
    if (pos >= 0)
        command = command.Left(pos);
    // A program path with blanks that the command does not quote is quoted up to its ".exe":
    // WinExec would otherwise start the first program it finds at a shorter prefix of the
    // path (C:\Program.exe for C:\Program Files\...).
    if (!command.IsEmpty() && command[0] != '"') {
        CString lower = command;
        lower.MakeLower();
        const int exe = lower.Find(".exe");
        const int end = exe + 4;
        // Quoting is added only when ".exe" ends the path (followed by a blank or the end of the
        // string) and the path holds a blank; otherwise the command is left as it is.
        if (exe > 0 && (end == command.GetLength() || command[end] == ' ') && command.Left(end).Find(' ') >= 0)
            command = "\"" + command.Left(end) + "\"" + command.Mid(end);
    }
    return command + " " + address;
}

// The shell is tried first. Only when it fails is the program registered for ".htm" started
// directly through WinExec, whose result (also above 32 on success) is returned in the same form.
HINSTANCE CHyperLink::GotoURL(const char* address, int nShowCmd)
{
    HINSTANCE result = ::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, nShowCmd);
    if (reinterpret_cast<INT_PTR>(result) > 32)
        return result;
    // Reads the unnamed default value of a key under HKEY_CLASSES_ROOT, into a buffer of at most
    // MAX_PATH characters; it returns false when the key or the value cannot be read.
    auto readDefault = [](const CString& keyName, CString& value) {
        HKEY hKey = nullptr;
        if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, keyName, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
            return false;
        char data[MAX_PATH] = {};
        LONG size = sizeof data;
        LONG rc = ::RegQueryValueA(hKey, nullptr, data, &size);
        ::RegCloseKey(hKey);
        if (rc != ERROR_SUCCESS)
            return false;
        value = data;
        return true;
    };
    CString htmlClass, command;
    // The ".htm" value names a file class, and that class's shell\open\command holds the command
    // line. If either lookup fails, the shell's original error is returned.
    if (!readDefault(".htm", htmlClass) || !readDefault(htmlClass + "\\shell\\open\\command", command))
        return result;
    CString line = CommandForAddress(command, address);
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(::WinExec(line, static_cast<UINT>(nShowCmd))));
}

// Covers 0 and the shell's documented error codes; any other code is reported with its number.
CString CHyperLink::ErrorText(int code)
{
    CString text;
    switch (code) {
    case 0: text = "The operating system is out\nof memory or resources."; break;
    case ERROR_FILE_NOT_FOUND: text = "The specified file was not found."; break;
    case ERROR_PATH_NOT_FOUND: text = "The specified path was not found."; break;
    case SE_ERR_ACCESSDENIED: text = "The operating system denied\naccess to the specified file."; break;
    case SE_ERR_OOM: text = "There was not enough memory to complete the operation."; break;
    case ERROR_BAD_FORMAT: text = "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."; break;
    case SE_ERR_SHARE: text = "A sharing violation occurred. "; break;
    case SE_ERR_ASSOCINCOMPLETE: text = "The filename association is\nincomplete or invalid."; break;
    case SE_ERR_DDETIMEOUT: text = "The DDE transaction could not\nbe completed because the request timed out."; break;
    case SE_ERR_DDEFAIL: text = "The DDE transaction failed."; break;
    case SE_ERR_DDEBUSY:
        text = "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
        break;
    case SE_ERR_NOASSOC: text = "There is no application associated\nwith the given filename extension."; break;
    case SE_ERR_DLLNOTFOUND: text = "The specified dynamic-link library was not found."; break;
    default: text.Format("Unknown Error (%d) occurred.", code); break;
    }
    return "Unable to open hyperlink:\n\n" + text;
}
