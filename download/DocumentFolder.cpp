#include "DocumentFolder.h"

#include "FaultNotices.h"
#include "FullDrive.h"
#include "TestHold.h"
#include "TextHelpers.h"
#include "TraceLine.h"
#include "XmlHelpers.h"

#include <windows.h>

namespace {

CString NameOf(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
}

bool Exists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

CString MarkedFileName(const CString& name, const char* word, int n)
{
    const int dot = name.ReverseFind('.');
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString extension = dot > 0 ? name.Mid(dot) : CString();
    CString mark;
    if (n > 1)
        mark.Format(" (%s %d)", word, n);
    else
        mark.Format(" (%s)", word);
    return stem + mark + extension;
}

CString KeptFileName(const CString& name, int n)
{
    return MarkedFileName(name, "kept", n);
}

CString BesideFileName(const CString& name, int n)
{
    return MarkedFileName(name, "downloaded", n);
}

CString JournalFaultText(const CString& journals, DWORD error)
{
    const DWORD attributes = ::GetFileAttributesA(journals);
    CString reason;
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = "a file of that name lies where the folder should be";
    } else {
        reason = SystemErrorText(error);
        reason.TrimRight(".");
    }
    return "Zentrova cannot keep its download journal in " + journals + ": " + reason +
           ".\n\nA download notes there, as it goes, each file it writes and each file of yours it sets aside, "
           "so that nothing of yours is written over or lost when Zentrova ends in the middle of a download. "
           "Until that folder can be written, no document is downloaded and nothing in your folders is "
           "touched.\n\nOnce it can be written, choose Retry Download on the document's row.";
}

// ---------------------------------------------------------------- the folder of one download

CDocumentFolder::~CDocumentFolder()
{
    // A journal its owner did not take stays a left journal: the next start puts it right.
    if (m_journal && !m_bWhole)
        m_journal->Settle();
}

void CDocumentFolder::SetRecordFiles(const std::vector<CString>& names, bool bKnown)
{
    m_askRecords = nullptr;
    m_recordFiles = names;
    m_bRecordsKnown = bKnown;
}

void CDocumentFolder::AskRecordFiles(RecordFilesOf ask)
{
    m_askRecords = std::move(ask);
}

void CDocumentFolder::AskRecords()
{
    if (!m_askRecords || m_strFolder.IsEmpty())
        return;
    std::vector<CString> names;
    m_bRecordsKnown = m_askRecords(m_strFolder, names);
    m_recordFiles = m_bRecordsKnown ? names : std::vector<CString>();
}

bool CDocumentFolder::IsRecordFile(const CString& name) const
{
    for (const CString& recordFile : m_recordFiles) {
        if (recordFile.CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

bool CDocumentFolder::IsOwnFile(const CString& path) const
{
    return m_journal && m_journal->IsOwnFile(path);
}

void CDocumentFolder::JournalFailed()
{
    if (!m_dwJournalFault)
        m_dwJournalFault = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
}

bool CDocumentFolder::Prepare(const CString& folder, bool bJournal)
{
    if (folder.CompareNoCase(m_strFolder) != 0) {
        m_strFolder = folder;
        m_bMade = false;
    }
    m_kept.clear();
    m_dwJournalFault = 0;
    m_bLeftPutRight = false;
    // The last attempt's journal, when its owner did not take it: what is left of a whole
    // document stays the program's, for this attempt to take over; the rest is put right
    // below, as that of any left journal.
    if (m_journal) {
        if (m_bWhole)
            m_journal->LeftUnfiled();
        else if (!m_journal->Settle())
            m_journal->Abandon();
        m_journal.reset();
    }
    m_bWhole = false;
    if (bJournal) {
        auto journal = std::make_shared<CDownloadJournal>();
        DWORD error = 0;
        if (!journal->Begin(m_strFolder, error)) {
            m_dwJournalFault = error;
            return false;
        }
        ClearFaultNotice(FaultTopic::DownloadJournal);
        m_journal = journal;
        RecoverLeftAttempts();
    }
    if (::CreateDirectoryA(m_strFolder, nullptr))
        m_bMade = true;
    // Also a folder an earlier attempt of this download made, which may have let go of its journal.
    if (m_bMade && m_journal && !m_journal->FolderMade())
        JournalFailed();
    return true;
}

void CDocumentFolder::RecoverLeftAttempts()
{
    // Which files of the folder are filed is known only once the library is read: until then
    // left journals wait.
    AskRecords();
    if (!m_bRecordsKnown || !m_journal)
        return;
    m_bLeftPutRight = true;
    const RecordFilesOf recordFiles = [this](const CString& folder, std::vector<CString>& names) {
        names = m_recordFiles;
        return folder.CompareNoCase(m_strFolder) == 0;
    };
    for (const CString& path : LeftJournals(m_strFolder)) {
        const std::shared_ptr<CDownloadJournal> left = CDownloadJournal::TakeUp(path);
        if (!left)
            continue;
        LeftAttempt attempt;
        if (!left->PutRight(recordFiles, attempt) || left->Settle())
            continue;
        // This attempt answers for what is left of it from now on.
        if (!m_journal->TakeOver(*left)) {
            JournalFailed();
            continue;
        }
        m_kept.insert(m_kept.end(), attempt.stillKept.begin(), attempt.stillKept.end());
    }
}

CString CDocumentFolder::FreeMarkedName(const CString& folder, const CString& name, const char* word) const
{
    for (int n = 1; n < 1000; ++n) {
        const CString marked = MarkedFileName(name, word, n);
        const CString path = folder + "\\" + marked;
        if (!Exists(path) || IsOwnFile(path))
            return marked;
    }
    return CString();
}

CString CDocumentFolder::MakeRoom(const CString& path)
{
    // A library read since the attempt began: what left attempts in the folder wrote is put
    // right or taken over first, so that none of it is taken for a file of the user's.
    if (m_journal && !m_bLeftPutRight && m_askRecords)
        RecoverLeftAttempts();
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(path, &found);
    if (h == INVALID_HANDLE_VALUE)
        return path;
    ::FindClose(h);
    if (IsOwnFile(path))
        return path;
    // The file as the user named it, in the folder as the download names it (the page files'
    // paths are written in lower case).
    const CString name = found.cFileName;
    CString folder = path.Left(path.ReverseFind('\\'));
    if (folder.CompareNoCase(m_strFolder) == 0)
        folder = m_strFolder;
    const CString original = folder + "\\" + name;
    // Without the library's records, or a journal to note it in, no file in the way is known
    // not to be a record's: none is renamed. The records are those of the library as it is now.
    // A file the user asked to import while the download held the folder is kept as theirs too.
    AskRecords();
    const bool bClaimed = CFolderKeeper::Library().IsClaimed(folder, name);
    if (IsRecordFile(name) || bClaimed || !m_bRecordsKnown || !m_journal) {
        const CString beside = FreeMarkedName(folder, NameOf(path), "downloaded");
        if (beside.IsEmpty())
            return CString();
        WriteTraceLine("CDocumentFolder::MakeRoom()-" + original +
                       (IsRecordFile(name) ? " is a file a record of the library names"
                        : bClaimed         ? " is a file the user asked to import"
                                           : " may be a file a record of the library names (the library is not read)") +
                       ": the download did not touch it and writes " + beside + " beside it");
        return folder + "\\" + beside;
    }
    const CString keptName = FreeMarkedName(folder, name, "kept");
    if (!keptName.IsEmpty()) {
        if (!m_journal->SettingAside(original, keptName)) {
            JournalFailed();
            return CString();
        }
        if (::MoveFileA(original, folder + "\\" + keptName)) {
            m_kept.push_back({original, keptName});
            WriteTraceLine("CDocumentFolder::MakeRoom()-" + original + " is no file of the library's: the download did "
                           "not write over it, it is now named \"" + keptName + "\"");
            HoldWhereTestEndsProgram(kHoldSetAsideVariable, original);
            return path;
        }
    }
    WriteTraceLine("CDocumentFolder::MakeRoom()-" + original + " is no file of the library's and could not be renamed: "
                   "the download did not write it");
    return CString();
}

CString CDocumentFolder::NewFile(const CString& path)
{
    if (!m_journal)
        return path;
    static volatile LONG s_nFiles = 0;
    const CString folder = path.Left(path.ReverseFind('\\') + 1);
    for (int tries = 0; tries < 100; ++tries) {
        CString own;
        own.Format("%s~zdl%lx-%lx.tmp", folder.GetString(), ::GetCurrentProcessId(),
                   static_cast<unsigned long>(::InterlockedIncrement(&s_nFiles)));
        if (Exists(own))
            continue;
        // Noted before it is made: the program may end before the journal says it was.
        if (!m_journal->Making(own)) {
            JournalFailed();
            return CString();
        }
        // Made new: a file of this name cannot have been there before, so it is the attempt's.
        HANDLE h = FailsAsFullDrive(own) ? INVALID_HANDLE_VALUE
                                         : ::CreateFileA(own, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            NoteFailedWrite(own, error);
            return CString();
        }
        ::CloseHandle(h);
        if (m_journal->Made(own))
            return own;
        JournalFailed();
        ::DeleteFileA(own);
        return CString();
    }
    return CString();
}

CString CDocumentFolder::PlaceFile(const CString& own, const CString& path, bool bOverOwn)
{
    if (own.CompareNoCase(path) == 0)
        return path;
    CString target = path;
    for (int tries = 0; tries < 3 && !target.IsEmpty(); ++tries) {
        const bool bOver = bOverOwn && IsOwnFile(target);
        if (!m_journal->Placing(own, target)) {
            JournalFailed();
            break;
        }
        if (::MoveFileExA(own, target, bOver ? MOVEFILE_REPLACE_EXISTING : 0)) {
            HoldWhereTestEndsProgram(kHoldPlacedVariable, target);
            return target;
        }
        const DWORD error = ::GetLastError();
        m_journal->NotPlaced(target);
        if (bOver) {
            // A file of its own that another program holds open: the new one goes beside it,
            // and the old one stays known until it can be removed.
            const CString folder = target.Left(target.ReverseFind('\\'));
            const CString beside = FreeMarkedName(folder, NameOf(target), "downloaded");
            target = beside.IsEmpty() ? CString() : folder + "\\" + beside;
            continue;
        }
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            break;
        // A file came in the way meanwhile: room is made for it as for any other.
        target = MakeRoom(target);
    }
    RemoveFile(own);
    return CString();
}

void CDocumentFolder::Rewritten(const CString& path)
{
    if (m_journal && !m_journal->Written(path))
        JournalFailed();
}

bool CDocumentFolder::NoteMaking(const CString& path)
{
    if (!m_journal || m_journal->Making(path))
        return true;
    JournalFailed();
    return false;
}

bool CDocumentFolder::NoteMade(const CString& path)
{
    if (!m_journal || m_journal->Made(path))
        return true;
    JournalFailed();
    return false;
}

void CDocumentFolder::RemoveFile(const CString& path)
{
    if (::DeleteFileA(path) && m_journal)
        m_journal->Removed(path);
}

void CDocumentFolder::PutBackKept()
{
    std::vector<KeptFile> stillKept;
    for (const KeptFile& file : m_kept) {
        const CString keptPath = file.strPath.Left(file.strPath.ReverseFind('\\') + 1) + file.strKeptName;
        // A kept file the user took away meanwhile is no longer the download's to tell of.
        if (!Exists(keptPath))
            continue;
        // A name a record of the library names is that record's, also when its file is gone.
        if (!IsRecordFile(NameOf(file.strPath)) && ::MoveFileA(keptPath, file.strPath)) {
            if (m_journal)
                m_journal->PutBack(file.strPath, file.strKeptName);
        } else {
            stillKept.push_back(file);
        }
    }
    m_kept.swap(stillKept);
}

void CDocumentFolder::RemoveIfMade()
{
    if (m_bMade && ::RemoveDirectoryA(m_strFolder))
        m_bMade = false;
}

void CDocumentFolder::AttemptOver(bool bWhole)
{
    m_bWhole = bWhole;
    if (!bWhole && m_journal && m_journal->Settle())
        m_journal.reset();
    // Nothing of an attempt that delivered no whole document is left to file: the folder is
    // free for other work.
    if (!bWhole)
        m_hold.Release();
}

bool CDocumentFolder::TakeFolder(const CString& folder, const CString& document, const std::function<bool()>& stop)
{
    // A hold a last attempt kept (its whole document not taken by the owner) is this one's.
    if (m_hold.IsHeld() && CFolderKeeper::FolderKey(folder) == CFolderKeeper::FolderKey(m_strFolder))
        return true;
    m_hold.Release();
    m_hold = CFolderKeeper::Library().Take(folder, FolderWork::Download, document, stop);
    return m_hold.IsHeld();
}

std::shared_ptr<CDownloadJournal> CDocumentFolder::TakeJournal()
{
    std::shared_ptr<CDownloadJournal> journal;
    journal.swap(m_journal);
    m_bWhole = false;
    return journal;
}
