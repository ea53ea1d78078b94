// CProjectManagerContainer: the project pane (dialog 140), the hub of the user's library.
// It owns the project store (Project.cfg, its XML document and the identifier counter) and
// the document index, and holds the folder tree, the document list, the download queue and
// the quick-download controls as member windows. The tree and the list change the store
// only by request messages to this pane, which edits the document and writes Project.cfg
// after every change: it deletes and un-links the documents selected in the list, clears
// them before a download of the whole document, copies the list to the clipboard and
// moves the whole library into another download folder. It also lays out its areas, in a
// normal and an expanded arrangement, with three splitter bars whose rectangles are kept in
// the options. Document numbers reach the download queue from the quick-download box and,
// through the toolbar socket on port 50055, from a browser toolbar.
#pragma once

#include "AwaitedRecords.h"
#include "UnwrittenChanges.h"
#include "CJComboBox.h"
#include "ConSocket.h"
#include "Dialog.h"
#include "DownloadManager.h"
#include "HeldBalloons.h"
#include "HeldProject.h"
#include "HoverButton.h"
#include "List.h"
#include "MapStringToString.h"
#include "MyCheckboxButton.h"
#include "MyEdit.h"
#include "MyStatic.h"
#include "OwnedFiles.h"
#include "PaneLayout.h"
#include "PatentManager.h"
#include "ProjectStore.h"
#include "ProjectTree.h"
#include "StringArray.h"

#include <functional>
#include <vector>

class CProgramOptions;
struct LibraryMoveOutcome;

class CProjectManagerContainer : public CDialog
{
    DECLARE_DYNAMIC(CProjectManagerContainer)
public:
    explicit CProjectManagerContainer(CWnd* pParent = nullptr);
    ~CProjectManagerContainer() override;

    // Loads Project.cfg from the path and hands the document to the tree and the list;
    // true when both took it.
    bool LoadProjectConfig(CString path);
    // Writes the whole store to the program folder's Project.cfg. What a write could not put
    // there (another program holds the file) is written again once it can be
    // (WatchUnwrittenChanges), without waiting for another change.
    void SaveProjectConfig();
    // After a write: while the store holds changes no write put into Project.cfg, the pane
    // looks every second and writes them once the file can be written; the download queue
    // hears of every write that succeeds (CDownloadManager::LibraryWritten).
    void WatchUnwrittenChanges();
    // After a load: the records of a move into another download folder that was not finished
    // name the files its journal moved for them, the saved reports it was cut short in are
    // moved on (LibraryMove), the store is written and the user told once.
    void FinishInterruptedMove();
    // Selects the folder NEW DOWNLOADS in the tree.
    void SelectNewDownloads();
    // Shows the project that another program (the import wizard) put in place of Project.cfg
    // since the store last read or wrote it. What the store holds that no save has written is
    // kept beside the file first, and the user hears where. True when the new file was taken
    // up; false when none was put in place, or when the project could not be kept (it then
    // stays shown and in memory, and the user hears that it is not saved).
    // A file that holds no project the pane can read is not taken up: the project shown stays,
    // is kept beside the file with every later change, and the user hears so once per file.
    // Nothing is taken up inside a message loop that another handler waits in (a modal
    // dialog, a message box, a menu), nor while another program holds the file open: the
    // pane looks again every half second until it can. nOwnHandlers: how many of the
    // framework's message handlers the caller itself runs in when no such loop is running
    // (1 for the handler of a posted or timer message).
    bool TakeReplacedProjectFile(int nOwnHandlers = 1);
    // Before the program ends: a project that is not saved is written once more, and kept
    // beside Project.cfg when that fails. Answers what the user is to hear of it, empty when
    // the project is saved.
    CString SaveBeforeClose();
    // The documents downloaded in the run that were never filed, because no library was read
    // or the user cancelled them while they waited (HeldProject), as the close names them;
    // empty when there are none.
    CString UnfiledDownloadsText() const
    {
        return m_HeldProject.ClosingText(CHeldProject::LibraryOf(m_Store), [this](const CString& name) {
            CString uid;
            return m_mapNameToUID.Lookup(name, uid);
        });
    }

    // A Project.cfg that another program held open at the start is read once it is let go,
    // and its library shown; documents downloaded meanwhile are filed then. True when it was
    // read now. The pane looks every second by itself, outside message loops of other handlers.
    bool TakeUpHeldProject();
    // Whether the store holds a library (one held open at the start is tried again first).
    bool HoldsLibrary();
    // Whether the store holds a library that keeps a change now: it holds one, and no other
    // program holds Project.cfg open so that the change could not be written.
    bool KeepsChanges();
    // Tells the user, in a box over pOwner (the main window when null), that the change asked
    // for (bMove: Move) cannot be kept, why, and that nothing was changed.
    void RefuseChange(CWnd* pOwner, bool bMove);
    // Before a change of the project: KeepsChanges, or else RefuseChange and false: the
    // caller changes nothing.
    bool MayChangeProject(CWnd* pOwner = nullptr);

    // The five sample folders of a first run, in the store and in the tree.
    void CreateDefaultFolders();

    // A shortcut of m_strShortcutDocUid into the folder of a tree item key; none when the
    // store holds no such document.
    void AddShortcut(int key);
    // Removes every shortcut of a document, then writes the store.
    void DeleteShortcut(CString strDocUid);
    // The same without writing the store; false when the store has no Shorts.
    bool RemoveShortcutsOfDocument(const CString& strDocUid);
    // Removes every shortcut shown in a folder and writes the store.
    void DeleteShortcutsOfFolder(CString strFolderUid);

    // Files a record text (an XML declaration and one Document element with its catalog)
    // in the store: 1 when done, 0 when the text holds no Document record or no DOM could
    // be made for it (nothing changes then). After a download (bPlay) it also plays the
    // chosen sounds and shows the completion balloon; bLast marks the queue's last download.
    // While the store holds no library that keeps it, nothing is filed: kRecordWaits, the
    // download waits in the queue, and the user hears so once (HeldProject).
    int AddDownloadedDocument(CString strRecord, BOOL bLast);
    int AddRecoveredDocument(CString strRecord);

    // Hands every line of the quick-download box, cleaned into a document number, to the
    // download queue with the page choice and "File Wrapper Only"; a number the project
    // holds already is reported, and filed as a shortcut in NEW DOWNLOADS when it lies
    // elsewhere; numbers already queued are listed in one balloon at the end.
    afx_msg void OnQuickDownload();
    // Finds the record of a number in the project (of the same document, as the download
    // queue knows it: named with the number's kind code or without): true when it is there,
    // of the kind "File Wrapper Only" asks for, and its folder chain leads to the root; the
    // folder names, the record's own folder first, are appended to folders. The record's UID
    // and the path of its PDF (or of its last file) are kept as the found record whenever it
    // exists.
    bool LocateDownloadedDocument(CString number, CStringArray& folders);

    // The toolbar link: a connection to accept, a request with the right identifier, and
    // the download of the numbers such a request names (page choice: negative all pages,
    // n the first n).
    void OnSocketAccept();
    void OnSocketReceive(CConSocket* pSocket);
    void DownloadRequestedDocument(CString strNumbers, int nPageChoice);
    CConSocket& GetListener() { return m_Listener; }
    int GetConnectionCount() const { return static_cast<int>(m_Connections.GetCount()); }

    // ------------------------------------------------------------ the library's documents
    // Moves every file of the library's records, and the saved reports, into a new download
    // folder (LibraryMove), keeping one level of folder (old\US1\US1.pdf becomes
    // new\US1\US1.pdf); the records' new paths are written as their files move. The saved
    // reports come from the stored option SavePath's Reports folder, and from the folders a
    // move that stopped or was cut short left. 1 when every document and saved report lies
    // in the new folder; 0 when the move stopped, *pOutcome saying where and why. progress:
    // documents moved of those to move, after each one and during long copies.
    int MoveAllDocuments(CString strNewFolder, LibraryMoveOutcome* pOutcome = nullptr,
                         std::function<void(int, int)> progress = nullptr);
    // Clears the selected records' files before a new download of the number: 1 when done;
    // 0 when a file could not be deleted (it is open elsewhere), after the user was told and
    // what was cleared so far was written and shown; 0 too, with nothing cleared, when the
    // change cannot be kept (MayChangeProject). A cleared record stays in its folder,
    // without files, until the download files the whole document in its place. Only files in
    // a record's own folder are deleted; the user is told of those left in place.
    int RemoveSelectedForRedownload(CString strNumber);
    // Puts every row of the document list on the clipboard as text, after two header lines.
    afx_msg void OnCopyToClipboard();
    afx_msg void OnCopyToClipboardButton();

    // The fourteen layout rectangles from and to the options.
    bool LoadLayout();
    void SaveLayout();

    CProjectStore& GetStore() { return m_Store; }
    IXMLDOMDocument2Ptr GetDocument() const { return m_Store.GetDocument(); }
    CProjectTree& GetProjectTree() { return m_ProjectTree; }
    CPatentManager& GetPatentManager() { return m_PatentManager; }
    CDownloadManager& GetDownloadManager() { return m_DownloadManager; }
    CMapStringToString& GetDocumentIndex() { return m_mapNameToUID; }
    const CPaneLayout& GetLayout() const { return m_Layout; }
    bool IsExpanded() const { return m_Layout.m_bExpanded; }

    // Set by the main window before the pane's window is created.
    CProgramOptions* m_pOptions = nullptr;
    // Set by the main window at the end of its start-up: a window made too short pulls the
    // queue's splitter up.
    bool m_bShrinkGuard = false;

    // Notification settings, set by the main window from the options.
    bool m_bPlaySoundAfterAllDownloads = false;
    bool m_bPlaySoundAfterDownload = false;
    bool m_bPlaySoundAfterError = false;
    CString m_strSoundAfterAllDownloadsPath;
    CString m_strSoundAfterDownloadPath;
    CString m_strSoundAfterErrorPath;
    int m_nNotifyMode = 3; // 1: a balloon per document, 2: one after the last, else none
    bool m_bToolbarRequest = false;

    CString m_strShortcutDocUid; // the document Paste Shortcut and AddShortcut file

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The pane never ends itself on Enter or Escape.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnToggleExpandedLayout();
    afx_msg void OnChangeQuickDownloadEdit();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSocketClosed(WPARAM wParam, LPARAM lParam);

    afx_msg LRESULT OnSaveProject(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnProjectFileReplaced(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCheckProjectChange(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnStoreChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRenameFolder(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNewFolder(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFolderSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteFolder(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopyFolderNode(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAddFolderNode(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopyShortcut(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPasteShortcut(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDropFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDocumentsMoved(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDocumentDownloaded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWaitingDownloadCancelled(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLibraryAtFiling(WPARAM wParam, LPARAM lParam);
    // Why the record of that UID may be neither deleted nor un-linked now: it waits for its
    // whole document, which the queue downloads. Empty when it may.
    CString AwaitedDownloadRefusal(const CString& uid) const;
    afx_msg LRESULT OnRecoveredDocument(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPlayNotifySound(WPARAM wParam, LPARAM lParam);
    // A download stopped once the service named its publication, a document the project holds
    // (lParam 1) or the queue fetches already (0): the number gets the answer a request of it
    // would have got, without touching the quick-download box.
    afx_msg LRESULT OnSameDocumentFound(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteDocuments(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUnlinkDocuments(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDownloadDocument(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

    // A message box over the owner; the button chosen. Tests answer it themselves.
    virtual int ShowMessageBox(CWnd* pOwner, const CString& strText, const char* caption, UINT nType);
    // Yes and No with the exclamation icon over the main window: true for Yes.
    bool ConfirmOverMainWindow(const char* text, const char* caption);
    // The question of a change to the library, asked only while the change can be kept, and
    // looked at again after a Yes. False when the change is refused (the user told why);
    // bYes: the answer.
    bool ConfirmKeptChange(const char* question, const char* caption, bool& bYes);

    // RemoveSelectedForRedownload that adds the files left in place to the list, untold.
    int RemoveSelectedForRedownload(const CString& strNumber, LeftInPlaceFiles& left);
    // After the files of records were removed: the files they named outside their own
    // folders, and those other records name too, which stayed where they are, are named in
    // the log and to the user.
    void TellFilesLeftInPlace(const LeftInPlaceFiles& left, const char* who);
    // Takes a record out of the store and its Name out of the document index.
    void RemoveRecord(IXMLDOMNodePtr pDocument);
    // A record whose files were cleared for a download of the whole document: it stays in
    // the store, shown in its folder and by its shortcuts, its Name out of the index, until
    // TakeAwaitedRecord hands it to the download that replaces it, whatever form of its
    // number the download carries. A record without a Name or UID is taken out (RemoveRecord).
    void AwaitWholeDocument(IXMLDOMNodePtr pDocument);
    // The record that awaits the download of that Name, once: null when none does or it is
    // no longer in the store.
    IXMLDOMNodePtr TakeAwaitedRecord(const CString& strName);
    // The store's Folders, Documents and Shorts elements; false, with a log line, when one
    // is missing.
    bool RequireStoreLists(const char* who, IXMLDOMNodePtr& pDocuments, IXMLDOMNodePtr& pShorts);
    // After the selected records changed: write the store, let the tree re-evaluate its
    // selected folder's icon, and show the tree's folder again.
    void FinishDocumentChange();
    // The download folder in use (option SavePath).
    CString CurrentDownloadFolder();

    // How the pane tells the user: a sound file played asynchronously, and a balloon over
    // the main window (anchor in its client coordinates) that closes after five seconds and
    // opens its link when clicked. Tests put their own in.
    virtual void PlayNotificationSound(const CString& strPath);
    virtual void ShowBalloon(const char* title, const CString& text, const char* icon, const CPoint& anchor,
                             unsigned options, const CString& strLink);
    // The balloon of a filed or found document: at (210, 115), with a close button, an inner
    // shadow, on top.
    void ShowNotificationBalloon(const char* title, const CString& text, const char* icon, const CString& strLink);
    // A number of the request under way that the library holds: its balloon is shown with
    // the others of the request at its end (ShowHeldBalloons).
    void NoteHeldNumber(const char* title, const CString& text, const CString& strLink, const CString& number,
                        bool bShortcut);
    // The balloons of the request's held numbers, one below the other within the screen.
    void ShowHeldBalloons();
    // "Sorry....": the numbers that could not be queued, beside the "download now" button.
    void ShowFailureBalloon(const CString& strLines, unsigned options);

    // One number to the download queue with the request fields; the queue's answer.
    int HandOverToQueue(const CString& number, bool bFileWrapper);
    // The queue's AddDownload; tests answer for the queue.
    virtual int QueueDownload(const CString& number);
    // The answers to a number the project holds already: where it lies, and a shortcut in
    // NEW DOWNLOADS when it lies elsewhere. The numbers after it in the request still go.
    // bEmptyBox: the quick-download box is emptied as the request's answer.
    void QuickDownloadFound(CString number, bool bEmptyBox = true);
    void RequestedDocumentFound(CString number, bool bEmptyBox = true);
    // The found record filed as a shortcut in NEW DOWNLOADS, the box emptied (with
    // bEmptyBox); false (and nothing done) when no record was found.
    bool FileFoundAsShortcut(bool bEmptyBox = true);
    // Empties the quick-download box and lets it show its cue text again.
    void EmptyQuickDownloadBox();
    // Closes and deletes every toolbar connection and closes the listener.
    void CloseToolbarLink();
    // The tree and the list show the store's document; true when both took it.
    bool ShowStore();
    // The same after the store loaded another file: NEW DOWNLOADS shown, as at the start.
    void ShowLoadedProject();
    // A Project.cfg another program put in place holds no project that can be read: the
    // project shown is kept beside it (unless aside names where it was kept already) and the
    // user is told.
    void KeepProjectBesideUnreadableFile(CString aside);
    // TakeReplacedProjectFile runs again in half a second.
    void LookAgainForReplacedFile();
    // The common part of filing a record; bNotify adds the sounds and balloons.
    int AddDocument(const CString& strRecord, BOOL bLast, bool bNotify, const char* who);

    // A new Folder element under the folder of an item key; its UID goes to *pNewUid.
    // 0 (and nothing changed) when the store has no Folders element.
    LRESULT AddFolder(int parentKey, const CString& name, CString* pNewUid, const char* who);
    // The node at an absolute path of the store, or null with a log line naming the caller.
    IXMLDOMNodePtr RequireNode(const wchar_t* path, const char* who);
    // Moves the windows to the rectangles of the current arrangement.
    void ArrangeWindows();
    // The splitter's tracking line: the last one is erased, a new one drawn at the point.
    void DrawTrackingLine(bool bDrawNew, CPoint point = CPoint());

    CAwaitedRecords m_AwaitedRecords; // records awaiting their whole document
    CString m_strFoundDocUid;   // the record the quick download found
    CString m_strFoundPdfPath;
    CHeldBalloons m_HeldBalloons; // the held numbers of the request under way
    CConSocket m_Listener;                          // the toolbar's port
    CList<CConSocket*, CConSocket*> m_Connections;  // accepted connections, owned
    CMapStringToString m_mapNameToUID;
    CBitmap m_bmpHeader;
    CProjectStore m_Store;
    // What is told while the store holds no library it can keep.
    CHeldProject m_HeldProject;
    // When changes that no write could put into Project.cfg are written again.
    CUnwrittenChanges m_UnwrittenChanges;
    // A Project.cfg that another program put in place and that holds no project, as it was
    // when the user was told.
    DataFileStamp m_unreadableReplacement;
    CProjectTree m_ProjectTree;
    CPatentManager m_PatentManager;
    CDownloadManager m_DownloadManager;

    CMyEdit m_editQuickDownload;
    CHoverButton m_buttonDownloadNow;
    CHoverButton m_buttonExpand;
    CHoverButton m_buttonHelp;
    CHoverButton m_buttonCopyToClipboard;
    CMyCheckboxButton m_checkFirstPage;
    CCJComboBox m_comboPageChoice;
    CMyCheckboxButton m_checkFileWrapperOnly;
    CStatic m_picture;
    CMyStatic m_labelPane;
    CMyStatic m_labelNote;
    CBitmap m_bmpPlus;
    CBitmap m_bmpMinus;

    CPaneLayout m_Layout;
    CRect m_rectClient;
    CRect m_rectPicture;
    // The splitter drag.
    bool m_bDragging = false;
    CPaneLayout::Bar m_nDragBar = CPaneLayout::NoBar;
    CPoint m_ptDown;
    CPoint m_ptCurrent;
    CPoint m_ptPrevious;
    int m_nDragLower = 0;
    int m_nDragUpper = 0;
    bool m_bLineDrawn = false;
    CPoint m_ptLine; // the tracking line last drawn
    bool m_bCursorChanged = false;
    HCURSOR m_hCursorVertical = nullptr;
    HCURSOR m_hCursorHorizontal = nullptr;
    HCURSOR m_hCursorArrow = nullptr;
    CBitmap m_bmpPattern;

    int m_bInitialized = 0;
};
