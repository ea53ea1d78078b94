#include "DownloadManager.h"

#include "DocumentFolder.h"
#include "DownloadManagerMessages.h"
#include "FaultNotices.h"
#include "MessageBoxText.h"
#include "NewMenu.h"
#include "PatentThread.h"
#include "PatentThreadMessages.h"
#include "ProgramOptions.h"
#include "RetryPlan.h"
#include "TextHelpers.h"
#include "TraceLine.h"
#include "XmlHelpers.h"
#include "DownloadJournal.h"
#include "resource.h"

#include <algorithm>
#include <cstdio>
#include <vector>

IMPLEMENT_DYNAMIC(CDownloadManager, CDialog)

BEGIN_MESSAGE_MAP(CDownloadManager, CDialog)
    ON_MESSAGE(UM_DOWNLOAD_PROGRESS, &ThisClass::OnDownloadProgress)
    ON_MESSAGE(UM_LIST_RBUTTONDOWN, &ThisClass::OnListRButtonDown)
    ON_MESSAGE(UM_CANCEL_DOWNLOAD, &ThisClass::OnCancelDownloadMessage)
    ON_MESSAGE(UM_WIPO_LINKS_READY, &ThisClass::OnWipoLinksReady)
    ON_MESSAGE(UM_SHOW_WAITING_BOXES, &ThisClass::OnShowWaitingBoxes)
    ON_MESSAGE(UM_DOCUMENT_KIND_FOUND, &ThisClass::OnDocumentKindFound)
    ON_MESSAGE(UM_RECORD_FILES_WANTED, &ThisClass::OnRecordFilesWanted)
    ON_MESSAGE(UM_RECOVER_LEFT_DOWNLOADS, &ThisClass::OnRecoverLeftDownloads)
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_COMMAND(ID_DOWNLOAD_RETRY, &ThisClass::OnRetrySelected)
    ON_COMMAND(ID_DOWNLOAD_CANCEL, &ThisClass::OnCancelSelected)
    ON_WM_ERASEBKGND()
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_DOWNLOAD_LIST, &ThisClass::OnListItemChanged)
END_MESSAGE_MAP()

CDownloadManager::MessageBoxFn CDownloadManager::s_pfnMessageBox = &::MessageBoxA;

namespace {

// The shutdown poll: every stopping thread is asked again until all have ended.
const UINT_PTR kShutdownTimer = 1;
const UINT kShutdownPollMs = 500;
// Retry timers take ids above this one.
const UINT_PTR kLastFixedTimer = 99;
// The title of a row whose download waits for the move of the library to end.
const char kWaitingForMove[] = "Waiting -- Documents Are Being Moved";

// The names of the files in the folder (no trailing "\\") that the record text names; false
// when the record cannot be read.
bool RecordFileNames(const CString& record, const CString& folder, std::vector<CString>& names)
{
    names.clear();
    try {
        IXMLDOMDocument2Ptr document = CreateDomDocument();
        if (!document || document->loadXML(_bstr_t(record)) != VARIANT_TRUE)
            return false;
        for (IXMLDOMNodePtr item : SelectNodes(document, L"/Document/XMLCatalog/CatalogItem")) {
            CString path;
            GetXmlAttribute(item, "FilePath", path);
            path.Replace('/', '\\');
            const int slash = path.ReverseFind('\\');
            if (slash > 0 && path.Left(slash).CompareNoCase(folder) == 0)
                names.push_back(path.Mid(slash + 1));
        }
        return true;
    } catch (_com_error&) {
        return false;
    }
}

enum Column
{
    colDocument,
    colTitle,
    colPages,
    colProgress,
    colRate,
    columnCount
};

} // namespace

CDownloadManager::CDownloadManager() : CDialog(IDD_DOWNLOAD_MANAGER)
{
}

CDownloadManager::~CDownloadManager()
{
    RemoveLookupFolder();
    // The retry records go with the window; the jobs are the owner's to stop first.
    while (!m_Retries.IsEmpty()) {
        RetryRecord* record = m_Retries.RemoveHead();
        if (m_hWnd && record->nTimer != static_cast<UINT_PTR>(-1))
            ::KillTimer(m_hWnd, record->nTimer);
        delete record;
    }
}

void CDownloadManager::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DOWNLOAD_LIST, m_List);
}

BOOL CDownloadManager::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetClientRect(&m_rectClient);

    m_List.InsertColumn(colDocument, "Document", LVCFMT_LEFT);
    m_List.InsertColumn(colTitle, "Document Title", LVCFMT_LEFT);
    m_List.InsertColumn(colPages, "Pages", LVCFMT_CENTER);
    m_List.InsertColumn(colProgress, "Progress", LVCFMT_CENTER);
    m_List.InsertColumn(colRate, "Rate KB/s", LVCFMT_CENTER);
    m_List.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
    m_List.MoveWindow(m_rectClient.left, 60, m_rectClient.Width(), m_rectClient.Height() - 60);
    m_nInitialized = 1;
    // Once the list has its place, so that proportional widths fit it.
    RestoreColumnWidths();
    return TRUE;
}

BOOL CDownloadManager::OnEraseBkgnd(CDC* /*pDC*/)
{
    return FALSE;
}

void CDownloadManager::OnListItemChanged(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
}

void CDownloadManager::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    GetClientRect(&m_rectClient);
    if (m_nInitialized && m_List.m_hWnd)
        m_List.MoveWindow(0, 0, m_rectClient.Width(), m_rectClient.Height());
}

// ---------------------------------------------------------------- column widths

CString CDownloadManager::GetColumnWidths() const
{
    CString widths;
    const int count = m_List.m_hWnd ? m_List.GetColumnCount() : 0;
    for (int i = 0; i < count; ++i) {
        CString one;
        one.Format("%d,", m_List.GetColumnWidth(i));
        widths += one;
    }
    return widths;
}

void CDownloadManager::RestoreColumnWidths()
{
    if (!m_nInitialized)
        return;
    int w[columnCount] = {};
    if (!m_strColumnWidths.IsEmpty() &&
        std::sscanf(m_strColumnWidths.GetString(), "%d,%d,%d,%d,%d,", &w[0], &w[1], &w[2], &w[3], &w[4]) == columnCount) {
        for (int i = 0; i < columnCount; ++i)
            m_List.SetColumnWidth(i, w[i] & 0xFFFF);
        return;
    }
    CRect client;
    m_List.GetClientRect(&client);
    const double share[columnCount] = {0.1, 0.6, 0.1, 0.1, 0.1};
    for (int i = 0; i < columnCount; ++i)
        m_List.SetColumnWidth(i, static_cast<int>(client.Width() * share[i]));
    m_List.SetColumnWidth(colRate, LVSCW_AUTOSIZE_USEHEADER);
}

// ---------------------------------------------------------------- look-ups

DownloadJob* CDownloadManager::Job(int nDownloadID) const
{
    for (POSITION pos = m_Jobs.GetHeadPosition(); pos;) {
        DownloadJob* job = m_Jobs.GetNext(pos);
        if (job->nDownloadID == nDownloadID)
            return job;
    }
    return nullptr;
}

const DownloadJob* CDownloadManager::FindJob(int nDownloadID) const
{
    return Job(nDownloadID);
}

CPatentThread* CDownloadManager::GetThread(int nDownloadID) const
{
    const DownloadJob* job = Job(nDownloadID);
    return job ? job->pThread : nullptr;
}

POSITION CDownloadManager::RetryPosition(int nDownloadID) const
{
    for (POSITION pos = m_Retries.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        if (m_Retries.GetNext(pos)->nDownloadID == nDownloadID)
            return at;
    }
    return nullptr;
}

const RetryRecord* CDownloadManager::FindRetry(int nDownloadID) const
{
    const POSITION pos = RetryPosition(nDownloadID);
    return pos ? m_Retries.GetAt(pos) : nullptr;
}

int CDownloadManager::RowOf(int nDownloadID) const
{
    const int rows = m_List.m_hWnd ? m_List.GetItemCount() : 0;
    for (int i = 0; i < rows; ++i) {
        if (static_cast<int>(m_List.GetItemData(i)) == nDownloadID)
            return i;
    }
    return -1;
}

CString CDownloadManager::FolderNameOf(const QueuedNumber& queued) const
{
    return CPatentThread::DocumentFolderName(queued.number, queued.kind, m_nFileWrapperMode != 0);
}

const DownloadJob* CDownloadManager::QueuedJob(const QueuedNumber& queued, const CString& folderName) const
{
    const CString key = queued.Key();
    for (POSITION pos = m_Jobs.GetHeadPosition(); pos;) {
        const DownloadJob* job = m_Jobs.GetNext(pos);
        // A failed download being cancelled writes nothing more: its thread is idle.
        if (job->nStopping && job->nFailed)
            continue;
        if (m_SameDocument.Same(job->strKey, key) ||
            (!folderName.IsEmpty() && job->strFolderName.CompareNoCase(folderName) == 0))
            return job;
    }
    return nullptr;
}

bool CDownloadManager::IsQueued(const QueuedNumber& queued, const CString& folderName) const
{
    return QueuedJob(queued, folderName) != nullptr;
}

CString CDownloadManager::HeldDocumentName(CString number) const
{
    const QueuedNumber queued = CleanQueuedNumber(number, m_nFileWrapperMode != 0);
    return queued.number.IsEmpty() ? CString() : HeldName(queued.Key());
}

CString CDownloadManager::HeldName(const CString& key) const
{
    if (!m_pDocumentIndex)
        return CString();
    return m_SameDocument.HeldName(
        key,
        [this](const CString& name) {
            CString uid;
            return m_pDocumentIndex->Lookup(name, uid) != FALSE;
        },
        [this](const CString& name) { return RecordFolderKind(name); });
}

CString CDownloadManager::RecordFolderKind(const CString& name) const
{
    if (!m_ppProjectDocument || !*m_ppProjectDocument)
        return CString();
    try {
        IXMLDOMNodePtr record = (*m_ppProjectDocument)->selectSingleNode(
            _bstr_t("/Project/Documents/Document[@Name=" + XPathLiteral(name) + "]"));
        IXMLDOMNodeListPtr items = record ? record->selectNodes(L"XMLCatalog/CatalogItem") : nullptr;
        const long count = items ? items->Getlength() : 0;
        for (long i = 0; i < count; ++i) {
            CString path;
            GetXmlAttribute(items->Getitem(i), "FilePath", path);
            // The name of the folder the file lies in.
            path.Replace('/', '\\');
            const CString folder = path.Left(std::max(path.ReverseFind('\\'), 0));
            const CString kind = KindInFolderName(name, folder.Mid(folder.ReverseFind('\\') + 1));
            if (!kind.IsEmpty())
                return kind;
        }
    } catch (_com_error&) {
    }
    return CString();
}

bool CDownloadManager::IsInQueue(CString number) const
{
    const QueuedNumber queued = CleanQueuedNumber(number, m_nFileWrapperMode != 0);
    return !queued.number.IsEmpty() && IsQueued(queued, FolderNameOf(queued));
}

CString CDownloadManager::QueuedFolder(CString number) const
{
    const QueuedNumber queued = CleanQueuedNumber(number, m_nFileWrapperMode != 0);
    if (queued.number.IsEmpty())
        return CString();
    const DownloadJob* job = QueuedJob(queued, FolderNameOf(queued));
    return job ? job->strSaveFolder + job->strFolderName : CString();
}

DownloadJob* CDownloadManager::LiveJobOf(const CString& number) const
{
    const QueuedNumber queued = CleanQueuedNumber(number, m_nFileWrapperMode != 0);
    if (queued.number.IsEmpty())
        return nullptr;
    for (POSITION pos = m_Jobs.GetHeadPosition(); pos;) {
        DownloadJob* job = m_Jobs.GetNext(pos);
        if (job->strKey == queued.Key() && !job->nStopping)
            return job;
    }
    return nullptr;
}

bool CDownloadManager::HasFailed(CString number) const
{
    const DownloadJob* job = LiveJobOf(number);
    return job && job->nFailed;
}

bool CDownloadManager::DropFailedDownload(CString number)
{
    const DownloadJob* job = LiveJobOf(number);
    if (!job || !job->nFailed)
        return false;
    const int nDownloadID = job->nDownloadID;
    const int row = RowOf(nDownloadID);
    if (row >= 0)
        m_List.DeleteItem(row);
    CancelDownload(nDownloadID);
    return true;
}

bool CDownloadManager::IsDownloading(CString name) const
{
    CString uid;
    return !(m_pDocumentIndex && m_pDocumentIndex->Lookup(name, uid));
}

// ---------------------------------------------------------------- starting

int CDownloadManager::StartDownload(CString number, CString locationUID)
{
    const QueuedNumber queued = CleanQueuedNumber(number, m_nFileWrapperMode != 0);
    // Nothing of a number is left, or more than any document number has: no source can
    // fetch it, and no row is made that would wait for it.
    if (queued.number.IsEmpty() || !IsFetchableNumberLength(queued.Key()))
        return -2;
    const CString key = queued.Key();
    const CString folderName = FolderNameOf(queued);
    if (IsQueued(queued, folderName))
        return -1;
    if (!HeldName(key).IsEmpty())
        return -3;

    m_strSaveFolder = SaveFolder();

    auto* thread = static_cast<CPatentThread*>(
        AfxBeginThread(RUNTIME_CLASS(CPatentThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!thread)
        return -2;
    thread->m_bAutoDelete = FALSE;
    thread->m_nDownloadID = static_cast<int>(thread->m_nThreadID);
    thread->m_strSuffix = queued.suffix;
    thread->m_strTempFolderSlash = m_strSaveFolder;
    thread->m_strLocationUID = locationUID;
    thread->m_bFirstPageOnly = m_bFirstPageOnly != 0;
    thread->m_nPageLimit = m_nPageLimit;
    thread->m_bShowDialog = m_bShowWrapperDialog != 0;
    thread->m_bFileWrapperMode = m_nFileWrapperMode != 0;
    thread->m_dwMainWindow = m_dwMainWindow;
    thread->m_strBareNumber = queued.bare;
    thread->m_strKindCode = queued.kind;
    thread->ParseDocumentNumber(queued.number);

    thread->ResumeThread();
    thread->m_hOwner = m_hWnd;
    // While the library moves the thread waits, idle, to begin.
    const bool bWaits = m_StartsOnHold.IsHeld();
    if (bWaits)
        m_StartsOnHold.Wait(thread->m_nDownloadID);
    else
        thread->PostThreadMessage(UM_THREAD_START, 0, 0);

    const int nDownloadID = thread->m_nDownloadID;
    const int row = m_List.InsertItem(0, " " + key);
    if (row >= 0) {
        m_List.SetProgress(row, colProgress, TRUE, nullptr);
        m_List.SetItemData(row, static_cast<DWORD_PTR>(static_cast<unsigned>(nDownloadID)));
    }
    if (bWaits)
        ShowWaiting(nDownloadID);

    auto* job = new DownloadJob;
    job->pThread = thread;
    job->nDownloadID = nDownloadID;
    job->strKey = key;
    job->strSaveFolder = m_strSaveFolder;
    job->strFolderName = folderName;
    job->nBegunUnread = m_ppProjectDocument && HoldsRecords(*m_ppProjectDocument) ? 0 : 1;
    if (!folderName.IsEmpty())
        job->claimKeep = CFolderKeeper::Library().KeepClaims(m_strSaveFolder + folderName);
    m_Jobs.AddHead(job);
    return 1;
}

CString CDownloadManager::SaveFolder() const
{
    CString folder = m_strLibraryFolder.IsEmpty() ? CProgramOptions().GetOptionValue("SavePath") : m_strLibraryFolder;
    if (!folder.IsEmpty() && folder.Right(1) != "\\")
        folder += "\\";
    return folder;
}

void CDownloadManager::RestartDownload(int nDownloadID)
{
    DownloadJob* job = Job(nDownloadID);
    // Only an idle thread is given another attempt, and its folder changed.
    if (!job || job->nStopping || !job->pThread || !(job->nFailed || m_StartsOnHold.IsWaiting(nDownloadID)))
        return;
    if (!m_StartsOnHold.IsHeld()) {
        BeginAttempt(*job);
        return;
    }
    m_StartsOnHold.Wait(nDownloadID);
    ShowWaiting(nDownloadID);
}

void CDownloadManager::ShowWaiting(int nDownloadID)
{
    const int row = RowOf(nDownloadID);
    for (int col = 0; row >= 0 && col < columnCount; ++col) {
        if (col == colProgress)
            m_List.SetItemText(row, col, nullptr, kNormalText, kNormalBack);
        else
            m_List.SetItemText(row, col, col == colTitle ? CString(kWaitingForMove) : m_List.GetItemText(row, col),
                               kNormalText, kNormalBack);
    }
}

void CDownloadManager::BeginAttempt(DownloadJob& job)
{
    m_StartsOnHold.Forget(job.nDownloadID);
    // The library moved since the download was queued: this attempt writes where it lies now.
    const CString folder = SaveFolder();
    if (!folder.IsEmpty() && folder.CompareNoCase(job.strSaveFolder) != 0) {
        job.pThread->MoveToSaveFolder(folder);
        job.strSaveFolder = folder;
        if (!job.strFolderName.IsEmpty())
            job.claimKeep = CFolderKeeper::Library().KeepClaims(folder + job.strFolderName);
    }
    job.nFailed = 0;
    job.pThread->PostThreadMessage(UM_THREAD_START, 0, 0);
}

void CDownloadManager::ReleaseStarts()
{
    for (int nDownloadID : m_StartsOnHold.Release()) {
        DownloadJob* job = Job(nDownloadID);
        if (!job || job->nStopping || !job->pThread)
            continue;
        const int row = RowOf(nDownloadID);
        if (row >= 0)
            m_List.SetItemText(row, colTitle, "", kNormalText, kNormalBack);
        BeginAttempt(*job);
    }
    if (!m_StartsOnHold.IsHeld() && !m_bLookupBusy && !m_PendingLookups.IsEmpty())
        BeginPctLookup(m_PendingLookups.RemoveHead());
}

int CDownloadManager::CountWaitingStarts() const
{
    int nWaiting = 0;
    for (POSITION pos = m_Jobs.GetHeadPosition(); pos;) {
        const DownloadJob* job = m_Jobs.GetNext(pos);
        if (!job->nStopping && job->pThread && !IsGivenUp(*job) && m_StartsOnHold.IsWaiting(job->nDownloadID))
            ++nWaiting;
    }
    // Look-ups wait for the hold only while none runs; otherwise for the one that runs.
    if (m_StartsOnHold.IsHeld() && !m_bLookupBusy)
        nWaiting += static_cast<int>(m_PendingLookups.GetCount());
    return nWaiting;
}

// ---------------------------------------------------------------- progress

LRESULT CDownloadManager::OnDownloadProgress(WPARAM wParam, LPARAM /*lParam*/)
{
    const int nDownloadID = static_cast<int>(wParam);
    if (m_pLookup && nDownloadID == m_nLookupID) {
        // The look-up reports only the end of its job, as every job does.
        if (m_pLookup->m_Status.m_nDone == 1)
            OnPctLookupEnded();
        return 0;
    }
    DownloadJob* job = Job(nDownloadID);
    if (!job || job->nStopping)
        return 0;
    const int row = RowOf(nDownloadID);
    if (row < 0)
        return 1;
    if (!job->pThread)
        return 0;
    // The thread waits in SendMessage while its record is read here.
    const DownloadStatus& status = job->pThread->m_Status;
    const bool bFinished = status.m_nDone == 1;

    COLORREF crText = kNormalText;
    COLORREF crBack = kNormalBack;
    if (bFinished && status.m_nSuccess != 1) {
        job->nFailed = 1;
        crText = kFailedText;
        crBack = kFailedBack;
        ::SendMessageA(m_hOwner, UM_PLAY_ERROR_SOUND, 0, 0);
        if (job->pThread->m_nJobFault != CPatentThread::JobFaultNone) {
            // Another attempt would meet the same recipe or keys: the download stops here.
            RemoveRetry(nDownloadID);
            TellJobFault(*job->pThread);
            if (m_nRetryFailed) {
                crText = kGivenUpText;
                crBack = kGivenUpBack;
            }
        } else if (m_nRetryFailed && !ScheduleRetry(nDownloadID)) {
            crText = kGivenUpText;
            crBack = kGivenUpBack;
        }
    }

    // The attempt's journal is the queue's from now on: a whole document's until it is filed,
    // and every attempt's until the user has read what it set aside.
    std::shared_ptr<CDownloadJournal> journal;
    CFolderHold folderHold;
    if (bFinished) {
        journal = job->pThread->m_DocumentFolder.TakeJournal();
        folderHold = job->pThread->m_DocumentFolder.TakeHold();
    }
    if (bFinished && status.m_nSuccess == 1) {
        job->journal = journal;
        job->folderHold = std::move(folderHold);
        job->pageCopies.clear();
        const CStringArray& copies = job->pThread->m_PageCopies;
        for (INT_PTR i = 0; i < copies.GetSize(); ++i)
            job->pageCopies.push_back(copies[i].Mid(copies[i].ReverseFind('\\') + 1));
    }
    // Files of the user's that were set aside and keep their new names are told, whether
    // the document is filed or not.
    if (bFinished)
        TellKeptFiles(*job, journal);
    if (bFinished && status.m_nSuccess == 1) {
        HandOverRecord(*job);
        return 1;
    }

    // The owner may have changed the list while it handled the error sound.
    const int current = RowOf(nDownloadID);
    if (current >= 0)
        UpdateRow(current, *job, crText, crBack);
    return 1;
}

void CDownloadManager::UpdateRow(int nRow, const DownloadJob& job, COLORREF crText, COLORREF crBack)
{
    const CPatentThread& thread = *job.pThread;
    const DownloadStatus& status = thread.m_Status;
    const bool bFailed = status.m_nDone == 1 && status.m_nSuccess != 1;

    m_List.SetItemText(nRow, colDocument, m_List.GetItemText(nRow, colDocument), crText, crBack);

    CString title = CleanTitle(status.m_strTitle);
    if (bFailed && thread.m_nJobFault != CPatentThread::JobFaultNone)
        title = "Download Failed -- " + FirstLine(thread.m_strJobFault);
    else if (bFailed)
        title = IsGivenUp(job) ? "Download Failed" : "Download Failed -- Reattempting Download";
    m_List.SetItemText(nRow, colTitle, title, crText, crBack);

    CString pages;
    int nOf = status.m_nTotalPages;
    if (thread.m_bFirstPageOnly) {
        nOf = thread.m_nPageLimit;
        pages.Format("%d/%d", status.m_nCurrentPage, nOf);
    } else if (status.m_nTotalPages == 1) {
        pages = "Downloading";
    } else {
        pages.Format("%d/%d", status.m_nCurrentPage, status.m_nTotalPages);
    }
    m_List.SetItemText(nRow, colPages, pages, crText, crBack);

    CString rate;
    rate.Format("%.2f", status.m_dRate);
    m_List.SetItemText(nRow, colRate, rate, crText, crBack);

    int nPercent = 0;
    if (nOf > 0) {
        nPercent = static_cast<int>(static_cast<double>(status.m_nCurrentPage) / nOf * 100.0);
        if (nPercent < 0)
            nPercent = 0;
    }
    m_List.SetItemText(nRow, colProgress, nullptr, crText, crBack);
    m_List.UpdateProgress(nRow, colProgress, nPercent);
}

// ---------------------------------------------------------------- retries

bool CDownloadManager::IsGivenUp(const DownloadJob& job) const
{
    if (!job.pThread)
        return false;
    const DownloadStatus& status = job.pThread->m_Status;
    return status.m_nDone == 1 && status.m_nSuccess != 1 && !FindRetry(job.nDownloadID);
}

bool CDownloadManager::ScheduleRetry(int nDownloadID)
{
    const RetryPlan plan = QueueRetryPlan(m_nAttemptLimit, m_nWaitBetweenAttempts);
    const POSITION pos = RetryPosition(nDownloadID);
    if (!pos) {
        auto* record = new RetryRecord;
        record->nDownloadID = nDownloadID;
        record->nAttempts = 0;
        record->nTimerID = m_nNextRetryTimerID++;
        record->nTimer = SetTimer(record->nTimerID, plan.WaitBefore(0), nullptr);
        m_Retries.AddTail(record);
        return true;
    }
    RetryRecord* record = m_Retries.GetAt(pos);
    if (!plan.AllowsRetry(record->nAttempts + 1)) {
        if (record->nTimer != static_cast<UINT_PTR>(-1))
            KillTimer(record->nTimer);
        m_Retries.RemoveAt(pos);
        delete record;
        return false;
    }
    ++record->nAttempts;
    record->nTimerID = m_nNextRetryTimerID++;
    record->nTimer = SetTimer(record->nTimerID, plan.WaitBefore(record->nAttempts), nullptr);
    return true;
}

void CDownloadManager::RemoveRetry(int nDownloadID)
{
    const POSITION pos = RetryPosition(nDownloadID);
    if (!pos)
        return;
    RetryRecord* record = m_Retries.GetAt(pos);
    if (record->nTimer != static_cast<UINT_PTR>(-1))
        KillTimer(record->nTimer);
    m_Retries.RemoveAt(pos);
    delete record;
}

LRESULT CDownloadManager::OnDocumentKindFound(WPARAM wParam, LPARAM /*lParam*/)
{
    const int nDownloadID = static_cast<int>(wParam);
    DownloadJob* job = Job(nDownloadID);
    if (!job || job->nStopping || !job->pThread)
        return 0;
    const CPatentThread& thread = *job->pThread;
    CString kind, bare;
    const CString number = SplitKindCode(job->strKey, kind, bare);
    m_SameDocument.Learn(number, thread.m_strNumberKind);
    if (kind.IsEmpty())
        m_SameDocument.Learn(number, thread.m_strFoundKind);

    const bool bHeld = !HeldName(job->strKey).IsEmpty();
    // A download of the number alone gives way to one of the publication it stands for;
    // that one, typed with its kind code, goes on.
    bool bQueued = false;
    for (POSITION pos = m_Jobs.GetHeadPosition(); pos && kind.IsEmpty() && !bHeld;) {
        const DownloadJob* other = m_Jobs.GetNext(pos);
        if (other != job && !other->nStopping && m_SameDocument.Same(other->strKey, job->strKey))
            bQueued = true;
    }
    if (!bHeld && !bQueued)
        return 0;
    const CString key = job->strKey;
    CancelDownload(nDownloadID);
    ::SendMessageA(m_hOwner, UM_SAME_DOCUMENT_FOUND, reinterpret_cast<WPARAM>(key.GetString()), bHeld ? 1 : 0);
    return 1;
}

void CDownloadManager::TellJobFault(const CPatentThread& thread)
{
    const FaultTopic topic =
        thread.m_nJobFault == CPatentThread::JobFaultRecipe      ? FaultTopic::Recipe
        : thread.m_nJobFault == CPatentThread::JobFaultJournal   ? FaultTopic::DownloadJournal
        : thread.m_nJobFault == CPatentThread::JobFaultFullDrive ? FaultTopic::FullDrive
                                                                 : FaultTopic::OpsKeys;
    if (!TakeFaultNotice(topic, thread.m_strJobFault))
        return;
    ShowLater({thread.m_strJobFault, "Download Failed", MB_OK | MB_ICONWARNING, {}});
}

void CDownloadManager::TellKeptFiles(const DownloadJob& job, const std::shared_ptr<CDownloadJournal>& journal)
{
    const std::vector<KeptFile>& kept = job.pThread->m_DocumentFolder.Kept();
    const CString text = KeptFilesText(job.strKey, kept);
    WriteKeptFilesLog(KeptFilesLogLines(kept));
    if (!text.IsEmpty())
        ShowLater({text, kKeptFilesCaption, MB_OK | MB_ICONINFORMATION, {journal}});
}

void CDownloadManager::WriteKeptFilesLog(const std::vector<CString>& lines)
{
    for (const CString& line : lines)
        WriteTraceLine("CDownloadManager-" + CString(kKeptFilesCaption) + ": " + line);
}

void CDownloadManager::ShowLater(const WaitingBox& box)
{
    // Shown once the thread, which waits in its SendMessage, has been let go.
    m_WaitingBoxes.push_back(box);
    PostMessage(UM_SHOW_WAITING_BOXES, 0, 0);
}

LRESULT CDownloadManager::OnShowWaitingBoxes(WPARAM, LPARAM)
{
    while (!m_WaitingBoxes.empty()) {
        const WaitingBox box = m_WaitingBoxes.front();
        m_WaitingBoxes.erase(m_WaitingBoxes.begin());
        s_pfnMessageBox(::GetAncestor(m_hWnd, GA_ROOT), FitMessageBoxText(box.strText), box.strCaption, box.nType);
        // Read: the journals it told of have said all they had to say to the user.
        for (const std::shared_ptr<CDownloadJournal>& journal : box.journals) {
            if (journal) {
                journal->Told();
                journal->Settle();
            }
        }
    }
    return 0;
}

LRESULT CDownloadManager::OnRecordFilesWanted(WPARAM wParam, LPARAM lParam)
{
    auto* names = reinterpret_cast<std::vector<CString>*>(lParam);
    if (!names || !m_ppProjectDocument || !HoldsRecords(*m_ppProjectDocument))
        return 0;
    *names = RecordFilesIn(*m_ppProjectDocument, reinterpret_cast<const char*>(wParam));
    return 1;
}

void CDownloadManager::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kShutdownTimer) {
        if (ReapStoppedThreads()) {
            KillTimer(m_nShutdownTimer);
            m_nShutdownTimer = 0;
            m_nStopped = 1;
        }
    } else if (nIDEvent > kLastFixedTimer) {
        for (POSITION pos = m_Retries.GetHeadPosition(); pos;) {
            RetryRecord* record = m_Retries.GetNext(pos);
            if (record->nTimerID != nIDEvent)
                continue;
            RestartDownload(record->nDownloadID);
            KillTimer(record->nTimer);
            record->nTimer = static_cast<UINT_PTR>(-1);
        }
    }
    CDialog::OnTimer(nIDEvent);
}

void CDownloadManager::HandOverRecord(DownloadJob& job)
{
    const int nDownloadID = job.nDownloadID;
    const LPARAM bLast = m_List.GetItemCount() == 1 ? 1 : 0;
    const CString& record = job.pThread->m_Status.m_strDocumentXml;
    // Should the program end while the library files it, the journal tells which document it was.
    if (job.journal)
        job.journal->Filing(job.strKey);
    // The library as it is now decides: one read since the download was queued (Project.cfg
    // let go while its pages came), or put in place by another program meanwhile, may hold the
    // document already, which is not filed twice. (One that waited to be filed the owner asks
    // itself.) The owner may stop downloads while it takes up a library: the job is looked up
    // again.
    if (!job.nWaited) {
        ::SendMessageA(m_hOwner, UM_LIBRARY_AT_FILING, 0, 0);
        if (!Job(nDownloadID))
            return;
    }
    const bool bHeldNow = !job.nWaited && m_ppProjectDocument && HoldsRecords(*m_ppProjectDocument) &&
                          !HeldName(job.strKey).IsEmpty();
    const LRESULT taken =
        bHeldNow ? kRecordHeld
                 : ::SendMessageA(m_hOwner, UM_ADD_DOCUMENT, reinterpret_cast<WPARAM>(record.GetString()), bLast);
    if (taken == kRecordWaits) {
        // The job may have gone while the owner handled the record.
        if (DownloadJob* waiting = Job(nDownloadID)) {
            waiting->nWaiting = 1;
            waiting->nWaited = 1;
            const int row = RowOf(nDownloadID);
            if (row >= 0)
                m_List.SetItemText(row, colTitle, "Download Complete -- Waiting To Be Filed", kNormalText,
                                   kNormalBack);
        }
        return;
    }
    DownloadJob* ended = Job(nDownloadID);
    if (taken == kRecordUnwritten) {
        // Filed in memory only: the journal says so and stays until the library's file holds
        // the record; should the program end first, the document is left whole and unfiled.
        if (ended && ended->journal) {
            std::vector<CString> names;
            if (RecordFileNames(ended->pThread->m_Status.m_strDocumentXml, ended->journal->FolderPath(), names)) {
                ended->journal->Filed(ended->strKey, names, ended->pageCopies);
                ended->journal->FiledUnwritten();
                m_UnwrittenJournals.push_back(ended->journal);
            }
            ended->journal.reset();
        }
        CancelDownload(nDownloadID);
        return;
    }
    if (taken == kRecordHeld) {
        // The library read since the download began to wait holds the document: the download's
        // files go, and the number is answered as one the library holds.
        if (ended && ended->journal) {
            const bool bMade = ended->journal->MadeFolder();
            const CString folder = ended->journal->FolderPath();
            ended->journal->Discard();
            ended->journal->Settle();
            ended->journal.reset();
            // The folder it made for the document goes, once nothing is left in it.
            if (bMade)
                ::RemoveDirectoryA(folder);
        }
        const CString key = ended ? ended->strKey : CString();
        CancelDownload(nDownloadID);
        if (!key.IsEmpty())
            ::SendMessageA(m_hOwner, UM_SAME_DOCUMENT_FOUND, reinterpret_cast<WPARAM>(key.GetString()), 1);
        return;
    }
    if (taken) {
        // Its files are the library's now: the record names them, and what else the attempt
        // wrote goes. The journal ends once the user has also read what it set aside.
        if (ended && ended->journal) {
            std::vector<CString> names;
            if (RecordFileNames(ended->pThread->m_Status.m_strDocumentXml, ended->journal->FolderPath(), names)) {
                ended->journal->Filed(ended->strKey, names, ended->pageCopies);
                ended->journal->Settle();
            }
            ended->journal.reset();
        }
        CancelDownload(nDownloadID);
    }
}

bool CDownloadManager::HoldsLeftUnfiled(const CString& folder) const
{
    for (const CString& path : LeftJournals(folder)) {
        const std::shared_ptr<CDownloadJournal> journal = CDownloadJournal::TakeUp(path);
        if (journal && journal->FolderPath().CompareNoCase(folder) == 0 && journal->HoldsUnfiled())
            return true;
    }
    return false;
}

void CDownloadManager::LibraryWritten()
{
    std::vector<std::shared_ptr<CDownloadJournal>> written;
    written.swap(m_UnwrittenJournals);
    for (const std::shared_ptr<CDownloadJournal>& journal : written) {
        journal->RecordWritten();
        journal->Settle();
    }
    // The left documents the library held in memory only are on disk now.
    if (m_bLeftWaitForWrite) {
        m_bLeftWaitForWrite = false;
        RecoverLeftDownloads();
    }
}

void CDownloadManager::LibraryReplaced()
{
    std::vector<std::shared_ptr<CDownloadJournal>> unwritten;
    unwritten.swap(m_UnwrittenJournals);
    for (const std::shared_ptr<CDownloadJournal>& journal : unwritten)
        journal->LeftUnfiled();
    // The left documents that waited for a write are looked at against the library taken up.
    if (m_bLeftWaitForWrite) {
        m_bLeftWaitForWrite = false;
        RecoverLeftDownloads();
    }
}

void CDownloadManager::RecoverLeftDownloads(const CString& only)
{
    if (!m_ppProjectDocument || !HoldsRecords(*m_ppProjectDocument))
        return;
    // Records the library holds in memory only (a save failed) are no records yet: a left
    // document Recover Database filed meanwhile would settle against them, and a kill before
    // the write would leave its files known to nobody. Left journals wait for the next write.
    if (m_fnLibraryUnwritten && m_fnLibraryUnwritten()) {
        if (!m_bLeftWaitForWrite)
            WriteTraceLine("CDownloadManager::RecoverLeftDownloads()-Project.cfg does not hold the library's "
                           "latest changes yet; the journals of downloads that did not end wait until it does");
        m_bLeftWaitForWrite = true;
        return;
    }
    // A left journal is put right only where it names a document's folder in the library, and
    // no other work acts in that folder: it is held from the keeper while it is put right, and
    // left for later where a download writes into it (which puts it right itself) or other
    // work holds it.
    const CString library = SaveFolder();
    CFolderHold hold;
    const RecordFilesOf recordFiles = [&](const CString& folder, std::vector<CString>& names) {
        if (library.IsEmpty() || folder.Left(folder.ReverseFind('\\') + 1).CompareNoCase(library) != 0)
            return false;
        hold.Release();
        hold = CFolderKeeper::Library().TryTake(folder, FolderWork::LeftJournal, CString());
        if (!hold.IsHeld())
            return false;
        names = RecordFilesIn(*m_ppProjectDocument, folder);
        return true;
    };
    std::vector<LeftAttempt> attempts;
    WaitingBox box{CString(), kKeptFilesCaption, MB_OK | MB_ICONINFORMATION, {}};
    for (const CString& path : LeftJournals(only)) {
        hold.Release();
        const std::shared_ptr<CDownloadJournal> journal = CDownloadJournal::TakeUp(path);
        LeftAttempt attempt;
        if (!journal || !journal->PutRight(recordFiles, attempt) || journal->Settle())
            continue;
        // A document left whole and unfiled that the library holds already (filed by another
        // download, or read since it was left) is not filed twice.
        // Where records name some of its files (Recover Database filed it in place), those stay
        // the library's and the rest go.
        const CString document = journal->Document();
        if (!attempt.unfiled.empty() && !document.IsEmpty() && !HeldDocumentName(document).IsEmpty()) {
            WriteTraceLine("CDownloadManager::RecoverLeftDownloads()-The library holds " + document +
                           " already; the files of its download left unfiled in " + journal->FolderPath() +
                           " that no record names go");
            if (attempt.recordFiles.empty())
                journal->Discard();
            else
                journal->Filed(document, RecordFilesIn(*m_ppProjectDocument, journal->FolderPath()), {});
            if (journal->Settle())
                continue;
            attempt.stillKept = journal->Untold();
        }
        // What is still to be told holds the journal until the user has read it.
        if (!attempt.stillKept.empty()) {
            attempts.push_back(attempt);
            box.journals.push_back(journal);
        }
    }
    box.strText = LeftKeptFilesText(attempts);
    WriteKeptFilesLog(KeptFilesLogLines(attempts));
    if (!box.strText.IsEmpty())
        ShowLater(box);
}

LRESULT CDownloadManager::OnRecoverLeftDownloads(WPARAM, LPARAM)
{
    std::vector<CString> folders;
    folders.swap(m_FoldersToRecover);
    if (m_bClosing)
        return 0;
    std::sort(folders.begin(), folders.end(), [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    for (size_t i = 0; i < folders.size(); ++i) {
        if (i == 0 || folders[i].CompareNoCase(folders[i - 1]) != 0)
            RecoverLeftDownloads(folders[i]);
    }
    return 0;
}

void CDownloadManager::FileWaitingDownloads()
{
    // The owner may file, or stop, other downloads while it takes one record: each waiting
    // download is looked up again by its id.
    std::vector<int> waiting;
    for (POSITION pos = m_Jobs.GetHeadPosition(); pos;) {
        const DownloadJob* job = m_Jobs.GetNext(pos);
        if (job->nWaiting && !job->nStopping && job->pThread)
            waiting.push_back(job->nDownloadID);
    }
    for (int nDownloadID : waiting) {
        DownloadJob* job = Job(nDownloadID);
        if (!job || !job->nWaiting || job->nStopping || !job->pThread)
            continue;
        job->nWaiting = 0;
        HandOverRecord(*job);
    }
}

// ---------------------------------------------------------------- stopping

int CDownloadManager::CountUnfinishedDownloads() const
{
    int nUnfinished = 0;
    for (POSITION pos = m_Jobs.GetHeadPosition(); pos;) {
        const DownloadJob* job = m_Jobs.GetNext(pos);
        if (job->nStopping || !job->pThread)
            continue;
        if (!IsGivenUp(*job))
            ++nUnfinished;
    }
    return nUnfinished + (m_bLookupBusy ? 1 : 0) + static_cast<int>(m_PendingLookups.GetCount());
}

void CDownloadManager::CancelDownload(int nDownloadID)
{
    RemoveRetry(nDownloadID);
    m_StartsOnHold.Forget(nDownloadID);
    if (DownloadJob* job = Job(nDownloadID)) {
        if (job->nStopping)
            return;
        job->nStopping = 1;
        if (job->nWaiting) {
            // Its record was never filed: the owner hears that it never will be, and tells
            // the user that its files stay where they are, for Recover Database. They stay the
            // program's: the next download of the number takes them over.
            if (job->journal)
                job->journal->LeftUnfiled();
            job->journal.reset();
            job->nWaiting = 0;
            ::SendMessageA(m_hOwner, UM_WAITING_DOWNLOAD_CANCELLED,
                           reinterpret_cast<WPARAM>(job->pThread->m_Status.m_strDocumentXml.GetString()), 0);
        }
        // Its document is filed, left unfiled or not whole: the folder is free for other work,
        // and what the row promised of the user's files there has been kept.
        job->folderHold.Release();
        job->claimKeep.Release();
        job->pThread->m_nQuit = 1;
        job->pThread->Cancel();
    }
    if (!ReapStoppedThreads())
        StartShutdownTimer();
}

LRESULT CDownloadManager::OnCancelDownloadMessage(WPARAM wParam, LPARAM /*lParam*/)
{
    CancelDownload(static_cast<int>(wParam));
    return 0;
}

void CDownloadManager::StartShutdownTimer()
{
    if (!m_nShutdownTimer)
        m_nShutdownTimer = SetTimer(kShutdownTimer, kShutdownPollMs, nullptr);
}

bool CDownloadManager::ReapStoppedThreads()
{
    bool bAllEnded = true;
    for (POSITION pos = m_EndedLookups.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        CPatentThread* thread = m_EndedLookups.GetNext(pos);
        DWORD code = 0;
        ::GetExitCodeThread(thread->m_hThread, &code);
        if (code == STILL_ACTIVE) {
            bAllEnded = false;
            continue;
        }
        m_EndedLookups.RemoveAt(at);
        delete thread;
    }
    for (POSITION pos = m_Jobs.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        DownloadJob* job = m_Jobs.GetNext(pos);
        if (!job->nStopping)
            continue;
        job->pThread->Cancel();
        DWORD code = 0;
        ::GetExitCodeThread(job->pThread->m_hThread, &code);
        if (!job->nQuitPosted) {
            job->pThread->PostThreadMessage(UM_THREAD_QUIT, 0, 0);
            job->nQuitPosted = 1;
        }
        if (code == STILL_ACTIVE) {
            bAllEnded = false;
            continue;
        }
        m_Jobs.RemoveAt(at);
        const int row = RowOf(job->nDownloadID);
        if (row >= 0)
            m_List.DeleteItem(row);
        const CString folder = job->strFolderName.IsEmpty() ? CString() : job->strSaveFolder + job->strFolderName;
        delete job->pThread;
        delete job;
        // Its folder is no download's now: what left journals hold of it can be put right.
        if (!m_bClosing && m_hWnd && !folder.IsEmpty()) {
            m_FoldersToRecover.push_back(folder);
            PostMessage(UM_RECOVER_LEFT_DOWNLOADS, 0, 0);
        }
    }
    return bAllEnded;
}

void CDownloadManager::StopAllDownloads()
{
    m_nStopped = 0;
    m_bClosing = true;
    m_PendingLookups.RemoveAll();
    m_bLookupBusy = false;
    if (m_pLookup) {
        m_pLookup->m_nQuit = 1;
        m_pLookup->Cancel();
        m_pLookup->PostThreadMessage(UM_THREAD_QUIT, 0, 0);
        m_EndedLookups.AddTail(m_pLookup);
        m_pLookup = nullptr;
    }
    for (POSITION pos = m_Jobs.GetHeadPosition(); pos;) {
        DownloadJob* job = m_Jobs.GetNext(pos);
        if (job->nStopping)
            continue;
        job->nStopping = 1;
        // A document that waits to be filed stays whole where it is, the program's; the close
        // names it.
        if (job->nWaiting && job->journal)
            job->journal->LeftUnfiled();
        job->journal.reset();
        job->folderHold.Release();
        job->pThread->m_nQuit = 1;
        job->pThread->Cancel();
    }
    if (ReapStoppedThreads())
        m_nStopped = 1;
    else
        StartShutdownTimer();
}

// ---------------------------------------------------------------- context menu

LRESULT CDownloadManager::OnListRButtonDown(WPARAM wParam, LPARAM /*lParam*/)
{
    const int row = static_cast<int>(wParam);
    if (row == -1)
        return 0;
    const DownloadJob* job = Job(static_cast<int>(m_List.GetItemData(row)));
    if (!job || !job->pThread)
        return 0;

    CNewMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return 0;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return 0;
    const DownloadStatus& status = job->pThread->m_Status;
    const bool bFinished = status.m_nDone == 1;
    const bool bFailed = bFinished && status.m_nSuccess != 1;
    const bool bSucceeded = bFinished && status.m_nSuccess == 1;
    pPopup->EnableMenuItem(ID_DOWNLOAD_RETRY, MF_BYCOMMAND | (bFailed ? MF_ENABLED : MF_GRAYED));
    // A download that waits to be filed can still be cancelled: it is then never filed.
    pPopup->EnableMenuItem(ID_DOWNLOAD_CANCEL, MF_BYCOMMAND | (bSucceeded && !job->nWaiting ? MF_GRAYED : MF_ENABLED));
    const CPoint point = m_List.m_ptLastRightClick;
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    return 0;
}

void CDownloadManager::OnRetrySelected()
{
    for (int row = m_List.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_List.GetNextItem(row, LVNI_SELECTED)) {
        const int nDownloadID = static_cast<int>(m_List.GetItemData(row));
        // Only a failed download's thread is idle: a running one is left alone.
        const DownloadJob* job = Job(nDownloadID);
        if (!job || !job->nFailed || job->nStopping)
            continue;
        RemoveRetry(nDownloadID);
        RestartDownload(nDownloadID);
    }
}

void CDownloadManager::OnCancelSelected()
{
    int row = m_List.GetNextItem(-1, LVNI_SELECTED);
    while (row >= 0) {
        // Cancelling may take the row away: find the next one first.
        const int next = m_List.GetNextItem(row, LVNI_SELECTED);
        const int nNextID = next >= 0 ? static_cast<int>(m_List.GetItemData(next)) : 0;
        CancelDownload(static_cast<int>(m_List.GetItemData(row)));
        row = next >= 0 ? RowOf(nNextID) : -1;
    }
}

// ---------------------------------------------------------------- the project

CString CDownloadManager::FindDownloadedDocument(CString number)
{
    if (number.Find("PCT") >= 0)
        StartPctLookup(number);
    const QueuedNumber queued = CleanQueuedNumber(number, m_nFileWrapperMode != 0);
    if (queued.number.IsEmpty() || !m_ppProjectDocument || !*m_ppProjectDocument)
        return "";
    // The record's Name carries the kind code, as the document index does, or lacks it
    // where the number alone stands for the same publication.
    CString name = HeldName(queued.Key());
    if (name.IsEmpty())
        name = queued.Key();
    CString xpath;
    if (name.Find('"') < 0)
        xpath.Format("/Project/Documents/Document[@Name=\"%s\"]", name.GetString());
    else if (name.Find('\'') < 0)
        xpath.Format("/Project/Documents/Document[@Name='%s']", name.GetString());
    else
        return "";

    CString path;
    try {
        IXMLDOMNodePtr document = (*m_ppProjectDocument)->selectSingleNode(_bstr_t(xpath));
        if (!document)
            return "";
        IXMLDOMNodeListPtr children = document->GetchildNodes();
        const long count = children ? children->Getlength() : 0;
        for (long i = 0; i < count; ++i) {
            IXMLDOMNodeListPtr items = children->Getitem(i)->GetchildNodes();
            const long itemCount = items ? items->Getlength() : 0;
            for (long j = 0; j < itemCount; ++j) {
                GetXmlAttribute(items->Getitem(j), "FilePath", path);
                if (path.Find(".pdf") >= 0 || path.Find(".PDF") >= 0)
                    return path;
            }
        }
    } catch (_com_error&) {
        return "";
    }
    return path;
}

// ---------------------------------------------------------------- the PCT look-up

namespace {

// A look-up's number as the queue takes it: without slashes, backslashes and "PCT".
CString PctQueueNumber(CString number)
{
    number.Remove('/');
    number.Remove('\\');
    number.Replace("PCT", "");
    return number;
}

// A new folder of a PCT look-up's own in the system's temporary folder, ending in "\"; empty
// when none can be made (the look-up then finds no answer, and the number is queued as it is).
CString MakeLookupFolder()
{
    char temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathA(MAX_PATH, temp);
    if (length == 0 || length > MAX_PATH)
        return CString();
    static LONG s_nLookups = 0;
    for (int tries = 0; tries < 100; ++tries) {
        CString folder;
        folder.Format("%sZentrova look-up %lu-%ld\\", temp, ::GetCurrentProcessId(),
                      ::InterlockedIncrement(&s_nLookups));
        if (::CreateDirectoryA(folder, nullptr))
            return folder;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return CString();
}

// The number the look-up's answer names: the text in brackets behind the first link after
// "Title". False when the answer does not hold one.
bool NumberInLookupAnswer(const CString& text, CString& number)
{
    const int title = text.Find("Title");
    const int link = title < 0 ? -1 : text.Find("HREF", title);
    const int open = link < 0 ? -1 : text.Find('(', link);
    const int close = open < 0 ? -1 : text.Find(')', open);
    if (close < 0)
        return false;
    number = text.Mid(open + 1, close - open - 1);
    return true;
}

} // namespace

void CDownloadManager::StartPctLookup(CString number)
{
    // From the start of a look-up until its answer has been read, and while the library
    // moves, later numbers wait.
    if (m_bLookupBusy || m_StartsOnHold.IsHeld()) {
        if (number != m_strLookupNumber && !m_PendingLookups.Find(number))
            m_PendingLookups.AddTail(number);
        return;
    }
    BeginPctLookup(number);
}

void CDownloadManager::BeginPctLookup(const CString& number)
{
    // The answer goes into a folder of the look-up's own, never into the library: no file of
    // the user's there is read as an answer or written over, and nothing is left behind.
    RemoveLookupFolder();
    m_strLookupFolder = MakeLookupFolder();
    m_strLookupNumber = number;
    m_bLookupBusy = true;

    auto* thread = static_cast<CPatentThread*>(
        AfxBeginThread(RUNTIME_CLASS(CPatentThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!thread) {
        // Without its thread the look-up has no answer: the number is queued as it is.
        PostMessage(UM_WIPO_LINKS_READY, 0, 0);
        return;
    }
    thread->m_bAutoDelete = FALSE;
    thread->m_nDownloadID = static_cast<int>(thread->m_nThreadID);
    thread->m_strTempFolderSlash = m_strLookupFolder;
    thread->m_strLocationUID.Empty();
    thread->m_bLookupMode = true;
    thread->ParseDocumentNumber(number);
    thread->ResumeThread();
    thread->m_hOwner = m_hWnd;
    thread->PostThreadMessage(UM_THREAD_START, 0, 0);
    m_pLookup = thread;
    m_nLookupID = thread->m_nDownloadID;
}

void CDownloadManager::RemoveLookupFolder()
{
    if (m_strLookupFolder.IsEmpty())
        return;
    // The folder was made for the look-up: all it holds is the look-up's.
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(m_strLookupFolder + "*", &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                ::DeleteFileA(m_strLookupFolder + found.cFileName);
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
    }
    ::RemoveDirectoryA(m_strLookupFolder);
    m_strLookupFolder.Empty();
}

void CDownloadManager::OnPctLookupEnded()
{
    // The thread waits in its SendMessage while this runs: it quits once it has left it and
    // is deleted when it has ended. The answer is read once the thread has let go of it.
    m_pLookup->PostThreadMessage(UM_THREAD_QUIT, 0, 0);
    m_EndedLookups.AddTail(m_pLookup);
    m_pLookup = nullptr;
    if (!ReapStoppedThreads())
        StartShutdownTimer();
    PostMessage(UM_WIPO_LINKS_READY, 0, 0);
}

LRESULT CDownloadManager::OnWipoLinksReady(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (!m_bLookupBusy || m_pLookup)
        return 0;
    CString answer;
    CFile file;
    if (!m_strLookupFolder.IsEmpty() && file.Open(PctLookupAnswerPath(), CFile::modeRead | CFile::shareDenyNone)) {
        std::vector<char> bytes(20000);
        const UINT read = file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
        answer = CString(bytes.data(), static_cast<int>(read));
    }
    RemoveLookupFolder();
    CString number;
    if (!NumberInLookupAnswer(answer, number))
        number = m_strLookupNumber;
    m_bLookupBusy = false;
    m_strLookupNumber.Empty();
    AddDownload(PctQueueNumber(number));

    if (!m_PendingLookups.IsEmpty() && !m_StartsOnHold.IsHeld())
        BeginPctLookup(m_PendingLookups.RemoveHead());
    return 0;
}
