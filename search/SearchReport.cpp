/*
 * Keeps the report page's list of document rows (position, Report tick, number, title) and moves
 * ticks between it and the linked Search Results list: showing the page pulls ticks in, hiding it
 * pushes them back, and both then delete unticked rows. Rows can also come from a named session or
 * the general selection, and can be stored back into a session by name. Generate copies the ticked
 * rows into a SearchSession and hands it to the report runner, then shows the progress bar and the
 * modeless pop-up, whose Cancel arrives as UM_CANCEL_REPORT and takes the same path as Stop. Bulk
 * changes run inside CListFillScope so the list paints once, and layout waits for m_bInitialised,
 * which OnInitDialog sets.
 */
#include "SearchReport.h"

#include "DataExchange.h"
#include "ReportRunner.h"
#include "resource.h"

#include <map>
#include <memory>

namespace {

// Also used to paint over the progress bar's area and its 1-pixel margin, so that area matches the
// page.
const COLORREF kPageGround = RGB(236, 233, 216);
const char kIntroText[] =
    "You can create a Search Report (PDF) that is comprised of the first page of each of the below selected "
    "patents.  To generate your Search Report, select the Generate button and a Search Report will be "
    "generated based upon the first page of each patent.";
const char kNothingSelected[] = "You have not selected any document(s)";

// Column indexes once OnInitDialog has dropped its first inserted column; the results list is read
// with the same indexes.
enum { kColumnNumber = 0, kColumnCheck = 1, kColumnDocument = 2, kColumnTitle = 3 };

} // namespace

BEGIN_MESSAGE_MAP(CSearchReport, CPropertyPage)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_REPORT_LIST_SELECT_ALL, &CSearchReport::OnSelectAll)
    ON_BN_CLICKED(IDC_REPORT_LIST_GENERATE, &CSearchReport::OnGenerate)
    ON_BN_CLICKED(IDC_REPORT_LIST_STOP, &CSearchReport::OnStop)
    ON_MESSAGE(UM_CANCEL_REPORT, &CSearchReport::OnPopupCancel)
END_MESSAGE_MAP()

CSearchReport::CSearchReport() : CPropertyPage(IDD_SEARCH_REPORT) {}

CSearchReport::~CSearchReport() = default;

void CSearchReport::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // The list must be bound here before OnInitDialog adds its columns.
    DDX_Control(pDX, IDC_REPORT_LIST_DOCUMENTS, m_ReportList);
    DDX_Control(pDX, IDC_REPORT_LIST_SELECT_ALL, m_checkSelectAll);
    DDX_Control(pDX, IDC_REPORT_LIST_GENERATE, m_buttonGenerate);
    DDX_Control(pDX, IDC_REPORT_LIST_STATUS, m_textStatus);
    DDX_Control(pDX, IDC_REPORT_LIST_STOP, m_buttonStop);
    DDX_Control(pDX, IDC_REPORT_LIST_INTRO, m_labelIntro);
    DDX_Control(pDX, IDC_REPORT_LIST_PROGRESS, m_ProgressBar);
}

BOOL CSearchReport::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Five headings go in and column 0 is deleted straight after, leaving " ", "Report",
    // "Document" and "Title" at indexes 0 to 3, matching the kColumn constants.
    const char* headings[] = {" ", " ", "Report", "Document", "Title"};
    for (int i = 0; i < 5; ++i)
        m_ReportList.InsertColumn(i, headings[i], LVCFMT_LEFT);
    m_ReportList.DeleteColumn(0);
    m_ReportList.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);

    m_buttonGenerate.LoadBitmap(IDB_GENERATE_BUTTON);
    m_buttonStop.LoadBitmap(IDB_STOP_BUTTON);
    // OnSize returns early until this is TRUE, because the child controls are only bound during
    // CPropertyPage::OnInitDialog.
    m_bInitialised = TRUE;
    m_buttonStop.EnableWindow(FALSE);
    m_textStatus.SetWindowText("Ready");

    m_labelIntro.SetText(kIntroText);
    m_labelIntro.SetBkColor(RGB(220, 215, 185));
    m_labelIntro.Initialize();
    m_labelIntro.SetTransparent(TRUE);

    m_ProgressBar.SetRange(0, 100);
    m_ProgressBar.SetColors(3, RGB(206, 0, 0), RGB(206, 0, 0), RGB(206, 0, 0));
    m_ProgressBar.SetBkColor(RGB(226, 223, 206));
    m_ProgressBar.ShowWindow(SW_HIDE);

    // The progress pop-up: modeless over this page, hidden until Generate shows it; its
    // Cancel reaches this page.
    m_Popup.m_hOwner = m_hWnd;
    // When creation fails, m_pProgressPopup keeps its earlier value (null unless SetProgressPopup
    // set it), and OnGenerate then shows only the progress bar.
    if (m_Popup.Create(IDD_REPORT_POPUP, this)) {
        m_Popup.ShowWindow(SW_HIDE);
        m_pProgressPopup = &m_Popup;
    }

    CRect client;
    GetClientRect(&client);
    // Lays the controls out for the starting size, since any earlier WM_SIZE returned before
    // layout while m_bInitialised was FALSE.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    return TRUE;
}

int CSearchReport::ShowMessageBox(const CString& strText, const char* caption, UINT nType)
{
    // Virtual and routed through g_pfnSessionMessageBox with this page as owner, so a subclass or
    // the function pointer decides how messages appear.
    return g_pfnSessionMessageBox(m_hWnd, strText, caption, nType);
}

// ---------------------------------------------------------------------- layout and painting

void CSearchReport::OnSize(UINT nType, int cx, int cy)
{
    CPropertyPage::OnSize(nType, cx, cy);
    GetClientRect(&m_rectClient);
    // m_rectClient is refreshed even before initialisation, so it is current when the first real
    // layout runs.
    if (!m_bInitialised)
        return;
    const CRect& r = m_rectClient;
    const int width = r.Width();
    const int height = r.Height();
    // Fixed offsets: the intro takes the top 60 pixels and the select-all box and status line the
    // bottom 45. For example, a 600x400 client gives the list 599x295 at (1,60).
    m_ReportList.MoveWindow(1, 60, width - 1, height - 105);
    m_labelIntro.MoveWindow(1, 7, 512, 40);
    m_checkSelectAll.MoveWindow(1, r.bottom - 40, 65, 20);
    m_textStatus.MoveWindow(1, r.bottom - 16, r.right - 10, 15);
    m_buttonGenerate.MoveWindow(r.right - 88, 0, 78, 22);
    m_buttonStop.MoveWindow(r.right - 145, 0, 54, 22);
    m_ProgressBar.MoveWindow(r.right - 160, 33, 150, 15);
    LayoutColumns(width);
}

void CSearchReport::LayoutColumns(int nWidth)
{
    // Below 300 pixels the columns keep their current widths.
    if (nWidth <= 299)
        return;
    // Each column gets a share of the width, so 500 pixels gives 15, 35, 100 and 360. The title
    // column is then stretched to fill what is left, or to its heading if that is wider.
    const double fractions[] = {0.03, 0.07, 0.2, 0.72};
    for (int i = 0; i < 4; ++i)
        m_ReportList.SetColumnWidth(i, static_cast<int>(nWidth * fractions[i]));
    m_ReportList.SetColumnWidth(kColumnTitle, LVSCW_AUTOSIZE_USEHEADER);
}

BOOL CSearchReport::OnEraseBkgnd(CDC* pDC)
{
    // The row checks below send the list a message per row.
    CMenuHookPause pause;
    CRect client;
    GetClientRect(&client);
    // The whole page takes the ground colour first, so that no part is left unpainted.
    pDC->FillSolidRect(&client, kPageGround);
    CRect bar;
    m_ProgressBar.GetWindowRect(&bar);
    ScreenToClient(&bar);
    // The 1-pixel margin around the bar is painted too, so the page colour shows there while the
    // bar is hidden.
    bar.InflateRect(1, 1);
    pDC->FillSolidRect(&bar, kPageGround);
    CRect list;
    m_ReportList.GetWindowRect(&list);
    ScreenToClient(&list);
    list.InflateRect(1, 1);
    pDC->Draw3dRect(&list, RGB(196, 185, 128), RGB(223, 215, 171));
    // Each repaint also brings the select-all box and the position numbers up to date, so row
    // changes made elsewhere show at the next paint.
    UpdateSelectAllCheck();
    RenumberRows();
    return TRUE;
}

void CSearchReport::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CPropertyPage::OnShowWindow(bShow, nStatus);
    // Showing the page takes over the results' ticks, and hiding it gives the report's ticks back
    // first. Either way unticked rows are deleted afterwards, so a row unticked here has already
    // been pushed to the results list as unticked.
    if (bShow)
        PullSelectionFromResults();
    else
        PushSelectionToResults();
    DeleteUncheckedRows();
}

// ---------------------------------------------------------------------- rows

void CSearchReport::AddDocument(const CString& strNumber, const CString& strTitle)
{
    // Searches the list on every call; AddDocuments avoids this cost for batches.
    if (!ContainsDocument(strNumber))
        AppendDocument(strNumber, strTitle);
}

void CSearchReport::AddDocuments(const SessionResultArray& documents)
{
    // An empty batch returns before the wait cursor and fill scope, and the list is untouched.
    if (documents.GetSize() == 0)
        return;
    CWaitCursor wait;
    // The numbers held are read once: every document then costs the same, whatever the list
    // holds, and the list paints once at the end instead of cell by cell.
    std::set<CString> held = ReportNumbers();
    CListFillScope fill(m_ReportList);
    std::vector<CString> texts(4);
    // There are only two cell records: the position cell takes the list's default and the Report
    // cell starts ticked.
    std::vector<ListCellRecord> cells(2, m_ReportList.DefaultCell());
    cells[kColumnCheck].checkState = 1;
    for (INT_PTR i = 0; i < documents.GetSize(); ++i) {
        const SessionResult& document = documents[i];
        // set::insert reports a duplicate through .second, whether the number is already a row or
        // appeared earlier in this batch. For example, numbers A, B, A give two rows.
        if (!held.insert(document.strNumber).second)
            continue;
        // Read for each document, so a refused insert leaves no gap: the next document takes the
        // same position.
        const int row = m_ReportList.GetItemCount();
        texts[kColumnNumber].Format(" %d.", row + 1);
        texts[kColumnDocument] = document.strNumber;
        texts[kColumnTitle] = document.strTitle;
        // A refused row gives its number back, so a later document with the same number can still
        // be tried.
        if (m_ReportList.InsertRow(row, texts, cells) < 0)
            held.erase(document.strNumber);
    }
}

std::set<CString> CSearchReport::ReportNumbers() const
{
    CMenuHookPause pause;
    std::set<CString> numbers;
    const int rows = m_ReportList.GetItemCount();
    // Rows sharing a number collapse into one entry.
    for (int i = 0; i < rows; ++i)
        numbers.insert(m_ReportList.GetItemText(i, kColumnDocument));
    return numbers;
}

std::multimap<CString, int> CSearchReport::ResultsRows() const
{
    std::multimap<CString, int> rows;
    // With no linked results list the map is empty, and callers then find no rows.
    if (!m_pResultsList)
        return rows;
    CMenuHookPause pause;
    const int count = m_pResultsList->GetItemCount();
    // Every row goes in, duplicates included, so one number can map to several rows, kept in
    // insertion order.
    for (int i = 0; i < count; ++i)
        rows.emplace(m_pResultsList->GetItemText(i, kColumnDocument), i);
    return rows;
}

int CSearchReport::FirstResultsRow(const std::multimap<CString, int>& rows, const CString& strNumber)
{
    // Returns the row of the entry that std::multimap::find matches, or -1 when no results row
    // shows the number.
    const auto found = rows.find(strNumber);
    return found == rows.end() ? -1 : found->second;
}

bool CSearchReport::AppendDocument(const CString& strNumber, const CString& strTitle)
{
    const int row = m_ReportList.GetItemCount();
    CString position;
    position.Format(" %d.", row + 1);
    // The position text goes in first; the index returned is the row to fill, and a negative index
    // means nothing was added.
    const int item = m_ReportList.InsertItem(row, position);
    if (item < 0)
        return false;
    // Rows added here start ticked, as in AddDocuments.
    m_ReportList.SetCheckbox(item, kColumnCheck, 1);
    m_ReportList.SetItemText(item, kColumnDocument, strNumber);
    m_ReportList.SetItemText(item, kColumnTitle, strTitle);
    return true;
}

bool CSearchReport::ContainsDocument(const CString& strNumber) const
{
    return m_ReportList.FindItemByText(strNumber) >= 0;
}

void CSearchReport::GetCheckedRow(CString& strNumber, CString& strTitle, int nRow) const
{
    // A row out of range, or one whose Report cell is not 1, leaves both outputs untouched, so
    // callers should preset them to tell the cases apart.
    if (nRow < 0 || nRow >= m_ReportList.GetItemCount() || m_ReportList.GetCheckbox(nRow, kColumnCheck) != 1)
        return;
    strNumber = m_ReportList.GetItemText(nRow, kColumnDocument);
    strTitle = m_ReportList.GetItemText(nRow, kColumnTitle);
}

void CSearchReport::PullSelectionFromResults()
{
    if (!m_pResultsList)
        return;
    // One quiet pass over both lists, the report's numbers read once: a search of thousands
    // of results starts again in milliseconds, not in seconds of cell-by-cell painting.
    std::map<CString, int> reportRows;  // number -> its first row in the report
    // Both lists are batched. The report map keeps the first row of each number because emplace
    // does not overwrite an existing key.
    CListFillScope resultsFill(*m_pResultsList);
    CListFillScope reportFill(m_ReportList);
    const int reported = m_ReportList.GetItemCount();
    for (int i = 0; i < reported; ++i)
        reportRows.emplace(m_ReportList.GetItemText(i, kColumnDocument), i);

    const int rows = m_pResultsList->GetItemCount();
    for (int i = 0; i < rows; ++i) {
        const CString number = m_pResultsList->GetItemText(i, kColumnDocument);
        const auto found = reportRows.find(number);
        if (m_pResultsList->GetCheckbox(i, kColumnCheck) == 1) {
            // A ticked result missing from the report is appended and recorded, so a second
            // results row with the same number does not append it again.
            if (found == reportRows.end() && AppendDocument(number, m_pResultsList->GetItemText(i, kColumnTitle)))
                reportRows.emplace(number, m_ReportList.GetItemCount() - 1);
        } else {
            // An unticked result is recoloured, and the report row holding its number, if any, is
            // unticked, ready for DeleteUncheckedRows.
            m_pResultsList->ColorRowByCheck(i);
            if (found != reportRows.end())
                m_ReportList.SetCheckbox(found->second, kColumnCheck, 0);
        }
    }
}

void CSearchReport::PushSelectionToResults()
{
    if (!m_pResultsList)
        return;
    const std::multimap<CString, int> results = ResultsRows();
    CListFillScope fill(*m_pResultsList);
    const int rows = m_ReportList.GetItemCount();
    for (int i = 0; i < rows; ++i) {
        // Only the matched results row takes the report row's tick. Other results rows with the
        // same number keep theirs, and numbers missing from the results list are skipped.
        const int result = FirstResultsRow(results, m_ReportList.GetItemText(i, kColumnDocument));
        if (result < 0)
            continue;
        // Any state other than 1 is written back as unticked.
        m_pResultsList->SetCheckbox(result, kColumnCheck, m_ReportList.GetCheckbox(i, kColumnCheck) == 1 ? 1 : 0);
        m_pResultsList->ColorRowByCheck(result);
    }
}

void CSearchReport::DeleteUncheckedRows()
{
    // From the last row up, so that a deletion moves no row still to be looked at: every
    // unticked row goes in one pass.
    CMenuHookPause pause;
    std::unique_ptr<CListFillScope> fill;
    for (int i = m_ReportList.GetItemCount() - 1; i >= 0; --i) {
        if (m_ReportList.GetCheckbox(i, kColumnCheck) == 1)
            continue;
        // The fill scope opens only at the first deletion, so a list with nothing to delete is
        // neither batched nor repainted.
        if (!fill)
            fill = std::make_unique<CListFillScope>(m_ReportList);
        m_ReportList.DeleteItem(i);
    }
}

void CSearchReport::RemoveUncheckedRows()
{
    // Pulling first counts ticks set in the results list before any unticked rows are removed.
    PullSelectionFromResults();
    DeleteUncheckedRows();
}

void CSearchReport::FillFromSession(const CString& strName, bool bGeneral)
{
    CWaitCursor wait;
    CMenuHookPause pause;
    m_ReportList.DeleteAllItems();
    // The general selection takes priority; otherwise the first session whose name matches is
    // used. If neither applies, the list stays empty and every results row is unticked.
    const SessionResultArray* documents = bGeneral ? &m_arrGeneral : nullptr;
    for (INT_PTR s = 0; !documents && s < m_arrSessions.GetSize(); ++s) {
        if (m_arrSessions[s].strName == strName)
            documents = &m_arrSessions[s].results;
    }
    if (documents)
        AddDocuments(*documents);
    if (!m_pResultsList)
        return;
    // The results the list now holds are ticked, every other result unticked.
    const std::set<CString> held = documents ? ReportNumbers() : std::set<CString>();
    CListFillScope fill(*m_pResultsList);
    const int rows = m_pResultsList->GetItemCount();
    std::set<CString> ticked;
    for (int i = 0; i < rows; ++i) {
        const CString number = m_pResultsList->GetItemText(i, kColumnDocument);
        // Of results that show one number, the first carries its tick.
        const bool tick = held.count(number) && ticked.insert(number).second;
        // With A held, results rows A, B, A get 1, 0, 0.
        m_pResultsList->SetCheckbox(i, kColumnCheck, tick ? 1 : 0);
    }
}

void CSearchReport::FillFromCheckedResults()
{
    CMenuHookPause pause;
    m_ReportList.DeleteAllItems();
    if (!m_pResultsList)
        return;
    SessionResultArray checked;
    const int rows = m_pResultsList->GetItemCount();
    for (int i = 0; i < rows; ++i) {
        if (m_pResultsList->GetCheckbox(i, kColumnCheck) == 1)
            checked.Add(SessionResult{m_pResultsList->GetItemText(i, kColumnDocument),
                                      m_pResultsList->GetItemText(i, kColumnTitle)});
    }
    AddDocuments(checked);
}

void CSearchReport::StoreRowsInSession(const CString& strName)
{
    // Only the first session with that name changes, and nothing happens when none matches.
    for (INT_PTR s = 0; s < m_arrSessions.GetSize(); ++s) {
        SearchSession& session = m_arrSessions[s];
        if (session.strName != strName)
            continue;
        CMenuHookPause pause;
        std::set<CString> held;
        for (INT_PTR i = 0; i < session.results.GetSize(); ++i)
            held.insert(session.results[i].strNumber);
        // Every row is stored, ticked or not; numbers the session already held are skipped.
        for (int row = 0; row < m_ReportList.GetItemCount(); ++row) {
            SessionResult result{m_ReportList.GetItemText(row, kColumnDocument),
                                 m_ReportList.GetItemText(row, kColumnTitle)};
            if (!held.count(result.strNumber))
                session.results.Add(result);
        }
        return;
    }
}

void CSearchReport::SetReportProgress(int nTotal, int nDone)
{
    // Percent done on the 0 to 100 range, with a total below 1 treated as 1. For example, 3 of 8
    // gives 300/8 = 37 by integer division.
    m_ProgressBar.SetPos(nDone * 100 / (nTotal < 1 ? 1 : nTotal));
    m_ProgressBar.Invalidate();
}

void CSearchReport::HideProgress()
{
    m_ProgressBar.ShowWindow(SW_HIDE);
    // Invalidates the whole page so OnEraseBkgnd repaints the ground where the bar was.
    Invalidate();
}

void CSearchReport::UpdateSelectAllCheck()
{
    CMenuHookPause pause;
    const int rows = m_ReportList.GetItemCount();
    // An empty list leaves the box unchecked, even though no row is unticked.
    const bool all = rows > 0 && m_ReportList.CountCheckedItems(kColumnCheck) == rows;
    m_checkSelectAll.SendMessage(BM_SETCHECK, all ? BST_CHECKED : BST_UNCHECKED);
}

void CSearchReport::RenumberRows()
{
    // Rows that must change are set quietly, and the list paints once.
    CMenuHookPause pause;
    std::unique_ptr<CListFillScope> fill;
    for (int i = 0; i < m_ReportList.GetItemCount(); ++i) {
        CString position;
        // The position text is a space, the 1-based row number and a dot, so row index 2 gives "
        // 3.". Only cells that differ are rewritten, and the fill scope opens at the first change.
        position.Format(" %d.", i + 1);
        if (m_ReportList.GetItemText(i, kColumnNumber) == position)
            continue;
        if (!fill)
            fill = std::make_unique<CListFillScope>(m_ReportList);
        m_ReportList.SetCellText(i, kColumnNumber, position);
    }
}

// ---------------------------------------------------------------------- commands

void CSearchReport::OnSelectAll()
{
    // The box's state after the click sets the tick for every row.
    const int state = m_checkSelectAll.SendMessage(BM_GETCHECK) != 0 ? 1 : 0;
    const int rows = m_ReportList.GetItemCount();
    if (m_pResultsList) {
        const std::multimap<CString, int> results = ResultsRows();
        CListFillScope fill(*m_pResultsList);
        for (int i = 0; i < rows; ++i) {
            // Unlike PushSelectionToResults, this sets every results row that shows a report
            // number, via equal_range; results not in the report are left alone.
            const auto same = results.equal_range(m_ReportList.GetItemText(i, kColumnDocument));
            for (auto it = same.first; it != same.second; ++it)
                m_pResultsList->SetCheckbox(it->second, kColumnCheck, state);
        }
    }
    CListFillScope fill(m_ReportList);
    for (int i = 0; i < rows; ++i)
        m_ReportList.SetCheckbox(i, kColumnCheck, state);
}

void CSearchReport::OnGenerate()
{
    // An empty list here and, further down, a list with no ticked rows both show the same message.
    if (m_ReportList.GetItemCount() == 0) {
        ShowMessageBox(kNothingSelected, "Select Document(s)", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_pReportRunner)
        m_pReportRunner->SetReportControls(&m_buttonStop, &m_buttonGenerate, &m_textStatus);
    SearchSession session;
    CMenuHookPause pause;
    // Only ticked rows go into the run, in list order.
    for (int i = 0; i < m_ReportList.GetItemCount(); ++i) {
        if (m_ReportList.GetCheckbox(i, kColumnCheck) == 1)
            session.results.Add(SessionResult{m_ReportList.GetItemText(i, kColumnDocument),
                                              m_ReportList.GetItemText(i, kColumnTitle)});
    }
    // Index 0 is "No Session Selected", so only index 1 and above copy the session's name, mark
    // and client. Anything else runs under the name General, with mark and client left at their
    // defaults.
    if (m_nChosenSession >= 1 && m_nChosenSession < m_arrSessions.GetSize()) {
        session.strName = m_arrSessions[m_nChosenSession].strName;
        session.strMark = m_arrSessions[m_nChosenSession].strMark;
        session.strClient = m_arrSessions[m_nChosenSession].strClient;
    } else {
        session.strName = "General";
    }
    if (session.results.GetSize() == 0) {
        ShowMessageBox(kNothingSelected, "Select Document(s)", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_ProgressBar.SetPos(0);
    m_ProgressBar.Invalidate();
    // Without a runner the bar is reset but nothing starts.
    if (!m_pReportRunner)
        return;
    m_pReportRunner->StartReport(session);
    // A run that ended within its start (its thread could not be made) has told the page
    // so already: neither the bar nor the pop-up shows for it.
    if (!m_pReportRunner->IsReportBusy() && !m_pReportRunner->IsReportStopping())
        return;
    // Generate is disabled only while the run is busy; a run that is already stopping still gets
    // the bar and pop-up.
    if (m_pReportRunner->IsReportBusy())
        m_buttonGenerate.EnableWindow(FALSE);
    m_ProgressBar.ShowWindow(SW_SHOW);
    if (m_pProgressPopup && ::IsWindow(m_pProgressPopup->m_hWnd)) {
        m_pProgressPopup->CenterWindow(this);
        m_pProgressPopup->ShowWindow(SW_SHOW);
    }
    // The runner gets the pop-up after it is shown; it can be null when the pop-up was never
    // created.
    m_pReportRunner->SetReportPopup(m_pProgressPopup);
}

void CSearchReport::OnStop()
{
    if (m_pReportRunner)
        m_pReportRunner->StopReport();
    // The status and bar change at once, without waiting for the runner to finish stopping.
    m_textStatus.SetWindowText("Cancelling...");
    m_ProgressBar.ShowWindow(SW_HIDE);
    m_ProgressBar.SetPos(0);
    m_ProgressBar.Invalidate();
    Invalidate();
}

LRESULT CSearchReport::OnPopupCancel(WPARAM, LPARAM)
{
    // The pop-up's Cancel takes the same path as the Stop button.
    OnStop();
    return 0;
}
