// CDownloadManager: the download queue window (dialog 130), a child pane of the project pane.
// For every queued document it starts one download thread (CPatentThread) and shows one row:
// document, title, pages, a progress bar and the transfer rate, coloured by outcome. A
// finished document's record goes to the owner with UM_ADD_DOCUMENT; a failed download is
// started again after a wait when the user asked for retries, and given up after the set
// number of attempts. A download that failed for a cause no attempt can mend (the recipe
// file cannot be read, the OPS keys are missing or refused) is not started again: its row
// says why, and a message box tells the cause once until it changes. A download writes over
// no file of the user's in its document's folder: the queue names the files that records
// of the library name there, which it may write over, and tells the user of files it set
// aside instead. The context menu retries or cancels the selected downloads. While the
// library is being moved into another download folder, downloads and attempts wait to begin
// (HoldStarts).
//
// The owner (the project pane) creates the window, fills the public fields below and stops
// every download with StopAllDownloads, polling IsStopped, before it destroys the window.
#pragma once

#include "DocumentNumbers.h"
#include "FolderKeeper.h"
#include "Framework.h"
#include "SameDocument.h"
#include "StartsOnHold.h"
#include "XListCtrl.h"

#include <functional>
#include <memory>
#include <vector>

class CDownloadJournal;
class CPatentThread;

// One started download.
struct DownloadJob
{
    CPatentThread* pThread = nullptr;  // created suspended, not auto-deleted; deleted here
    int nStopping = 0;                 // being cancelled: progress and restarts are ignored
    int nQuitPosted = 0;               // UM_THREAD_QUIT has been posted to the thread
    int nDownloadID = 0;               // the thread's id; the row's data word
    CString strKey;                    // normalised number followed by the kind code
    int nFailed = 0;                   // its last attempt failed and no other has begun: the thread is idle
    int nWaiting = 0;                  // finished, and the owner could not file its record yet (kRecordWaits)
    int nBegunUnread = 0;              // queued while the library's records could not be read
    int nWaited = 0;                   // the owner answered kRecordWaits once: it knows the download
    CString strSaveFolder;             // the folder its document's folder is written into
    CString strFolderName;             // the name of its document's folder in the save folder
    // The journal of its last whole attempt, taken from the thread at the attempt's end, held
    // until the document is filed (or left unfiled by a close or a cancel).
    std::shared_ptr<CDownloadJournal> journal;
    // Its document's folder, held from the attempt's end with the journal until the document is
    // filed, left unfiled or cancelled: no other work acts in it meanwhile.
    CFolderHold folderHold;
    // Its folder's claims, kept from the row's start until it ends: a file of the user's that an
    // import refused while one attempt held the folder keeps its name through every attempt.
    CClaimKeep claimKeep;
    // The names of the first-pages copies it left beside the document, which stay with it.
    std::vector<CString> pageCopies;
};

// A download that has failed at least once and is still retried.
struct RetryRecord
{
    int nDownloadID = 0;
    int nAttempts = 0;          // automatic restarts scheduled so far, minus one
    UINT_PTR nTimer = 0;        // the running timer; -1 once it has fired
    UINT_PTR nTimerID = 0;      // the id the timer was set with
};

class CDownloadManager : public CDialog
{
    DECLARE_DYNAMIC(CDownloadManager)
public:
    CDownloadManager();
    ~CDownloadManager() override;

    // Queues a document: 1 started; -1 the document is queued already (the same number and
    // kind code, or another spelling of it, CSameDocument); -2 the number cleans up to
    // nothing or to more than any document number has (kLongestDocumentNumber), or no thread
    // could be made; -3 the project holds the document already (HeldDocumentName). With a
    // location UID the thread uses only that download source.
    int StartDownload(CString number, CString locationUID);
    int AddDownload(CString number) { return StartDownload(number, ""); }

    // The Name of the project's record of the document the number names, as StartDownload
    // cleans it: the same number and kind code, or the number without its kind code when
    // that is known to stand for the same publication (and the other way round); empty when
    // the project holds none.
    CString HeldDocumentName(CString number) const;
    // What the queue knows of the kinds that numbers without kind code stand for.
    const CSameDocument& SameDocument() const { return m_SameDocument; }

    // The path of the document's stored PDF in the project, or "". A PCT number first starts
    // its look-up (StartPctLookup).
    CString FindDownloadedDocument(CString number);
    // Looks up the publication of a PCT application on a thread of its own (no row, no job)
    // and queues the number its answer names, or, without an answer, the PCT number itself
    // with its slashes and "PCT" removed. One look-up runs at a time; a number that comes
    // while one runs waits its turn (once).
    void StartPctLookup(CString number);
    // The look-up's answer file: WipoLinks.html in the folder of its own the look-up works in.
    CString PctLookupAnswerPath() const { return m_strLookupFolder + "WipoLinks.html"; }
    // The number in the form the project's Document records carry in Name.
    static CString NormalizeDocumentNumber(CString number) { return ::NormalizeDocumentNumber(number); }
    // False when the project's document index holds the name; true otherwise, also when no
    // index is attached. The queue itself is not looked at.
    bool IsDownloading(CString name) const;
    // Whether the queue holds a download of the number (and kind code) as StartDownload
    // cleans it: one running, failed, or ended and not yet gone. A failed one being
    // cancelled no longer holds it: its thread is idle, and a new download may begin.
    bool IsInQueue(CString number) const;
    // The folder the queue's download of the number writes into (no trailing "\"); empty when
    // the queue holds none (as IsInQueue).
    CString QueuedFolder(CString number) const;
    // Whether the queue's download of the number failed at its last attempt (given up, or
    // waiting for its next one).
    bool HasFailed(CString number) const;
    // Takes a failed download of the number out of the queue so that a new one can begin:
    // its row goes at once, a restart it waited for with it, and its idle thread is told to
    // end. False when the queue holds no failed download of the number.
    bool DropFailedDownload(CString number);

    // The downloads that are still to be filed: started or running, finished and not yet
    // filed, failed and waiting for another attempt, and PCT numbers waiting for their
    // look-up. Rows that failed for good and downloads being stopped do not count.
    int CountUnfinishedDownloads() const;

    // Hands the record of every finished download that waits to be filed (the owner answered
    // kRecordWaits) to the owner again; a record it takes leaves the queue.
    void FileWaitingDownloads();

    // Once the library is read: puts right what the downloads that were under way when the
    // program last ended left in their documents' folders in the download folder, from their
    // journals (CDownloadJournal::PutRight), one folder at a time, each taken from the folder
    // keeper while it is put right: a folder other work holds (a download writes into it, or
    // its document waits to be filed) is left until that work has ended, and a journal that
    // names a folder outside the library is left as it is. The files they wrote and no record names go, the user's files they set
    // aside get their names back, and a box tells the user of those whose names are taken now;
    // their journals last until the user has pressed OK.
    // With a folder (no trailing "\"), only the journals of that document's folder are looked
    // at: a journal that cannot settle yet is looked at again at a start and when the work in
    // its folder ends. A journal of a document left whole and unfiled that the library holds
    // already is not filed twice: its files go, and the user's it set aside get their names back.
    void RecoverLeftDownloads(const CString& folder = CString());

    // Whether a download left a whole document unfiled in the document's folder (no trailing
    // "\"), whose journal no download holds: Recover Database files it whatever else the
    // folder holds.
    bool HoldsLeftUnfiled(const CString& folder) const;

    // The pane wrote the library's file: the journals of documents it filed while the file
    // could not be written (kRecordUnwritten) end now, their records being on disk.
    void LibraryWritten();
    // The pane took up a library another program put in place: the records filed unwritten are
    // not in it, so their documents stay whole and unfiled (the next download of the number or
    // Recover Database files them).
    void LibraryReplaced();
    // Tells whether the library holds changes in memory that its file does not hold yet (a
    // save failed): left journals are put right against records on disk only.
    void SetLibraryUnwritten(std::function<bool()> unwritten) { m_fnLibraryUnwritten = std::move(unwritten); }

    // Begins stopping every download; IsStopped answers true once every thread has ended.
    void StopAllDownloads();
    bool IsStopped() const { return m_nStopped != 0; }

    // "%d," per column; RestoreColumnWidths applies m_strColumnWidths ("%d,%d,%d,%d,%d,"), or
    // proportional widths when it does not hold five numbers.
    CString GetColumnWidths() const;
    void RestoreColumnWidths();

    // Stops one download; its row goes once its thread has ended.
    void CancelDownload(int nDownloadID);
    // Runs a download's job again on its thread, only while that thread is idle: its last
    // attempt failed, or it waits to begin (HoldStarts). A running download is left alone.
    void RestartDownload(int nDownloadID);
    // While the library is being moved (Move in Preferences, from its question to its end)
    // nothing begins to write into the download folder: downloads queued, attempts that come
    // (a retry timer, Retry) and PCT look-ups wait, their rows saying so, and begin once the
    // last hold is let go, where SaveFolder says then. Holds nest.
    void HoldStarts() { m_StartsOnHold.Hold(); }
    void ReleaseStarts();
    // The downloads and look-ups that wait for the hold to end: unfinished
    // (CountUnfinishedDownloads), but writing nothing yet.
    int CountWaitingStarts() const;
    // The folder the library was moved to while the download folder option does not name it
    // yet (Move in Preferences, until the dialog ends): downloads and look-ups that begin, and
    // attempts of a download begun in another folder, write there. Empty: the option's folder.
    void SetLibraryFolder(const CString& folder) { m_strLibraryFolder = folder; }
    // The folder downloads are written into now, ending in "\".
    CString SaveFolder() const;

    // ------------------------------------------------------------ set by the owner
    HWND m_hOwner = nullptr;                       // receives UM_ADD_DOCUMENT, UM_PLAY_ERROR_SOUND
    CMapStringToString* m_pDocumentIndex = nullptr;  // the project's documents by Name
    IXMLDOMDocument2Ptr* m_ppProjectDocument = nullptr;  // the project store's DOM
    int m_nRetryFailed = 0;                        // option RetryFailedDownloads
    int m_nWaitBetweenAttempts = 0;                // option WaitTimeBetweenAttempts, in ms
    int m_nAttemptLimit = 0;                       // option NumberOfAttemptsBeforeFailure
    CString m_strColumnWidths;                     // option DownloadManagerWidths
    // Copied into the next download that starts:
    BYTE m_bFirstPageOnly = 0;      // fetch only the first m_nPageLimit pages
    int m_nPageLimit = 1;
    int m_nFileWrapperMode = 0;     // fetch through the file-wrapper library; no normalising
    DWORD_PTR m_dwMainWindow = 0;   // handed on to the file-wrapper library
    BYTE m_bShowWrapperDialog = 0;  // the file-wrapper library may show its dialog

    // ------------------------------------------------------------ state, for the owner's checks
    CXListCtrl& GetList() { return m_List; }
    const DownloadJob* FindJob(int nDownloadID) const;
    const RetryRecord* FindRetry(int nDownloadID) const;
    int GetJobCount() const { return static_cast<int>(m_Jobs.GetCount()); }
    CPatentThread* GetThread(int nDownloadID) const;

    // Row colours by outcome.
    static const COLORREF kNormalText = RGB(0, 0, 0);
    static const COLORREF kNormalBack = RGB(255, 255, 255);
    static const COLORREF kFailedText = RGB(255, 255, 0);
    static const COLORREF kFailedBack = RGB(255, 0, 0);
    static const COLORREF kGivenUpText = RGB(255, 255, 255);
    static const COLORREF kGivenUpBack = RGB(128, 128, 128);

    // Shows the messages of failed downloads; a test puts a stand-in in place.
    typedef int(WINAPI* MessageBoxFn)(HWND, LPCSTR, LPCSTR, UINT);
    static MessageBoxFn s_pfnMessageBox;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg LRESULT OnDownloadProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnListRButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCancelDownloadMessage(WPARAM wParam, LPARAM lParam);
    // A PCT look-up has ended: its answer is read and the number it names is queued; the
    // next waiting look-up starts.
    afx_msg LRESULT OnWipoLinksReady(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowWaitingBoxes(WPARAM wParam, LPARAM lParam);
    // A download has learnt from the service which publication it fetches: when that is a
    // document the project holds, or another download of the queue fetches, the download
    // stops and the owner hears of it (UM_SAME_DOCUMENT_FOUND).
    afx_msg LRESULT OnDocumentKindFound(WPARAM wParam, LPARAM lParam);
    // A download asks which files of its document's folder records of the project name.
    afx_msg LRESULT OnRecordFilesWanted(WPARAM wParam, LPARAM lParam);
    // Downloads have left the queue: the left journals of their folders are put right now.
    afx_msg LRESULT OnRecoverLeftDownloads(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnRetrySelected();
    afx_msg void OnCancelSelected();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);

private:
    DownloadJob* Job(int nDownloadID) const;
    POSITION RetryPosition(int nDownloadID) const;
    int RowOf(int nDownloadID) const;
    // Whether a download of the queue fetches the document of the number (CSameDocument), or
    // writes into the folder a download of it would write into ("PCT/US2005/012345" and
    // "PCTUS2005012345" name one folder): two downloads never share a document's folder.
    bool IsQueued(const QueuedNumber& queued, const CString& folderName) const;
    // The download IsQueued finds, or null.
    const DownloadJob* QueuedJob(const QueuedNumber& queued, const CString& folderName) const;
    // The name of the folder a download of the number writes into (CPatentThread::DocumentFolderName).
    CString FolderNameOf(const QueuedNumber& queued) const;
    // HeldDocumentName of a cleaned key.
    CString HeldName(const CString& key) const;
    // The kind that the folder of the project's record of that name shows, for a record
    // named without kind code ("EP2400812A1" for "EP2400812"); empty when none does.
    CString RecordFolderKind(const CString& name) const;
    // The job of the number that has not been told to stop; null when there is none.
    DownloadJob* LiveJobOf(const CString& number) const;

    // The download's last attempt failed and no further one comes (retries off, attempts used
    // up, or a cause no attempt can mend). Its row says so, and closing does not count it.
    bool IsGivenUp(const DownloadJob& job) const;
    // Schedules the next automatic restart; false when the download has used up its
    // attempts (its record is then gone).
    bool ScheduleRetry(int nDownloadID);
    // Forgets the download's retry record and its timer.
    void RemoveRetry(int nDownloadID);
    // A download failed for its job's fault: the message is shown unless its cause has been
    // told already.
    void TellJobFault(const CPatentThread& thread);
    // Names in the progress log every file of a "Your Files Were Kept" box that could not name
    // them all.
    static void WriteKeptFilesLog(const std::vector<CString>& lines);
    // A download that ended set files of the user's aside, filed or not, and they keep their
    // new names: the user is told which, and where; the attempt's journal lasts until OK.
    void TellKeptFiles(const DownloadJob& job, const std::shared_ptr<CDownloadJournal>& journal);
    // A message box shown once the window's thread is free (UM_SHOW_WAITING_BOXES). The
    // journals whose word it is are held until it is answered: they then know that the user
    // has read it.
    struct WaitingBox
    {
        CString strText;
        CString strCaption;
        UINT nType;
        std::vector<std::shared_ptr<CDownloadJournal>> journals;
    };
    void ShowLater(const WaitingBox& box);
    // Asks every stopping thread again to end, and removes those that have ended with their
    // rows. True when no stopping thread is left.
    bool ReapStoppedThreads();
    void StartShutdownTimer();
    void UpdateRow(int nRow, const DownloadJob& job, COLORREF crText, COLORREF crBack);
    // Hands a finished job's record to the owner: a record taken ends the job, one that waits
    // (kRecordWaits) marks the job and its row.
    void HandOverRecord(DownloadJob& job);
    // The job's thread, idle, runs its job (again), in the folder downloads are written into now.
    void BeginAttempt(DownloadJob& job);
    // The download's row says that it waits for the move of the library, in the normal colours.
    void ShowWaiting(int nDownloadID);
    // Starts the look-up thread of a PCT number.
    void BeginPctLookup(const CString& number);
    // The running look-up's end of job: the thread is told to quit and the answer read.
    void OnPctLookupEnded();
    // The folder of the last look-up goes, with what the look-up wrote into it.
    void RemoveLookupFolder();

    int m_nStopped = 1;
    bool m_bClosing = false;    // every download is being stopped for good (StopAllDownloads)
    UINT_PTR m_nShutdownTimer = 0;
    CList<DownloadJob*, DownloadJob*> m_Jobs;       // newest first
    CList<RetryRecord*, RetryRecord*> m_Retries;    // oldest first
    CString m_strSaveFolder;
    CString m_strLibraryFolder; // SetLibraryFolder
    CXListCtrl m_List;
    CRect m_rectClient;
    int m_nInitialized = 0;
    UINT_PTR m_nNextRetryTimerID = 100;
    std::vector<WaitingBox> m_WaitingBoxes;  // boxes waiting for UM_SHOW_WAITING_BOXES
    // The journals of documents filed while the library's file could not be written, held
    // until it is (LibraryWritten).
    std::vector<std::shared_ptr<CDownloadJournal>> m_UnwrittenJournals;
    std::function<bool()> m_fnLibraryUnwritten;  // SetLibraryUnwritten
    // Left journals wait for the next write of the library (LibraryWritten) while it holds
    // changes in memory only.
    bool m_bLeftWaitForWrite = false;
    // The folders whose work ended, whose left journals are looked at again (UM_RECOVER_LEFT_DOWNLOADS).
    std::vector<CString> m_FoldersToRecover;
    CSameDocument m_SameDocument;    // the kinds the numbers alone stand for, as learnt
    CStartsOnHold m_StartsOnHold;    // the downloads waiting while the library moves

    // The PCT look-up.
    CPatentThread* m_pLookup = nullptr;          // the running look-up's thread
    int m_nLookupID = 0;                         // its download id
    CString m_strLookupNumber;                   // the number of the look-up under way
    bool m_bLookupBusy = false;                  // from a look-up's start until its answer is read
    CString m_strLookupFolder;                   // the folder of its own it works in, ending in "\"
    CStringList m_PendingLookups;                // numbers waiting for their look-up
    CList<CPatentThread*, CPatentThread*> m_EndedLookups;  // told to quit; deleted once ended

    DECLARE_MESSAGE_MAP()
};
