/*
 * Keeps three things in step: the session combo, the report page's session array
 * (m_pReport->m_arrSessions) and session.xml. ReadSessions turns each state of the file (missing,
 * held open, readable, unreadable) into the flags m_bRead and m_bNotWritten. GetSessionHeaders and
 * ParseReportFile fill the combo and the array from what it reads. Changing, creating, importing,
 * editing and deleting a session first store the shown report rows under m_nLastSession, then
 * update combo and array at the same index and write the file. A failed write sets m_bUnsaved, so
 * later reloads keep memory rather than the older file.
 */
#include "SearchSessions.h"

#include "DataFileSaves.h"
#include "DataFiles.h"
#include "NewMenu.h"
#include "NewSearchSession.h"
#include "ProgramOptions.h"
#include "ProgressLog.h"
#include "SearchSessionDialog.h"
#include "SessionExport.h"
#include "UnreadableDataFiles.h"
#include "XmlHelpers.h"
#include "resource.h"

// Shared by all instances; OnPaneShown sets it before running the chooser, so while it stays set
// no later show offers the chooser again.
bool CSearchSessions::s_bChooserOffered = false;

namespace {

// Compared with m_fnActivePage(); the report window's redraw is locked during a session change
// only when this page is the active one.
const int kReportPage = 3;
// Position of the session popup within the IDR_CONTEXT_MENUS menu resource.
const int kSessionMenu = 4;
// What session.xml holds, as the user's notices name it.
const char kSessionsContents[] = "search sessions";

// Column indices used in both list controls: check box, document number and title.
enum { kColumnCheck = 1, kColumnDocument = 2, kColumnTitle = 3 };

// Turns a COM failure of CreateDomDocument into a log line and a null pointer, so callers test for
// null instead of catching.
IXMLDOMDocument2Ptr CreateDocumentOrLog(const char* failure)
{
    try {
        return CreateDomDocument();
    } catch (const _com_error&) {
        CProgressLog().Write(failure);
        return nullptr;
    }
}

} // namespace

// Stores the pointers without owning them. Public entry points test the ones they need;
// StoreShownSession and SelectNewEntry assume combo and report are set, and are reached only after
// those tests.
void CSearchSessions::Attach(CWnd* pPane, CComboBox* pCombo, CSearchReport* pReport, CXListCtrl* pResults)
{
    m_pPane = pPane;
    m_pCombo = pCombo;
    m_pReport = pReport;
    m_pResults = pResults;
}

// Virtual so a derived class can replace the modal dialogs and the menu tracking, which block; the
// next two hooks do the same.
INT_PTR CSearchSessions::RunSessionDialog(CNewSearchSession& dialog)
{
    return dialog.DoModal();
}

INT_PTR CSearchSessions::RunChooser(CSearchSessionDialog& dialog)
{
    return dialog.DoModal();
}

void CSearchSessions::TrackSessionMenu(CMenu* pPopup, CPoint point)
{
    pPopup->TrackPopupMenu(0, point.x, point.y, m_pPane);
}

int CSearchSessions::ShowMessageBox(const CString& strText, const char* caption, UINT nType) const
{
    // The pane's window owns the box when there is one; otherwise the owner is null.
    return g_pfnSessionMessageBox(m_pPane ? m_pPane->m_hWnd : nullptr, strText, caption, nType);
}

// Gives an empty string for a missing combo or an out-of-range index, e.g. ComboText(-1), so a
// name comparison against it finds no session.
CString CSearchSessions::ComboText(int nIndex) const
{
    CString text;
    if (m_pCombo && nIndex >= 0 && nIndex < m_pCombo->GetCount())
        m_pCombo->GetLBText(nIndex, text);
    return text;
}

void CSearchSessions::ColourAllRows()
{
    // The pane's own colouring is preferred; otherwise each results row is coloured by its own
    // check box.
    if (m_fnColourAllRows) {
        m_fnColourAllRows();
    } else if (m_pResults) {
        for (int i = 0; i < m_pResults->GetItemCount(); ++i)
            m_pResults->ColorRowByCheck(i);
    }
}

void CSearchSessions::ClearResultChecks()
{
    if (!m_pResults)
        return;
    for (int i = 0; i < m_pResults->GetItemCount(); ++i)
        m_pResults->SetCheckbox(i, kColumnCheck, 0);
}

// ---------------------------------------------------------------------- session.xml

SessionFileState CSearchSessions::ReadSessions(SessionArray& sessions, IXMLDOMDocument2Ptr doc)
{
    // Cleared first, so every early return leaves the caller either the file's sessions or none.
    sessions.RemoveAll();
    const CString path = SessionFileReadPath();
    switch (WaitForDataFile(path)) {
    case DataFileAccess::Missing:
        // A missing file counts as read, so later writes may create it.
        m_bRead = true;
        return SessionFileMissing;
    case DataFileAccess::Held:
        // A file never read is never written over; one read before holds what was written.
        if (!m_bRead) {
            m_bNotWritten = true;
            TellDataFileHeld(path, kSessionsContents,
                             "Until then Zentrova lists no search sessions, and those made now are kept only until it "
                             "ends.");
        }
        return SessionFileHeld;
    case DataFileAccess::Readable:
        break;
    }
    const SessionFileState state = ReadSessionFile(path, sessions, doc);
    if (state == SessionFileRead || state == SessionFileMissing) {
        m_bRead = true;
        return state;
    }
    // Not a list of sessions this program can read: it goes aside whole and the sessions start
    // empty. One that can be neither moved nor copied stays, and is never written over.
    sessions.RemoveAll();
    // Any failure state other than too large or of another kind is reported as Unreadable.
    const DataFileFault fault = state == SessionFileTooLarge   ? DataFileFault::TooLarge
                                : state == SessionFileOtherKind ? DataFileFault::OtherKind
                                                                : DataFileFault::Unreadable;
    // An empty result means the file could be neither moved nor copied, so it must never be
    // written over. Otherwise it was set aside, and the caller sees a fresh start as
    // SessionFileMissing.
    if (KeepUnreadableDataFile(path, kSessionsContents, fault, nullptr).IsEmpty()) {
        m_bNotWritten = true;
        return SessionFileUnreadable;
    }
    m_bRead = true;
    return SessionFileMissing;
}

void CSearchSessions::GetSessionHeaders()
{
    // COM stays initialised for as long as the DOM is used in this scope.
    CComScope com;
    IXMLDOMDocument2Ptr doc =
        CreateDocumentOrLog("CSearchContainer::GetSessionHeaders() - Failed to instantiate an XML DOM.");
    // Without a DOM or a combo, the combo keeps its entries.
    if (!doc || !m_pCombo)
        return;
    try {
        SessionArray sessions;
        // The state is ignored: a held or unreadable file leaves the array empty.
        // EnsureNoSessionEntry then runs before filling, so combo entry i and array position i
        // name the same session.
        ReadSessions(sessions, doc);
        EnsureNoSessionEntry(sessions);
        m_pCombo->ResetContent();
        for (INT_PTR i = 0; i < sessions.GetSize(); ++i)
            m_pCombo->InsertString(static_cast<int>(i), sessions[i].strName);
        m_pCombo->SetCurSel(0);
    } catch (const _com_error&) {
        CProgressLog().Write("Error in GetSessionHeaders: Unhandled exception");
    }
}

void CSearchSessions::ParseReportFile()
{
    if (!m_pReport)
        return;
    // Reading now would put the older file's sessions over newer ones in memory; the flag clears
    // only when a write succeeds.
    if (m_bUnsaved) {
        // The file is older than the sessions in memory: they are kept until a write succeeds.
        CProgressLog().Write("CSearchContainer::ParseReportFile() - session.xml is not up to date; the sessions in "
                             "memory are kept.");
        return;
    }
    CComScope com;
    IXMLDOMDocument2Ptr doc =
        CreateDocumentOrLog("CSearchContainer::ParseReportFile() - Failed to instantiate an XML DOM.");
    if (!doc)
        return;
    SessionArray& sessions = m_pReport->m_arrSessions;
    try {
        // With no combo entry chosen the array is emptied. A null combo skips this test.
        if (m_pCombo && m_pCombo->GetCurSel() < 0) {
            sessions.RemoveAll();
            return;
        }
        SessionArray read;
        // A file held open for the moment by another program leaves the sessions as they are.
        if (ReadSessions(read, doc) == SessionFileHeld && sessions.GetSize() > 0)
            return;
        sessions.Copy(read);
        EnsureNoSessionEntry(sessions);
    } catch (const _com_error&) {
        CProgressLog().Write("Error in CSearchContainer::ParseReportFile: Unhandled exception");
    }
}

bool CSearchSessions::WriteSessionFile()
{
    if (!m_pReport)
        return false;
    // The write path comes from SessionFileWritePath and is fetched apart from the read path.
    const CString path = SessionFileWritePath();
    // A file that could not be read and lies where it was is never written over.
    if (m_bNotWritten) {
        // m_bUnsaved is set here too, so ParseReportFile will not replace memory from the file it
        // cannot write.
        m_bUnsaved = true;
        CProgressLog().Write("CSearchContainer::WriteSessionFile() - " + path +
                             " could not be read; it is not written over");
        return false;
    }
    if (SaveDataFile(path, SessionFileText(m_pReport->m_arrSessions), kSessionsContents)) {
        // A successful write lets the next ParseReportFile read the file again.
        m_bUnsaved = false;
        return true;
    }
    m_bUnsaved = true;
    CProgressLog().Write("CSearchContainer::WriteSessionFile() - " + path + " could not be written");
    return false;
}

// ---------------------------------------------------------------------- choosing a session

void CSearchSessions::OnSelchangeSession()
{
    if (!m_pCombo || !m_pReport)
        return;
    const int selection = m_pCombo->GetCurSel();
    // Recorded even when the selection is unchanged or none.
    m_pReport->m_nChosenSession = selection;
    // Choosing the same entry again, or none, stores and reloads nothing.
    if (selection == m_nLastSession || selection < 0)
        return;
    // Every row of both lists is read and written: a message per row, without the menu hook.
    CWaitCursor wait;
    CMenuHookPause pause;
    // Taken only while the report page shows and its window exists; both branches below must
    // unlock when this is true.
    const bool lock = m_fnActivePage && m_fnActivePage() == kReportPage && m_pReport->m_hWnd;
    if (lock)
        m_pReport->LockWindowUpdate();

    CXListCtrl& rows = m_pReport->GetReportList();
    // Leaving entry 0: after RemoveUncheckedRows, every remaining report row becomes the general
    // list.
    if (m_nLastSession == 0) {
        m_pReport->RemoveUncheckedRows();
        m_pReport->m_arrGeneral.RemoveAll();
        for (int i = 0; i < rows.GetItemCount(); ++i)
            m_pReport->m_arrGeneral.Add(
                SessionResult{rows.GetItemText(i, kColumnDocument), rows.GetItemText(i, kColumnTitle)});
    }
    m_pReport->RemoveUncheckedRows();
    // The session being left is found by exact name; only the first match takes the rows.
    const CString previous = ComboText(m_nLastSession);
    SessionArray& sessions = m_pReport->m_arrSessions;
    for (INT_PTR s = 0; s < sessions.GetSize(); ++s) {
        if (sessions[s].strName != previous)
            continue;
        sessions[s].results.RemoveAll();
        for (int i = 0; i < rows.GetItemCount(); ++i) {
            SessionResult result;
            m_pReport->GetCheckedRow(result.strNumber, result.strTitle, i);
            // Rows for which GetCheckedRow leaves the number empty are not stored.
            if (!result.strNumber.IsEmpty())
                sessions[s].results.Add(result);
        }
        break;
    }
    // Leaving entry 0 keeps the general list in memory only; leaving a named session writes the
    // file.
    if (m_nLastSession != 0)
        WriteSessionFile();
    // Updated before the reload, so the next store goes to the session now chosen.
    m_nLastSession = selection;
    rows.DeleteAllItems();
    ParseReportFile();
    const CString name = ComboText(selection);
    // The branches differ in order: entry 0 unlocks before colouring. A named session sets
    // m_nChosenSession before FillFromSession and is coloured while still locked.
    if (name == kNoSessionSelected) {
        m_pReport->FillFromSession(name, true);
        if (lock)
            m_pReport->UnlockWindowUpdate();
        m_pReport->m_nChosenSession = selection;
        ColourAllRows();
    } else {
        m_pReport->m_nChosenSession = selection;
        m_pReport->FillFromSession(name, false);
        ColourAllRows();
        if (lock)
            m_pReport->UnlockWindowUpdate();
    }
}

void CSearchSessions::StoreShownSession()
{
    CWaitCursor wait;
    CMenuHookPause pause;
    // Pulled first, so the report rows reflect the results list's checks before they are stored.
    m_pReport->PullSelectionFromResults();
    if (m_nLastSession == 0) {
        // The general list keeps what was gathered without a session, as a change of session does.
        CXListCtrl& rows = m_pReport->GetReportList();
        m_pReport->m_arrGeneral.RemoveAll();
        for (int i = 0; i < rows.GetItemCount(); ++i) {
            // Only rows whose check value is 1 are kept, unlike OnSelchangeSession, which keeps
            // every row left by RemoveUncheckedRows.
            if (rows.GetCheckbox(i, kColumnCheck) == 1)
                m_pReport->m_arrGeneral.Add(
                    SessionResult{rows.GetItemText(i, kColumnDocument), rows.GetItemText(i, kColumnTitle)});
        }
    }
    // The rows are stored under the name of the entry being left, which is still m_nLastSession
    // here.
    m_pReport->StoreRowsInSession(ComboText(m_nLastSession));
    // Callers that insert a new entry overwrite this with the new index straight after.
    m_nLastSession = m_pCombo->GetCurSel();
    // Written whatever entry was shown, including entry 0.
    WriteSessionFile();
}

void CSearchSessions::SelectNewEntry(int n)
{
    m_pCombo->SetCurSel(n - 1);
    m_pCombo->SetCurSel(n);
    // The new entry starts with no shown rows and no checked results.
    m_pReport->GetReportList().DeleteAllItems();
    ClearResultChecks();
    m_pReport->m_nChosenSession = m_pCombo->GetCurSel();
}

int CSearchSessions::NewSession()
{
    if (!m_pCombo || !m_pReport)
        return 0;
    CNewSearchSession dialog(m_pPane);
    // The dialog is given the combo's entries; m_bEditMode 0 opens it for a new session.
    dialog.m_pExistingSessions = m_pCombo;
    dialog.m_bEditMode = 0;
    if (RunSessionDialog(dialog) != IDOK)
        return 0;
    SearchSession session;
    // Texts are unescaped before being stored, so array and combo hold the names as typed.
    session.strName = UnescapeSessionText(dialog.m_strProjectName);
    session.strMark = UnescapeSessionText(dialog.m_strInvention);
    session.strClient = UnescapeSessionText(dialog.m_strClientName);

    // The new index is the count before insertion. With entries 0 to 2, the new session is entry
    // 3, and Add puts it at array position 3, keeping both aligned.
    const int n = m_pCombo->GetCount();
    m_pCombo->InsertString(n, session.strName);
    // Runs after the insert but before m_nLastSession changes, so the shown rows go to the session
    // being left.
    StoreShownSession();
    m_nLastSession = n;
    m_pReport->m_arrSessions.Add(session);
    SelectNewEntry(n);
    return n;
}

void CSearchSessions::AddSession(SearchSession session)
{
    if (!m_pCombo || !m_pReport)
        return;
    // Names are compared exactly against every combo entry; a duplicate shows an error and changes
    // nothing.
    for (int i = 0; i < m_pCombo->GetCount(); ++i) {
        if (ComboText(i) == session.strName) {
            CString text;
            text.Format("A Session with the name \"%s\" already exists", session.strName.GetString());
            ShowMessageBox(text, "Error", MB_OK | MB_ICONERROR);
            return;
        }
    }
    // The shown session keeps its rows before the imported one takes the list.
    CWaitCursor wait;
    CMenuHookPause pause;
    StoreShownSession();
    const int n = m_pCombo->GetCount();
    m_pCombo->InsertString(n, session.strName);
    m_nLastSession = n;
    m_pReport->m_arrSessions.Add(session);
    SelectNewEntry(n);
    // Imported results are added to the report, then their selection is pushed to the results
    // list.
    if (session.results.GetSize() > 0) {
        m_pReport->AddDocuments(session.results);
        m_pReport->PushSelectionToResults();
    }
}

void CSearchSessions::OnEditSession()
{
    if (!m_pCombo || !m_pReport)
        return;
    const int s = m_pCombo->GetCurSel();
    // Also stops when nothing is chosen (-1).
    if (s <= 0)
        return; // "No Session Selected" is no session to edit
    const CString name = ComboText(s);
    SessionArray& sessions = m_pReport->m_arrSessions;
    // Only the first session with the chosen name is edited. When none matches, nothing changes,
    // but the file is still written.
    for (INT_PTR i = 0; i < sessions.GetSize(); ++i) {
        if (sessions[i].strName != name)
            continue;
        CNewSearchSession dialog(m_pPane);
        dialog.m_pExistingSessions = m_pCombo;
        dialog.m_bEditMode = 1;
        dialog.m_strProjectName = sessions[i].strName;
        dialog.m_strInvention = sessions[i].strMark;
        dialog.m_strClientName = sessions[i].strClient;
        if (RunSessionDialog(dialog) != IDOK)
            return;
        sessions[i].strClient = UnescapeSessionText(dialog.m_strClientName);
        sessions[i].strName = UnescapeSessionText(dialog.m_strProjectName);
        sessions[i].strMark = UnescapeSessionText(dialog.m_strInvention);
        // The entry is replaced at the same index, keeping combo and array aligned.
        m_pCombo->DeleteString(static_cast<UINT>(s));
        m_pCombo->InsertString(s, sessions[i].strName);
        m_pCombo->SetCurSel(s);
        break;
    }
    WriteSessionFile();
}

void CSearchSessions::OnDeleteSession()
{
    if (!m_pCombo || !m_pReport)
        return;
    const int s = m_pCombo->GetCurSel();
    if (s <= 0)
        return; // "No Session Selected" cannot be deleted
    const CString name = ComboText(s);
    SessionArray& sessions = m_pReport->m_arrSessions;
    // Walks backwards so RemoveAt does not skip the element that moves into the freed slot; every
    // session with that name goes.
    for (INT_PTR i = sessions.GetSize() - 1; i >= 0; --i) {
        if (sessions[i].strName == name)
            sessions.RemoveAt(i);
    }
    // The shown rows are dropped, not stored; with m_nLastSession 0 the next change of session
    // treats the report as the general list.
    m_nLastSession = 0;
    m_pCombo->DeleteString(static_cast<UINT>(s));
    m_pReport->GetReportList().DeleteAllItems();
    m_pCombo->SetCurSel(0);
    m_pReport->m_nChosenSession = 0;
    WriteSessionFile();
}

void CSearchSessions::OnRemoveSelectionFromReport()
{
    if (!m_pResults || !m_pReport)
        return;
    CWaitCursor wait;
    CMenuHookPause pause;
    {
        // The fill scope ends before FillFromCheckedResults runs. The loop follows GetNextItem
        // from -1 through each selected row.
        CListFillScope fill(*m_pResults);
        for (int row = m_pResults->GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = m_pResults->GetNextItem(row, LVNI_SELECTED)) {
            m_pResults->SetCheckbox(row, kColumnCheck, 0);
            m_pResults->ColorRowByCheck(row);
        }
    }
    // The report is rebuilt from the checked results only when the results list has rows.
    if (m_pResults->GetItemCount() > 0) {
        m_pReport->FillFromCheckedResults();
        if (m_fnResyncSelectAll)
            m_fnResyncSelectAll();
    }
}

bool CSearchSessions::OnComboRequest(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 8) {
        OnDeleteSession();
        return true;
    }
    // Any other wParam answers false, so the caller handles the message.
    if (wParam != 1)
        return false;
    CNewMenu menu;
    // A menu that fails to load, or has no session popup, still counts as handled.
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return true;
    CMenu* pPopup = menu.GetSubMenu(kSessionMenu);
    if (!pPopup)
        return true;
    // Items at positions 0 and 1 are greyed when there is no combo or no named session chosen.
    if (!m_pCombo || m_pCombo->GetCurSel() <= 0) {
        for (UINT position : {0u, 1u})
            pPopup->EnableMenuItem(position, MF_BYPOSITION | MF_GRAYED | MF_DISABLED);
    }
    // Each coordinate is cast to short, so negative screen positions keep their sign.
    TrackSessionMenu(pPopup, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
    return true;
}

// ---------------------------------------------------------------------- chooser and export

void CSearchSessions::OnPaneShown(BOOL bShow, CProgramOptions* pOptions)
{
    if (!bShow || s_bChooserOffered)
        return;
    // Set before the option is checked, so an option of "0" also uses up the offer.
    s_bChooserOffered = true;
    if (pOptions && pOptions->GetOptionValue("Showsearchsessiondialog") == "0")
        return;
    CSearchSessionDialog dialog(m_pPane);
    dialog.m_pOptions = pOptions;
    if (RunChooser(dialog) != IDOK)
        return;
    if (dialog.m_nChoice == CSearchSessionDialog::kExistingSession) {
        // The chosen index is applied to the combo, then handled as if the user had picked it.
        if (m_pCombo)
            m_pCombo->SetCurSel(dialog.m_nChosenSession);
        OnSelchangeSession();
    } else if (dialog.m_nChoice == CSearchSessionDialog::kNewSession) {
        NewSession();
    }
}

bool CSearchSessions::BuildExport(CString& strText, CString& strWhy) const
{
    // With no combo the selection counts as none.
    const int selection = m_pCombo ? m_pCombo->GetCurSel() : -1;
    // Only a named session (index 1 or more) within the array's bounds can be exported.
    if (selection < 1 || !m_pReport || selection >= m_pReport->m_arrSessions.GetSize()) {
        strWhy = "There are no results to be exported";
        return false;
    }
    SearchSession session;
    // The array is indexed by combo position, which relies on the two staying aligned.
    const SearchSession& chosen = m_pReport->m_arrSessions[selection];
    session.strName = chosen.strName;
    session.strMark = chosen.strMark;
    session.strClient = chosen.strClient;
    // The file holds what the report list shows.
    CXListCtrl& rows = m_pReport->GetReportList();
    CMenuHookPause pause;
    for (int i = 0; i < rows.GetItemCount(); ++i)
        session.results.Add(SessionResult{rows.GetItemText(i, kColumnDocument), rows.GetItemText(i, kColumnTitle)});
    strText = SessionExportText(session);
    return true;
}
