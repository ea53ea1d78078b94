#include "LibraryMove.h"

#include "DataFiles.h"
#include "OwnedFiles.h"
#include "ProgressLog.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// A copy across volumes is written under this name beside its place until it is whole.
const char kTemporarySuffix[] = ".~moving";
// The store is handed the changed records at most this often while files move.
const DWORD kSaveMilliseconds = 250;
// A copy across volumes reads and writes this much at a time, reporting progress between.
const DWORD kCopyChunk = 1 << 20;
// A note larger than this is none the program wrote.
const DWORD kNoteSizeLimit = 1 << 20;
// The records a notice of repaired records names; the rest are counted.
const size_t kNamesTold = 10;

CLibraryFiles g_systemFiles;
CLibraryFiles* g_pFiles = &g_systemFiles;

void Log(const CString& what)
{
    CProgressLog().Write("CLibraryMove-" + what);
}

CString WithBackslash(CString folder)
{
    folder.Replace('/', '\\');
    if (!folder.IsEmpty() && folder.Right(1) != "\\")
        folder += "\\";
    return folder;
}

// A folder made full ("." and ".." resolved), ending in "\".
CString FullFolder(const CString& folder)
{
    CString resolved = WithBackslash(folder);
    char full[MAX_PATH * 2];
    const DWORD n = ::GetFullPathNameA(resolved, sizeof full, full, nullptr);
    if (n > 0 && n < sizeof full)
        resolved = WithBackslash(full);
    return resolved;
}

bool IsSameFolder(const CString& a, const CString& b)
{
    return FullFolder(a).CompareNoCase(FullFolder(b)) == 0;
}

// Whether a path lies in a folder (ending in "\"), at any depth.
bool LiesIn(const CString& path, const CString& folder)
{
    return path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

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
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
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
void LookAtRecord(IXMLDOMNodePtr pRecord, const CString& target, const CString& storedFolder, bool& bNamesFiles,
                  bool& bInTarget)
{
    bNamesFiles = false;
    bInTarget = true;
    for (IXMLDOMNodePtr item : MovableItems(pRecord, storedFolder)) {
        Place place;
        if (!PlaceOf(item, target, place))
            continue;
        bNamesFiles = true;
        if (!LiesIn(place.from, target))
            bInTarget = false;
    }
}

void CountRecords(IXMLDOMDocument2Ptr pDoc, const CString& target, const CString& storedFolder, int& nDocuments,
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
std::vector<IXMLDOMNodePtr> RecordsToMove(IXMLDOMDocument2Ptr pDoc, const CString& target,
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

bool ReportsLeft(const std::vector<CString>& sources)
{
    for (const CString& source : sources)
        if (!FilesIn(source + "Reports\\").empty())
            return true;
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

bool WriteNote(const CString& target, const std::vector<CString>& sources, DWORD& error)
{
    CString text = "<?xml version=\"1.0\"?>\r\n<LibraryMove To=\"" + EscapeXml(target) + "\">\r\n";
    for (const CString& source : sources)
        text += "<From Folder=\"" + EscapeXml(source) + "\"/>\r\n";
    text += "</LibraryMove>\r\n";
    return WriteDataFile(LibraryMoveNotePath(), text, &error);
}

void RemoveNote()
{
    if (::DeleteFileA(LibraryMoveNotePath()))
        Log("The move is complete; its note is removed");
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
        Drop,   // the same bytes lie at its place already (a copy of a move cut short): the old file goes
        Record, // the file lies at its place already: only the record changes
    };
    IXMLDOMNodePtr node;
    Place place;
    Kind kind;
};

CLibraryMove::CLibraryMove(IXMLDOMDocument2Ptr pDoc, CString strTarget, CString strStoredFolder)
    : m_pDoc(pDoc), m_strTarget(FullFolder(strTarget)), m_strStoredFolder(WithBackslash(strStoredFolder)),
      m_files(*g_pFiles)
{
}

LibraryMoveOutcome CLibraryMove::Run()
{
    LibraryMoveOutcome outcome;
    outcome.strTarget = m_strTarget;

    // The folders the library leaves: the download folder as stored, and those that a move
    // into another folder, stopped or cut short, noted (its target among them).
    std::vector<CString> sources;
    const auto leave = [&](const CString& folder) {
        if (folder.IsEmpty() || IsSameFolder(folder, m_strTarget))
            return;
        for (const CString& source : sources)
            if (IsSameFolder(source, folder))
                return;
        sources.push_back(WithBackslash(folder));
    };
    leave(m_strStoredFolder);
    LibraryMoveNote note;
    const bool bNoted = ReadLibraryMoveNote(note);
    if (bNoted) {
        for (const CString& source : note.sources)
            leave(source);
        leave(note.strTarget);
    }

    std::vector<IXMLDOMNodePtr> pending = RecordsToMove(m_pDoc, m_strTarget, m_strStoredFolder);
    if (!pending.empty() || ReportsLeft(sources)) {
        DWORD error = 0;
        if (!WriteNote(m_strTarget, sources, error)) {
            Stopped(outcome, LibraryMoveStop::NotNoted, CString(), false, LibraryMoveNotePath(), CString(), error);
            CountRecords(m_pDoc, m_strTarget, m_strStoredFolder, outcome.nDocuments, outcome.nInFolder);
            Log("The move into " + m_strTarget + " was not begun: its note could not be written (" +
                SystemErrorText(error) + ")");
            return outcome;
        }
        m_nTotal = static_cast<int>(pending.size());
        Progress();
        MoveAll(sources, pending, outcome);
        Changed(nullptr, true);
    }

    CountRecords(m_pDoc, m_strTarget, m_strStoredFolder, outcome.nDocuments, outcome.nInFolder);
    outcome.leftInPlace = FilesLeftInPlace(m_pDoc, m_strStoredFolder);
    for (const CString& path : outcome.leftInPlace)
        Log(path + " lies outside the folder of its document and was left where it is");
    outcome.bComplete = outcome.stop == LibraryMoveStop::None && outcome.nInFolder == outcome.nDocuments &&
                        !ReportsLeft(sources);
    CString counts;
    counts.Format("%d of %d documents lie in ", outcome.nInFolder, outcome.nDocuments);
    if (outcome.bComplete) {
        Log(counts + m_strTarget);
        RemoveNote();
    } else {
        Log(counts + m_strTarget + "; the move stopped at " + outcome.strWhat + " (" + outcome.strFile + ": " +
            SystemErrorText(outcome.dwError) + ")");
    }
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
        pending = RecordsToMove(m_pDoc, m_strTarget, m_strStoredFolder);
        m_nTotal += static_cast<int>(pending.size());
    }
}

bool CLibraryMove::MoveReports(const CString& strSource, LibraryMoveOutcome& outcome)
{
    const CString from = strSource + "Reports\\";
    const CString to = m_strTarget + "Reports\\";
    const std::vector<CString> names = FilesIn(from);
    if (!names.empty() && !Exists(to))
        ::CreateDirectoryA(to, nullptr);
    for (const CString& name : names) {
        DWORD error = 0;
        if (!Exists(to + name))
            error = MoveFile(from + name, to + name);
        else if (SameBytes(from + name, to + name))
            error = m_files.Remove(from + name);
        else
            error = ERROR_FILE_EXISTS;
        if (error) {
            Stopped(outcome, StopOf(error), name, true, from + name, to + name, error);
            return false;
        }
        Progress();
    }
    return true;
}

bool CLibraryMove::MoveRecord(IXMLDOMNodePtr pRecord, LibraryMoveOutcome& outcome)
{
    CString name;
    GetXmlAttribute(pRecord, "Name", name);
    // Every file is looked at before the first one moves: a record that lost a file, or
    // whose file would meet another of its name, stays as it is.
    std::vector<Item> items;
    for (IXMLDOMNodePtr node : MovableItems(pRecord, m_strStoredFolder)) {
        Item item{node, Place(), Item::Move};
        if (!PlaceOf(node, m_strTarget, item.place) || LiesIn(item.place.from, m_strTarget))
            continue;
        const Place& place = item.place;
        if (name.IsEmpty())
            name = place.from.Mid(place.from.ReverseFind('\\') + 1);
        const bool bThere = Exists(place.to);
        const bool bFrom = IsFile(place.from);
        if (!bFrom && bThere && IsFile(place.to)) {
            // Moved by a move cut short, or for another record that names the same file.
            item.kind = Item::Record;
        } else if (!bFrom) {
            Stopped(outcome, LibraryMoveStop::Missing, name, false, place.from, place.to, ERROR_FILE_NOT_FOUND);
            return false;
        } else if (bThere) {
            if (!SameBytes(place.from, place.to)) {
                Stopped(outcome, LibraryMoveStop::AlreadyThere, name, false, place.from, place.to, ERROR_FILE_EXISTS);
                return false;
            }
            item.kind = Item::Drop;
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
                error = MoveFile(place.from, place.to);
        } else if (item.kind == Item::Drop) {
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
            Stopped(outcome, StopOf(error), name, false, place.from, place.to, error);
            return false;
        }
        bChanged = true;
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
        HANDLE h = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return ::GetLastError();
        FileHandle hTo(h);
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

} // namespace

CString LibraryMoveStopText(const LibraryMoveOutcome& outcome)
{
    const CString who = outcome.bReport ? "The saved report \"" + outcome.strWhat + "\"" : outcome.strWhat;
    CString text;
    switch (outcome.stop) {
    case LibraryMoveStop::None:
        return CString();
    case LibraryMoveStop::NotNoted:
        text = "Nothing was moved: Zentrova could not write\r\n" + outcome.strFile + "\r\n(" +
               SystemErrorText(outcome.dwError) + ")";
        break;
    case LibraryMoveStop::AlreadyThere:
        text = who + " was not moved: a file of the same name is already in the new folder:\r\n" +
               outcome.strDestination;
        break;
    case LibraryMoveStop::DiskFull:
        text = who + " was not moved: the disk of " + outcome.strTarget + " is full.";
        break;
    case LibraryMoveStop::Held:
        text = who + " was not moved: its file\r\n" + outcome.strFile + "\r\nis open in another program.";
        break;
    case LibraryMoveStop::Missing:
        text = who + " was not moved: its file\r\n" + outcome.strFile + "\r\nis missing.";
        break;
    case LibraryMoveStop::Incomplete:
        text = who + " was not moved: its copy\r\n" + outcome.strDestination +
               "\r\ncame out shorter than the file and was taken away again.";
        break;
    case LibraryMoveStop::Failed:
        text = who + " was not moved: its file\r\n" + outcome.strFile + "\r\ncould not be moved to\r\n" +
               outcome.strDestination + "\r\n(" + SystemErrorText(outcome.dwError) + ")";
        break;
    }
    return text + "\r\n\r\n" + Counts(outcome.nInFolder, outcome.nDocuments, outcome.strTarget) +
           "\r\nOnce the cause is removed, Move again moves the rest.";
}

// ------------------------------------------------------------------ a move cut short

CString LibraryMoveNotePath()
{
    return GetAppDirectory() + "\\LibraryMove.xml";
}

bool ReadLibraryMoveNote(LibraryMoveNote& note)
{
    const CString path = LibraryMoveNotePath();
    HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FileHandle file(h);
    const DWORD size = ::GetFileSize(h, nullptr);
    if (size == INVALID_FILE_SIZE || size > kNoteSizeLimit) {
        Log("LibraryMove.xml cannot be read; it is passed over");
        return false;
    }
    std::vector<char> bytes(size + 1, '\0');
    DWORD got = 0;
    if (!::ReadFile(h, bytes.data(), size, &got, nullptr) || got != size)
        return false;
    try {
        IXMLDOMDocument2Ptr doc = CreateDomDocument();
        if (doc->loadXML(_bstr_t(bytes.data())) != VARIANT_TRUE || !IsDocumentOfKind(doc, L"LibraryMove", L"From")) {
            Log("LibraryMove.xml holds no note of a move; it is passed over");
            return false;
        }
        IXMLDOMNodePtr root = doc->GetdocumentElement();
        CString target;
        if (!GetXmlAttribute(root, "To", target) || target.IsEmpty())
            return false;
        note.strTarget = WithBackslash(target);
        note.sources.clear();
        for (IXMLDOMNodePtr from : SelectNodes(root, L"From")) {
            CString folder;
            if (GetXmlAttribute(from, "Folder", folder) && !folder.IsEmpty())
                note.sources.push_back(WithBackslash(folder));
        }
        return true;
    } catch (const _com_error&) {
        return false;
    }
}

LibraryMoveRepair RepairInterruptedMove(IXMLDOMDocument2Ptr pDoc)
{
    LibraryMoveRepair repair;
    LibraryMoveNote note;
    if (!pDoc || !ReadLibraryMoveNote(note))
        return repair;
    const CString& target = note.strTarget;
    repair.strTarget = target;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        bool bChanged = false;
        for (IXMLDOMNodePtr item : Items(record)) {
            Place place;
            if (!PlaceOf(item, target, place) || LiesIn(place.from, target))
                continue;
            // A copy across volumes that was cut short.
            ::DeleteFileA(place.to + kTemporarySuffix);
            if (!Exists(place.from) && IsFile(place.to)) {
                SetXmlAttribute(item, "FilePath", place.to);
                bChanged = true;
            }
        }
        if (bChanged) {
            CString name;
            GetXmlAttribute(record, "Name", name);
            repair.records.push_back(record);
            repair.names.push_back(name);
        }
    }
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(target + "Reports\\*" + kTemporarySuffix, &found);
    if (hFind != INVALID_HANDLE_VALUE) {
        do
            ::DeleteFileA(target + "Reports\\" + found.cFileName);
        while (::FindNextFileA(hFind, &found));
        ::FindClose(hFind);
    }
    // The first folder the note names is the download folder the move left.
    CountRecords(pDoc, target, note.sources.empty() ? CString() : note.sources.front(), repair.nDocuments,
                 repair.nInFolder);
    repair.bComplete = repair.nInFolder == repair.nDocuments && !ReportsLeft(note.sources);
    CString counts;
    counts.Format("A move into %s was under way: %d records put right, %d of %d documents lie there",
                  target.GetString(), static_cast<int>(repair.records.size()), repair.nInFolder, repair.nDocuments);
    Log(counts);
    if (repair.bComplete)
        RemoveNote();
    return repair;
}

CString InterruptedMoveText(const LibraryMoveRepair& repair)
{
    CString names;
    for (size_t i = 0; i < repair.names.size() && i < kNamesTold; ++i)
        names += (i ? ", " : "") + repair.names[i];
    if (repair.names.size() > kNamesTold) {
        CString more;
        more.Format(" and %d more", static_cast<int>(repair.names.size() - kNamesTold));
        names += more;
    }
    CString text = "Zentrova was ended while it moved your documents into\r\n" + repair.strTarget +
                   "\r\n\r\nThe files of these documents were found there, and their records now name them there: " +
                   names + ".\r\n\r\n";
    if (repair.bComplete) {
        CString all;
        all.Format("All %d documents are in %s now.", repair.nDocuments, repair.strTarget.GetString());
        return text + all;
    }
    return text + Counts(repair.nInFolder, repair.nDocuments, repair.strTarget) +
           "\r\nMove in Preferences moves the rest.";
}
