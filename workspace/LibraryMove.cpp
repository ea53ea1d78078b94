#include "LibraryMove.h"

#include "DataFiles.h"
#include "OwnedFiles.h"
#include "TextHelpers.h"
#include "UnreadableDataFiles.h"
#include "XmlHelpers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

// A copy across volumes is written under this name beside its place until it is whole.
const char kTemporarySuffix[] = ".~moving";
// The store is handed the changed records at most this often while files move.
const DWORD kSaveMilliseconds = 250;
// A copy across volumes reads and writes this much at a time, reporting progress between.
const DWORD kCopyChunk = 1 << 20;
// The records a notice of repaired records names; the rest are counted.
const size_t kNamesTold = 10;
// What the note is, as the notice of a note that cannot be read names it.
const char kNoteContents[] = "note of a move of your documents";

CLibraryFiles g_systemFiles;
CLibraryFiles* g_pFiles = &g_systemFiles;

bool Exists(const CString& path)
{
    return !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFile(const CString& path)
{
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SizeOf(const CString& path, ULONGLONG& size)
{
    ULONGLONG lastWrite = 0;
    return FileSizeAndTime(path, size, lastWrite);
}

struct HandleCloser
{
    void operator()(void* h) const
    {
        if (h && h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

FileHandle OpenToRead(const CString& path)
{
    HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                             nullptr);
    return FileHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

// Whether two files hold the same bytes.
bool SameBytes(const CString& a, const CString& b)
{
    ULONGLONG sizeA = 0, sizeB = 0;
    if (!SizeOf(a, sizeA) || !SizeOf(b, sizeB) || sizeA != sizeB)
        return false;
    FileHandle hA = OpenToRead(a), hB = OpenToRead(b);
    if (!hA || !hB)
        return false;
    std::vector<char> bufferA(kCopyChunk), bufferB(kCopyChunk);
    for (;;) {
        DWORD gotA = 0, gotB = 0;
        if (!::ReadFile(hA.get(), bufferA.data(), kCopyChunk, &gotA, nullptr) ||
            !::ReadFile(hB.get(), bufferB.data(), kCopyChunk, &gotB, nullptr) || gotA != gotB)
            return false;
        if (gotA == 0)
            return true;
        if (memcmp(bufferA.data(), bufferB.data(), gotA) != 0)
            return false;
    }
}

// The files directly in a folder (no folders), without the temporary files of copies.
std::vector<CString> FilesIn(const CString& folder)
{
    std::vector<CString> names;
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(folder + "*", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do {
        const CString name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.Right(sizeof kTemporarySuffix - 1) !=
                                                                        kTemporarySuffix)
            names.push_back(name);
    } while (::FindNextFileA(hFind, &found));
    ::FindClose(hFind);
    return names;
}

std::vector<IXMLDOMNodePtr> Records(IXMLDOMDocument2Ptr pDoc)
{
    return pDoc ? SelectNodes(pDoc, L"/Project/Documents/Document") : std::vector<IXMLDOMNodePtr>();
}

std::vector<IXMLDOMNodePtr> Items(IXMLDOMNodePtr pRecord)
{
    return SelectNodes(pRecord, L"XMLCatalog/CatalogItem");
}

// Where a record's file lies and where a move into the target puts it: into the target,
// in a folder of the name of the folder that holds it.
struct Place
{
    CString from;      // FilePath, "/" read as "\"
    CString oldFolder; // the folder that holds it
    CString newFolder; // the folder it goes to, ending in "\"
    CString to;
};

// False for an item that names no file in a folder.
bool PlaceOf(IXMLDOMNodePtr pItem, const CString& target, Place& place)
{
    CString path;
    if (!GetXmlAttribute(pItem, "FilePath", path))
        return false;
    path.Replace('/', '\\');
    const int slash = path.ReverseFind('\\');
    if (slash < 1 || slash == path.GetLength() - 1)
        return false;
    place.from = path;
    place.oldFolder = path.Left(slash);
    const int parent = place.oldFolder.ReverseFind('\\');
    const CString folderName = parent >= 0 ? place.oldFolder.Mid(parent + 1) : CString();
    place.newFolder = folderName.IsEmpty() ? target : target + folderName + "\\";
    place.to = place.newFolder + path.Mid(slash + 1);
    return true;
}

// Whether a move may take a record's file from its place. A record of Import File To Folder
// names the user's own file, which goes with the library; a downloaded document's file moves
// only from the document's own folder: a record can name any path at all (a damaged
// Project.cfg, an older project taken over), and a file elsewhere is none of the library's
// to take away. A file that is not there is judged by the name of its folder, so that the
// move tells it missing.
bool MayMove(IXMLDOMNodePtr pRecord, const CString& path, const CString& storedFolder)
{
    if (IsImportedRecord(pRecord))
        return true;
    CString name;
    GetXmlAttribute(pRecord, "Name", name);
    if (!OwnedFilePath(path, name, storedFolder).IsEmpty())
        return true;
    if (Exists(path))
        return false;
    char full[MAX_PATH * 2];
    const DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return false;
    CString folder = full;
    folder = folder.Left(std::max(folder.ReverseFind('\\'), 0));
    return IsNamedForDocument(folder.Mid(folder.ReverseFind('\\') + 1), name);
}

// The catalog items of a record whose files a move may take.
std::vector<IXMLDOMNodePtr> MovableItems(IXMLDOMNodePtr pRecord, const CString& storedFolder)
{
    std::vector<IXMLDOMNodePtr> movable;
    for (IXMLDOMNodePtr item : Items(pRecord)) {
        CString path;
        if (GetXmlAttribute(item, "FilePath", path) && MayMove(pRecord, path, storedFolder))
            movable.push_back(item);
    }
    return movable;
}

// The files records name that a move leaves where they are, as the records name them.
std::vector<CString> FilesLeftInPlace(IXMLDOMDocument2Ptr pDoc, const CString& storedFolder)
{
    std::vector<CString> left;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        for (IXMLDOMNodePtr item : Items(record)) {
            CString path;
            if (GetXmlAttribute(item, "FilePath", path) && IsFile(path) && !MayMove(record, path, storedFolder) &&
                std::find(left.begin(), left.end(), path) == left.end())
                left.push_back(path);
        }
    }
    return left;
}

// Whether the record names files a move may take, and whether every one lies in the target.
void LookAtRecord(IXMLDOMNodePtr pRecord, const CFolderPlace& target, const CString& storedFolder, bool& bNamesFiles,
                  bool& bInTarget)
{
    bNamesFiles = false;
    bInTarget = true;
    for (IXMLDOMNodePtr item : MovableItems(pRecord, storedFolder)) {
        Place place;
        if (!PlaceOf(item, target.Full(), place))
            continue;
        bNamesFiles = true;
        if (!target.Holds(place.from)) {
            bInTarget = false;
            return;
        }
    }
}

void CountRecords(IXMLDOMDocument2Ptr pDoc, const CFolderPlace& target, const CString& storedFolder, int& nDocuments,
                  int& nInFolder)
{
    nDocuments = nInFolder = 0;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        bool bNamesFiles = false, bInTarget = false;
        LookAtRecord(record, target, storedFolder, bNamesFiles, bInTarget);
        if (bNamesFiles) {
            ++nDocuments;
            if (bInTarget)
                ++nInFolder;
        }
    }
}

// The records that name a file outside the target.
std::vector<IXMLDOMNodePtr> RecordsToMove(IXMLDOMDocument2Ptr pDoc, const CFolderPlace& target,
                                          const CString& storedFolder)
{
    std::vector<IXMLDOMNodePtr> pending;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        bool bNamesFiles = false, bInTarget = false;
        LookAtRecord(record, target, storedFolder, bNamesFiles, bInTarget);
        if (bNamesFiles && !bInTarget)
            pending.push_back(record);
    }
    return pending;
}

// Whether saved reports of the folders the library leaves are not in the target's Reports
// yet; a report that lies there as the same file by another name is.
bool ReportsLeft(const std::vector<CString>& sources, const CString& target)
{
    const CString to = target + "Reports\\";
    for (const CString& source : sources) {
        const CString from = source + "Reports\\";
        for (const CString& name : FilesIn(from))
            if (!Exists(to + name) || !IsSameFile(from + name, to + name))
                return true;
    }
    return false;
}

LibraryMoveStop StopOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return LibraryMoveStop::AlreadyThere;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return LibraryMoveStop::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return LibraryMoveStop::Held;
    case ERROR_FILE_NOT_FOUND:
        return LibraryMoveStop::Missing;
    case ERROR_WRITE_FAULT:
        return LibraryMoveStop::Incomplete;
    default:
        return LibraryMoveStop::Failed;
    }
}

void Stopped(LibraryMoveOutcome& outcome, LibraryMoveStop stop, const CString& what, bool bReport,
             const CString& from, const CString& to, DWORD error)
{
    outcome.stop = stop;
    outcome.strWhat = what;
    outcome.bReport = bReport;
    outcome.strFile = from;
    outcome.strDestination = to;
    outcome.dwError = error;
}

// Records whose file is missing at its path and which the journal moved name the file it
// moved for them, when that is still the file moved; answers those records and their Names.
void PutRightFromJournal(IXMLDOMDocument2Ptr pDoc, const CMoveJournal& journal, std::vector<IXMLDOMNodePtr>& records,
                         std::vector<CString>& names)
{
    if (journal.Entries().empty())
        return;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        bool bChanged = false;
        for (IXMLDOMNodePtr item : Items(record)) {
            CString path;
            if (!GetXmlAttribute(item, "FilePath", path) || path.IsEmpty() || Exists(path))
                continue;
            const CString to = journal.MovedTo(path);
            if (to.IsEmpty())
                continue;
            SetXmlAttribute(item, "FilePath", to);
            bChanged = true;
        }
        if (bChanged) {
            CString name;
            GetXmlAttribute(record, "Name", name);
            records.push_back(record);
            names.push_back(name);
        }
    }
}

// The temporary files of copies the journal's move made that are still there go.
void RemoveTemporaries(const CMoveJournal& journal)
{
    for (const CString& path : journal.Temporaries())
        if (IsFile(path) && ::DeleteFileA(path))
            LibraryMoveLog(path + ", the copy of a move cut short, is removed");
}

// The Names of the records that name a file that is not there.
std::vector<CString> RecordsPointingNowhere(IXMLDOMDocument2Ptr pDoc)
{
    std::vector<CString> names;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        for (IXMLDOMNodePtr item : Items(record)) {
            CString path;
            if (GetXmlAttribute(item, "FilePath", path) && !path.IsEmpty() && !Exists(path)) {
                CString name;
                GetXmlAttribute(record, "Name", name);
                names.push_back(name);
                break;
            }
        }
    }
    return names;
}

// Names, the first kNamesTold of them, and how many more.
CString NameList(const std::vector<CString>& names)
{
    CString list;
    for (size_t i = 0; i < names.size() && i < kNamesTold; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > kNamesTold) {
        CString more;
        more.Format(" and %d more", static_cast<int>(names.size() - kNamesTold));
        list += more;
    }
    return list;
}

// The error that stopped a move, as the user reads it.
CString ErrorText(const _com_error& e)
{
    CString text = SystemErrorText(static_cast<DWORD>(e.Error()));
    if (text.Right(1) == ".")
        text.Delete(text.GetLength() - 1);
    return text;
}

CString ErrorText(const std::exception& e)
{
    return dynamic_cast<const std::bad_alloc*>(&e) ? CString("out of memory") : CString(e.what());
}

} // namespace

// ------------------------------------------------------------------ the file operations

DWORD CLibraryFiles::Rename(const CString& from, const CString& to)
{
    return ::MoveFileExA(from, to, 0) ? 0 : ::GetLastError();
}

BOOL CLibraryFiles::Write(HANDLE hFile, const void* data, DWORD nBytes, DWORD* pWritten)
{
    return ::WriteFile(hFile, data, nBytes, pWritten, nullptr);
}

DWORD CLibraryFiles::Remove(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    const bool bReadOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (bReadOnly) {
        const DWORD writable = attributes & ~FILE_ATTRIBUTE_READONLY;
        ::SetFileAttributesA(path, writable ? writable : FILE_ATTRIBUTE_NORMAL);
    }
    if (::DeleteFileA(path))
        return 0;
    const DWORD error = ::GetLastError();
    if (bReadOnly)
        ::SetFileAttributesA(path, attributes);
    return error;
}

CLibraryFiles* SetLibraryFiles(CLibraryFiles* pFiles)
{
    CLibraryFiles* pPrevious = g_pFiles;
    g_pFiles = pFiles ? pFiles : &g_systemFiles;
    return pPrevious;
}

// ------------------------------------------------------------------ the move

struct CLibraryMove::Item
{
    enum Kind {
        Move,   // the file moves
        Drop,   // another file of the same bytes lies at its place already (a copy of a move cut short): the old file goes
        Record, // the file lies at its place already: only the record changes
    };
    IXMLDOMNodePtr node;
    Place place;
    Kind kind;
};

CLibraryMove::CLibraryMove(IXMLDOMDocument2Ptr pDoc, CString strTarget, CString strStoredFolder)
    : m_pDoc(pDoc), m_target(strTarget), m_strTarget(m_target.Full()), m_strStoredFolder(FolderWithBackslash(strStoredFolder)),
      m_files(*g_pFiles)
{
}

LibraryMoveOutcome CLibraryMove::Run()
{
    LibraryMoveOutcome outcome;
    outcome.strTarget = m_strTarget;
    outcome.strInUse = m_strStoredFolder;
    try {
        RunMove(outcome);
    } catch (const _com_error& e) {
        StoppedByError(outcome, ErrorText(e));
    } catch (const std::exception& e) {
        StoppedByError(outcome, ErrorText(e));
    }
    m_journal.Close();
    return outcome;
}

void CLibraryMove::RunMove(LibraryMoveOutcome& outcome)
{
    // The note of a move into another folder, stopped or cut short, and its journal.
    LibraryMoveNote note;
    DataFileFault fault = DataFileFault::None;
    const LibraryMoveNoteState state = ReadLibraryMoveNote(note, &fault);
    if (state == LibraryMoveNoteState::Damaged &&
        KeepUnreadableDataFile(LibraryMoveNotePath(), kNoteContents, fault,
                               "Move goes on without it: it moves what of the library does not lie in the new folder "
                               "yet, from the download folder in use.")
            .IsEmpty()) {
        // Nothing is written over a file that could not be kept.
        Stopped(outcome, LibraryMoveStop::NotNoted, CString(), false, LibraryMoveNotePath(), CString(),
                ERROR_FILE_EXISTS);
        CountRecords(m_pDoc, m_target, m_strStoredFolder, outcome.nDocuments, outcome.nInFolder);
        return;
    }
    const bool bNoted = state == LibraryMoveNoteState::Read;
    const bool bJournal = bNoted && !note.strId.IsEmpty() && m_journal.Read(note.strId);
    const std::vector<CString> sources = LibraryMoveSources(m_strStoredFolder, bNoted ? &note : nullptr, m_pDoc, m_journal,
                                                     m_target);

    std::vector<IXMLDOMNodePtr> pending = RecordsToMove(m_pDoc, m_target, m_strStoredFolder);
    const bool bToMove = !pending.empty() || ReportsLeft(sources, m_strTarget);
    if (bToMove) {
        const CString id = bJournal ? note.strId : NewLibraryMoveId();
        DWORD error = m_journal.Open(id, bJournal);
        CString unwritten = error ? CMoveJournal::Path() : CString();
        if (!error && !WriteLibraryMoveNote(m_strTarget, sources, id, error))
            unwritten = LibraryMoveNotePath();
        if (!unwritten.IsEmpty()) {
            m_journal.Close();
            Stopped(outcome, LibraryMoveStop::NotNoted, CString(), false, unwritten, CString(), error);
            CountRecords(m_pDoc, m_target, m_strStoredFolder, outcome.nDocuments, outcome.nInFolder);
            LibraryMoveLog("The move into " + m_strTarget + " was not begun: " + unwritten + " could not be written (" +
                SystemErrorText(error) + ")");
            return;
        }
        m_journal.RunBegins();
        m_nTotal = static_cast<int>(pending.size());
        Progress();
        MoveAll(sources, pending, outcome);
        Changed(nullptr, true);
        if (outcome.stop != LibraryMoveStop::None)
            m_journal.RunStopped();
    }

    CountRecords(m_pDoc, m_target, m_strStoredFolder, outcome.nDocuments, outcome.nInFolder);
    outcome.leftInPlace = FilesLeftInPlace(m_pDoc, m_strStoredFolder);
    for (const CString& path : outcome.leftInPlace)
        LibraryMoveLog(path + " lies outside the folder of its document and was left where it is");
    outcome.bComplete = outcome.stop == LibraryMoveStop::None && outcome.nInFolder == outcome.nDocuments &&
                        !ReportsLeft(sources, m_strTarget);
    outcome.bAlreadyThere =
        !bToMove && outcome.bComplete && (m_target.IsSameAs(m_strStoredFolder) || outcome.nInFolder > 0);
    CString counts;
    counts.Format("%d of %d documents lie in ", outcome.nInFolder, outcome.nDocuments);
    if (outcome.bAlreadyThere) {
        LibraryMoveLog(counts + m_strTarget + "; nothing was to be moved there");
        m_journal.Close();
        RemoveLibraryMoveNote();
    } else if (outcome.bComplete) {
        LibraryMoveLog(counts + m_strTarget);
        m_journal.Close();
        RemoveLibraryMoveNote();
    } else {
        LibraryMoveLog(counts + m_strTarget + "; the move stopped at " + outcome.strWhat + " (" + outcome.strFile + ": " +
            SystemErrorText(outcome.dwError) + ")");
    }
}

void CLibraryMove::StoppedByError(LibraryMoveOutcome& outcome, const CString& strError)
{
    LibraryMoveLog("An error stopped the move into " + m_strTarget + ": " + strError);
    outcome.stop = LibraryMoveStop::Error;
    outcome.strError = strError;
    outcome.bComplete = false;
    outcome.bAlreadyThere = false;
    try {
        // A file may have moved without its record saying so yet.
        std::vector<IXMLDOMNodePtr> records;
        std::vector<CString> names;
        PutRightFromJournal(m_pDoc, m_journal, records, names);
        for (IXMLDOMNodePtr record : records)
            m_changed.push_back(record);
        RemoveTemporaries(m_journal);
        Changed(nullptr, true);
        m_journal.RunStopped();
        CountRecords(m_pDoc, m_target, m_strStoredFolder, outcome.nDocuments, outcome.nInFolder);
    } catch (const _com_error& e) {
        LibraryMoveLog("After the error the records could not all be looked at: " + ErrorText(e));
    } catch (const std::exception& e) {
        LibraryMoveLog("After the error the records could not all be looked at: " + ErrorText(e));
    }
}

LibraryMoveOutcome CLibraryMove::FinishReports(const std::vector<CString>& sources, const CString& strId, int& nMoved)
{
    LibraryMoveOutcome outcome;
    outcome.strTarget = m_strTarget;
    nMoved = 0;
    const DWORD error = m_journal.Read(strId) ? m_journal.Open(strId, true) : ERROR_FILE_NOT_FOUND;
    if (error) {
        Stopped(outcome, LibraryMoveStop::NotNoted, CString(), false, CMoveJournal::Path(), CString(), error);
        return outcome;
    }
    m_journal.RunBegins();
    try {
        for (const CString& source : sources)
            if (!MoveReports(source, outcome))
                break;
    } catch (const _com_error& e) {
        StoppedByError(outcome, ErrorText(e));
    } catch (const std::exception& e) {
        StoppedByError(outcome, ErrorText(e));
    }
    // What the start did is told now: a later start finds no run cut short.
    m_journal.RunStopped();
    m_journal.Close();
    nMoved = m_nReportsMoved;
    return outcome;
}

void CLibraryMove::MoveAll(const std::vector<CString>& sources, std::vector<IXMLDOMNodePtr> pending,
                           LibraryMoveOutcome& outcome)
{
    for (const CString& source : sources)
        if (!MoveReports(source, outcome))
            return;
    // Documents filed while the move runs (a download that ends) go too.
    while (!pending.empty()) {
        for (IXMLDOMNodePtr record : pending)
            if (!MoveRecord(record, outcome))
                return;
        pending = RecordsToMove(m_pDoc, m_target, m_strStoredFolder);
        m_nTotal += static_cast<int>(pending.size());
    }
}

bool CLibraryMove::MoveReports(const CString& strSource, LibraryMoveOutcome& outcome)
{
    const CString from = strSource + "Reports\\";
    const CString to = m_strTarget + "Reports\\";
    const std::vector<CString> names = FilesIn(from);
    if (names.empty() || IsSameFolder(from, to))
        return true;
    if (!Exists(to))
        ::CreateDirectoryA(to, nullptr);
    for (const CString& name : names) {
        const CString source = from + name, destination = to + name;
        DWORD error = 0;
        if (!Exists(destination)) {
            error = NoteMove(true, CString(), source, destination, source);
            if (!error)
                error = MoveFile(source, destination);
        } else if (IsSameFile(source, destination)) {
            continue; // one file by two names: it lies there already
        } else if (SameBytes(source, destination)) {
            error = NoteMove(true, CString(), source, destination, destination);
            if (!error)
                error = m_files.Remove(source);
        } else {
            error = ERROR_FILE_EXISTS;
        }
        if (error) {
            Stop(outcome, StopOf(error), name, true, source, destination, error);
            return false;
        }
        ++m_nReportsMoved;
        Progress();
    }
    return true;
}

bool CLibraryMove::MoveRecord(IXMLDOMNodePtr pRecord, LibraryMoveOutcome& outcome)
{
    CString name, uid;
    GetXmlAttribute(pRecord, "Name", name);
    GetXmlAttribute(pRecord, "UID", uid);
    // Every file is looked at before the first one moves: a record that lost a file, or
    // whose file would meet another of its name, stays as it is.
    std::vector<Item> items;
    for (IXMLDOMNodePtr node : MovableItems(pRecord, m_strStoredFolder)) {
        Item item{node, Place(), Item::Move};
        if (!PlaceOf(node, m_strTarget, item.place) || m_target.Holds(item.place.from))
            continue;
        const Place& place = item.place;
        if (name.IsEmpty())
            name = place.from.Mid(place.from.ReverseFind('\\') + 1);
        const bool bThere = Exists(place.to);
        const bool bFrom = IsFile(place.from);
        if (!bFrom && bThere && IsFile(place.to) && m_journal.Vouches(place.from, place.to)) {
            // Moved there by this move (cut short before its record was written, or for
            // another record that names the same file).
            item.kind = Item::Record;
        } else if (!bFrom) {
            Stop(outcome, LibraryMoveStop::Missing, name, false, place.from, place.to, ERROR_FILE_NOT_FOUND);
            return false;
        } else if (bThere) {
            if (IsSameFile(place.from, place.to)) {
                item.kind = Item::Record; // one file by two names
            } else if (SameBytes(place.from, place.to)) {
                item.kind = Item::Drop;
            } else {
                Stop(outcome, LibraryMoveStop::AlreadyThere, name, false, place.from, place.to, ERROR_FILE_EXISTS);
                return false;
            }
        }
        items.push_back(item);
    }

    std::vector<CString> made;
    std::vector<CString> left;
    bool bChanged = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const Place& place = item.place;
        DWORD error = 0;
        if (item.kind == Item::Move) {
            if (!Exists(place.newFolder)) {
                if (::CreateDirectoryA(place.newFolder, nullptr))
                    made.push_back(place.newFolder);
                else
                    error = ::GetLastError();
            }
            if (!error)
                error = NoteMove(false, uid, place.from, place.to, place.from);
            if (!error)
                error = MoveFile(place.from, place.to);
        } else if (item.kind == Item::Drop) {
            error = NoteMove(false, uid, place.from, place.to, place.to);
            if (!error)
                error = m_files.Remove(place.from);
        }
        if (!error) {
            try {
                SetXmlAttribute(item.node, "FilePath", place.to);
            } catch (const _com_error& e) {
                // The record cannot say where the file went: it goes back.
                if (item.kind == Item::Move)
                    MoveFile(place.to, place.from);
                error = static_cast<DWORD>(e.Error());
            }
        }
        if (error) {
            // Folders made for files that did not come go again.
            for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
                ::RemoveDirectoryA(*folder);
            if (bChanged)
                Changed(pRecord, true);
            Stop(outcome, StopOf(error), name, false, place.from, place.to, error);
            return false;
        }
        bChanged = true;
        if (item.kind != Item::Record)
            left.push_back(place.oldFolder);
        if (i + 1 < items.size())
            Progress(); // between the files of a record too
    }
    // The folders the files left go when nothing else lies in them.
    for (const CString& folder : left)
        ::RemoveDirectoryA(folder);
    if (bChanged)
        Changed(pRecord, false);
    ++outcome.nMoved;
    ++m_nDone;
    Progress();
    return true;
}

DWORD CLibraryMove::NoteMove(bool bReport, const CString& strRecord, const CString& strFrom, const CString& strTo,
                             const CString& strAs)
{
    MoveJournalEntry entry;
    entry.bReport = bReport;
    entry.strRecord = strRecord;
    entry.strFrom = strFrom;
    entry.strTo = strTo;
    if (!FileSizeAndTime(strAs, entry.nSize, entry.nLastWrite))
        return ERROR_FILE_NOT_FOUND;
    const DWORD error = m_journal.Moving(entry);
    m_bJournalFailed = error != 0;
    return error;
}

void CLibraryMove::Stop(LibraryMoveOutcome& outcome, LibraryMoveStop stop, const CString& what, bool bReport,
                        const CString& from, const CString& to, DWORD error)
{
    if (m_bJournalFailed)
        Stopped(outcome, LibraryMoveStop::NotNoted, what, bReport, CMoveJournal::Path(), CString(), error);
    else
        Stopped(outcome, stop, what, bReport, from, m_strTaken.IsEmpty() ? to : m_strTaken, error);
}

DWORD CLibraryMove::MoveFile(const CString& strFrom, const CString& strTo)
{
    const DWORD error = m_files.Rename(strFrom, strTo);
    return error == ERROR_NOT_SAME_DEVICE ? CopyAcross(strFrom, strTo) : error;
}

DWORD CLibraryMove::CopyAcross(const CString& strFrom, const CString& strTo)
{
    const CString temporary = strTo + kTemporarySuffix;
    const DWORD attributes = ::GetFileAttributesA(strFrom);
    FileHandle hFrom = OpenToRead(strFrom);
    if (!hFrom)
        return ::GetLastError();
    DWORD error = 0;
    {
        // Never over a file of that name: the user's own, or a copy no journal names.
        HANDLE h = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD made = ::GetLastError();
            if (made == ERROR_FILE_EXISTS || made == ERROR_ALREADY_EXISTS)
                m_strTaken = temporary;
            return made;
        }
        FileHandle hTo(h);
        m_journal.TemporaryMade(temporary);
        std::vector<char> buffer(kCopyChunk);
        for (;;) {
            DWORD got = 0;
            if (!::ReadFile(hFrom.get(), buffer.data(), kCopyChunk, &got, nullptr)) {
                error = ::GetLastError();
                break;
            }
            if (got == 0)
                break;
            DWORD written = 0;
            if (!m_files.Write(hTo.get(), buffer.data(), got, &written)) {
                error = ::GetLastError();
                if (!error)
                    error = ERROR_WRITE_FAULT;
                break;
            }
            if (written != got) {
                error = ERROR_DISK_FULL;
                break;
            }
            Progress();
        }
        FILETIME created, accessed, lastWrite;
        if (!error && ::GetFileTime(hFrom.get(), &created, &accessed, &lastWrite))
            ::SetFileTime(hTo.get(), &created, &accessed, &lastWrite);
        // On disk before the old file goes.
        if (!error && !::FlushFileBuffers(hTo.get()))
            error = ::GetLastError();
    }
    hFrom.reset();
    // Taken only whole: present, with the size of the file it copies.
    ULONGLONG sizeFrom = 0, sizeTo = 0;
    if (!error && (!SizeOf(strFrom, sizeFrom) || !SizeOf(temporary, sizeTo) || sizeFrom != sizeTo))
        error = ERROR_WRITE_FAULT;
    if (!error)
        error = m_files.Rename(temporary, strTo);
    if (error) {
        ::DeleteFileA(temporary);
        return error;
    }
    error = m_files.Remove(strFrom);
    if (error) {
        // The old file stays: its copy goes.
        ::DeleteFileA(strTo);
        return error;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesA(strTo, attributes);
    return 0;
}

void CLibraryMove::Changed(IXMLDOMNodePtr pRecord, bool bNow)
{
    if (pRecord && (m_changed.empty() || m_changed.back() != pRecord))
        m_changed.push_back(pRecord);
    const DWORD now = ::GetTickCount();
    if (m_changed.empty() || (!bNow && m_dwLastSave && now - m_dwLastSave < kSaveMilliseconds))
        return;
    if (m_fnSave)
        m_fnSave(m_changed);
    m_changed.clear();
    m_dwLastSave = now ? now : 1;
}

void CLibraryMove::Progress()
{
    if (m_fnProgress)
        m_fnProgress(m_nDone, m_nTotal);
}

// ------------------------------------------------------------------ what the user reads

namespace {

CString Counts(int nInFolder, int nDocuments, const CString& target)
{
    CString text;
    text.Format("%d of %d documents are in %s now; %d stay where they were.", nInFolder, nDocuments,
                target.GetString(), nDocuments - nInFolder);
    return text;
}

// The document or saved report a move stopped at and why.
CString StopReasonText(const LibraryMoveOutcome& outcome)
{
    const CString who = outcome.bReport ? "The saved report \"" + outcome.strWhat + "\"" : outcome.strWhat;
    switch (outcome.stop) {
    case LibraryMoveStop::None:
        return CString();
    case LibraryMoveStop::NotNoted:
        return (outcome.strWhat.IsEmpty() ? CString("Nothing was moved") : who + " was not moved") +
               ": Zentrova could not write\r\n" + outcome.strFile + "\r\n(" + SystemErrorText(outcome.dwError) + ")";
    case LibraryMoveStop::AlreadyThere:
        return who + " was not moved: a file of the same name is already in the new folder:\r\n" +
               outcome.strDestination;
    case LibraryMoveStop::DiskFull:
        return who + " was not moved: the disk of " + outcome.strTarget + " is full.";
    case LibraryMoveStop::Held:
        return who + " was not moved: its file\r\n" + outcome.strFile + "\r\nis open in another program.";
    case LibraryMoveStop::Missing:
        return who + " was not moved: its file\r\n" + outcome.strFile + "\r\nis missing.";
    case LibraryMoveStop::Incomplete:
        return who + " was not moved: its copy\r\n" + outcome.strDestination +
               "\r\ncame out shorter than the file and was taken away again.";
    case LibraryMoveStop::Failed:
        return who + " was not moved: its file\r\n" + outcome.strFile + "\r\ncould not be moved to\r\n" +
               outcome.strDestination + "\r\n(" + SystemErrorText(outcome.dwError) + ")";
    case LibraryMoveStop::Error:
        return "The move stopped at an error in Zentrova (" + outcome.strError +
               "). Every record names its files where they lie.";
    }
    return CString();
}

} // namespace

CString LibraryMoveStopText(const LibraryMoveOutcome& outcome)
{
    if (outcome.stop == LibraryMoveStop::None)
        return CString();
    const CString counts = outcome.nDocuments < 0
                               ? CString()
                               : Counts(outcome.nInFolder, outcome.nDocuments, outcome.strTarget) + "\r\n";
    return StopReasonText(outcome) + "\r\n\r\n" + counts + "Once the cause is removed, Move again moves the rest.";
}

namespace {

LibraryMoveOutcome ErrorOutcome(const CString& target, const CString& error)
{
    LibraryMoveOutcome outcome;
    outcome.strTarget = FullFolderPath(target);
    outcome.stop = LibraryMoveStop::Error;
    outcome.strError = error;
    outcome.nDocuments = -1;
    return outcome;
}

} // namespace

LibraryMoveOutcome LibraryMoveErrorOutcome(const CString& target, const _com_error& e)
{
    return ErrorOutcome(target, ErrorText(e));
}

LibraryMoveOutcome LibraryMoveErrorOutcome(const CString& target, const std::exception& e)
{
    return ErrorOutcome(target, ErrorText(e));
}

CString LibraryMoveDoneText(const LibraryMoveOutcome& outcome)
{
    if (!outcome.bAlreadyThere)
        return "Your documents were moved successfully!";
    if (!outcome.strInUse.IsEmpty() && FullFolderPath(outcome.strInUse).CompareNoCase(outcome.strTarget) != 0 &&
        IsSameFolder(outcome.strInUse, outcome.strTarget))
        return "Nothing was moved: your documents are in this folder already.\r\n\r\n" + outcome.strTarget +
               "\r\nis the download folder\r\n" + outcome.strInUse + "\r\nwritten another way.";
    return "Nothing was moved: your documents are in\r\n" + outcome.strTarget + "\r\nalready.";
}

// ------------------------------------------------------------------ a move cut short

namespace {

// What the notice of a damaged note says the start did: records put right by the journal,
// and the records that still name a file that is not there.
CString DamagedNoteGoesOn(const LibraryMoveRepair& repair)
{
    CString text;
    if (!repair.names.empty())
        text += "The records of documents the move had moved name their files where the move's journal found them: " +
                NameList(repair.names) + ".\n";
    if (repair.pointingNowhere.empty())
        return text + "Every record of your documents names a file that is there.";
    return text + "These records name a file that is not there: " + NameList(repair.pointingNowhere) +
           ". File > Recover Database brings back the documents of the download folder.";
}

} // namespace

LibraryMoveRepair RepairInterruptedMove(IXMLDOMDocument2Ptr pDoc, const CString& storedFolder)
{
    LibraryMoveRepair repair;
    if (!pDoc)
        return repair;
    LibraryMoveNote note;
    DataFileFault fault = DataFileFault::None;
    const LibraryMoveNoteState state = ReadLibraryMoveNote(note, &fault);
    if (state == LibraryMoveNoteState::None) {
        // A journal without its note is what is left of a move that was complete.
        CMoveJournal::Remove();
        return repair;
    }
    CMoveJournal journal;
    if (state == LibraryMoveNoteState::Damaged) {
        // Where the move went is lost with the note; its journal still says which files it
        // moved where.
        journal.Read(CString());
        RemoveTemporaries(journal);
        PutRightFromJournal(pDoc, journal, repair.records, repair.names);
        journal.Close();
        CMoveJournal::Remove();
        repair.bNoteDamaged = true;
        repair.pointingNowhere = RecordsPointingNowhere(pDoc);
        KeepUnreadableDataFile(LibraryMoveNotePath(), kNoteContents, fault, DamagedNoteGoesOn(repair));
        return repair;
    }
    const CFolderPlace target(note.strTarget);
    repair.strTarget = note.strTarget;
    const bool bJournal = !note.strId.IsEmpty() && journal.Read(note.strId);
    repair.bCutShort = bJournal && journal.LastRunCutShort();
    RemoveTemporaries(journal);
    PutRightFromJournal(pDoc, journal, repair.records, repair.names);
    const std::vector<CString> sources = LibraryMoveSources(storedFolder, &note, pDoc, journal, target);
    // Cut short while it moved the saved reports: they would stay split between two folders.
    if (repair.bCutShort && journal.LastRunMovedReports() && ReportsLeft(sources, target.Full())) {
        journal.Close();
        CLibraryMove move(pDoc, note.strTarget, storedFolder);
        repair.reports = move.FinishReports(sources, note.strId, repair.nReportsMoved);
        repair.bReportsFinished = true;
    }
    CountRecords(pDoc, target, storedFolder, repair.nDocuments, repair.nInFolder);
    repair.bComplete = repair.nInFolder == repair.nDocuments && !ReportsLeft(sources, target.Full());
    CString counts;
    counts.Format("A move into %s was %s: %d records put right, %d saved reports moved on, %d of %d documents lie "
                  "there",
                  note.strTarget.GetString(), repair.bCutShort ? "cut short" : "stopped",
                  static_cast<int>(repair.records.size()), repair.nReportsMoved, repair.nInFolder, repair.nDocuments);
    LibraryMoveLog(counts);
    journal.Close();
    if (repair.bComplete)
        RemoveLibraryMoveNote();
    return repair;
}

CString InterruptedMoveText(const LibraryMoveRepair& repair)
{
    if (repair.strTarget.IsEmpty() || repair.bNoteDamaged || (repair.names.empty() && !repair.bReportsFinished))
        return CString();
    CString text = repair.bCutShort ? "Zentrova was ended while it moved your documents into\r\n" + repair.strTarget +
                                          "\r\n\r\n"
                                    : "A move of your documents into\r\n" + repair.strTarget +
                                          "\r\nstopped before it was complete.\r\n\r\n";
    if (!repair.names.empty())
        text += "The files of these documents were found there, and their records now name them there: " +
                NameList(repair.names) + ".\r\n\r\n";
    if (repair.bReportsFinished) {
        if (repair.reports.stop == LibraryMoveStop::None) {
            CString moved;
            moved.Format("It was moving the saved reports; those it had not moved yet (%d) were moved there now: all "
                         "saved reports are in %sReports.\r\n\r\n",
                         repair.nReportsMoved, repair.strTarget.GetString());
            text += moved;
        } else {
            text += "It was moving the saved reports, and not all of them are there yet: " +
                    StopReasonText(repair.reports) + "\r\n\r\n";
        }
    }
    if (repair.bComplete) {
        CString all;
        all.Format("All %d documents are in %s now.", repair.nDocuments, repair.strTarget.GetString());
        return text + all;
    }
    return text + Counts(repair.nInFolder, repair.nDocuments, repair.strTarget) +
           "\r\nMove in Preferences moves the rest.";
}
