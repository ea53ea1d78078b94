#include "ProjectManagerContainer.h"

#include "BalloonHelp.h"
#include "DataExchange.h"
#include "DataFileSaves.h"
#include "DataFiles.h"
#include "DC.h"
#include "ImportedRecords.h"
#include "LibraryMove.h"
#include "MessageBoxText.h"
#include "OwnedFiles.h"
#include "ProgramOptions.h"
#include "ProgressLog.h"
#include "ProjectMessages.h"
#include "RecordFolderHolds.h"
#include "RequestedNumbers.h"
#include "SavedReportsHome.h"
#include "StageClock.h"
#include "StepGuard.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <mmsystem.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>

IMPLEMENT_DYNAMIC(CProjectManagerContainer, CDialog)

BEGIN_MESSAGE_MAP(CProjectManagerContainer, CDialog)
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_EXPAND_BUTTON, &CProjectManagerContainer::OnToggleExpandedLayout)
    ON_BN_CLICKED(IDC_DOWNLOAD_NOW, &CProjectManagerContainer::OnQuickDownload)
    ON_EN_CHANGE(IDC_QUICK_DOWNLOAD_EDIT, &CProjectManagerContainer::OnChangeQuickDownloadEdit)
    ON_MESSAGE(UM_SAVE_PROJECT, &CProjectManagerContainer::OnSaveProject)
    ON_MESSAGE(UM_PROJECT_FILE_REPLACED, &CProjectManagerContainer::OnProjectFileReplaced)
    ON_MESSAGE(UM_CHECK_PROJECT_CHANGE, &CProjectManagerContainer::OnCheckProjectChange)
    ON_WM_TIMER()
    ON_MESSAGE(UM_STORE_CHANGED, &CProjectManagerContainer::OnStoreChanged)
    ON_MESSAGE(UM_RENAME_FOLDER, &CProjectManagerContainer::OnRenameFolder)
    ON_MESSAGE(UM_INSERT_FOLDER, &CProjectManagerContainer::OnNewFolder)
    ON_MESSAGE(UM_FOLDER_SELECTED, &CProjectManagerContainer::OnFolderSelected)
    ON_MESSAGE(UM_DELETE_FOLDER, &CProjectManagerContainer::OnDeleteFolder)
    ON_MESSAGE(UM_DROP_FOLDER, &CProjectManagerContainer::OnCopyFolderNode)
    ON_MESSAGE(UM_COPY_CHILD_FOLDER, &CProjectManagerContainer::OnAddFolderNode)
    ON_MESSAGE(UM_COPY_SHORTCUT, &CProjectManagerContainer::OnCopyShortcut)
    ON_MESSAGE(UM_PASTE_SHORTCUT, &CProjectManagerContainer::OnPasteShortcut)
    ON_MESSAGE(UM_REFRESH_PROJECT, &CProjectManagerContainer::OnDropFinished)
    ON_MESSAGE(UM_DOCUMENTS_DROPPED, &CProjectManagerContainer::OnDocumentsMoved)
    ON_MESSAGE(UM_ADD_DOCUMENT, &CProjectManagerContainer::OnDocumentDownloaded)
    ON_MESSAGE(UM_WAITING_DOWNLOAD_CANCELLED, &CProjectManagerContainer::OnWaitingDownloadCancelled)
    ON_MESSAGE(UM_LIBRARY_AT_FILING, &CProjectManagerContainer::OnLibraryAtFiling)
    ON_MESSAGE(UM_ADD_RECOVERED_DOCUMENT, &CProjectManagerContainer::OnRecoveredDocument)
    ON_MESSAGE(UM_PLAY_ERROR_SOUND, &CProjectManagerContainer::OnPlayNotifySound)
    ON_MESSAGE(UM_SAME_DOCUMENT_FOUND, &CProjectManagerContainer::OnSameDocumentFound)
    ON_MESSAGE(UM_SOCKET_CLOSED, &CProjectManagerContainer::OnSocketClosed)
    ON_MESSAGE(UM_DELETE_DOCUMENTS, &CProjectManagerContainer::OnDeleteDocuments)
    ON_MESSAGE(UM_UNLINK_DOCUMENTS, &CProjectManagerContainer::OnUnlinkDocuments)
    ON_MESSAGE(UM_DOWNLOAD_DOCUMENT, &CProjectManagerContainer::OnDownloadDocument)
    ON_COMMAND(ID_LIST_COPY_TO_CLIPBOARD, &CProjectManagerContainer::OnCopyToClipboard)
    ON_BN_CLICKED(IDC_PANE_COPY_TO_CLIPBOARD, &CProjectManagerContainer::OnCopyToClipboardButton)
    ON_BN_CLICKED(IDC_PANE_HELP, &CProjectManagerContainer::OnHelpButton)
END_MESSAGE_MAP()

namespace {

const COLORREF kGround = RGB(220, 215, 185);
const COLORREF kPanel = RGB(236, 233, 216);
const COLORREF kEdge = RGB(196, 185, 128);
const COLORREF kFrameLower = RGB(223, 215, 171);
const int kHeaderColumn = 9; // the pane starts 9 pixels right of the main window's banner
const UINT kToolbarPort = 50055;
const unsigned kBalloonOptions = CBalloonHelp::ShowCloseButton | CBalloonHelp::ShowInnerShadow;
// Where the balloons of filed and found documents point, in the main window.
const CPoint kNotificationAnchor(210, 115);
const char kNewDownloads[] = "NEW DOWNLOADS";
// The look again at a Project.cfg another program put in place, while it cannot be taken up.
const UINT_PTR kReplacedFileTimer = 0x5250;
const UINT kReplacedFileMilliseconds = 500;
const char kUnreadableReplacementCaption[] = "Project Not Read";
// The look at a Project.cfg another program held open at the start, until it can be read.
const UINT_PTR kHeldProjectTimer = 0x5251;
const UINT kHeldProjectMilliseconds = 1000;
// The look at Project.cfg while changes of the library could not be written into it.
const UINT_PTR kUnwrittenChangesTimer = 0x5252;
const char kWaitingDownloadCaption[] = "Download Waiting";
const char kOpenFileSentence[] = "Please CLICK HERE to open this file or go to the appropriate folder to open this patent.";

// Runs one start-up step of the pane; anything it throws is reported in a box that names
// the step (the pane writes no log line for it), and the start goes on.
template <class Step>
void Guarded(const char* what, Step&& run)
{
    if (!RunStep(run))
        ReportStepException(what);
}

void Log(const char* who, const char* what)
{
    CProgressLog().Write(CString("CProjectManagerContainer::") + who + "-" + what);
}

const CString* TextArg(WPARAM wParam)
{
    return reinterpret_cast<const CString*>(wParam);
}

// An element of the project document, made the way the store's own elements are.
IXMLDOMNodePtr NewElement(IXMLDOMDocument2Ptr doc, const char* name)
{
    return doc->createNode(_variant_t(static_cast<short>(NODE_ELEMENT)), _bstr_t(name), _bstr_t(L""));
}

// Takes each node out of the element that holds it: a store may hold more than one Shorts
// element, and a Short of the second is no child of the first.
void RemoveEach(IXMLDOMNodeListPtr pNodes)
{
    for (long i = 0; i < pNodes->Getlength(); ++i) {
        IXMLDOMNodePtr node = pNodes->Getitem(i);
        if (IXMLDOMNodePtr parent = node->GetparentNode())
            parent->removeChild(node);
    }
}

} // namespace

CProjectManagerContainer::CProjectManagerContainer(CWnd* pParent)
    : CDialog(IDD_PROJECT_MANAGER, pParent), m_ProjectTree(this), m_PatentManager(this)
{
    m_hCursorVertical = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_SPLIT_VERTICAL));
    m_hCursorHorizontal = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_SPLIT_HORIZONTAL));
    m_hCursorArrow = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    m_bmpPattern.LoadBitmap(IDB_SPLITTER_PATTERN);
    // The store's writes run on this window's thread; the new file is taken up once the
    // change that found it has ended.
    m_Store.SetReplacedHandler([this] {
        if (::IsWindow(m_hWnd))
            PostMessage(UM_PROJECT_FILE_REPLACED);
    });
    // A download's journal lasts until Project.cfg holding its record is written.
    m_Store.SetWrittenHandler([this] { m_DownloadManager.LibraryWritten(); });
    m_DownloadManager.SetLibraryUnwritten([this] { return m_Store.HasUnsavedChanges(); });
}

CProjectManagerContainer::~CProjectManagerContainer()
{
    CloseToolbarLink();
}

void CProjectManagerContainer::OnDestroy()
{
    // Requests need the pane's windows: the link ends with them.
    CloseToolbarLink();
    CDialog::OnDestroy();
}

void CProjectManagerContainer::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_QUICK_DOWNLOAD_EDIT, m_editQuickDownload);
    DDX_Control(pDX, IDC_DOWNLOAD_NOW, m_buttonDownloadNow);
    DDX_Control(pDX, IDC_EXPAND_BUTTON, m_buttonExpand);
    DDX_Control(pDX, IDC_PANE_HELP, m_buttonHelp);
    DDX_Control(pDX, IDC_PANE_COPY_TO_CLIPBOARD, m_buttonCopyToClipboard);
    DDX_Control(pDX, IDC_FIRST_PAGE_CHECK, m_checkFirstPage);
    DDX_Control(pDX, IDC_PAGE_CHOICE, m_comboPageChoice);
    DDX_Control(pDX, IDC_FILE_WRAPPER_ONLY, m_checkFileWrapperOnly);
    DDX_Control(pDX, IDC_PANE_PICTURE, m_picture);
    DDX_Control(pDX, IDC_PANE_LABEL, m_labelPane);
    DDX_Control(pDX, IDC_PANE_NOTE, m_labelNote);
}

BOOL CProjectManagerContainer::OnInitDialog()
{
    CDialog::OnInitDialog();

    Guarded("Creating ProjectTree", [this] {
        if (!m_ProjectTree.Create(IDD_PROJECT_TREE, this))
            throw std::runtime_error("the folder tree could not be created");
        m_ProjectTree.m_hPaneWnd = m_hWnd;
        m_ProjectTree.ShowWindow(SW_SHOW);
    });
    Guarded("Creating PatentManager", [this] {
        if (!m_PatentManager.Create(IDD_PATENT_MANAGER, this))
            throw std::runtime_error("the document list could not be created");
        m_PatentManager.ShowWindow(SW_SHOW);
    });
    Guarded("Creating DownloadManager", [this] {
        if (!m_DownloadManager.Create(IDD_DOWNLOAD_MANAGER, this))
            throw std::runtime_error("the download queue could not be created");
        m_DownloadManager.m_hOwner = m_hWnd;
        m_DownloadManager.ShowWindow(SW_SHOW);
    });
    Guarded("Setting DefaultText Combo", [this] {
        m_editQuickDownload.Initialize();
        m_editQuickDownload.MoveWindow(2, 2, 140, 56);
        m_editQuickDownload.m_bCueText = TRUE;
        m_editQuickDownload.m_strCueText = "ENTER PATENT";
        m_editQuickDownload.SetWindowText("ENTER PATENT");
        m_labelNote.SetTransparent(TRUE);
        m_labelNote.Initialize();
        m_labelNote.EnableWindow(FALSE);
        for (int n = 9; n >= 1; --n) {
            CString text;
            text.Format("First %d", n);
            int index = m_comboPageChoice.InsertString(0, text);
            m_comboPageChoice.SetItemData(index, static_cast<DWORD_PTR>(n));
        }
        int all = m_comboPageChoice.InsertString(0, "All Pages");
        m_comboPageChoice.SetItemData(all, static_cast<DWORD_PTR>(-1));
        m_comboPageChoice.SetCurSel(0);
        // The box paints its face over the size it has when initialised.
        m_checkFileWrapperOnly.SetWindowPos(nullptr, 0, 0, 130, 16, SWP_NOMOVE | SWP_NOZORDER);
        m_checkFileWrapperOnly.Initialize();
        m_checkFileWrapperOnly.SetText("File Wrapper Only");
        m_checkFirstPage.Initialize();
        m_checkFirstPage.SetText("First");
    });
    Guarded("Initializing DownloadManager Controls", [this] {
        m_buttonDownloadNow.MoveWindow(&m_Layout.m_rectbuttonQuickDownload);
        m_buttonDownloadNow.LoadBitmap(IDB_DOWNLOAD_NOW);
        m_buttonExpand.LoadBitmap(IDB_EXPAND_PLUS);
        m_buttonExpand.SetWindowPos(nullptr, CPaneLayout::Margin, 66, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_bmpPlus.LoadBitmap(IDB_EXPAND_PLUS);
        m_bmpMinus.LoadBitmap(IDB_EXPAND_MINUS);
        m_ProjectTree.m_hListWnd = m_PatentManager.m_hWnd;
        m_PatentManager.m_hTreeWnd = m_ProjectTree.m_hWnd;
        m_picture.GetWindowRect(&m_rectPicture);
        ScreenToClient(&m_rectPicture);
        m_bmpHeader.LoadBitmap(IDB_BANNER);
    });
    Guarded("Loading Pane Dimensions from disk", [this] {
        GetClientRect(&m_rectClient);
        if (!LoadLayout())
            m_Layout.SetDefault();
    });
    m_Layout.m_rectbuttonQuickDownload.SetRect(152, 62, 230, 85);
    m_Layout.m_rectNormalEditRect.SetRect(CPaneLayout::Margin + 20, 65, 150, 80);

    // The queue looks numbers up in the project through these; its retry settings.
    m_DownloadManager.m_pDocumentIndex = &m_mapNameToUID;
    m_DownloadManager.m_ppProjectDocument = m_Store.GetDocumentAddress();
    CProgramOptions options;
    m_DownloadManager.m_nRetryFailed = options.GetBoolOption("RetryFailedDownloads") ? 1 : 0;
    m_DownloadManager.m_nWaitBetweenAttempts = options.GetIntOption("WaitTimeBetweenAttempts") * 1000;
    m_DownloadManager.m_nAttemptLimit = options.GetIntOption("NumberOfAttemptsBeforeFailure");

    m_buttonHelp.LoadBitmap(IDB_PANE_HELP);
    m_buttonCopyToClipboard.LoadBitmap(IDB_PANE_COPY);
    m_buttonHelp.SetWindowPos(nullptr, m_rectClient.Width() - 83, 62, 78, 22, SWP_NOZORDER);
    m_buttonCopyToClipboard.SetWindowPos(nullptr, m_rectClient.Width() - 213, 62, 113, 22, SWP_NOZORDER);
    m_bInitialized = 1;

    // The toolbar runs on this machine: the port is open on the loopback address only. When
    // it cannot be opened (another program holds it) the pane runs without the toolbar link;
    // the progress log says why.
    m_Listener.SetOwner(this);
    m_Listener.OpenListener(kToolbarPort, "127.0.0.1");
    return TRUE;
}

// ---------------------------------------------------------------- the project store

bool CProjectManagerContainer::LoadProjectConfig(CString path)
{
    m_Store.Load(path);
    FinishInterruptedMove();
    if (m_Store.IsWaitingForHeldFile() && ::IsWindow(m_hWnd))
        SetTimer(kHeldProjectTimer, kHeldProjectMilliseconds, nullptr);
    const bool bShown = ShowStore();
    // What downloads cut short by the program's end left is known once the records are, and
    // which documents the library holds once its index is made.
    if (m_Store.IsLoaded())
        m_DownloadManager.RecoverLeftDownloads();
    return bShown;
}

bool CProjectManagerContainer::TakeUpHeldProject()
{
    if (!m_Store.IsWaitingForHeldFile())
        return false;
    const CProjectStore::StoreFile taken = m_Store.TakeUpHeldFile();
    if (taken == CProjectStore::StoreFile::Held)
        return false;
    if (::IsWindow(m_hWnd))
        KillTimer(kHeldProjectTimer);
    if (taken == CProjectStore::StoreFile::NoProject)
        return false;
    Log("TakeUpHeldProject", "Another program let Project.cfg go; the library in it is shown");
    FinishInterruptedMove();
    ShowLoadedProject();
    if (taken == CProjectStore::StoreFile::Fresh)
        CreateDefaultFolders();
    m_DownloadManager.RecoverLeftDownloads();
    m_DownloadManager.FileWaitingDownloads();
    return true;
}

bool CProjectManagerContainer::HoldsLibrary()
{
    return m_Store.IsLoaded() || TakeUpHeldProject();
}

bool CProjectManagerContainer::KeepsChanges()
{
    return HoldsLibrary() && m_Store.CanWriteNow();
}

void CProjectManagerContainer::RefuseChange(CWnd* pOwner, bool bMove)
{
    const CHeldProject::Library library = CHeldProject::LibraryOf(m_Store);
    Log("RefuseChange", library == CHeldProject::Library::HeldNow
                            ? "Project.cfg is open in another program: the change cannot be kept and was not made"
                            : "No library is read: the change cannot be kept and was not made");
    ShowMessageBox(pOwner ? pOwner : GetTopLevelParent(), CHeldProject::RefusalText(library, bMove),
                   CHeldProject::kRefusalCaption, MB_OK | MB_ICONEXCLAMATION);
}

bool CProjectManagerContainer::MayChangeProject(CWnd* pOwner)
{
    if (KeepsChanges())
        return true;
    RefuseChange(pOwner, false);
    return false;
}

bool CProjectManagerContainer::ConfirmKeptChange(const char* question, const char* caption, bool& bYes)
{
    bYes = false;
    if (!MayChangeProject())
        return false;
    bYes = ConfirmOverMainWindow(question, caption);
    // The file may have been taken while the question showed.
    return !bYes || MayChangeProject();
}

LRESULT CProjectManagerContainer::OnCheckProjectChange(WPARAM, LPARAM)
{
    return MayChangeProject() ? 0 : 1;
}

void CProjectManagerContainer::FinishInterruptedMove()
{
    if (!m_Store.IsLoaded())
        return;
    const CString savePath = CProgramOptions().GetOptionValue("SavePath");
    const LibraryMoveRepair repair = RepairInterruptedMove(m_Store.GetDocument(), savePath);
    if (!repair.records.empty() || repair.bMarkChanged)
        m_Store.Save();
    // The note and journal of a move go only once the records naming every new place are
    // written, or the library without the mark of a move that moved nothing and is undone.
    if ((repair.bComplete || repair.bUndone) && !m_Store.HasUnsavedChanges())
        RemoveLibraryMoveNote();
    // The saved reports belong with the download folder in use: those a move took along while
    // the download folder stayed (Cancel, a move stopped or cut short) go back to it, told with
    // what the start did of the move.
    const SavedReportsHome home = BringSavedReportsHome(m_Store.GetDocument(), savePath);
    const CString text = MoveNoticeWithReports(InterruptedMoveText(repair), repair, home);
    if (!text.IsEmpty())
        TellDataFileNotice(CString(), "Move Documents...", text);
}

bool CProjectManagerContainer::ShowStore()
{
    // The index holds the names of this store's documents only; a record of another store
    // awaits no download.
    m_mapNameToUID.RemoveAll();
    m_AwaitedRecords.Clear();
    IXMLDOMDocument2Ptr doc = m_Store.GetDocument();
    CStageTimer timer("folder tree");
    bool bResult = m_ProjectTree.LoadProjectTree(doc) != 0;
    timer.Next("name index");
    if (bResult) {
        m_PatentManager.SetNameMap(&m_mapNameToUID);
        bResult = m_PatentManager.SetProjectDocument(doc);
    } else {
        m_PatentManager.BuildNameMap();
    }
    return bResult;
}

void CProjectManagerContainer::SaveProjectConfig()
{
    m_Store.Save();
    WatchUnwrittenChanges();
}

void CProjectManagerContainer::WatchUnwrittenChanges()
{
    if (!m_Store.HasUnsavedChanges() || !::IsWindow(m_hWnd))
        return;
    m_UnwrittenChanges.Left(!m_Store.CanWriteNow());
    SetTimer(kUnwrittenChangesTimer, CUnwrittenChanges::kLookMilliseconds, nullptr);
}

void CProjectManagerContainer::ShowLoadedProject()
{
    ShowStore();
    m_PatentManager.RefreshView("1");
    SelectNewDownloads();
}

void CProjectManagerContainer::SelectNewDownloads()
{
    CMyTreeCtrl& control = m_ProjectTree.GetTree();
    if (HTREEITEM hItem = m_ProjectTree.FindItemByUid("1", control, control.GetRootItem()))
        control.Select(hItem, TVGN_CARET);
}

bool CProjectManagerContainer::TakeReplacedProjectFile(int nOwnHandlers)
{
    if (!m_Store.WasReplaced())
        return false;
    // A command that waits in a message loop (its confirmation, a message box) goes on
    // against the project it began with: the new file is taken up once the loop has ended.
    if (AfxGetHandlerDepth() > nOwnHandlers) {
        LookAgainForReplacedFile();
        return false;
    }
    const CString path = CProjectStore::FilePath();
    // A replacement found unreadable and told is not read again until it changes.
    if (m_unreadableReplacement.bExists && StampOfDataFile(path) == m_unreadableReplacement)
        return false;
    CString aside;
    if (m_Store.HasUnsavedChanges()) {
        aside = m_Store.KeepAside();
        if (aside.IsEmpty())
            return false;
    }
    switch (m_Store.LoadReplacement(ResolveDataFilePath("Project.cfg"))) {
    case CProjectStore::StoreFile::Held:
        LookAgainForReplacedFile();
        return false;
    case CProjectStore::StoreFile::NoProject:
    case CProjectStore::StoreFile::Fresh: // a replacement is never set aside for a fresh project
        KeepProjectBesideUnreadableFile(aside);
        return false;
    case CProjectStore::StoreFile::Read:
        break;
    }
    m_unreadableReplacement = DataFileStamp();
    Log("TakeReplacedProjectFile", "Another program replaced Project.cfg; the project in it is shown");
    ShowLoadedProject();
    // Records filed while the old file could not be written are not in the new one.
    m_DownloadManager.LibraryReplaced();
    m_DownloadManager.FileWaitingDownloads();
    // What is shown is what the file holds.
    DataFileSaved(path);
    if (!aside.IsEmpty())
        TellDataFileNotice(path, "Project Replaced",
                           "Another program put a project file of its own in place of\n" + path +
                               "\nwhile Zentrova was running. Zentrova did not write over it and now shows the "
                               "project it holds.\n\nThe project as Zentrova held it, with the changes made "
                               "since, is kept as\n" + aside +
                               "\nTo go back to it, close Zentrova and put that file in place of Project.cfg.");
    return true;
}

void CProjectManagerContainer::KeepProjectBesideUnreadableFile(CString aside)
{
    const CString path = CProjectStore::FilePath();
    m_unreadableReplacement = StampOfDataFile(path);
    // The project shown stays; it is kept beside the file, and so is every later change
    // while that file lies there (the store does not write over it).
    if (aside.IsEmpty())
        aside = m_Store.KeepAside();
    Log("TakeReplacedProjectFile", aside.IsEmpty()
                                       ? "Another program put a file in place of Project.cfg that cannot be read; "
                                         "the project stays shown and could not be kept"
                                       : "Another program put a file in place of Project.cfg that cannot be read; "
                                         "the project stays shown and is kept beside it");
    // A project that could not be kept is told by the store as not saved.
    if (aside.IsEmpty())
        return;
    TellDataFileNotice(path, kUnreadableReplacementCaption,
                       "Another program put a file in place of\n" + path +
                           "\nwhile Zentrova was running, and Zentrova cannot read a project in it. Zentrova goes "
                           "on showing its own project and does not write over that file.\n\nThe project, with "
                           "every change made from now on, is kept as\n" + aside +
                           "\nTo go on with it after Zentrova is closed, put that file in place of Project.cfg.");
}

void CProjectManagerContainer::LookAgainForReplacedFile()
{
    if (::IsWindow(m_hWnd))
        SetTimer(kReplacedFileTimer, kReplacedFileMilliseconds, nullptr);
}

void CProjectManagerContainer::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kReplacedFileTimer) {
        // Set again while the look has to wait.
        KillTimer(kReplacedFileTimer);
        TakeReplacedProjectFile();
        return;
    }
    if (nIDEvent == kUnwrittenChangesTimer) {
        // A Project.cfg another program put in place is taken up as such, not written over.
        if (!m_Store.HasUnsavedChanges() || m_Store.WasReplaced()) {
            KillTimer(kUnwrittenChangesTimer);
            return;
        }
        // A command waiting in a message loop goes on as it began: the write comes after it.
        if (AfxGetHandlerDepth() <= 1 && m_UnwrittenChanges.WriteNow(!m_Store.CanWriteNow())) {
            Log("OnTimer", "Project.cfg can be written again; what was not saved is written now");
            m_Store.Save();
            if (!m_Store.HasUnsavedChanges())
                KillTimer(kUnwrittenChangesTimer);
        }
        return;
    }
    if (nIDEvent == kHeldProjectTimer) {
        // A command waiting in a message loop (a dialog, a message box) goes on as it began:
        // the library shows once the loop has ended. A file read meanwhile (another program
        // put a project of its own in its place) needs no more looks.
        if (!m_Store.IsWaitingForHeldFile())
            KillTimer(kHeldProjectTimer);
        else if (AfxGetHandlerDepth() <= 1)
            TakeUpHeldProject();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

LRESULT CProjectManagerContainer::OnProjectFileReplaced(WPARAM, LPARAM)
{
    TakeReplacedProjectFile();
    return 0;
}

CString CProjectManagerContainer::SaveBeforeClose()
{
    if (!m_Store.HasUnsavedChanges())
        return CString();
    const bool bReplaced = m_Store.WasReplaced();
    if (!bReplaced) {
        m_Store.Save();
        if (!m_Store.HasUnsavedChanges())
            return CString();
    }
    const CString path = CProjectStore::FilePath();
    const CString aside = m_Store.KeepAside();
    CString text = bReplaced ? CString("The ") + CProjectStore::kFileContents +
                                   " was not saved: another program put a file of its own in place of\n" + path +
                                   "\nand Zentrova does not write over it."
                             : DataFileNotSavedHeading(path, CProjectStore::kFileContents);
    if (aside.IsEmpty())
        text += "\n\nNor could it be kept beside that file: the changes since its last save are lost when "
                "Zentrova ends.";
    else
        text += "\n\nThe project as Zentrova holds it, with the changes since its last save, is kept as\n" + aside +
                "\nTo have them back, put that file in place of Project.cfg before Zentrova starts again.";
    Log("SaveBeforeClose", aside.IsEmpty() ? "The project is not saved and could not be kept"
                                           : "The project is not saved; it is kept beside Project.cfg");
    return text;
}

IXMLDOMNodePtr CProjectManagerContainer::RequireNode(const wchar_t* path, const char* who)
{
    IXMLDOMDocument2Ptr doc = m_Store.GetDocument();
    IXMLDOMNodePtr node = doc ? doc->selectSingleNode(_bstr_t(path)) : nullptr;
    if (!node)
        Log(who, "The project has no " + ToAnsi(_bstr_t(path)) + "; nothing was changed");
    return node;
}

LRESULT CProjectManagerContainer::OnStoreChanged(WPARAM, LPARAM)
{
    m_Store.ChangedWithoutSave();
    return 1;
}

LRESULT CProjectManagerContainer::OnSaveProject(WPARAM wParam, LPARAM)
{
    if (wParam) {
        m_Store.SaveChanged(reinterpret_cast<IXMLDOMNode*>(wParam));
        WatchUnwrittenChanges();
    } else {
        SaveProjectConfig();
    }
    return 1;
}

// ---------------------------------------------------------------- folders

LRESULT CProjectManagerContainer::AddFolder(int parentKey, const CString& name, CString* pNewUid, const char* who)
{
    IXMLDOMNodePtr folders = RequireNode(L"/Project/Folders", who);
    if (!folders)
        return 0;
    const CString parentUid = m_ProjectTree.UidOfKey(parentKey);
    const CString uid = m_Store.NextUID();
    IXMLDOMNodePtr folder = NewElement(m_Store.GetDocument(), "Folder");
    SetXmlAttribute(folder, "Name", name);
    SetXmlAttribute(folder, "UID", uid);
    SetXmlAttribute(folder, "ParentUID", parentUid);
    folders->appendChild(folder);
    if (pNewUid)
        *pNewUid = uid;
    SaveProjectConfig();
    return 1;
}

LRESULT CProjectManagerContainer::OnNewFolder(WPARAM wParam, LPARAM lParam)
{
    return AddFolder(static_cast<int>(wParam), "New Folder", reinterpret_cast<CString*>(lParam), "OnNewFolder");
}

LRESULT CProjectManagerContainer::OnCopyFolderNode(WPARAM wParam, LPARAM lParam)
{
    // The folder being dropped is the item the tree's drag started from.
    CMyTreeCtrl& tree = m_ProjectTree.GetTree();
    CString name = tree.m_hLastClickedItem ? tree.GetItemText(tree.m_hLastClickedItem) : CString();
    return AddFolder(static_cast<int>(wParam), name, reinterpret_cast<CString*>(lParam), "OnCopyFolderNode");
}

LRESULT CProjectManagerContainer::OnAddFolderNode(WPARAM wParam, LPARAM lParam)
{
    return AddFolder(static_cast<int>(wParam), m_ProjectTree.m_strCopyName, reinterpret_cast<CString*>(lParam),
                     "OnAddFolderNode");
}

LRESULT CProjectManagerContainer::OnRenameFolder(WPARAM wParam, LPARAM lParam)
{
    const CString* pUid = TextArg(wParam);
    const CString* pName = TextArg(static_cast<WPARAM>(lParam));
    IXMLDOMDocument2Ptr doc = m_Store.GetDocument();
    if (!pUid || !pName || !doc)
        return 0;
    IXMLDOMNodePtr folder = doc->selectSingleNode(_bstr_t("/Project/Folders/Folder[@UID=" + XPathLiteral(*pUid) + "]"));
    if (!folder) {
        Log("OnRenameFolder", "No folder has the UID " + *pUid + "; nothing was renamed");
        return 0;
    }
    SetXmlAttribute(folder, "Name", *pName);
    SaveProjectConfig();
    return 1;
}

LRESULT CProjectManagerContainer::OnDeleteFolder(WPARAM wParam, LPARAM)
{
    const CString* pUid = TextArg(wParam);
    if (!pUid)
        return 0;
    IXMLDOMNodePtr folders = RequireNode(L"/Project/Folders", "OnDeleteFolder");
    if (!folders)
        return 0;
    DeleteShortcutsOfFolder(*pUid);
    IXMLDOMNodePtr folder =
        m_Store.GetDocument()->selectSingleNode(_bstr_t("/Project/Folders/Folder[@UID=" + XPathLiteral(*pUid) + "]"));
    if (!folder)
        return 0;
    folder->GetparentNode()->removeChild(folder);
    SaveProjectConfig();
    return 1;
}

LRESULT CProjectManagerContainer::OnFolderSelected(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CProjectManagerContainer::OnDropFinished(WPARAM, LPARAM)
{
    if (HTREEITEM hDrop = m_ProjectTree.m_hDropItem) {
        const CString uid = m_ProjectTree.UidOfKey(m_ProjectTree.KeyOfItem(hDrop));
        m_ProjectTree.RefreshFolderIcon(uid);
        m_PatentManager.RefreshView(uid);
    }
    SaveProjectConfig();
    return 1;
}

void CProjectManagerContainer::CreateDefaultFolders()
{
    CMyTreeCtrl& tree = m_ProjectTree.GetTree();
    HTREEITEM hRoot = tree.GetRootItem();
    if (!hRoot)
        return; // the store did not load: there is no tree to add to
    IXMLDOMNodePtr folders = RequireNode(L"/Project/Folders", "CreateDefaultFolders");
    if (!folders)
        return;
    const CString rootUid = m_ProjectTree.UidOfKey(m_ProjectTree.KeyOfItem(hRoot));

    struct Sample
    {
        const char* name;
        bool underClients; // under "Client Folders", else under the root
    };
    const Sample samples[] = {{"Client Folders", false},
                              {"Client 1 Folder", true},
                              {"Client 2 Folder", true},
                              {"New Folder 1", false},
                              {"New Folder 2", false}};
    CString clientsUid;
    HTREEITEM hClients = nullptr;
    for (const Sample& sample : samples) {
        const CString uid = m_Store.NextUID();
        const CString parentUid = sample.underClients ? clientsUid : rootUid;
        IXMLDOMNodePtr folder = NewElement(m_Store.GetDocument(), "Folder");
        SetXmlAttribute(folder, "Name", sample.name);
        SetXmlAttribute(folder, "UID", uid);
        SetXmlAttribute(folder, "ParentUID", parentUid);
        folders->appendChild(folder);
        HTREEITEM hItem =
            m_ProjectTree.InsertFolderItem(sample.name, uid, tree, sample.underClients ? hClients : hRoot, 0);
        if (!hClients) {
            hClients = hItem;
            clientsUid = uid;
        }
    }
    SaveProjectConfig();
}

LRESULT CProjectManagerContainer::OnDocumentsMoved(WPARAM, LPARAM)
{
    CMyListCtrl& list = m_PatentManager.GetList();
    const CString targetUid = m_ProjectTree.UidOfKey(static_cast<int>(list.m_dwDropTargetData));
    if (targetUid == "ROOT")
        return 0;
    IXMLDOMDocument2Ptr doc = m_Store.GetDocument();
    if (!doc)
        return 0;
    for (int row : list.m_arrDraggedRows) {
        const CString uid = m_PatentManager.UidOfRowData(list.GetItemData(row));
        IXMLDOMNodePtr document =
            doc->selectSingleNode(_bstr_t("/Project/Documents/Document[@UID=" + XPathLiteral(uid) + "]"));
        if (document)
            SetXmlAttribute(document, "ParentUID", targetUid);
    }
    const CString shownUid = m_PatentManager.m_strFolderUID;
    int shownKey = -1;
    m_ProjectTree.m_mapUidToKey.Lookup(shownUid, shownKey);
    m_PatentManager.RefreshView(shownUid);
    m_ProjectTree.RefreshFolderIconByKey(shownKey);
    m_ProjectTree.RefreshFolderIcon(targetUid);
    SaveProjectConfig();
    return 1;
}

// ---------------------------------------------------------------- filing documents

LRESULT CProjectManagerContainer::OnDocumentDownloaded(WPARAM wParam, LPARAM lParam)
{
    const char* pRecord = reinterpret_cast<const char*>(wParam);
    return pRecord ? AddDownloadedDocument(pRecord, lParam == 1) : 0;
}

LRESULT CProjectManagerContainer::OnRecoveredDocument(WPARAM wParam, LPARAM)
{
    const char* pRecord = reinterpret_cast<const char*>(wParam);
    return pRecord ? AddRecoveredDocument(pRecord) : 0;
}

int CProjectManagerContainer::AddDownloadedDocument(CString strRecord, BOOL bLast)
{
    // A download is filed into the project that Project.cfg holds: when another program
    // replaced the file, that project is taken up first (NEW DOWNLOADS is in every project).
    // The queue's handler and this one run when no loop of another handler dispatched the
    // queue's message.
    TakeReplacedProjectFile(2);
    // Filed only into a library that is read: while none is, the download waits in the queue,
    // and the user hears so with the first one. A library whose file another program holds
    // open for the moment takes it, and writes it with its next save that succeeds: nothing of
    // the download is lost meanwhile.
    if (!HoldsLibrary()) {
        if (m_HeldProject.Waits(strRecord))
            TellDataFileNotice(CProjectStore::FilePath(), kWaitingDownloadCaption,
                               m_HeldProject.WaitingText(m_Store.IsWaitingForHeldFile()));
        return kRecordWaits;
    }
    // The library read since a download began to wait may hold the document already (the
    // queue asks the same of a download queued while the library was unread).
    CString name, uid;
    if (m_HeldProject.TakeWaiting(strRecord, name) && m_mapNameToUID.Lookup(name, uid)) {
        Log("AddDownloadedDocument", "The library holds " + name + " already; the download is not filed again, and "
                                     "its files go");
        return kRecordHeld;
    }
    const int filed = AddDocument(strRecord, bLast, true, "AddDownloadedDocument");
    // Filed, and on disk only once Project.cfg is written: until then the download's journal stays.
    if (filed == 1 && m_Store.HasUnsavedChanges()) {
        WatchUnwrittenChanges();
        return kRecordUnwritten;
    }
    return filed;
}

LRESULT CProjectManagerContainer::OnLibraryAtFiling(WPARAM, LPARAM)
{
    // The queue's handler and this one: as when the record itself comes (AddDownloadedDocument).
    TakeReplacedProjectFile(2);
    return 0;
}

LRESULT CProjectManagerContainer::OnWaitingDownloadCancelled(WPARAM wParam, LPARAM)
{
    const char* pRecord = reinterpret_cast<const char*>(wParam);
    if (pRecord) {
        Log("OnWaitingDownloadCancelled", "A download that waited to be filed was cancelled; its files stay");
        m_HeldProject.Cancelled(pRecord);
    }
    return 0;
}

int CProjectManagerContainer::AddRecoveredDocument(CString strRecord)
{
    const int filed = AddDocument(strRecord, FALSE, false, "AddRecoveredDocument");
    // A record the save could not write is written once Project.cfg can be.
    WatchUnwrittenChanges();
    return filed;
}

int CProjectManagerContainer::AddDocument(const CString& strRecord, BOOL bLast, bool bNotify, const char* who)
{
    IXMLDOMDocument2Ptr record;
    try {
        record = CreateDomDocument();
    } catch (const _com_error&) {
        return 0;
    }
    CStageTimer timer("parse record");
    IXMLDOMNodePtr document;
    if (record->loadXML(_bstr_t(strRecord)))
        document = record->selectSingleNode(L"/Document");
    if (!document) {
        Log(who, "The record text holds no Document record; nothing was added");
        return 0;
    }
    IXMLDOMDocument2Ptr doc = m_Store.GetDocument();
    IXMLDOMNodePtr documents = doc ? doc->selectSingleNode(L"/Project/Documents") : nullptr;
    CString name, uid, pdfPath;
    GetXmlAttribute(document, "Name", name);
    GetXmlAttribute(document, "UID", uid);
    // A download of the whole document of a record cleared for it takes that record's place.
    IXMLDOMNodePtr awaited = bNotify && documents ? TakeAwaitedRecord(name) : nullptr;
    CString awaitedFolder;
    IXMLDOMNodePtr filed;
    if (documents) {
        if (m_nNotifyMode != 0) {
            IXMLDOMNodePtr pdf = record->selectSingleNode(_bstr_t(
                "/Document[@UID=" + XPathLiteral(uid) + "]/XMLCatalog/CatalogItem[@FileType='PDF']"));
            if (pdf)
                GetXmlAttribute(pdf, "FilePath", pdfPath);
        }
        timer.Next("file record");
        if (awaited) {
            // It keeps the record's identifier and folder, so that the folder and every
            // shortcut that showed the document show it again.
            GetXmlAttribute(awaited, "UID", uid);
            SetXmlAttribute(document, "UID", uid);
            if (GetXmlAttribute(awaited, "ParentUID", awaitedFolder))
                SetXmlAttribute(document, "ParentUID", awaitedFolder);
            IXMLDOMNodePtr holder = awaited->GetparentNode();
            filed = holder->insertBefore(document, _variant_t(awaited.GetInterfacePtr()));
            holder->removeChild(awaited);
        } else {
            filed = documents->appendChild(document);
        }
        // Only a record that is now in the store counts as downloaded.
        m_mapNameToUID.SetAt(name, uid);
        timer.Next("folder tree");
        m_ProjectTree.RefreshFolderIcon("1");
        if (awaited)
            m_ProjectTree.RefreshFolderIcon(awaitedFolder);
    } else {
        Log(who, "The project has no /Project/Documents; the record was not added");
    }
    timer.Stop();
    if (awaited) {
        // The list shows the document again wherever it showed it.
        const CString shown = m_PatentManager.m_strFolderUID;
        if (shown == awaitedFolder ||
            doc->selectSingleNode(_bstr_t("/Project/Shorts/Short[@ParentUID=" + XPathLiteral(shown) +
                                          "][@ShortUID=" + XPathLiteral(uid) + "]")))
            m_PatentManager.RefreshView(shown);
    } else if (m_ProjectTree.m_strSelectedUid == "1") {
        // The new record takes its place in the list shown; the rest of the list stays.
        if (filed)
            m_PatentManager.ShowAddedDocument(filed, "1");
        else
            m_PatentManager.RefreshView("1");
    }

    if (bNotify) {
        const bool bAllDone = m_bPlaySoundAfterAllDownloads && bLast;
        if (bAllDone && !m_strSoundAfterAllDownloadsPath.IsEmpty())
            PlayNotificationSound(m_strSoundAfterAllDownloadsPath);
        if (m_bPlaySoundAfterDownload && !m_strSoundAfterDownloadPath.IsEmpty() && !bAllDone)
            PlayNotificationSound(m_strSoundAfterDownloadPath);
        if (m_nNotifyMode == 2 && bLast && !m_bToolbarRequest) {
            ShowNotificationBalloon("All Downloads Complete", "All Zentrova downloads have been completed!",
                                    IDI_APPLICATION, "");
        } else if (m_nNotifyMode == 1) {
            CString text;
            text.Format("Zentrova has completed the download of document: %s.\n", name.GetString());
            if (!pdfPath.IsEmpty())
                text += "Please CLICK HERE to view the patent";
            ShowNotificationBalloon("Download Complete", text, IDI_QUESTION, pdfPath);
        }
    }
    // Only the new record is serialized into the store's text.
    if (filed && awaited)
        m_Store.SaveChanged(filed);
    else if (filed)
        m_Store.SaveAppended(filed);
    else
        SaveProjectConfig();
    return 1;
}

IXMLDOMNodePtr CProjectManagerContainer::TakeAwaitedRecord(const CString& strName)
{
    const CString uid = strName.IsEmpty() ? CString() : m_AwaitedRecords.Take(strName);
    if (uid.IsEmpty())
        return nullptr;
    // The record may have gone meanwhile (deleted, un-linked): the download is then filed anew.
    IXMLDOMNodePtr record =
        m_Store.GetDocument()->selectSingleNode(_bstr_t("/Project/Documents/Document[@UID=" + XPathLiteral(uid) + "]"));
    CString name;
    if (!record || !GetXmlAttribute(record, "Name", name) ||
        RequestedDocumentKey(name) != RequestedDocumentKey(strName))
        return nullptr;
    return record;
}

void CProjectManagerContainer::AwaitWholeDocument(IXMLDOMNodePtr pDocument)
{
    CString name, uid;
    if (!GetXmlAttribute(pDocument, "Name", name) || RequestedDocumentKey(name).IsEmpty() ||
        !GetXmlAttribute(pDocument, "UID", uid) || uid.IsEmpty()) {
        RemoveRecord(pDocument); // no download could be matched to it
        return;
    }
    // The record stays where it is, without files, and no longer counts as downloaded: the
    // queue takes its number, and the document a download of it files takes its place.
    m_mapNameToUID.RemoveKey(name);
    m_AwaitedRecords.Await(name, uid);
}

LRESULT CProjectManagerContainer::OnPlayNotifySound(WPARAM, LPARAM)
{
    if (m_bPlaySoundAfterError && !m_strSoundAfterErrorPath.IsEmpty())
        PlayNotificationSound(m_strSoundAfterErrorPath);
    return 1;
}

void CProjectManagerContainer::PlayNotificationSound(const CString& strPath)
{
    ::PlaySoundA(strPath, nullptr, SND_ASYNC | SND_FILENAME);
}

void CProjectManagerContainer::ShowBalloon(const char* title, const CString& text, const char* icon,
                                           const CPoint& anchor, unsigned options, const CString& strLink)
{
    CBalloonHelp::LaunchBalloon(title, text, anchor, icon, options, GetTopLevelParent(), strLink, 5000);
}

void CProjectManagerContainer::ShowNotificationBalloon(const char* title, const CString& text, const char* icon,
                                                       const CString& strLink)
{
    ShowBalloon(title, text, icon, kNotificationAnchor, kBalloonOptions | CBalloonHelp::ShowTopmost, strLink);
}

void CProjectManagerContainer::NoteHeldNumber(const char* title, const CString& text, const CString& strLink,
                                              const CString& number, bool bShortcut)
{
    m_HeldBalloons.Add(HeldNumberNotice{title, text, strLink, number, bShortcut});
}

void CProjectManagerContainer::ShowHeldBalloons()
{
    m_HeldBalloons.Show(GetTopLevelParent(), kNotificationAnchor, IDI_QUESTION,
                        kBalloonOptions | CBalloonHelp::ShowTopmost,
                        [this](const HeldNumberNotice& notice, const CString& text, const CPoint& anchor,
                               unsigned options) {
                            ShowBalloon(notice.strTitle, text, IDI_QUESTION, anchor, options, notice.strLink);
                        });
}

void CProjectManagerContainer::ShowFailureBalloon(const CString& strLines, unsigned options)
{
    // 110 pixels right of the centre of the "download now" button, in the main window.
    const CRect& button = m_Layout.m_rectbuttonQuickDownload;
    POINT anchor{button.CenterPoint().x + 110, button.CenterPoint().y};
    if (CWnd* pMain = GetTopLevelParent())
        ::MapWindowPoints(m_hWnd, pMain->m_hWnd, &anchor, 1);
    ShowBalloon("Sorry....",
                "Sorry, the following document(s) could not be downloaded because:\n\n" + strLines, IDI_EXCLAMATION,
                CPoint(anchor.x, anchor.y), options, "");
}

// ---------------------------------------------------------------- shortcuts

LRESULT CProjectManagerContainer::OnCopyShortcut(WPARAM wParam, LPARAM)
{
    const CString* pUid = TextArg(wParam);
    if (pUid && !pUid->IsEmpty())
        m_strShortcutDocUid = *pUid;
    m_ProjectTree.m_strCopiedDocUid = m_strShortcutDocUid;
    return 0;
}

LRESULT CProjectManagerContainer::OnPasteShortcut(WPARAM, LPARAM)
{
    if (m_ProjectTree.m_strCopiedDocUid.IsEmpty())
        return 0;
    HTREEITEM hItem = m_ProjectTree.GetTree().GetSelectedItem();
    if (!hItem)
        return 0;
    // The document the user copied last: a quick download or a toolbar request that filed
    // a shortcut since then named its own document to AddShortcut, not the copied one.
    m_strShortcutDocUid = m_ProjectTree.m_strCopiedDocUid;
    AddShortcut(m_ProjectTree.KeyOfItem(hItem));
    return 0;
}

void CProjectManagerContainer::AddShortcut(int key)
{
    IXMLDOMNodePtr shorts = RequireNode(L"/Project/Shorts", "AddShortcut");
    if (!shorts)
        return;
    // A shortcut names a record of the store: a document deleted since it was copied gets none.
    if (!m_Store.GetDocument()->selectSingleNode(
            _bstr_t("/Project/Documents/Document[@UID=" + XPathLiteral(m_strShortcutDocUid) + "]"))) {
        Log("AddShortcut", "The project holds no document " + m_strShortcutDocUid + "; no shortcut was filed");
        return;
    }
    const CString folderUid = m_ProjectTree.UidOfKey(key);
    IXMLDOMNodePtr shortcut = NewElement(m_Store.GetDocument(), "Short");
    SetXmlAttribute(shortcut, "ShortUID", m_strShortcutDocUid);
    SetXmlAttribute(shortcut, "UID", m_Store.NextUID());
    SetXmlAttribute(shortcut, "ParentUID", folderUid);
    shorts->appendChild(shortcut);
    m_ProjectTree.RefreshFolderIcon(folderUid);
    m_PatentManager.RefreshView(folderUid);
    SaveProjectConfig();
}

void CProjectManagerContainer::DeleteShortcut(CString strDocUid)
{
    if (RemoveShortcutsOfDocument(strDocUid))
        SaveProjectConfig();
}

bool CProjectManagerContainer::RemoveShortcutsOfDocument(const CString& strDocUid)
{
    IXMLDOMNodePtr shorts = RequireNode(L"/Project/Shorts", "DeleteShortcut");
    if (!shorts)
        return false;
    IXMLDOMNodeListPtr found =
        m_Store.GetDocument()->selectNodes(_bstr_t("Project/Shorts/Short[@ShortUID=" + XPathLiteral(strDocUid) + "]"));
    RemoveEach(found);
    return true;
}

void CProjectManagerContainer::DeleteShortcutsOfFolder(CString strFolderUid)
{
    IXMLDOMNodePtr shorts = RequireNode(L"/Project/Shorts", "DeleteShortcutsOfFolder");
    if (!shorts)
        return;
    IXMLDOMNodeListPtr found = m_Store.GetDocument()->selectNodes(
        _bstr_t("Project/Shorts/Short[@ParentUID=" + XPathLiteral(strFolderUid) + "]"));
    RemoveEach(found);
    SaveProjectConfig();
}

// ---------------------------------------------------------------- quick download

void CProjectManagerContainer::EmptyQuickDownloadBox()
{
    m_editQuickDownload.SetWindowText("");
    m_editQuickDownload.UpdateCueText();
}

int CProjectManagerContainer::HandOverToQueue(const CString& number, bool bFileWrapper)
{
    m_DownloadManager.m_nFileWrapperMode = bFileWrapper ? 1 : 0;
    m_DownloadManager.m_dwMainWindow = reinterpret_cast<DWORD_PTR>(::GetParent(m_hWnd));
    m_strFoundPdfPath.Empty();
    // A number whose earlier download failed is asked for afresh: the failed row gives way,
    // so that the user is never told it is still being downloaded.
    m_DownloadManager.DropFailedDownload(number);
    const int result = QueueDownload(number);
    m_DownloadManager.m_bShowWrapperDialog = 0;
    return result;
}

int CProjectManagerContainer::QueueDownload(const CString& number)
{
    return m_DownloadManager.AddDownload(number);
}

void CProjectManagerContainer::OnQuickDownload()
{
    m_bToolbarRequest = false;
    m_HeldBalloons.Begin();
    CString text;
    m_editQuickDownload.GetWindowText(text);
    if (text.IsEmpty() || m_editQuickDownload.IsShowingCueText())
        return;

    const int nSelected = m_comboPageChoice.GetCurSel();
    if (nSelected == CB_ERR) {
        m_DownloadManager.m_nPageLimit = 1;
        return;
    }
    const int nChoice = static_cast<int>(m_comboPageChoice.GetItemData(nSelected));
    m_DownloadManager.m_bFirstPageOnly = nChoice < 0 ? 0 : 1;
    m_DownloadManager.m_nPageLimit = nChoice < 0 ? 0 : nChoice;

    CString failures;
    for (const CString& typed : SplitRequestNumbers(text)) {
        CString number = CleanQuickDownloadNumber(typed);
        if (number.IsEmpty())
            continue;
        const CString refused = RefusedNumberLine(typed, number);
        if (!refused.IsEmpty()) {
            failures += refused;
            continue;
        }
        number.Replace("US", "");
        const int result = HandOverToQueue(number, m_checkFileWrapperOnly.GetCheck() != 0);
        if (result == -1) {
            CString failure;
            failure.Format("%s is currently being downloaded\n", number.GetString());
            failures += failure;
        } else if (result == -3) {
            QuickDownloadFound(number);
        }
    }
    ShowHeldBalloons();
    if (!failures.IsEmpty())
        ShowFailureBalloon(failures, kBalloonOptions);
    EmptyQuickDownloadBox();
}

bool CProjectManagerContainer::FileFoundAsShortcut(bool bEmptyBox)
{
    // Only a found record replaces the document that Paste Shortcut files.
    if (m_strFoundDocUid.IsEmpty())
        return false;
    m_strShortcutDocUid = m_strFoundDocUid;
    if (bEmptyBox)
        EmptyQuickDownloadBox();
    AddShortcut(0);
    m_strFoundDocUid.Empty();
    return true;
}

void CProjectManagerContainer::QuickDownloadFound(CString number, bool bEmptyBox)
{
    number.Remove('/');
    CStringArray folders;
    const bool bFound = LocateDownloadedDocument(number, folders);
    const CString folder = folders.GetSize() > 0 ? folders[0] : CString();
    if (folder == kNewDownloads) {
        if (bEmptyBox)
            EmptyQuickDownloadBox();
        if (m_nNotifyMode == 1) {
            CString message;
            message.Format("Document No. %s has already been downloaded and is located in %s.", number.GetString(),
                           bFound ? folder.GetString() : "");
            if (!m_strFoundPdfPath.IsEmpty())
                message += kOpenFileSentence;
            NoteHeldNumber("Document Already Downloaded!", message, m_strFoundPdfPath, number, false);
        }
        m_strFoundDocUid.Empty();
    }
    if (FileFoundAsShortcut(bEmptyBox) && m_nNotifyMode == 1) {
        CString message;
        message.Format("Document No. %s has already been downloaded and is located in %s and a shortcut has been "
                       "created in New Downloads.",
                       number.GetString(), folder.GetString());
        if (!m_strFoundPdfPath.IsEmpty())
            message += kOpenFileSentence;
        NoteHeldNumber("Document Already Downloaded!", message, m_strFoundPdfPath, number, true);
    }
}

bool CProjectManagerContainer::LocateDownloadedDocument(CString number, CStringArray& folders)
{
    const bool bFileWrapper = m_checkFileWrapperOnly.GetCheck() != 0;
    const CString held = bFileWrapper ? CString() : m_DownloadManager.HeldDocumentName(number);
    if (!held.IsEmpty())
        number = held;
    else if (!bFileWrapper)
        number = CDownloadManager::NormalizeDocumentNumber(number);
    m_strFoundDocUid.Empty();
    m_strFoundPdfPath.Empty();
    IXMLDOMDocument2Ptr doc = m_Store.GetDocument();
    IXMLDOMNodePtr record =
        doc ? doc->selectSingleNode(_bstr_t("/Project/Documents/Document[@Name=" + XPathLiteral(number) + "]"))
            : nullptr;
    if (!record)
        return false;
    GetXmlAttribute(record, "UID", m_strFoundDocUid);
    IXMLDOMNodeListPtr items = record->selectNodes(L"XMLCatalog/CatalogItem");
    for (long i = 0; i < items->Getlength(); ++i) {
        CString path;
        GetXmlAttribute(items->Getitem(i), "FilePath", path);
        m_strFoundPdfPath = path;
        if (path.Find(".pdf") >= 0 || path.Find(".PDF") >= 0)
            break;
    }

    CString wrapper = "0";
    GetXmlAttribute(record, "Wrapper", wrapper);
    if (bFileWrapper ? wrapper == "0" : wrapper == "1")
        return false;

    CString parent;
    if (!GetXmlAttribute(record, "ParentUID", parent))
        return false;
    // A chain of folders that names each other runs in a circle: more steps than there are
    // folders mean the chain never reaches the root.
    const long nFolders = doc->selectNodes(L"/Project/Folders/Folder")->Getlength();
    for (long nSteps = 0; !parent.IsEmpty() && parent != "ROOT"; ++nSteps) {
        if (nSteps >= nFolders)
            return false;
        IXMLDOMNodePtr folder =
            doc->selectSingleNode(_bstr_t("/Project/Folders/Folder[@UID=" + XPathLiteral(parent) + "]"));
        CString name;
        if (!folder || !GetXmlAttribute(folder, "Name", name))
            return false;
        folders.Add(name);
        parent.Empty();
        GetXmlAttribute(folder, "ParentUID", parent);
    }
    return true;
}

void CProjectManagerContainer::OnChangeQuickDownloadEdit()
{
    // In the one-number arrangement Enter starts the download; in the expanded one it only
    // starts a new line.
    CString text;
    m_editQuickDownload.GetWindowText(text);
    if (!m_Layout.m_bExpanded && text.Right(2) == "\r\n")
        OnQuickDownload();
}

// ---------------------------------------------------------------- the toolbar link

void CProjectManagerContainer::OnSocketAccept()
{
    auto* pSocket = new CConSocket;
    pSocket->SetOwner(this);
    // The event announced a connection; one that has gone again is not waited for.
    if (!m_Listener.CAsyncSocket::Accept(*pSocket)) {
        delete pSocket;
        return;
    }
    m_Connections.AddTail(pSocket);
    pSocket->Greet();
}

void CProjectManagerContainer::OnSocketReceive(CConSocket* pSocket)
{
    DownloadRequestedDocument(pSocket->m_strNumbers, pSocket->m_nPageChoice);
}

LRESULT CProjectManagerContainer::OnSocketClosed(WPARAM, LPARAM lParam)
{
    auto* pSocket = reinterpret_cast<CConSocket*>(lParam);
    if (POSITION pos = m_Connections.Find(pSocket)) {
        m_Connections.RemoveAt(pos);
        delete pSocket;
    }
    return 0;
}

void CProjectManagerContainer::CloseToolbarLink()
{
    while (!m_Connections.IsEmpty()) {
        CConSocket* pSocket = m_Connections.RemoveHead();
        pSocket->Close();
        delete pSocket;
    }
    m_Listener.Close();
}

void CProjectManagerContainer::DownloadRequestedDocument(CString strNumbers, int nPageChoice)
{
    m_bToolbarRequest = true;
    m_HeldBalloons.Begin();
    if (strNumbers.IsEmpty())
        return;
    m_DownloadManager.m_bFirstPageOnly = nPageChoice < 0 ? 0 : 1;
    m_DownloadManager.m_nPageLimit = nPageChoice < 0 ? 1 : nPageChoice;

    CString failures;
    for (const CString& typed : SplitRequestNumbers(strNumbers)) {
        const CString number = CleanToolbarNumber(typed);
        if (number.IsEmpty())
            continue;
        const CString refused = RefusedNumberLine(typed, number);
        if (!refused.IsEmpty()) {
            failures += refused;
            continue;
        }
        const int result = HandOverToQueue(number, false);
        if (result == -1) {
            CString failure;
            failure.Format("%s is currently being downloaded\n", number.GetString());
            failures += failure;
        } else if (result == -3) {
            RequestedDocumentFound(number);
        }
    }
    ShowHeldBalloons();
    if (!failures.IsEmpty())
        ShowFailureBalloon(failures, kBalloonOptions | CBalloonHelp::ShowTopmost);
}

void CProjectManagerContainer::RequestedDocumentFound(CString number, bool bEmptyBox)
{
    number.Remove('/');
    CStringArray folders;
    LocateDownloadedDocument(number, folders);
    if (folders.GetSize() > 0 && folders[0] == kNewDownloads) {
        if (m_nNotifyMode == 1) {
            CString message;
            message.Format("Zentrova has completed the download of document: %s.\n", number.GetString());
            if (!m_strFoundPdfPath.IsEmpty())
                message += "Please CLICK HERE to view the patent";
            NoteHeldNumber("Download Complete", message, m_strFoundPdfPath, number, false);
        }
        return;
    }
    FileFoundAsShortcut(bEmptyBox);
}

LRESULT CProjectManagerContainer::OnSameDocumentFound(WPARAM wParam, LPARAM lParam)
{
    const char* pNumber = reinterpret_cast<const char*>(wParam);
    if (!pNumber)
        return 0;
    if (lParam == 0) {
        CString failure;
        failure.Format("%s is currently being downloaded\n", pNumber);
        ShowFailureBalloon(failure, m_bToolbarRequest ? kBalloonOptions | CBalloonHelp::ShowTopmost : kBalloonOptions);
        return 0;
    }
    // Answered as the road of the latest request answers a number it holds.
    m_HeldBalloons.Begin();
    if (m_bToolbarRequest)
        RequestedDocumentFound(pNumber, false);
    else
        QuickDownloadFound(pNumber, false);
    ShowHeldBalloons();
    return 0;
}

// ---------------------------------------------------------------- layout

bool CProjectManagerContainer::LoadLayout()
{
    return m_pOptions && m_Layout.Load(*m_pOptions);
}

void CProjectManagerContainer::SaveLayout()
{
    if (m_pOptions)
        m_Layout.Save(*m_pOptions);
}

void CProjectManagerContainer::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    GetClientRect(&m_rectClient);
    if (!m_bInitialized)
        return;
    m_Layout.Resize(cx, cy, m_bShrinkGuard);
    m_rectPicture.OffsetRect(cx - 10 - m_rectPicture.right, 0);
    m_picture.MoveWindow(&m_rectPicture, TRUE);
    m_buttonHelp.SetWindowPos(nullptr, cx - 83, 62, 78, 22, SWP_NOZORDER);
    m_buttonCopyToClipboard.SetWindowPos(nullptr, cx - 213, 62, 113, 22, SWP_NOZORDER);
    ArrangeWindows();
}

void CProjectManagerContainer::ArrangeWindows()
{
    m_Layout.Arrange(m_rectClient.Width(), m_rectClient.Height());
    const CRect& b = m_Layout.m_rectbuttonQuickDownload;
    m_editQuickDownload.MoveWindow(&m_Layout.EditRect(), TRUE);
    const CRect& button = m_Layout.DownloadButtonRect();
    m_buttonDownloadNow.SetWindowPos(nullptr, button.left, button.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (m_Layout.m_bExpanded) {
        m_labelNote.MoveWindow(b.right + 96, b.top + 5, 150, 200 - b.top - 5, TRUE);
    } else {
        m_comboPageChoice.MoveWindow(b.right + 5, b.top + 2, 70, 198 - b.top, TRUE);
        m_labelNote.MoveWindow(b.right + 77, b.top + 5, 150, 200 - b.top - 5, TRUE);
    }
    m_checkFileWrapperOnly.MoveWindow(b.right + 80, b.top + 4, 130, 16, TRUE);
    if (m_ProjectTree.m_hWnd)
        m_ProjectTree.MoveWindow(&m_Layout.ProjectRect(), TRUE);
    if (m_PatentManager.m_hWnd)
        m_PatentManager.MoveWindow(&m_Layout.PatentRect(), TRUE);
    if (m_DownloadManager.m_hWnd)
        m_DownloadManager.MoveWindow(&m_Layout.StatusRect(), TRUE);
}

void CProjectManagerContainer::OnToggleExpandedLayout()
{
    m_Layout.m_bExpanded = !m_Layout.m_bExpanded;
    if (m_Layout.m_bExpanded) {
        m_buttonExpand.LoadBitmap(IDB_EXPAND_MINUS);
    } else {
        m_buttonExpand.LoadBitmap(IDB_EXPAND_PLUS);
        m_editQuickDownload.SetWindowText("");
    }
    ArrangeWindows();
    Invalidate(TRUE);
    m_editQuickDownload.UpdateCueText();
}

BOOL CProjectManagerContainer::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kGround);
    if (m_bmpHeader.m_hObject) {
        CDC memDC;
        memDC.CreateCompatibleDC(pDC);
        CBitmap* pOld = memDC.SelectObject(&m_bmpHeader);
        pDC->BitBlt(0, 0, 286, 116, &memDC, kHeaderColumn, 0, SRCCOPY);
        memDC.SelectObject(pOld);
    }
    CRect band(0, 60, client.right, client.bottom);
    pDC->FillSolidRect(&band, kPanel);
    pDC->Draw3dRect(&band, RGB(255, 255, 255), kEdge);
    for (CRect area : {m_Layout.ProjectRect(), m_Layout.PatentRect(), m_Layout.StatusRect()}) {
        area.InflateRect(1, 1);
        pDC->Draw3dRect(&area, kEdge, kFrameLower);
    }
    return FALSE;
}

// ---------------------------------------------------------------- splitters

void CProjectManagerContainer::DrawTrackingLine(bool bDrawNew, CPoint point)
{
    HDC hDC = ::GetDCEx(m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE); // over the child windows too
    if (!hDC)
        return;
    HPEN hPen = nullptr;
    if (m_bmpPattern.m_hObject) {
        LOGBRUSH brush{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(m_bmpPattern.m_hObject)};
        hPen = ::ExtCreatePen(PS_GEOMETRIC, 4, &brush, 0, nullptr);
    }
    if (!hPen)
        hPen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(hDC, hPen);
    int oldRop = ::SetROP2(hDC, R2_NOTXORPEN);
    const CRect& area = m_Layout.m_ResizeDrawConstraints;
    auto line = [&](CPoint at) {
        if (m_nDragBar == CPaneLayout::Bar3) {
            ::MoveToEx(hDC, area.left, at.y, nullptr);
            ::LineTo(hDC, area.right, at.y);
        } else {
            ::MoveToEx(hDC, at.x, area.top, nullptr);
            ::LineTo(hDC, at.x, area.bottom);
        }
    };
    // The same line drawn twice is gone again.
    if (m_bLineDrawn)
        line(m_ptLine);
    m_bLineDrawn = bDrawNew;
    if (bDrawNew) {
        line(point);
        m_ptLine = point;
    }
    ::SetROP2(hDC, oldRop);
    ::SelectObject(hDC, oldPen);
    ::DeleteObject(hPen);
    ::ReleaseDC(m_hWnd, hDC);
}

void CProjectManagerContainer::OnMouseMove(UINT nFlags, CPoint point)
{
    m_ptPrevious = m_ptCurrent;
    m_ptCurrent = point;
    if (!m_bDragging) {
        CPaneLayout::Bar bar = m_Layout.HitBar(point);
        if (bar == CPaneLayout::Bar1 || bar == CPaneLayout::Bar2) {
            ::SetCursor(m_hCursorVertical);
            m_bCursorChanged = true;
        } else if (bar == CPaneLayout::Bar3) {
            ::SetCursor(m_hCursorHorizontal);
            m_bCursorChanged = true;
        } else if (m_bCursorChanged) {
            ::SetCursor(m_hCursorArrow);
            m_bCursorChanged = false;
        }
    } else if (m_nDragBar == CPaneLayout::Bar3) {
        m_ptCurrent.y = CPaneLayout::Clamp(point.y, m_nDragLower, m_nDragUpper);
        DrawTrackingLine(true, m_ptCurrent);
        ::SetCursor(m_hCursorHorizontal);
    } else {
        m_ptCurrent.x = CPaneLayout::Clamp(point.x, m_nDragLower, m_nDragUpper);
        DrawTrackingLine(true, m_ptCurrent);
        ::SetCursor(m_hCursorVertical);
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CProjectManagerContainer::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_ptDown = point;
    m_ptCurrent = point;
    CPaneLayout::Bar bar = m_Layout.HitBar(point);
    if (bar != CPaneLayout::NoBar) {
        m_nDragBar = bar;
        m_Layout.DragLimits(bar, m_rectClient.Height(), m_nDragLower, m_nDragUpper);
        m_bDragging = true;
        SetCapture();
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CProjectManagerContainer::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        m_bDragging = false;
        ::ReleaseCapture();
        DrawTrackingLine(false);
        const int delta = m_nDragBar == CPaneLayout::Bar3 ? m_ptCurrent.y - m_ptDown.y : m_ptCurrent.x - m_ptDown.x;
        m_Layout.MoveBar(m_nDragBar, delta, m_rectClient.Width(), m_rectClient.Height());
        m_nDragBar = CPaneLayout::NoBar;
        ArrangeWindows();
        Invalidate(TRUE);
    }
    CDialog::OnLButtonUp(nFlags, point);
}

// ---------------------------------------------------------------- deleting and unlinking

namespace {

CString DocumentXPath(const CString& uid)
{
    return "/Project/Documents/Document[@UID=" + XPathLiteral(uid) + "]";
}

} // namespace

int CProjectManagerContainer::ShowMessageBox(CWnd* pOwner, const CString& strText, const char* caption, UINT nType)
{
    return ::MessageBoxA(pOwner ? pOwner->m_hWnd : nullptr, FitMessageBoxText(strText), caption, nType);
}

bool CProjectManagerContainer::ConfirmOverMainWindow(const char* text, const char* caption)
{
    return ShowMessageBox(GetTopLevelParent(), text, caption, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

CString CProjectManagerContainer::CurrentDownloadFolder()
{
    return m_pOptions ? m_pOptions->GetOptionValue("SavePath") : CProgramOptions().GetOptionValue("SavePath");
}

bool CProjectManagerContainer::RequireStoreLists(const char* who, IXMLDOMNodePtr& pDocuments, IXMLDOMNodePtr& pShorts)
{
    IXMLDOMNodePtr folders = RequireNode(L"/Project/Folders", who);
    pDocuments = RequireNode(L"/Project/Documents", who);
    pShorts = RequireNode(L"/Project/Shorts", who);
    return folders && pDocuments && pShorts;
}

void CProjectManagerContainer::TellFilesLeftInPlace(const LeftInPlaceFiles& left, const char* who)
{
    if (left.IsEmpty())
        return;
    for (const CString& path : left.outside)
        Log(who, path + " lies outside the folder of its document and was left in place");
    for (const SharedFile& file : left.shared)
        Log(who, file.strPath + " is named by another document too (" + file.strOther + ") and was left in place");
    ShowMessageBox(GetTopLevelParent(), LeftInPlaceText(left.outside, left.shared), kLeftInPlaceCaption,
                   MB_OK | MB_ICONINFORMATION);
}

void CProjectManagerContainer::RemoveRecord(IXMLDOMNodePtr pDocument)
{
    CString name;
    const bool bNamed = GetXmlAttribute(pDocument, "Name", name) != 0;
    // From whichever Documents element holds it: a store may have more than one.
    pDocument->GetparentNode()->removeChild(pDocument);
    if (bNamed)
        m_mapNameToUID.RemoveKey(name);
}

void CProjectManagerContainer::FinishDocumentChange()
{
    SaveProjectConfig();
    CMyTreeCtrl& tree = m_ProjectTree.GetTree();
    if (tree.m_hWnd)
        m_ProjectTree.RefreshFolderIconByKey(m_ProjectTree.KeyOfItem(tree.GetSelectedItem()));
    m_PatentManager.RefreshView(m_ProjectTree.m_strSelectedUid);
}

LRESULT CProjectManagerContainer::OnDeleteDocuments(WPARAM, LPARAM)
{
    IXMLDOMNodePtr documents, shorts;
    if (!RequireStoreLists("OnDeleteDocuments", documents, shorts))
        return 1;
    // Files deleted while Project.cfg cannot be written would leave records that name them
    // after the next start: nothing is deleted then. The file may be taken while the question
    // shows, so it is looked at again before the first file goes.
    bool bDelete = false;
    if (!ConfirmKeptChange("Are you sure you want to DELETE the selected documents?  This action cannot be undone.",
                           "Delete Selected Documents?", bDelete))
        return 1;
    LeftInPlaceFiles left;
    CString refused;
    if (bDelete) {
        IXMLDOMDocument2Ptr doc = m_Store.GetDocument();
        const auto download = DownloadFolderPlace(CurrentDownloadFolder());
        const auto named = std::make_shared<const CNamedFiles>(doc);
        // The rows are read as they stand before anything changes; the list is refilled at
        // the end only.
        for (int row : m_PatentManager.GetSelectedRows()) {
            if (m_PatentManager.IsShortcutRow(row)) {
                // Only the one shortcut shown in the row goes.
                IXMLDOMNodeListPtr found = doc->selectNodes(
                    _bstr_t("/Project/Shorts/Short[@UID=" + XPathLiteral(m_PatentManager.RowShortcutUid(row)) + "]"));
                RemoveEach(found);
                continue;
            }
            const CString uid = m_PatentManager.RowDocumentUid(row);
            if (uid.IsEmpty())
                continue;
            // A record that waits for its whole document stays while its download runs.
            const CString awaited = AwaitedDownloadRefusal(uid);
            if (!awaited.IsEmpty()) {
                refused += awaited + "\n";
                continue;
            }
            // Nothing of a record goes while a download or other work acts in its folders.
            CRecordFolderHolds holds(FolderWork::Delete);
            if (!holds.Take(doc->selectSingleNode(_bstr_t(DocumentXPath(uid))))) {
                refused += holds.Refusal() + "\n";
                continue;
            }
            // The shortcuts go before any file is touched; the store is written once at the end.
            RemoveShortcutsOfDocument(uid);
            IXMLDOMNodePtr document = doc->selectSingleNode(_bstr_t(DocumentXPath(uid)));
            if (!document)
                continue;
            CRecordFiles files(document, download, named);
            const CRecordFiles::Outcome outcome = files.RemoveFiles(false);
            left.Add(files);
            if (outcome != CRecordFiles::Outcome::AllGone)
                continue; // the record stays with the files that could not be deleted
            files.RemoveOwnFolders();
            RemoveRecord(document);
        }
        // A file kept for another record that this Delete took too is no record's any more.
        left.shared = RemoveNoLongerShared(*named, left.shared);
    }
    FinishDocumentChange();
    TellFilesLeftInPlace(left, "OnDeleteDocuments");
    if (!refused.IsEmpty()) {
        CProgressLog().Write("CProjectManagerContainer::OnDeleteDocuments-Not deleted: " + refused);
        ShowMessageBox(GetTopLevelParent(), "These documents were not deleted, and nothing of them changed:\n\n" + refused,
                       "Delete Selected Documents", MB_OK | MB_ICONINFORMATION);
    }
    return 1;
}

LRESULT CProjectManagerContainer::OnUnlinkDocuments(WPARAM, LPARAM)
{
    IXMLDOMNodePtr documents, shorts;
    if (!RequireStoreLists("OnUnlinkDocuments", documents, shorts))
        return 1;
    bool bUnlink = false;
    if (!ConfirmKeptChange("Are you sure you want to UNLINK the selected documents?  This action cannot be undone.",
                           "Un-Link Selected Documents?", bUnlink))
        return 1;
    CString refused;
    if (bUnlink) {
        // A shortcut row unlinks the document it shows. Its shortcuts go with it: none may
        // name a record that is not there.
        for (int row : m_PatentManager.GetSelectedRows()) {
            IXMLDOMNodePtr document = m_PatentManager.RowDocument(row);
            if (!document)
                continue;
            CString uid;
            GetXmlAttribute(document, "UID", uid);
            // A record that waits for its whole document stays while its download runs.
            const CString awaited = uid.IsEmpty() ? CString() : AwaitedDownloadRefusal(uid);
            if (!awaited.IsEmpty()) {
                if (refused.Find(awaited) < 0)
                    refused += awaited + "\n";
                continue;
            }
            if (!uid.IsEmpty())
                RemoveShortcutsOfDocument(uid);
            IXMLDOMNodeListPtr items = document->selectNodes(L"XMLCatalog/CatalogItem");
            for (long i = 0; i < items->Getlength(); ++i) {
                IXMLDOMNodePtr item = items->Getitem(i);
                item->GetparentNode()->removeChild(item);
            }
            RemoveRecord(document);
        }
    }
    FinishDocumentChange();
    if (!refused.IsEmpty()) {
        CProgressLog().Write("CProjectManagerContainer::OnUnlinkDocuments-Not un-linked: " + refused);
        ShowMessageBox(GetTopLevelParent(),
                       "These documents were not un-linked, and nothing of them changed:\n\n" + refused,
                       "Un-Link Selected Documents", MB_OK | MB_ICONINFORMATION);
    }
    return 1;
}

CString CProjectManagerContainer::AwaitedDownloadRefusal(const CString& uid) const
{
    const CString key = m_AwaitedRecords.KeyOf(uid);
    if (key.IsEmpty())
        return CString();
    const CString folder = m_DownloadManager.QueuedFolder(key);
    if (folder.IsEmpty())
        return CString(); // its download has gone: the record may go too
    IXMLDOMNodePtr document = m_Store.GetDocument()->selectSingleNode(_bstr_t(DocumentXPath(uid)));
    CString name = key;
    if (document)
        GetXmlAttribute(document, "Name", name);
    return AwaitedRecordRefusal(name, folder, m_DownloadManager.HasFailed(key));
}

// ---------------------------------------------------------------- clipboard and download requests

void CProjectManagerContainer::OnCopyToClipboardButton()
{
    OnCopyToClipboard();
}

void CProjectManagerContainer::OnCopyToClipboard()
{
    CMyListCtrl& list = m_PatentManager.GetList();
    const int count = list.m_hWnd ? list.GetItemCount() : 0;
    if (count == 0 || !::OpenClipboard(m_hWnd))
        return;
    CString text = "Download results provided by Zentrova International 4.0\r\n\r\n"
                   "Document No.\tTitle\tInventor\tAssignee\r\n\r\n";
    for (int row = 0; row < count; ++row)
        text += list.GetItemText(row, 1) + "\t" + list.GetItemText(row, 2) + "\t" + list.GetItemText(row, 3) + "\t" +
                list.GetItemText(row, 4) + "\r\n";
    ::EmptyClipboard();
    const size_t size = static_cast<size_t>(text.GetLength()) + 1;
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, size);
    char* pBlock = hBlock ? static_cast<char*>(::GlobalLock(hBlock)) : nullptr;
    if (pBlock) {
        std::memcpy(pBlock, text.GetString(), size);
        ::GlobalUnlock(hBlock);
        // Once handed over, the block is the clipboard's.
        if (::SetClipboardData(CF_TEXT, hBlock))
            hBlock = nullptr;
    }
    if (hBlock) {
        ::GlobalFree(hBlock);
        Log("OnCopyToClipboard", "The text could not be put on the clipboard");
    }
    ::CloseClipboard();
}

LRESULT CProjectManagerContainer::OnDownloadDocument(WPARAM wParam, LPARAM)
{
    const CString* pNumber = TextArg(wParam);
    if (!pNumber)
        return 0;
    const CString number = *pNumber;
    // A record named for a file of the user's is left as it is: its name is no number.
    for (int row : m_PatentManager.GetSelectedRows()) {
        IXMLDOMNodePtr document = m_PatentManager.RowDocument(row);
        if (!IsNamedForLinkedFile(document))
            continue;
        CString name, title;
        GetXmlAttribute(document, "Name", name);
        GetXmlAttribute(document, "DocumentTitle", title);
        ShowMessageBox(this, LinkedFileDownloadText(name, title), "Download Entire Patent", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    m_checkFirstPage.SetCheck(0);
    // A number the quick download would refuse, or that the queue is still fetching (or has
    // just filed), is not asked for: its record is not cleared for nothing. A download of it
    // that failed gives way to the new one.
    const CString cleaned = CleanQuickDownloadNumber(number);
    CString requested = cleaned;
    requested.Replace("US", "");
    CString refused = RefusedNumberLine(number, cleaned);
    if (refused.IsEmpty() && m_DownloadManager.IsInQueue(requested) && !m_DownloadManager.HasFailed(requested))
        refused.Format("%s is currently being downloaded\n", number.GetString());
    if (!refused.IsEmpty()) {
        ShowFailureBalloon(refused, kBalloonOptions);
        return 0;
    }
    LeftInPlaceFiles left;
    const int cleared = RemoveSelectedForRedownload(number, left);
    if (cleared) {
        m_DownloadManager.DropFailedDownload(requested);
        m_editQuickDownload.SetWindowText(number);
        // The whole document, whatever the page choice shows; the choice stays as it was.
        const int nRemembered = m_comboPageChoice.GetCurSel();
        m_comboPageChoice.SetCurSel(0);
        OnQuickDownload();
        m_comboPageChoice.SetCurSel(nRemembered);
    }
    TellFilesLeftInPlace(left, "OnDownloadDocument");
    return 0;
}

int CProjectManagerContainer::RemoveSelectedForRedownload(CString strNumber)
{
    LeftInPlaceFiles left;
    const int result = RemoveSelectedForRedownload(strNumber, left);
    TellFilesLeftInPlace(left, "RemoveSelectedForRedownload");
    return result;
}

int CProjectManagerContainer::RemoveSelectedForRedownload(const CString& strNumber, LeftInPlaceFiles& left)
{
    IXMLDOMNodePtr documents = RequireNode(L"/Project/Documents", "RemoveSelectedForRedownload");
    // No record's files go while the store could not write what became of them.
    if (documents && !MayChangeProject())
        return 0;
    const auto download = documents ? DownloadFolderPlace(CurrentDownloadFolder()) : nullptr;
    const auto named = std::make_shared<const CNamedFiles>(m_Store.GetDocument());
    for (int row : documents ? m_PatentManager.GetSelectedRows() : std::vector<int>()) {
        IXMLDOMNodePtr document = m_PatentManager.RowDocument(row);
        if (!document)
            continue;
        // Nothing of a record goes while a download or other work acts in its folders.
        CRecordFolderHolds holds(FolderWork::EntireDownload);
        if (!holds.Take(document)) {
            FinishDocumentChange();
            CProgressLog().Write("CProjectManagerContainer::RemoveSelectedForRedownload-" + holds.Refusal());
            ShowMessageBox(this, strNumber + " was not downloaded again, and its record did not change: " + holds.Refusal(),
                           "Download Entire Patent", MB_OK | MB_ICONINFORMATION);
            return 0;
        }
        CRecordFiles files(document, download, named);
        const CRecordFiles::Outcome outcome = files.RemoveFiles(true);
        left.Add(files);
        if (outcome == CRecordFiles::Outcome::Locked) {
            // What went so far is gone from disk: the store and the list say so too. The
            // folders are free again while the box waits for the user.
            holds.Release();
            FinishDocumentChange();
            CString text;
            text.Format("Sorry, the following document(s) could not be downloaded because:\nThe first page of %s is "
                        "currently open in your PDF viewer.\nPlease close the file from viewing and then try to "
                        "download the entire document(s).",
                        strNumber.GetString());
            ShowMessageBox(this, text, "Download Failure", MB_OK | MB_ICONSTOP);
            return 0;
        }
        if (outcome == CRecordFiles::Outcome::AllGone) {
            files.RemoveOwnFolders();
            AwaitWholeDocument(document);
        }
    }
    FinishDocumentChange();
    return 1;
}

void CProjectManagerContainer::OnHelpButton()
{
    if (CWnd* pMain = GetTopLevelParent())
        pMain->SendMessage(WM_COMMAND, ID_HELP_COUNTRY_CODES, 0);
}

// ---------------------------------------------------------------- moving the library

int CProjectManagerContainer::MoveAllDocuments(CString strNewFolder, LibraryMoveOutcome* pOutcome,
                                               std::function<void(int, int)> progress)
{
    LibraryMoveOutcome outcome;
    bool bBegun = false;
    try {
        CLibraryMove move(m_Store.GetDocument(), strNewFolder, CProgramOptions().GetOptionValue("SavePath"));
        // The records' new paths are written as their files move.
        move.m_fnSave = [this](const std::vector<IXMLDOMNodePtr>& records) {
            IXMLDOMNodePtr parent = records[0]->GetparentNode();
            if (!parent || parent->GetnodeType() == NODE_DOCUMENT)
                m_Store.Save(); // the library's mark of the move, on the project's root
            else if (records.size() == 1)
                m_Store.SaveChanged(records[0]);
            else
                m_Store.SaveChanged(parent);
            return !m_Store.HasUnsavedChanges();
        };
        move.m_fnProgress = std::move(progress);
        bBegun = true;
        outcome = move.Run(); // it stops at its own errors and says what it moved
        // Until the download folder option names it, downloads that begin are written where the
        // library lies now.
        if (outcome.bComplete)
            m_DownloadManager.SetLibraryFolder(outcome.strTarget);
    } catch (const _com_error& e) {
        // Before the move began the library tells whether a move of it is under way. After, only
        // handing back what the move did, or naming its folder to the downloads, failed: what it
        // moved is not known here.
        outcome = LibraryMoveErrorOutcome(strNewFolder, e, bBegun ? nullptr : m_Store.GetDocument());
    } catch (const std::exception& e) {
        outcome = LibraryMoveErrorOutcome(strNewFolder, e, bBegun ? nullptr : m_Store.GetDocument());
    }
    if (pOutcome)
        *pOutcome = outcome;
    return outcome.bComplete ? 1 : 0;
}
