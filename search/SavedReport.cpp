// The Saved Reports page: the list of kept reports, Reports.xml, open, delete and mail.
#include "SavedReport.h"

#include "DataFileSaves.h"
#include "DataFiles.h"
#include "ListMessages.h"
#include "MapiSession.h"
#include "NewMenu.h"
#include "NewMenuHook.h"
#include "ReportFiles.h"
#include "ReportMessages.h"
#include "TraceLine.h"
#include "UnreadableDataFiles.h"
#include "resource.h"

#include <algorithm>
#include <set>

// These messages and notifications lead to the handlers below; UM_REPORT_ITEM_DONE and
// UM_SHOW_REPORT_FAULT go to handlers defined elsewhere.
IMPLEMENT_DYNAMIC(CSavedReport, CMyPropertyPage)

BEGIN_MESSAGE_MAP(CSavedReport, CMyPropertyPage)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(UM_REPORT_ITEM_DONE, &CSavedReport::OnReportThreadDone)
    ON_MESSAGE(UM_SHOW_REPORT_FAULT, &CSavedReport::OnShowReportFault)
    ON_MESSAGE(UM_LIST_RBUTTONDOWN, &CSavedReport::OnListRButtonDown)
    ON_NOTIFY(NM_DBLCLK, IDC_SAVED_LIST, &CSavedReport::OnDblclkReportList)
    ON_NOTIFY(LVN_KEYDOWN, IDC_SAVED_LIST, &CSavedReport::OnKeydownReportList)
    ON_NOTIFY(NM_RCLICK, IDC_SAVED_LIST, &CSavedReport::OnRclickReportList)
    ON_COMMAND(ID_REPORT_OPEN, &CSavedReport::OnOpenSelectedReport)
    ON_COMMAND(ID_REPORT_DELETE, &CSavedReport::OnDeleteSelectedReport)
    ON_COMMAND(ID_REPORT_EMAIL, &CSavedReport::OnEmailSelectedReports)
    ON_BN_CLICKED(IDC_SAVED_STOP, &CSavedReport::OnStop)
END_MESSAGE_MAP()

CSavedReport::ShellExecuteFn CSavedReport::s_pfnShellExecute = ::ShellExecuteA;

namespace {

// What Reports.xml holds, as the user's notices name it.
const char kReportsContents[] = "list of saved reports";

// Loads from the executable's own module; an id that is not found leaves the buffer empty, and the
// text is cut at 511 characters.
CString ResourceString(UINT id)
{
    char text[512] = "";
    ::LoadStringA(::GetModuleHandleA(nullptr), id, text, sizeof text);
    return text;
}

CString RowNumber(const char* format, int n)
{
    CString text;
    text.Format(format, n);
    return text;
}

} // namespace

CSavedReport::CSavedReport(CWnd* pParent) : CMyPropertyPage(IDD_SAVED_REPORTS, pParent)
{
}

CSavedReport::~CSavedReport() = default;

void CSavedReport::DoDataExchange(CDataExchange* pDX)
{
    CMyPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SAVED_LIST, m_List);
    DDX_Control(pDX, IDC_SAVED_PROGRESS, m_Progress);
    DDX_Control(pDX, IDC_SAVED_STOP, m_Stop);
    DDX_Control(pDX, IDC_SAVED_STATUS, m_Status);
}

// A non-empty SavePath option gains a trailing backslash; an empty one stays empty, which makes
// ReportsFolder the relative "Reports".
CString CSavedReport::SavePath()
{
    CString path = m_Options.GetOptionValue("SavePath");
    if (!path.IsEmpty() && path.Right(1) != "\\")
        path += "\\";
    return path;
}

CString CSavedReport::ReportsFolder()
{
    return SavePath() + "Reports";
}

// The file name comes from ReportFileStem, so different report names can map to one PDF; this is
// why name checks go through IsSameReportFile.
CString CSavedReport::ReportPdfPath(const CString& name)
{
    return ReportsFolder() + "\\" + ReportFileStem(name) + ".pdf";
}

// A name is taken if it shares the scratch report's file, if its PDF already exists on disk, or if
// it shares the file of any known entry.
bool CSavedReport::IsReportNameTaken(const CString& name)
{
    if (IsSameReportFile(name, kScratchReportName))
        return true;
    if (ReportFileExists(ReportPdfPath(name)))
        return true;
    for (const SavedReportEntry& entry : m_Entries)
        if (IsSameReportFile(entry.strName, name))
            return true;
    return false;
}

// With base "Report", first 2 and bBaseFree true, this answers "Report" if it is free and
// otherwise tries "Report2", "Report3" and so on until a name is free; the search has no upper
// bound.
CString CSavedReport::FreeReportName(const CString& base, int first, bool bBaseFree)
{
    if (bBaseFree && !IsReportNameTaken(base))
        return base;
    CString name;
    for (int n = first;; ++n) {
        name.Format("%s%d", base.GetString(), n);
        if (!IsReportNameTaken(name))
            return name;
    }
}

BOOL CSavedReport::OnInitDialog()
{
    CMyPropertyPage::OnInitDialog();

    m_Progress.SetRange(0, 200);
    m_Progress.ModifyStyle(0, 0xA000);
    m_Progress.SetPos(0);
    m_Progress.SetSnakeLength(250);
    m_Progress.ModifyStyle(0x3000, 0);
    m_Progress.SetStep(3);
    COLORREF first = 0, second = 0;
    m_Progress.GetColors(first, second);
    // Equal colours would leave the moving band invisible against itself, so both fall back to the
    // same red.
    if (first == second)
        first = second = RGB(206, 0, 0);
    m_Progress.SetColors(3, first, second, first);
    m_Progress.SetBkColor(RGB(226, 223, 206));
    m_Progress.ShowWindow(SW_HIDE);

    const char* const columns[] = {" ", " ", "Project", "Invention", "Client", "Date/Time Saved"};
    // Six columns are inserted and column 0 is removed, leaving five: the row number, then the
    // name ("Project"), mark, client and date, which the code reads at indexes 1 to 4.
    for (int i = 0; i < 6; ++i)
        m_List.InsertColumn(i, columns[i], LVCFMT_LEFT, 60);
    m_List.DeleteColumn(0);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // The list is loaded before m_bInitialized is set, so OnSize and OnEraseBkgnd do no layout or
    // renumbering until this method has finished.
    LoadReportsXml();

    m_Stop.LoadBitmap(IDB_RESULTS_STOP);
    m_Stop.EnableWindow(FALSE);
    m_Status.SetWindowText("Ready");
    m_bInitialized = TRUE;
    return TRUE;
}

void CSavedReport::OnSize(UINT nType, int cx, int cy)
{
    CMyPropertyPage::OnSize(nType, cx, cy);
    if (!m_bInitialized)
        return;
    GetClientRect(&m_rectClient);
    const int w = m_rectClient.Width(), h = m_rectClient.Height();
    m_List.MoveWindow(1, 30, w - 1, h - 30);
    m_Progress.MoveWindow(10, 6, 150, 15);
    m_Stop.MoveWindow(w - 64, 0, 54, 22);
    m_Status.MoveWindow(1, h - 16, w - 10, 15);
    m_Status.Invalidate();
    // The fixed widths apply below 300 pixels; wider pages replace them with shares of the width,
    // so at w = 1000 the widths are 30, 400, 200, 200 and 197. In both cases the last column is
    // then autosized.
    const int narrow[] = {20, 30, 30, 30, 30};
    for (int i = 0; i < 5; ++i)
        m_List.SetColumnWidth(i, narrow[i]);
    if (w >= 300) {
        const double shares[] = {0.03, 0.4, 0.2, 0.2, 0.197};
        for (int i = 0; i < 5; ++i)
            m_List.SetColumnWidth(i, static_cast<int>(w * shares[i]));
    }
    m_List.SetColumnWidth(4, LVSCW_AUTOSIZE_USEHEADER);
}

BOOL CSavedReport::OnEraseBkgnd(CDC* pDC)
{
    CMyPropertyPage::OnEraseBkgnd(pDC);
    if (!m_bInitialized)
        return TRUE;
    CRect rect;
    m_Progress.GetWindowRect(&rect);
    ScreenToClient(&rect);
    rect.InflateRect(1, 1);
    pDC->FillSolidRect(&rect, 0xD8E9EC);
    m_List.GetWindowRect(&rect);
    ScreenToClient(&rect);
    rect.InflateRect(1, 1);
    pDC->Draw3dRect(&rect, 0x80B9C4, 0xABD7DF);
    // Renumbering runs on every erase, so rows added or deleted anywhere get correct numbers at
    // the next repaint.
    RenumberRows();
    return TRUE;
}

LRESULT CSavedReport::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only a right double click whose key flags are exactly 1 records the point. m_nMenuX and
    // m_nMenuY are set nowhere else and give the position where OnRclickReportList opens its menu.
    if (message == WM_RBUTTONDBLCLK && wParam == 1) {
        m_nMenuX = static_cast<short>(LOWORD(lParam));
        m_nMenuY = static_cast<short>(HIWORD(lParam));
    }
    return CMyPropertyPage::WindowProc(message, wParam, lParam);
}

LRESULT CSavedReport::OnListRButtonDown(WPARAM, LPARAM)
{
    // The list's right-button-down message is answered with 0 and otherwise ignored.
    return 0;
}

void CSavedReport::RenumberRows()
{
    // Runs on every erase of the page: rows already numbered cost one look each, and a list
    // to renumber (every row after a refill) takes its texts in one quiet pass.
    CMenuHookPause pause;
    const int count = m_List.GetItemCount();
    int i = 0;
    // Skips the rows that already carry " %d."; FillReportList writes "%d. " and AddReportRow
    // writes "%d.", so after either one every row from there on differs and is rewritten.
    while (i < count && m_List.GetItemText(i, 0) == RowNumber(" %d.", i + 1))
        ++i;
    if (i == count)
        return;
    CListFillScope fill(m_List);
    for (; i < count; ++i) {
        const CString number = RowNumber(" %d.", i + 1);
        if (m_List.GetItemText(i, 0) != number)
            m_List.SetCellText(i, 0, number);
    }
}

void CSavedReport::FillReportList()
{
    // A name stands in the list once, as a saved row replaces the row of its name: entries
    // of one name (an older version saved a session's second report over its first) are one
    // report, its file, shown with the last of them, which saved that file.
    const std::vector<SavedReportEntry> entries = m_Entries;
    std::vector<bool> shown(entries.size(), false);
    std::set<CString> names;
    // Walking backwards marks the last entry of each name: for entries A1, B, A2, rows show B and
    // then A2, each at the place of its last entry.
    for (size_t i = entries.size(); i-- > 0;)
        shown[i] = names.insert(entries[i].strName).second;
    CListFillScope fill(m_List);
    m_List.DeleteAllItems();
    int row = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!shown[i])
            continue;
        m_List.InsertRow(row, {RowNumber("%d. ", row + 1), entries[i].strName, entries[i].strMark,
                               entries[i].strClient, entries[i].strDateTime});
        ++row;
    }
}

void CSavedReport::AddReportRow(SavedReportEntry entry)
{
    // Walks backwards so that a deletion never shifts a row that has not yet been checked; the
    // entry then goes to the end, and the next erase renumbers it.
    for (int i = m_List.GetItemCount() - 1; i >= 0; --i)
        if (m_List.GetItemText(i, 1) == entry.strName)
            m_List.DeleteItem(i);
    const int count = m_List.GetItemCount();
    const int row = m_List.InsertItem(count, RowNumber("%d.", count + 1));
    m_List.SetItemText(row, 1, entry.strName);
    m_List.SetItemText(row, 2, entry.strMark);
    m_List.SetItemText(row, 3, entry.strClient);
    m_List.SetItemText(row, 4, entry.strDateTime);
}

void CSavedReport::LoadReportsXml()
{
    const CString path = ResolveDataFilePath("Reports.xml");
    std::vector<SavedReportEntry> records;
    m_bReportsXmlUnreadable = false;
    const DataFileAccess access = WaitForDataFile(path);
    if (access == DataFileAccess::Held) {
        // Not read, so never written over.
        TellDataFileHeld(path, kReportsContents,
                         "Until then the Saved Reports page lists none of them, and reports saved now are not added "
                         "to the file.");
        m_bReportsXmlUnreadable = true;
    } else if (access == DataFileAccess::Readable) {
        DataFileFault fault = DataFileFault::None;
        // A failure without a reason is passed on as Unreadable. The flag stays set only when
        // KeepUnreadableDataFile could neither move nor copy the file, which it signals with an
        // empty path.
        if (!ReadReportsXml(path, records, &fault)) {
            // Not a list this program can read: it goes aside whole and the list starts empty.
            records.clear();
            m_bReportsXmlUnreadable =
                KeepUnreadableDataFile(path, kReportsContents,
                                       fault == DataFileFault::None ? DataFileFault::Unreadable : fault, nullptr)
                    .IsEmpty();
        }
    }
    if (m_bReportsXmlUnreadable)
        WriteTraceLine("CSavedReport::LoadReportsXml()-Reports.xml could not be read; it is left as it is");
    // The refill shows the entries in file order, each name once, whatever rows stood
    // before: the rows are made once, not once per entry.
    m_Entries.insert(m_Entries.end(), records.begin(), records.end());
    FillReportList();
}

bool CSavedReport::WriteReportsXml()
{
    // A list that could not be read is not replaced by the few entries known now.
    if (m_bReportsXmlUnreadable)
        return false;
    // The result of SaveDataFile passes through; callers on this page do not check it.
    return SaveDataFile(GetAppDirectory() + "\\Reports.xml", FormatReportsXml(m_Entries), kReportsContents);
}

int CSavedReport::FirstSelectedRow()
{
    return m_List.GetNextItem(-1, LVNI_SELECTED);
}

int CSavedReport::Ask(const char* text, const char* caption, UINT type)
{
    return ::MessageBoxA(GetSafeHwnd(), text, caption, type);
}

void CSavedReport::OpenReportFile(const CString& path)
{
    // The call goes through the static pointer, which another module can replace; the result is
    // not checked.
    s_pfnShellExecute(GetSafeHwnd(), "Open", ReportFileShellPath(path), nullptr, nullptr, SW_SHOWNORMAL);
}

void CSavedReport::OpenSelectedReport()
{
    // Acts on the first selected row only; if no entry has that row's name, nothing happens.
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    const CString name = m_List.GetItemText(row, 1);
    for (const SavedReportEntry& entry : m_Entries) {
        if (entry.strName != name)
            continue;
        const CString path = ReportPdfPath(name);
        if (!ReportFileExists(path))
            Ask("The specified file does not exist.", "Error", MB_OK | MB_ICONERROR);
        else
            OpenReportFile(path);
        return;
    }
}

void CSavedReport::DeleteSelectedReport()
{
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    if (Ask("Do you want to Delete the selected report(s)?", "Delete?",
            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    const CString name = m_List.GetItemText(row, 1);
    // Walking backwards keeps erase from skipping an entry that follows a removed one.
    for (size_t i = m_Entries.size(); i-- > 0;)
        if (m_Entries[i].strName == name)
            m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
    // The entries are written before the row goes; if the file could not be read, it stays as it
    // is and only the page's entries change.
    WriteReportsXml();
    m_List.DeleteItem(row);
    // The file goes with the last entry that names it: a report of another name kept in the
    // same file (saved by an older version) keeps it.
    if (std::none_of(m_Entries.begin(), m_Entries.end(),
                     [&](const SavedReportEntry& entry) { return IsSameReportFile(entry.strName, name); }))
        DeleteReportFile(ReportPdfPath(name));
    RenumberRows();
}

void CSavedReport::OnDblclkReportList(NMHDR*, LRESULT* pResult)
{
    OpenSelectedReport();
    *pResult = 0;
}

void CSavedReport::OnKeydownReportList(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* key = reinterpret_cast<NMLVKEYDOWN*>(pNMHDR);
    // Delete acts only when a row is selected, and then asks first like the menu command.
    if (key->wVKey == VK_DELETE && FirstSelectedRow() >= 0)
        DeleteSelectedReport();
    *pResult = 0;
}

void CSavedReport::OnRclickReportList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CNewMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return;
    // Submenu 7 of the shared context-menu resource; without a selection its email, open and
    // delete items are greyed.
    CMenu* pPopup = menu.GetSubMenu(7);
    if (!pPopup)
        return;
    if (FirstSelectedRow() < 0) {
        const UINT ids[] = {ID_REPORT_EMAIL, ID_REPORT_OPEN, ID_REPORT_DELETE};
        for (UINT id : ids)
            pPopup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    }
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, m_nMenuX, m_nMenuY, this);
}

void CSavedReport::OnOpenSelectedReport()
{
    OpenSelectedReport();
}

void CSavedReport::OnDeleteSelectedReport()
{
    DeleteSelectedReport();
    // Refilling after a deletion rebuilds every row from m_Entries, so numbers and duplicate names
    // are shown afresh.
    FillReportList();
}

void CSavedReport::OnEmailSelectedReports()
{
    CMapiMessage message;
    CMapiSession session;
    // Empty profile and password let MAPI use its default profile.
    if (!session.Logon("", "", nullptr, false)) {
        Ask("Sorry, MAPI logon failed. Please make sure you have a default profile setup for MAPI.\n", "Error",
            MB_OK | MB_ICONERROR);
        return;
    }
    message.m_sBody = "Please find attached to this e-mail the following patent report(s) that were downloaded "
                      "using Zentrova (" +
                      ResourceString(IDS_URL_WEBSITE_1) + "):\n\n";
    // Every selected row is considered; rows whose PDF is missing are skipped without notice, so
    // the mail can go without attachments.
    for (int row = m_List.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_List.GetNextItem(row, LVNI_SELECTED)) {
        const CString name = m_List.GetItemText(row, 1);
        const CString path = ReportPdfPath(name);
        if (!ReportFileExists(path))
            continue;
        message.m_Attachments.Add(ReportFileShellPath(path));
        message.m_AttachmentTitles.Add(name + ".PDF");
        message.m_sBody += "\t" + name + "\n";
    }
    message.m_sSubject = "Patent Reports Attached.";
    message.m_sBody += "\n\nA PDF reader is required to view and print the PDF files; you can download one at " +
                       ResourceString(IDS_URL_PDF_READER) + " free of charge.";
    // No addressees: the mail client shows the mail for the user to address and send.
    session.Send(message, false, true, nullptr, false);
}

void CSavedReport::OnStop()
{
    // StopReport is defined elsewhere; the button only forwards to it.
    StopReport();
}
