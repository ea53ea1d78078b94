#include "LibraryMove.h"

#include "DataFiles.h"
#include "FolderKeeper.h"
#include "MadeFolders.h"
#include "OwnedFiles.h"
#include "ProjectStore.h"
#include "TestHold.h"
#include "TextHelpers.h"
#include "UnreadableDataFiles.h"
#include "XmlHelpers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

namespace {

// The store is handed the changed records at most this often while files move.
const DWORD kSaveMilliseconds = 250;
// A copy across volumes reads and writes this much at a time, reporting progress between.
const DWORD kCopyChunk = 1 << 20;
// The records a notice of repaired records names; the rest are counted.
const size_t kNamesTold = 10;
// What the note and the journal are, as the notices of files that cannot be read name them.
const char kNoteContents[] = "note of a move of your documents";
const char kJournalContents[] = "journal of a move of your documents";
// Times may differ this much (100 ns units): a FAT disk keeps them to two seconds.
const ULONGLONG kTimeSlack = 20000000ULL;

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

FileHandle OpenToRead(const CString& path)
{
    HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                             nullptr);
    return FileHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

// The files directly in a folder (no folders), without the temporary files of copies and the
// file a folder's place makes to be seen through another name (the move's own, for a moment:
// it lies in the new folder while the move runs, and that may be a Reports folder).
std::vector<CString> FilesIn(const CString& folder)
{
    std::vector<CString> names;
    WIN32_FIND_DATAA found;
    HANDLE hFind = ::FindFirstFileA(folder + "*", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    const int nSuffix = static_cast<int>(std::strlen(kMoveTemporarySuffix));
    do {
        const CString name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.Right(nSuffix) != kMoveTemporarySuffix &&
            !IsFolderMarkerName(name))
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

CString NameOf(IXMLDOMNodePtr pRecord)
{
    CString name;
    GetXmlAttribute(pRecord, "Name", name);
    return name;
}

CString UidOf(IXMLDOMNodePtr pRecord)
{
    CString uid;
    GetXmlAttribute(pRecord, "UID", uid);
    return uid;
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
    place.to = MovedPlace(path, target);
    if (place.to.IsEmpty())
        return false;
    place.from = path;
    place.oldFolder = path.Left(path.ReverseFind('\\'));
    place.newFolder = place.to.Left(place.to.ReverseFind('\\') + 1);
    return true;
}

// What a move does with a file a record names.
enum class FileJudgement {
    Movable,  // it goes with the library
    Unjudged, // it lies in a folder named for its document that the file system cannot tell
              // apart from the download folder: the move stops at it, and removes nothing
    Outside,  // it lies outside its document's own folder: it stays, as the record names it
};

// A record of Import File To Folder names the user's own file, which goes with the library; a
// downloaded document's file moves only from the document's own folder: a record can name any
// path at all (a damaged Project.cfg, an older project taken over), and a file elsewhere (in
// another folder, in the download folder itself, in a folder of the system) is none of the
// library's to take away. A folder named for the document that cannot be shown to be another
// than the download folder (nothing can be made in either to tell them apart, as on a drive
// that cannot be written) is neither: the move can neither take its files nor leave them as
// files outside. A file that is not there is judged by the name of its folder, so that the
// move tells it missing.
FileJudgement JudgeFile(IXMLDOMNodePtr pRecord, const CString& path, const CFolderPlace& stored)
{
    if (IsImportedRecord(pRecord))
        return FileJudgement::Movable;
    const CString name = NameOf(pRecord);
    if (!OwnedFilePath(path, name, stored).IsEmpty())
        return FileJudgement::Movable;
    if (Exists(path)) {
        CString resolved = ResolvedPath(path);
        if (resolved.IsEmpty())
            resolved = path;
        const CString folder = resolved.Left(std::max(resolved.ReverseFind('\\'), 0));
        return IsNamedForDocument(folder.Mid(folder.ReverseFind('\\') + 1), name) &&
                       stored.Compare(folder) != FileRelation::One && !IsSystemFolder(folder)
                   ? FileJudgement::Unjudged
                   : FileJudgement::Outside;
    }
    char full[MAX_PATH * 2];
    const DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full)
        return FileJudgement::Outside;
    CString folder = full;
    folder = folder.Left(std::max(folder.ReverseFind('\\'), 0));
    return IsNamedForDocument(folder.Mid(folder.ReverseFind('\\') + 1), name) ? FileJudgement::Movable
                                                                              : FileJudgement::Outside;
}

// A catalog item whose file a move takes, or stops at.
struct MovableItem
{
    IXMLDOMNodePtr node;
    bool bJudged; // false: FileJudgement::Unjudged
};

// The catalog items of a record whose files a move takes, or stops at.
std::vector<MovableItem> MovableItems(IXMLDOMNodePtr pRecord, const CFolderPlace& stored)
{
    std::vector<MovableItem> movable;
    for (IXMLDOMNodePtr item : Items(pRecord)) {
        CString path;
        if (!GetXmlAttribute(item, "FilePath", path))
            continue;
        const FileJudgement judgement = JudgeFile(pRecord, path, stored);
        if (judgement != FileJudgement::Outside)
            movable.push_back({item, judgement == FileJudgement::Movable});
    }
    return movable;
}

// The files records name outside the folders named for their documents, which a move leaves
// where they are, as the records name them.
std::vector<CString> FilesLeftInPlace(IXMLDOMDocument2Ptr pDoc, const CFolderPlace& stored)
{
    std::vector<CString> left;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        for (IXMLDOMNodePtr item : Items(record)) {
            CString path;
            if (GetXmlAttribute(item, "FilePath", path) && IsFile(path) &&
                JudgeFile(record, path, stored) == FileJudgement::Outside &&
                std::find(left.begin(), left.end(), path) == left.end())
                left.push_back(path);
        }
    }
    return left;
}

// Whether the record names files a move takes (or stops at), and whether every one lies in
// the target.
void LookAtRecord(IXMLDOMNodePtr pRecord, const CFolderPlace& target, const CFolderPlace& stored, bool& bNamesFiles,
                  bool& bInTarget)
{
    bNamesFiles = false;
    bInTarget = true;
    for (const MovableItem& item : MovableItems(pRecord, stored)) {
        Place place;
        if (!PlaceOf(item.node, target.Full(), place))
            continue;
        bNamesFiles = true;
        if (!target.Holds(place.from)) {
            bInTarget = false;
            return;
        }
    }
}

void CountRecords(IXMLDOMDocument2Ptr pDoc, const CFolderPlace& target, const CFolderPlace& stored, int& nDocuments,
                  int& nInFolder)
{
    nDocuments = nInFolder = 0;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        bool bNamesFiles = false, bInTarget = false;
        LookAtRecord(record, target, stored, bNamesFiles, bInTarget);
        if (bNamesFiles) {
            ++nDocuments;
            if (bInTarget)
                ++nInFolder;
        }
    }
}

// The records that name a file outside the target.
std::vector<IXMLDOMNodePtr> RecordsToMove(IXMLDOMDocument2Ptr pDoc, const CFolderPlace& target,
                                          const CFolderPlace& stored)
{
    std::vector<IXMLDOMNodePtr> pending;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        bool bNamesFiles = false, bInTarget = false;
        LookAtRecord(record, target, stored, bNamesFiles, bInTarget);
        if (bNamesFiles && !bInTarget)
            pending.push_back(record);
    }
    return pending;
}

// The saved reports of a source that a move takes along.
std::vector<CString> ReportsOf(const ReportSource& source, const std::set<std::string>& savedReports,
                               const CMoveJournal& journal)
{
    std::vector<CString> names;
    for (const CString& name : FilesIn(source.strFolder + "Reports\\"))
        if (IsReportOfSource(source, name, savedReports, journal))
            names.push_back(name);
    return names;
}

// Whether saved reports of the folders the library leaves are not in the target's Reports
// yet; a report that lies there as the same file by another name is.
bool ReportsLeft(const std::vector<ReportSource>& sources, const CString& target,
                 const std::set<std::string>& savedReports, const CMoveJournal& journal)
{
    const CString to = target + "Reports\\";
    for (const ReportSource& source : sources) {
        const CString from = source.strFolder + "Reports\\";
        for (const CString& name : ReportsOf(source, savedReports, journal))
            if (!Exists(to + name) || CompareFiles(from + name, to + name) != FileRelation::One)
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
    case kErrorNotShownOther:
        return LibraryMoveStop::NotShownOther;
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

// The path of a file as the file system resolves it (ResolvedPath), also once the file and its
// folder are gone: the nearest folder on its way that is there is resolved, the rest kept as
// spelled. Empty when none is.
CString ResolvedEvenIfGone(const CString& path)
{
    CString resolved = ResolvedPath(path);
    for (int slash = path.ReverseFind('\\'); resolved.IsEmpty() && slash >= 2;
         slash = path.Left(slash).ReverseFind('\\')) {
        // Up to a drive's root ("C:\\").
        const CString folder = ResolvedFolder(path.Left(slash == 2 ? 3 : slash));
        if (!folder.IsEmpty())
            resolved = (folder.Right(1) == "\\" ? folder : folder + "\\") + path.Mid(slash + 1);
    }
    return resolved;
}

// The path of a file that is there as the file system resolves it, with its name as it lies
// on disk (a long name for a short one).
CString ResolvedFilePath(const CString& path)
{
    const CString resolved = ResolvedPath(path);
    const CString name = resolved.Mid(resolved.ReverseFind('\\') + 1);
    WIN32_FIND_DATAA found;
    HANDLE h = name.IsEmpty() || name.FindOneOf("*?") >= 0 ? INVALID_HANDLE_VALUE : ::FindFirstFileA(resolved, &found);
    if (h == INVALID_HANDLE_VALUE)
        return resolved;
    ::FindClose(h);
    return resolved.Left(resolved.ReverseFind('\\') + 1) + found.cFileName;
}

// Whether a record other than pRecord names the path.
bool NamedByAnotherRecord(IXMLDOMDocument2Ptr pDoc, IXMLDOMNodePtr pRecord, const CString& path)
{
    const std::string key = PathKey(path);
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        if (record == pRecord)
            continue;
        for (IXMLDOMNodePtr item : Items(record)) {
            CString named;
            if (GetXmlAttribute(item, "FilePath", named) && PathKey(named) == key)
                return true;
        }
    }
    return false;
}

// When a folder was made, as the file system says (0 when it says nothing).
ULONGLONG FolderMadeAt(const CString& folder)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(folder, GetFileExInfoStandard, &data) ||
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (static_cast<ULONGLONG>(data.ftCreationTime.dwHighDateTime) << 32) | data.ftCreationTime.dwLowDateTime;
}

// Whether the folder was made once the move had begun (nBegan, FILETIME), as the file system
// says: a folder the move made, not one that lay there before.
bool MadeSince(const CString& folder, ULONGLONG nBegan)
{
    return nBegan && FolderMadeAt(folder) + kTimeSlack >= nBegan;
}

// Whether a file the journal moved for the record lies where the record's file may lie: in
// the document's own folder (named for it) for a downloaded document, in a folder of the name
// its old folder had for the user's imported file, a folder made since the move began (nBegan);
// never in a folder of the system, never a file another record names.
bool IsPlaceOfRecord(IXMLDOMDocument2Ptr pDoc, IXMLDOMNodePtr pRecord, const CString& oldPath, const CString& path,
                     ULONGLONG nBegan)
{
    const int slash = path.ReverseFind('\\');
    if (slash < 0)
        return false;
    const CString folder = path.Left(slash);
    const CString folderName = folder.Mid(folder.ReverseFind('\\') + 1);
    if (IsImportedRecord(pRecord)) {
        CString old = oldPath;
        old.Replace('/', '\\');
        const CString oldFolder = old.Left(std::max(old.ReverseFind('\\'), 0));
        if (!MayBeNameOf(oldFolder.Mid(oldFolder.ReverseFind('\\') + 1), folderName))
            return false;
    } else if (!IsNamedForDocument(folderName, NameOf(pRecord))) {
        return false;
    }
    return MadeSince(folder, nBegan) && !IsSystemFolder(folder) && !NamedByAnotherRecord(pDoc, pRecord, path);
}

// Whether the file at strTo, the place a move into its folder gives the record's file at
// strFrom, can only have come there with the move that began at nBegan: the record's file is
// gone from strFrom, and the file lies where the record's file may lie (IsPlaceOfRecord: in a
// folder made since the move began), no newer than the move: it was there before and came
// with the move, not written there since. bStrict allows no slack for another clock (a
// share's) to the folder's making: where the journal reads well, a file none of its lines
// names is taken for one of lines lost only then, never for a file that lay there before (a
// folder made within the grain of the file system's clock after the move began is missed,
// which names nothing wrongly).
bool LeftByMove(IXMLDOMDocument2Ptr pDoc, IXMLDOMNodePtr pRecord, const CString& strFrom, const CString& strTo,
                ULONGLONG nBegan, bool bStrict = false)
{
    ULONGLONG size = 0, lastWrite = 0;
    return nBegan && !IsFile(strFrom) && FileSizeAndTime(strTo, size, lastWrite) &&
           lastWrite <= nBegan + kTimeSlack &&
           IsPlaceOfRecord(pDoc, pRecord, strFrom, strTo, bStrict ? nBegan + kTimeSlack : nBegan);
}

// Records whose file is missing at its path and which the journal moved name the file it
// moved for them, when that is still the file moved and lies where their file may lie;
// answers those records and their Names. Then the records the journal says followed a file
// moved for another record (another spelling of it) name it where it went, when that lies in
// a folder the move made.
void PutRightFromJournal(IXMLDOMDocument2Ptr pDoc, const CMoveJournal& journal, ULONGLONG nBegan,
                         std::vector<IXMLDOMNodePtr>& records, std::vector<CString>& names)
{
    if (journal.Entries().empty())
        return;
    std::set<std::string> told; // UIDs of records put right
    for (const bool bFollowers : {false, true}) {
        for (IXMLDOMNodePtr record : Records(pDoc)) {
            const CString uid = UidOf(record);
            bool bChanged = false;
            for (IXMLDOMNodePtr item : Items(record)) {
                CString path;
                if (uid.IsEmpty() || !GetXmlAttribute(item, "FilePath", path) || path.IsEmpty() || Exists(path))
                    continue;
                bool bFollowed = false;
                const CString to = journal.MovedTo(uid, path, &bFollowed);
                if (to.IsEmpty() || bFollowed != bFollowers)
                    continue;
                const CString folder = to.Left(std::max(to.ReverseFind('\\'), 0));
                if (bFollowed ? !MadeSince(folder, nBegan) || IsSystemFolder(folder)
                              : !IsPlaceOfRecord(pDoc, record, path, to, nBegan)) {
                    LibraryMoveLog("The journal names " + to + " for " + NameOf(record) +
                                   ", where no file of that record lies; the record is left as it is");
                    continue;
                }
                SetXmlAttribute(item, "FilePath", to);
                bChanged = true;
            }
            if (bChanged && told.insert(std::string(uid.GetString())).second) {
                records.push_back(record);
                names.push_back(NameOf(record));
            }
        }
    }
}

// Whether the journal's entry is one of the library's: a record of that UID names the file
// where it lay or where it went, or a saved report moved out of a folder the library leaves.
bool IsLibraryEntry(IXMLDOMDocument2Ptr pDoc, const MoveJournalEntry& entry, const std::vector<ReportSource>& sources)
{
    if (entry.bReport) {
        for (const ReportSource& source : sources)
            if (PathKey(source.strFolder + "Reports\\") ==
                PathKey(entry.strFrom.Left(entry.strFrom.ReverseFind('\\') + 1)))
                return true;
        return false;
    }
    if (entry.strRecord.IsEmpty())
        return false;
    IXMLDOMNodePtr record = pDoc ? pDoc->selectSingleNode(_bstr_t("/Project/Documents/Document[@UID=" +
                                                                  XPathLiteral(entry.strRecord) + "]"))
                                 : nullptr;
    if (!record)
        return false;
    for (IXMLDOMNodePtr item : Items(record)) {
        CString path;
        if (GetXmlAttribute(item, "FilePath", path) &&
            (PathKey(path) == PathKey(entry.strFrom) || PathKey(path) == PathKey(entry.strTo)))
            return true;
    }
    return false;
}

// Lines of the journal passed over: counted, and the first of them named in the progress log
// (a journal handed over or grown by a fault can hold a million).
struct PassedOver
{
    int n = 0;
    CString strFirst;

    void Add(const CString& what)
    {
        if (!n++)
            strFirst = what;
    }
    void Log() const
    {
        if (!n)
            return;
        CString count;
        count.Format("%d lines of the journal name files in places where no move of the library puts them; they are "
                     "passed over (the first: ",
                     n);
        LibraryMoveLog(count + strFirst + ")");
    }
};

// Whether a saved report the journal's put-back names goes back where a run of the move took it
// from: the move's line of that report names the two places the other way round, and the place
// it goes back to is the Reports folder of a folder the library leaves.
bool IsPutBackOfLibrary(IXMLDOMDocument2Ptr pDoc, const CMoveJournal& journal, const PutBackEntry& back,
                        const std::vector<ReportSource>& sources)
{
    for (const MoveJournalEntry& entry : journal.Entries())
        if (entry.bReport && PathKey(entry.strFrom) == PathKey(back.strTo) &&
            PathKey(entry.strTo) == PathKey(back.strFrom) && CMoveJournal::IsMovePlace(entry) &&
            IsLibraryEntry(pDoc, entry, sources))
            return true;
    return false;
}

// Whether the journal's move put a document's file into the new folder: a record names a file
// where a line of it moved that file.
bool MovedADocument(IXMLDOMDocument2Ptr pDoc, const CMoveJournal& journal)
{
    for (const MoveJournalEntry& entry : journal.Entries()) {
        if (entry.bReport || entry.strRecord.IsEmpty() || !CMoveJournal::IsMovePlace(entry))
            continue;
        IXMLDOMNodePtr record = pDoc->selectSingleNode(
            _bstr_t("/Project/Documents/Document[@UID=" + XPathLiteral(entry.strRecord) + "]"));
        for (IXMLDOMNodePtr item : record ? Items(record) : std::vector<IXMLDOMNodePtr>()) {
            CString path;
            if (GetXmlAttribute(item, "FilePath", path) && PathKey(path) == PathKey(entry.strTo))
                return true;
        }
    }
    return false;
}

// The saved reports the journal's move took from the library's folders, to go back where they
// lay, the last taken first, as a run that stopped at its first document puts them back: from
// what the disk shows of each.
std::vector<PutBackEntry> ReportsTaken(IXMLDOMDocument2Ptr pDoc, const CMoveJournal& journal,
                                       const std::vector<ReportSource>& sources)
{
    std::vector<PutBackEntry> plan;
    std::set<std::string> seen;
    const std::vector<MoveJournalEntry>& entries = journal.Entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!entry->bReport || !CMoveJournal::IsMovePlace(*entry) || !IsLibraryEntry(pDoc, *entry, sources) ||
            !seen.insert(PathKey(entry->strFrom)).second)
            continue;
        const CString& home = entry->strFrom;
        const CString& away = entry->strTo;
        if (IsFile(home)) {
            // It never left: a copy of it the move made goes again, where it holds its bytes.
            if (!entry->bDropped && IsFile(away))
                plan.push_back({PutBackEntry::Stayed, away, home});
        } else if (IsFile(away)) {
            plan.push_back({entry->bDropped ? PutBackEntry::Kept : PutBackEntry::Moved, away, home});
        }
    }
    return plan;
}

// The temporary files of copies the journal's move made that are still there go: only a file
// of the name the move gives a copy of a file of the library (or of a saved report it put back),
// whose file is still there and shown to be another file. Lines that name anything else are
// left as they are and counted; each file is looked at once, however many lines name it.
void RemoveTemporaries(IXMLDOMDocument2Ptr pDoc, const CMoveJournal& journal, const std::vector<ReportSource>& sources,
                       PassedOver& passedOver)
{
    std::map<std::string, bool> looked; // path: no copy the move made
    for (const CString& path : journal.Temporaries()) {
        const auto it = looked.emplace(PathKey(path), false);
        if (!it.second) {
            if (it.first->second)
                passedOver.Add(path);
            continue;
        }
        if (!IsFile(path))
            continue;
        // The file it is a copy of, and the place the copy was to take.
        CString copied, place;
        if (const MoveJournalEntry* entry = journal.EntryOfTemporary(path)) {
            if (IsLibraryEntry(pDoc, *entry, sources)) {
                copied = entry->strFrom;
                place = entry->strTo;
            }
        } else if (const PutBackEntry* back = journal.PutBackOfTemporary(path)) {
            if (IsPutBackOfLibrary(pDoc, journal, *back, sources)) {
                copied = back->strFrom;
                place = back->strTo;
            }
        }
        if (copied.IsEmpty()) {
            it.first->second = true;
            passedOver.Add(path + ", named as a copy, is none the move made");
            continue;
        }
        // The bytes it copies are still whole at the old place, or at the new one.
        const CString whole = IsFile(copied) ? copied : place;
        if (!IsFile(whole)) {
            LibraryMoveLog(path + ", the copy of a move cut short, is kept: the file it copies is not there");
            continue;
        }
        // Only a copy cut short of it, or a whole one: its bytes are the first of that file.
        const DWORD error = RemoveWhereCopyIsOther(path, whole, CopyCheck::Prefix);
        if (!error)
            LibraryMoveLog(path + ", the copy of a move cut short, is removed");
        else
            LibraryMoveLog(path + ", the copy of a move cut short, is kept (" + SystemErrorText(error) + ")");
    }
}

// The Names of the records outside the target whose files the move that began at nBegan
// left at their places in the target (LeftByMove, bStrict) while the records still name where
// they were, each of their other files lying in the target already.
std::vector<CString> RecordsLeftInTarget(IXMLDOMDocument2Ptr pDoc, const CFolderPlace& target,
                                         const CFolderPlace& stored, ULONGLONG nBegan, bool bStrict)
{
    std::vector<CString> names;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        bool bLeft = false, bElsewhere = false;
        for (const MovableItem& item : MovableItems(record, stored)) {
            Place place;
            if (!PlaceOf(item.node, target.Full(), place) || target.Holds(place.from))
                continue;
            if (!LeftByMove(pDoc, record, place.from, place.to, nBegan, bStrict)) {
                bElsewhere = true;
                break;
            }
            bLeft = true;
        }
        if (bLeft && !bElsewhere)
            names.push_back(NameOf(record));
    }
    return names;
}

// The Names of the records that name a file that is not there.
std::vector<CString> RecordsPointingNowhere(IXMLDOMDocument2Ptr pDoc)
{
    std::vector<CString> names;
    for (IXMLDOMNodePtr record : Records(pDoc)) {
        for (IXMLDOMNodePtr item : Items(record)) {
            CString path;
            if (GetXmlAttribute(item, "FilePath", path) && !path.IsEmpty() && !Exists(path)) {
                names.push_back(NameOf(record));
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

ULONGLONG Now()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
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

DWORD CLibraryFiles::Remove(const CString& path, const CString& copy, CopyCheck check)
{
    return RemoveWhereCopyIsOther(path, copy, check);
}

CLibraryFiles* SetLibraryFiles(CLibraryFiles* pFiles)
{
    CLibraryFiles* pPrevious = g_pFiles;
    g_pFiles = pFiles ? pFiles : &g_systemFiles;
    return pPrevious;
}

DWORD CopyFileBytes(HANDLE hFrom, HANDLE hTo, const CString& temporary, CLibraryFiles& files,
                    const std::function<void()>& afterPiece)
{
    std::vector<char> buffer(kCopyChunk);
    for (bool bFirst = true;; bFirst = false) {
        DWORD got = 0;
        if (!::ReadFile(hFrom, buffer.data(), kCopyChunk, &got, nullptr))
            return ::GetLastError();
        if (got == 0)
            break;
        DWORD written = 0;
        if (!files.Write(hTo, buffer.data(), got, &written)) {
            const DWORD error = ::GetLastError();
            return error ? error : ERROR_WRITE_FAULT;
        }
        if (written != got)
            return ERROR_DISK_FULL;
        if (bFirst)
            HoldWhereTestEndsProgram(kHoldCopyVariable, temporary);
        if (afterPiece)
            afterPiece();
    }
    FILETIME created, accessed, lastWrite;
    if (::GetFileTime(hFrom, &created, &accessed, &lastWrite))
        ::SetFileTime(hTo, &created, &accessed, &lastWrite);
    // On disk before the old file goes.
    return ::FlushFileBuffers(hTo) ? 0 : ::GetLastError();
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
      m_stored(strStoredFolder.IsEmpty() ? m_strTarget : strStoredFolder), m_files(*g_pFiles)
{
}

LibraryMoveOutcome CLibraryMove::Run()
{
    LibraryMoveOutcome outcome;
    outcome.strTarget = m_strTarget;
    outcome.strInUse = m_strStoredFolder;
    // Every document's folder is the move's while it runs: it does not begin while a download or
    // other work acts in one, and no other work begins in one until it has ended.
    FolderHolder holder;
    const CFolderHold everyFolder = CFolderKeeper::Library().TryTakeAll(FolderWork::Move, CString(), &holder);
    if (!everyFolder.IsHeld()) {
        outcome.stop = LibraryMoveStop::InUse;
        outcome.nDocuments = -1;
        outcome.strError = CFolderKeeper::RefusalText(holder.strFolder, holder);
        LibraryMoveLog("The move into " + m_strTarget + " did not begin: " + outcome.strError);
        return outcome;
    }
    try {
        RunMove(outcome);
    } catch (const _com_error& e) {
        StoppedByError(outcome, ErrorText(e));
    } catch (const std::exception& e) {
        StoppedByError(outcome, ErrorText(e));
    }
    // A move that moved no document, in this run or an earlier one, leaves the library as it
    // was, whatever stopped it (a full disk, a file held, an error in the program): otherwise
    // its saved reports would lie in a folder that is not the download folder in use.
    if (!outcome.bComplete && MayHaveMovedNothing()) {
        try {
            ForgetMoveOfNothing(outcome);
        } catch (const _com_error& e) {
            LibraryMoveLog("The move into " + m_strTarget + " that moved nothing could not be undone: " + ErrorText(e));
        } catch (const std::exception& e) {
            LibraryMoveLog("The move into " + m_strTarget + " that moved nothing could not be undone: " + ErrorText(e));
        }
    }
    m_journal.Close();
    m_made.RemoveEmpty(); // a Reports folder nothing went into, or nothing lies in now
    return outcome;
}

bool CLibraryMove::ReadUnderWay(LibraryMoveOutcome& outcome)
{
    const auto notNoted = [&](const CString& path, DWORD error) {
        Stopped(outcome, LibraryMoveStop::NotNoted, CString(), false, path, CString(), error);
        CountRecords(m_pDoc, m_target, m_stored, outcome.nDocuments, outcome.nInFolder);
        LibraryMoveLog("The move into " + m_strTarget + " was not begun: " + path + " cannot be read or kept aside (" +
                       SystemErrorText(error) + ")");
        return false;
    };
    m_bMarked = ReadLibraryMoveMark(m_pDoc, m_mark);
    m_bMarkedBefore = m_bMarked;
    m_bMarkRead = true;
    LibraryMoveNote note;
    DataFileFault fault = DataFileFault::None;
    const LibraryMoveNoteState state = ReadLibraryMoveNote(note, &fault);
    if (state == LibraryMoveNoteState::Held)
        return notNoted(LibraryMoveNotePath(), ERROR_SHARING_VIOLATION);
    if (state == LibraryMoveNoteState::Damaged &&
        KeepUnreadableDataFile(LibraryMoveNotePath(), kNoteContents, fault,
                               "Move goes on without it: it moves what of the library does not lie in the new folder "
                               "yet.")
            .IsEmpty())
        return notNoted(LibraryMoveNotePath(), ERROR_FILE_EXISTS); // nothing is written over a file not kept
    if (state == LibraryMoveNoteState::Read && (!m_bMarked || note.strId != m_mark.strId)) {
        LibraryMoveLog("LibraryMove.xml is the note of no move the library shows under way; it goes");
        ::DeleteFileA(LibraryMoveNotePath());
    }

    const MoveJournalState journal = m_journal.Read(m_bMarked ? m_mark.strId : CString());
    if (journal == MoveJournalState::Held)
        return notNoted(CMoveJournal::Path(), ERROR_SHARING_VIOLATION);
    m_bJournal = m_bMarked && journal == MoveJournalState::Read;
    if (!m_bMarked) {
        if (journal != MoveJournalState::None) {
            LibraryMoveLog("LibraryMove.journal is the journal of no move the library shows under way; it goes");
            m_journal.Close();
            CMoveJournal::Remove();
        }
        m_journal.Clear();
        return true;
    }
    if (journal == MoveJournalState::Damaged || journal == MoveJournalState::OtherMove) {
        if (KeepUnreadableDataFile(CMoveJournal::Path(), kJournalContents,
                                   journal == MoveJournalState::Damaged ? DataFileFault::Unreadable
                                                                        : DataFileFault::OtherKind,
                                   "Zentrova cannot tell from it which files the move moved.")
                .IsEmpty())
            return notNoted(CMoveJournal::Path(), ERROR_FILE_EXISTS);
    }
    if (!m_bJournal && journal != MoveJournalState::Held && !m_mark.bJournalLost) {
        m_mark.bJournalLost = true;
        LibraryMoveLog("The journal of the move into " + m_mark.strTarget + " is lost");
    }
    return true;
}

bool CLibraryMove::Mark(const CString& strId)
{
    const LibraryMoveMark before = m_mark;
    const bool bMarkedBefore = m_bMarked;
    if (!m_bMarked) {
        m_mark = LibraryMoveMark();
        m_mark.nBegan = Now();
    }
    m_mark.strId = strId;
    m_mark.strTarget = m_strTarget;
    m_bMarked = true; // also when an error stops the writing half way: the mark is then taken away
    WriteLibraryMoveMark(m_pDoc, m_mark);
    if (!m_fnSave || m_fnSave({m_pDoc->GetdocumentElement()}))
        return true;
    // Not written: the library stays as it was.
    if (bMarkedBefore)
        WriteLibraryMoveMark(m_pDoc, before);
    else
        ClearLibraryMoveMark(m_pDoc);
    m_mark = before;
    m_bMarked = bMarkedBefore;
    return false;
}

void CLibraryMove::RunMove(LibraryMoveOutcome& outcome)
{
    if (!ReadUnderWay(outcome))
        return;
    m_savedReports = SavedReportFileKeys();
    const std::vector<ReportSource> sources = LibraryMoveSources(m_strStoredFolder, m_pDoc, m_journal, m_target);
    outcome.bIntoInUse = !m_strStoredFolder.IsEmpty() && m_target.IsSameAs(m_strStoredFolder);

    std::vector<IXMLDOMNodePtr> pending = RecordsToMove(m_pDoc, m_target, m_stored);
    const bool bToMove = !pending.empty() || ReportsLeft(sources, m_strTarget, m_savedReports, m_journal);
    if (bToMove) {
        const CString id = m_bMarked ? m_mark.strId : NewLibraryMoveId();
        DWORD error = m_journal.Open(id, m_bJournal);
        CString unwritten = error ? CMoveJournal::Path() : CString();
        std::vector<CString> leaving;
        for (const ReportSource& source : sources)
            leaving.push_back(source.strFolder);
        if (!error && !WriteLibraryMoveNote(m_strTarget, leaving, id, error))
            unwritten = LibraryMoveNotePath();
        if (unwritten.IsEmpty() && !Mark(id)) {
            unwritten = CProjectStore::FilePath();
            error = ERROR_WRITE_FAULT;
        }
        if (!unwritten.IsEmpty()) {
            m_journal.Close();
            if (!m_bMarked)
                RemoveLibraryMoveNote(); // the note and journal of a move that never began
            Stopped(outcome, LibraryMoveStop::NotNoted, CString(), false, unwritten, CString(), error);
            CountRecords(m_pDoc, m_target, m_stored, outcome.nDocuments, outcome.nInFolder);
            LibraryMoveLog("The move into " + m_strTarget + " was not begun: " + unwritten + " could not be written (" +
                           SystemErrorText(error) + ")");
            return;
        }
        m_journal.RunBegins(m_strTarget);
        LookAtNames();
        FindSharedFiles();
        m_nTotal = static_cast<int>(pending.size());
        Progress();
        MoveAll(sources, pending, outcome);
        if (!Changed(nullptr, true) && outcome.stop == LibraryMoveStop::None)
            Stopped(outcome, LibraryMoveStop::NotSaved, CString(), false, CProjectStore::FilePath(), CString(),
                    ERROR_WRITE_FAULT);
        if (outcome.stop != LibraryMoveStop::None && !MayHaveMovedNothing())
            m_journal.RunStopped();
    }

    CountRecords(m_pDoc, m_target, m_stored, outcome.nDocuments, outcome.nInFolder);
    outcome.leftInPlace = FilesLeftInPlace(m_pDoc, m_stored);
    for (const CString& path : outcome.leftInPlace)
        LibraryMoveLog(path + " lies outside the folder of its document and was left where it is");
    outcome.bComplete = outcome.stop == LibraryMoveStop::None && outcome.nInFolder == outcome.nDocuments &&
                        !ReportsLeft(sources, m_strTarget, m_savedReports, m_journal);
    outcome.bAlreadyThere = !bToMove && outcome.bComplete && (outcome.bIntoInUse || outcome.nInFolder > 0);
    CString counts;
    counts.Format("%d of %d documents lie in ", outcome.nInFolder, outcome.nDocuments);
    if (!outcome.bComplete) {
        LibraryMoveLog(counts + m_strTarget + "; the move stopped at " + outcome.strWhat + " (" + outcome.strFile +
                       (outcome.dwError ? ": " + SystemErrorText(outcome.dwError) : CString()) + ")");
        return; // Run judges whether it moved nothing
    }
    LibraryMoveLog(counts + m_strTarget + (outcome.bAlreadyThere ? "; nothing was to be moved there" : ""));
    m_journal.Close();
    if (!m_bMarked) {
        RemoveLibraryMoveNote(); // none of a move; a stale one found went already
        return;
    }
    // The mark, the note and the journal go once the records saying where every file lies are
    // written; until then the next start can still put the records right from the journal.
    ClearLibraryMoveMark(m_pDoc);
    if (m_fnSave && !m_fnSave({m_pDoc->GetdocumentElement()})) {
        WriteLibraryMoveMark(m_pDoc, m_mark);
        ::SetLastError(0);
        outcome.bComplete = false;
        outcome.bAlreadyThere = false;
        Stopped(outcome, LibraryMoveStop::NotSaved, CString(), false, CProjectStore::FilePath(), CString(), ERROR_WRITE_FAULT);
        LibraryMoveLog("Every document lies in " + m_strTarget + ", but Project.cfg could not be written; the journal stays");
        return;
    }
    m_bMarked = false;
    RemoveLibraryMoveNote();
}

void CLibraryMove::ForgetMoveOfNothing(LibraryMoveOutcome& outcome)
{
    if (!PutReportsBack(outcome)) {
        LibraryMoveLog("Saved reports of the library lie in " + m_strTarget +
                       " and could not be put back; the move's note and journal stay");
        return;
    }
    outcome.bMovedNothing = true;
    if (!m_bMarked)
        return;
    // A copy this run could not take away again is named by the journal, which then stays; so
    // does the library's mark while Project.cfg cannot be written. What the user reads now says
    // the reports are back: the journal notes so, and the next start leaves the move as it is.
    bool bKept = false;
    for (const CString& path : m_journal.Temporaries())
        bKept = bKept || Exists(path);
    if (!bKept) {
        ClearLibraryMoveMark(m_pDoc);
        if (m_fnSave && !m_fnSave({m_pDoc->GetdocumentElement()})) {
            WriteLibraryMoveMark(m_pDoc, m_mark);
            bKept = true;
        }
    }
    if (bKept) {
        m_journal.RunStopped();
        return;
    }
    m_bMarked = false;
    m_journal.Close();
    CMoveJournal::Remove();
    ::DeleteFileA(LibraryMoveNotePath());
    LibraryMoveLog("Nothing was moved into " + m_strTarget +
                   "; the library lies where it was, and the move's note and journal are removed");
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
        if (m_bMarked) {
            std::vector<IXMLDOMNodePtr> records;
            std::vector<CString> names;
            PutRightFromJournal(m_pDoc, m_journal, m_mark.nBegan, records, names);
            for (IXMLDOMNodePtr record : records)
                m_changed.push_back(record);
            if (!records.empty())
                m_bMovedAny = true;
            PassedOver passedOver;
            RemoveTemporaries(m_pDoc, m_journal,
                              LibraryMoveSources(m_strStoredFolder, m_pDoc, m_journal, m_target), passedOver);
            passedOver.Log();
        }
        Changed(nullptr, true);
        if (!MayHaveMovedNothing())
            m_journal.RunStopped();
        CountRecords(m_pDoc, m_target, m_stored, outcome.nDocuments, outcome.nInFolder);
    } catch (const _com_error& e) {
        LibraryMoveLog("After the error the records could not all be looked at: " + ErrorText(e));
    } catch (const std::exception& e) {
        LibraryMoveLog("After the error the records could not all be looked at: " + ErrorText(e));
    }
}

LibraryMoveOutcome CLibraryMove::FinishReports(const std::vector<ReportSource>& sources, const CString& strId,
                                               int& nMoved)
{
    LibraryMoveOutcome outcome;
    outcome.strTarget = m_strTarget;
    nMoved = 0;
    m_savedReports = SavedReportFileKeys();
    const MoveJournalState state = m_journal.Read(strId);
    const DWORD error = m_journal.Open(strId, state == MoveJournalState::Read);
    if (error) {
        Stopped(outcome, LibraryMoveStop::NotNoted, CString(), false, CMoveJournal::Path(), CString(), error);
        return outcome;
    }
    m_bJournal = true;
    m_journal.RunBegins(m_strTarget);
    try {
        for (const ReportSource& source : sources)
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
    m_made.RemoveEmpty();
    nMoved = m_nReportsMoved;
    return outcome;
}

LibraryMoveOutcome CLibraryMove::FinishPutBack(const LibraryMoveMark& mark, const std::vector<PutBackEntry>& plan,
                                               bool bWholePlan, bool bNote)
{
    LibraryMoveOutcome outcome;
    outcome.strTarget = m_strTarget;
    outcome.strInUse = m_strStoredFolder;
    // The move the library shows under way, as a run of it knows it (a copy cut short under its
    // temporary name is taken away as such).
    m_mark = mark;
    m_bMarked = m_bMarkRead = m_bMarkedBefore = true;
    // Its copies are noted as those of the run were; without the journal the put-back goes on,
    // since its plan is noted already.
    const MoveJournalState state = m_journal.Read(mark.strId);
    const DWORD error = state == MoveJournalState::Read ? m_journal.Open(mark.strId, true) : ERROR_INVALID_DATA;
    const DWORD noted = error ? error : bNote && !plan.empty() ? m_journal.PutBackBegins(plan) : 0;
    if (bNote && noted) {
        // Nothing would finish a put-back the program's end cut short: the reports stay whole in
        // the new folder, and the next start tries again.
        LibraryMoveLog("The saved reports of the move into " + m_strTarget + " are not put back: " +
                       CMoveJournal::Path() + " could not be written (" + SystemErrorText(noted) + ")");
        for (const PutBackEntry& entry : plan) {
            if (entry.kind == PutBackEntry::Stayed)
                continue;
            outcome.reportsNotBack.push_back(entry.strFrom);
            outcome.strNotBackTo = entry.strTo.Left(entry.strTo.ReverseFind('\\') + 1);
        }
        std::reverse(outcome.reportsNotBack.begin(), outcome.reportsNotBack.end());
        outcome.dwNotBackError = noted;
        outcome.strNotBackUnwritten = CMoveJournal::Path();
        m_journal.Close();
        CountRecords(m_pDoc, m_target, m_stored, outcome.nDocuments, outcome.nInFolder);
        return outcome;
    }
    if (error)
        LibraryMoveLog(CMoveJournal::Path() + " cannot be added to (" + SystemErrorText(error) +
                       "); the saved reports are put back without it");
    outcome.bMovedNothing = PutBack(plan, outcome) && bWholePlan;
    // What stays in the new folder is told now: a later start leaves the move as one that moved
    // part, and Move again takes those reports up.
    if (!outcome.bMovedNothing)
        m_journal.RunStopped();
    m_journal.Close();
    CountRecords(m_pDoc, m_target, m_stored, outcome.nDocuments, outcome.nInFolder);
    return outcome;
}

void CLibraryMove::MoveAll(const std::vector<ReportSource>& sources, std::vector<IXMLDOMNodePtr> pending,
                           LibraryMoveOutcome& outcome)
{
    for (const ReportSource& source : sources)
        if (!MoveReports(source, outcome))
            return;
    // Documents filed while the move runs (a download that ends) go too.
    while (!pending.empty()) {
        for (IXMLDOMNodePtr record : pending) {
            if (!MoveRecord(record, outcome))
                return;
            if (m_bSaveFailed) {
                Stopped(outcome, LibraryMoveStop::NotSaved, CString(), false, CProjectStore::FilePath(), CString(),
                        ERROR_WRITE_FAULT);
                return;
            }
        }
        pending = RecordsToMove(m_pDoc, m_target, m_stored);
        m_nTotal += static_cast<int>(pending.size());
    }
}

bool CLibraryMove::MoveReports(const ReportSource& source, LibraryMoveOutcome& outcome)
{
    const CString from = source.strFolder + "Reports\\";
    const CString to = m_strTarget + "Reports\\";
    const std::vector<CString> names = ReportsOf(source, m_savedReports, m_journal);
    if (names.empty() || CompareFolders(from, to) == FileRelation::One)
        return true;
    m_made.Make(to);
    for (const CString& name : names) {
        const CString file = from + name, destination = to + name;
        DWORD error = 0;
        // Noted as taken before it goes, so that a move that moves no document puts it back
        // also when an error in the program stops the move while it goes.
        const auto take = [&](bool bDropped) { m_reportsTaken.push_back({file, destination, bDropped}); };
        if (!Exists(destination)) {
            error = NoteMove(true, CString(), file, destination, file);
            if (!error) {
                take(false);
                error = MoveFile(file, destination);
            }
        } else {
            switch (CompareFiles(file, destination)) {
            case FileRelation::One:
                continue; // one file by two names: it lies there already
            case FileRelation::Two:
                if (!FilesHoldSameBytes(file, destination)) {
                    error = ERROR_FILE_EXISTS;
                    break;
                }
                error = NoteMove(true, CString(), file, destination, destination, true);
                if (!error) {
                    take(true);
                    error = m_files.Remove(file, destination, CopyCheck::SameBytes);
                }
                break;
            case FileRelation::Unknown:
                error = kErrorNotShownOther;
                break;
            }
        }
        if (error) {
            if (!m_reportsTaken.empty() && m_reportsTaken.back().strFrom == file)
                m_reportsTaken.pop_back(); // it stayed where it was
            Stop(outcome, StopOf(error), name, true, file, destination, error);
            return false;
        }
        ++m_nReportsMoved;
        Progress();
    }
    return true;
}

bool CLibraryMove::MayTakeUp(IXMLDOMNodePtr pRecord, const CString& strFrom, const CString& strTo) const
{
    return m_bMarked && m_mark.bJournalLost && m_target.Compare(m_mark.strTarget) == FileRelation::One &&
           LeftByMove(m_pDoc, pRecord, strFrom, strTo, m_mark.nBegan);
}

bool CLibraryMove::MoveRecord(IXMLDOMNodePtr pRecord, LibraryMoveOutcome& outcome)
{
    CString name = NameOf(pRecord);
    const CString uid = UidOf(pRecord);
    // Every file is looked at before the first one moves: a record that lost a file, or
    // whose file would meet another of its name, stays as it is.
    std::vector<Item> items;
    bool bTakenUp = false;
    for (const MovableItem& movable : MovableItems(pRecord, m_stored)) {
        Item item{movable.node, Place(), Item::Move};
        if (!PlaceOf(movable.node, m_strTarget, item.place) || m_target.Holds(item.place.from))
            continue;
        // The file moves with the names its folder and it bear on disk, however the record
        // spells them.
        const CString onDisk = OnDisk(item.place.from);
        if (!onDisk.IsEmpty()) {
            item.place.to = MovedPlace(onDisk, m_strTarget);
            item.place.newFolder = item.place.to.Left(item.place.to.ReverseFind('\\') + 1);
        }
        const Place& place = item.place;
        if (name.IsEmpty())
            name = place.from.Mid(place.from.ReverseFind('\\') + 1);
        if (!movable.bJudged) {
            LibraryMoveLog(place.from + " lies in a folder that cannot be told apart from the download folder " +
                           m_stored.Full() + "; it is neither moved nor removed");
            Stop(outcome, LibraryMoveStop::NotJudged, name, false, place.from, place.to, 0);
            return false;
        }
        if (place.to.GetLength() >= MAX_PATH) {
            // Longer than a path the program's file functions take: nothing of it moves.
            Stop(outcome, LibraryMoveStop::Failed, name, false, place.from, place.to, ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        const bool bThere = Exists(place.to);
        const bool bFrom = IsFile(place.from);
        if (!bFrom && bThere && IsFile(place.to) &&
            (m_journal.MovedInThisRun(place.from, place.to) ||
             (m_bJournal && m_journal.Vouches(uid, place.from, place.to) &&
              IsPlaceOfRecord(m_pDoc, pRecord, place.from, place.to, m_mark.nBegan)))) {
            // Moved there by this move: by this run for another record that names the same
            // file, or by a run cut short before its record was written.
            item.kind = Item::Record;
        } else if (!bFrom && MayTakeUp(pRecord, place.from, place.to)) {
            item.kind = Item::Record;
            bTakenUp = true;
        } else if (!bFrom && FollowsMovedFile(place.from, item.place.to)) {
            // Moved by this run for another record that names the same file another way: the
            // record names it where it went.
            item.place.newFolder = place.to.Left(place.to.ReverseFind('\\') + 1);
            item.kind = Item::Record;
        } else if (!bFrom) {
            Stop(outcome, LibraryMoveStop::Missing, name, false, place.from, place.to, ERROR_FILE_NOT_FOUND);
            return false;
        } else if (bThere) {
            const FileRelation relation = CompareFiles(place.from, place.to);
            if (relation == FileRelation::One) {
                item.kind = Item::Record; // one file by two names
            } else if (relation == FileRelation::Two && FilesHoldSameBytes(place.from, place.to)) {
                item.kind = Item::Drop;
            } else {
                const DWORD error = relation == FileRelation::Two ? ERROR_FILE_EXISTS : kErrorNotShownOther;
                Stop(outcome, StopOf(error), name, false, place.from, place.to, error);
                return false;
            }
        }
        items.push_back(item);
    }

    CMadeFolders made; // for files of this record: they go again when a file does not come
    std::vector<CString> left;
    bool bChanged = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const Place& place = item.place;
        CString now;
        if (GetXmlAttribute(item.node, "FilePath", now) && PathKey(now) != PathKey(place.from)) {
            // It followed a file of this record moved by another spelling just now.
            bChanged = true;
            continue;
        }
        DWORD error = 0;
        const CString resolved = item.kind == Item::Record ? CString() : ResolvedFilePath(place.from);
        // Every other record naming this file follows it the moment it moves, noted in the
        // journal with its line.
        const std::vector<Follower> followers =
            item.kind == Item::Record ? std::vector<Follower>() : FollowersOf(uid, place.from);
        if (item.kind == Item::Move) {
            if (!made.Make(place.newFolder))
                error = ::GetLastError();
            if (!error)
                error = NoteMove(false, uid, place.from, place.to, place.from, false, followers);
            if (!error)
                error = MoveFile(place.from, place.to);
        } else if (item.kind == Item::Drop) {
            error = NoteMove(false, uid, place.from, place.to, place.to, false, followers);
            if (!error)
                error = m_files.Remove(place.from, place.to, CopyCheck::SameBytes);
        }
        if (!error && !resolved.IsEmpty())
            m_movedFiles[PathKey(resolved)] = place.to;
        if (!error && !followers.empty()) {
            // The record the file moved for goes to the store no later than those that follow
            // it: at the start a record naming the place would keep the file from its own record.
            SetXmlAttribute(item.node, "FilePath", place.to);
            Changed(pRecord, false);
            for (const Follower& follower : followers) {
                SetXmlAttribute(follower.item, "FilePath", place.to);
                Changed(follower.record, false);
                LibraryMoveLog(NameOf(follower.record) + " names " + follower.strPath + ", the file moved for " + name +
                               ": it names it at " + place.to + " now");
            }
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
            made.RemoveEmpty();
            if (bChanged)
                Changed(pRecord, true);
            Stop(outcome, StopOf(error), name, false, place.from, place.to, error);
            return false;
        }
        bChanged = true;
        m_bMovedAny = true; // also when an error stops the move before the record is handed on
        left.push_back(place.oldFolder); // goes only once nothing lies in it
        if (i + 1 < items.size())
            Progress(); // between the files of a record too
    }
    // The folders the files left go when nothing else lies in them.
    for (const CString& folder : left)
        ::RemoveDirectoryA(folder);
    if (bTakenUp) {
        outcome.takenUp.push_back(name);
        LibraryMoveLog("The file of " + name + " in " + m_strTarget +
                       " is taken up without the journal: only the move could have put it there");
    }
    if (bChanged)
        Changed(pRecord, false);
    ++outcome.nMoved;
    ++m_nDone;
    Progress();
    return true;
}

void CLibraryMove::LookAtNames()
{
    // A short name cannot be asked of the disk once its folder went: such paths are asked now.
    for (IXMLDOMNodePtr record : Records(m_pDoc)) {
        for (IXMLDOMNodePtr item : Items(record)) {
            CString path;
            if (GetXmlAttribute(item, "FilePath", path) && path.Find('~') >= 0 && IsFile(path))
                OnDisk(path);
        }
    }
}

void CLibraryMove::FindSharedFiles()
{
    // Catalog items by the name of the file they name (a short name asked of the disk for the
    // long one): only items alike in it can name one file, and only those are asked of the
    // file system, so a library of files of their own names costs no look at the disk.
    std::map<std::string, int> items;                       // spelling: how many items name it
    std::map<std::string, std::vector<CString>> candidates; // file name: spellings
    for (IXMLDOMNodePtr record : Records(m_pDoc)) {
        for (IXMLDOMNodePtr item : Items(record)) {
            CString path;
            if (!GetXmlAttribute(item, "FilePath", path) || path.IsEmpty() || path.FindOneOf("*?") >= 0)
                continue;
            path.Replace('/', '\\');
            const std::string key = PathKey(path);
            if (items[key]++)
                continue;
            CString name = path.Mid(path.ReverseFind('\\') + 1);
            if (name.Find('~') >= 0) {
                WIN32_FIND_DATAA found;
                HANDLE h = ::FindFirstFileA(path, &found);
                if (h == INVALID_HANDLE_VALUE)
                    continue;
                ::FindClose(h);
                name = found.cFileName;
            }
            candidates[PathKey(name)].push_back(path);
        }
    }
    for (const auto& candidate : candidates) {
        const std::vector<CString>& paths = candidate.second;
        // Joined into one file where the file system shows two spellings to be one.
        std::vector<size_t> fileOf(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            fileOf[i] = i;
            for (size_t j = 0; j < i && fileOf[i] == i; ++j)
                if (fileOf[j] == j && CompareFiles(paths[j], paths[i]) == FileRelation::One)
                    fileOf[i] = j;
        }
        for (size_t i = 0; i < paths.size(); ++i) {
            if (fileOf[i] != i)
                continue;
            std::set<std::string> spellings;
            int nItems = 0;
            for (size_t j = i; j < paths.size(); ++j) {
                if (fileOf[j] == i) {
                    spellings.insert(PathKey(paths[j]));
                    nItems += items[PathKey(paths[j])];
                }
            }
            if (nItems < 2)
                continue;
            for (const std::string& spelling : spellings)
                m_sharedFileOf[spelling] = m_sharedFiles.size();
            m_sharedFiles.push_back(spellings);
        }
    }
}

std::vector<CLibraryMove::Follower> CLibraryMove::FollowersOf(const CString& strUid, const CString& strFrom) const
{
    std::vector<Follower> followers;
    const std::string from = PathKey(strFrom);
    const auto shared = m_sharedFileOf.find(from);
    if (shared == m_sharedFileOf.end())
        return followers;
    const std::set<std::string>& spellings = m_sharedFiles[shared->second];
    for (IXMLDOMNodePtr record : Records(m_pDoc)) {
        const CString uid = UidOf(record);
        for (IXMLDOMNodePtr item : Items(record)) {
            CString path;
            if (!GetXmlAttribute(item, "FilePath", path) || !spellings.count(PathKey(path)) ||
                (uid == strUid && PathKey(path) == from))
                continue;
            path.Replace('/', '\\');
            followers.push_back({record, item, uid, path});
        }
    }
    return followers;
}

CString CLibraryMove::OnDisk(const CString& path)
{
    const std::string key = PathKey(path);
    const auto known = m_onDisk.find(key);
    if (known != m_onDisk.end())
        return known->second.strOnDisk;
    const CString onDisk = OnDiskPath(path);
    if (onDisk.IsEmpty())
        return onDisk; // asked again once it may be there
    m_onDisk[key] = {onDisk, ResolvedFilePath(path)};
    return onDisk;
}

bool CLibraryMove::FollowsMovedFile(const CString& strFrom, CString& strTo) const
{
    if (m_movedFiles.empty())
        return false;
    const auto before = m_onDisk.find(PathKey(strFrom));
    const CString resolved = before != m_onDisk.end() ? before->second.strResolved : ResolvedEvenIfGone(strFrom);
    const auto moved = m_movedFiles.find(PathKey(resolved));
    if (moved == m_movedFiles.end() || !IsFile(moved->second))
        return false;
    strTo = moved->second;
    return true;
}

DWORD CLibraryMove::NoteMove(bool bReport, const CString& strRecord, const CString& strFrom, const CString& strTo,
                             const CString& strAs, bool bDropped, const std::vector<Follower>& followers)
{
    MoveJournalEntry entry;
    entry.bReport = bReport;
    entry.bDropped = bDropped;
    entry.strRecord = strRecord;
    entry.strFrom = strFrom;
    entry.strTo = strTo;
    if (!FileSizeAndTime(strAs, entry.nSize, entry.nLastWrite))
        return ERROR_FILE_NOT_FOUND;
    std::vector<MoveJournalEntry> following;
    for (const Follower& follower : followers) {
        MoveJournalEntry line = entry;
        line.bFollows = true;
        line.strRecord = follower.strUid;
        line.strFrom = follower.strPath;
        following.push_back(line);
    }
    const DWORD error = m_journal.Moving(entry, following);
    m_bJournalFailed = error != 0;
    return error;
}

void CLibraryMove::Stop(LibraryMoveOutcome& outcome, LibraryMoveStop stop, const CString& what, bool bReport,
                        const CString& from, const CString& to, DWORD error)
{
    // The system answers "not found" for a new place it cannot make or write, too (a file system
    // that takes no new files): the file is missing only when it is not at its place.
    if (stop == LibraryMoveStop::Missing && IsFile(from))
        stop = LibraryMoveStop::Failed;
    if (m_bJournalFailed)
        Stopped(outcome, LibraryMoveStop::NotNoted, what, bReport, CMoveJournal::Path(), CString(), error);
    else
        Stopped(outcome, stop, what, bReport, from, m_strTaken.IsEmpty() ? to : m_strTaken, error);
}

bool CLibraryMove::PutReportsBack(LibraryMoveOutcome& outcome)
{
    // What goes back, the last taken first.
    std::vector<PutBackEntry> plan;
    for (auto taken = m_reportsTaken.rbegin(); taken != m_reportsTaken.rend(); ++taken) {
        const CString& from = taken->strFrom;
        const CString& to = taken->strTo;
        if (IsFile(from)) {
            // It never left (an error stopped the move before its old file went): a copy of it
            // the move made goes again, where it holds its bytes.
            if (!taken->bDropped && IsFile(to))
                plan.push_back({PutBackEntry::Stayed, to, from});
        } else if (IsFile(to)) {
            // A file of its bytes that lay at the new place before the move stays there.
            plan.push_back({taken->bDropped ? PutBackEntry::Kept : PutBackEntry::Moved, to, from});
        }
        // else neither here nor there: nothing this move can put back
    }
    m_reportsTaken.clear();
    if (plan.empty())
        return true;
    // Noted before the first goes, so that a start after the program's end at any point of the
    // put-back finishes it.
    const DWORD error = m_journal.PutBackBegins(plan);
    if (!error) {
        if (PutBack(plan, outcome))
            return true;
        m_journal.RunStopped(); // what stays in the new folder is told now: the move moved part
        return false;
    }
    // Not noted: none goes back, and the move counts as one that moved part (told now). Only
    // copies of reports that never left go, which loses nothing wherever the program is ended.
    m_journal.RunStopped();
    LibraryMoveLog("The saved reports the move took are not put back: " + CMoveJournal::Path() +
                   " could not be written (" + SystemErrorText(error) + "); they stay in " + m_strTarget);
    std::vector<PutBackEntry> copies;
    for (const PutBackEntry& entry : plan) {
        if (entry.kind == PutBackEntry::Stayed) {
            copies.push_back(entry);
            continue;
        }
        outcome.reportsNotBack.push_back(entry.strFrom);
        outcome.strNotBackTo = entry.strTo.Left(entry.strTo.ReverseFind('\\') + 1);
    }
    PutBack(copies, outcome);
    std::reverse(outcome.reportsNotBack.begin(), outcome.reportsNotBack.end()); // in the order they went
    outcome.dwNotBackError = error;
    outcome.strNotBackUnwritten = CMoveJournal::Path();
    return outcome.reportsNotBack.empty();
}

bool CLibraryMove::PutBack(const std::vector<PutBackEntry>& plan, LibraryMoveOutcome& outcome)
{
    std::set<std::string> folders; // the folders they go back to
    std::vector<CString> notBack;
    bool bAll = true;
    for (const PutBackEntry& entry : plan) {
        const CString& away = entry.strFrom;
        const CString& home = entry.strTo;
        const CString folder = home.Left(home.ReverseFind('\\') + 1);
        DWORD error = 0;
        if (IsFile(home)) {
            // Back already, or it never left: the copy at its new place goes once the file at home
            // is shown to be another file of its bytes. A file of its bytes that lay there before
            // the move stays.
            if (entry.kind != PutBackEntry::Kept && IsFile(away)) {
                const DWORD removed = m_files.Remove(away, home, CopyCheck::SameBytes);
                if (!removed)
                    LibraryMoveLog(away + ", the copy of a saved report that is back in " + folder + ", is removed");
                else if (removed == ERROR_FILE_EXISTS && entry.kind == PutBackEntry::Moved)
                    error = removed; // another file lies at its old place
                else
                    LibraryMoveLog(away + ", a copy of the saved report " + home + ", is kept (" +
                                   SystemErrorText(removed) + ")");
            }
        } else if (!IsFile(away)) {
            LibraryMoveLog("The saved report " + home + " is neither there nor at " + away + "; nothing is put back");
            continue;
        } else {
            // Across drives, the one in the new folder goes once the copy at home holds its bytes.
            error = entry.kind == PutBackEntry::Kept ? CopyAcross(away, home, true)
                                                      : MoveFile(away, home, CopyCheck::SameBytes);
        }
        if (error) {
            LibraryMoveLog("The saved report " + away + " could not be put back into " + folder + " (" +
                           SystemErrorText(error) + "); it stays where it is");
            notBack.push_back(away);
            outcome.strNotBackTo = folder;
            outcome.dwNotBackError = error;
            bAll = false;
            continue;
        }
        if (entry.kind == PutBackEntry::Stayed)
            continue; // it never left
        LibraryMoveLog("The saved report " + away + " is put back into " + folder);
        ++outcome.nReportsBack;
        folders.insert(PathKey(folder));
        outcome.strReportsBackTo = folders.size() == 1 ? folder : CString();
    }
    // In the order they went.
    outcome.reportsNotBack.insert(outcome.reportsNotBack.end(), notBack.rbegin(), notBack.rend());
    return bAll;
}

DWORD CLibraryMove::MoveFile(const CString& strFrom, const CString& strTo, CopyCheck check)
{
    const DWORD error = m_files.Rename(strFrom, strTo);
    return error == ERROR_NOT_SAME_DEVICE ? CopyAcross(strFrom, strTo, false, check) : error;
}

DWORD CLibraryMove::CopyAcross(const CString& strFrom, const CString& strTo, bool bKeepFrom, CopyCheck check)
{
    const CString temporary = MoveTemporaryPath(strTo);
    const DWORD attributes = ::GetFileAttributesA(strFrom);
    FileHandle hFrom = OpenToRead(strFrom);
    if (!hFrom)
        return ::GetLastError();
    DWORD error = 0;
    CMadeFile made;
    {
        // Never over a file of that name: the user's own, or a copy no journal names. Noted
        // before it is made, so that the program ended right after leaves no copy unnamed.
        m_journal.MakingTemporary(temporary);
        HANDLE h = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && LeftByThisMove(strFrom, temporary))
            h = ::CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD taken = ::GetLastError();
            m_journal.TemporaryNotMade(temporary);
            if (taken == ERROR_FILE_EXISTS || taken == ERROR_ALREADY_EXISTS)
                m_strTaken = temporary;
            return taken;
        }
        FileHandle hTo(h);
        made = CMadeFile(h);
        error = CopyFileBytes(hFrom.get(), hTo.get(), temporary, m_files, [this] { Progress(); });
    }
    hFrom.reset();
    // Taken only whole: present, with the size of the file it copies.
    ULONGLONG sizeFrom = 0, sizeTo = 0;
    if (!error && (!SizeOf(strFrom, sizeFrom) || !SizeOf(temporary, sizeTo) || sizeFrom != sizeTo))
        error = ERROR_WRITE_FAULT;
    if (!error)
        error = m_files.Rename(temporary, strTo);
    if (error) {
        made.RemoveAt(temporary); // only the copy this move made
        return error;
    }
    if (bKeepFrom) {
        if (attributes != INVALID_FILE_ATTRIBUTES)
            ::SetFileAttributesA(strTo, attributes);
        return 0;
    }
    // The old file goes once the copy the move made is shown to be another file.
    error = m_files.Remove(strFrom, strTo, check);
    if (error) {
        // The old file stays: its copy goes.
        made.RemoveAt(strTo);
        return error;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesA(strTo, attributes);
    return 0;
}

bool CLibraryMove::LeftByThisMove(const CString& strFrom, const CString& strTemporary)
{
    // The copy a run of the move the library shows under way left when it was cut short, in
    // this folder: of the name the move gives it, and holding the first bytes of the file it
    // copies, which is still there. Taking it away loses nothing.
    if (!m_bMarked || m_target.Compare(m_mark.strTarget) != FileRelation::One ||
        RemoveWhereCopyIsOther(strTemporary, strFrom, CopyCheck::Prefix) != 0)
        return false;
    LibraryMoveLog(strTemporary + ", the copy of a move cut short, is removed");
    return true;
}

bool CLibraryMove::Changed(IXMLDOMNodePtr pRecord, bool bNow)
{
    if (pRecord)
        m_bMovedAny = true;
    if (pRecord && std::find(m_changed.begin(), m_changed.end(), pRecord) == m_changed.end())
        m_changed.push_back(pRecord);
    const DWORD now = ::GetTickCount();
    if (m_changed.empty() || (!bNow && m_dwLastSave && now - m_dwLastSave < kSaveMilliseconds))
        return !m_bSaveFailed;
    if (m_fnSave && !m_fnSave(m_changed))
        m_bSaveFailed = true;
    else
        m_bSaveFailed = false;
    if (!m_bSaveFailed)
        m_changed.clear();
    m_dwLastSave = now ? now : 1;
    return !m_bSaveFailed;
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
    case LibraryMoveStop::NotShownOther:
        return who + " was not moved: a file of its name lies in the new folder,\r\n" + outcome.strDestination +
               "\r\nand Zentrova cannot tell it apart from its own file\r\n" + outcome.strFile +
               "\r\n(the two may be one file reached by two names, as through a share or a second name of a "
               "drive). Both were left as they are, and the record names its file where it lies.";
    case LibraryMoveStop::NotSaved:
        return (outcome.strWhat.IsEmpty() ? CString("The move stopped") : who + " was not moved") +
               ": Zentrova could not write\r\n" + outcome.strFile +
               "\r\nso the records of the documents moved so far are not saved yet. They are written with the "
               "next change that can be saved, and until then the next start puts them right from the move's "
               "journal.";
    case LibraryMoveStop::NotJudged:
        return who + " was not moved: Zentrova could not tell whether its folder\r\n" +
               outcome.strFile.Left(std::max(outcome.strFile.ReverseFind('\\'), 0)) +
               "\r\nis a folder of its own or the download folder\r\n" + outcome.strInUse +
               "\r\nreached by another name: nothing could be written into either to tell them apart, as on a drive "
               "or share that cannot be written. Nothing of it was moved or removed, and its record names its files "
               "where they lie.";
    case LibraryMoveStop::Failed:
        return who + " was not moved: its file\r\n" + outcome.strFile + "\r\ncould not be moved to\r\n" +
               outcome.strDestination + "\r\n(" + SystemErrorText(outcome.dwError) + ")";
    case LibraryMoveStop::Error:
        return "The move stopped at an error in Zentrova (" + outcome.strError +
               "). Every record names its files where they lie.";
    case LibraryMoveStop::InUse:
        return "The move did not begin, and nothing was moved: " + outcome.strError;
    }
    return CString();
}

} // namespace

namespace {

// The records a move took up without the journal, as the user reads them; empty when none.
CString TakenUpText(const LibraryMoveOutcome& outcome)
{
    if (outcome.takenUp.empty())
        return CString();
    return "\r\n\r\nTaken up without the journal, because only the move that was cut short can have put "
           "their files in " + outcome.strTarget + ":\r\n" + NameList(outcome.takenUp) + ".";
}

} // namespace

namespace {

// What became of the saved reports a move that moved no document had taken: back where they
// lay, or (those that could not go back) where they lie now; empty when it took none.
CString ReportsBackText(const LibraryMoveOutcome& outcome)
{
    CString text;
    if (outcome.nReportsBack) {
        CString back;
        if (outcome.nReportsBack == 1)
            back = "The saved report it had moved is back ";
        else
            back.Format("The %d saved reports it had moved are back ", outcome.nReportsBack);
        text += "\r\n\r\n" + back +
                (outcome.strReportsBackTo.IsEmpty() ? CString("where they were.")
                                                    : "in\r\n" + outcome.strReportsBackTo);
    }
    if (!outcome.reportsNotBack.empty()) {
        const bool bOne = outcome.reportsNotBack.size() == 1;
        const CString why = outcome.strNotBackUnwritten.IsEmpty()
                                ? CString()
                                : "because Zentrova could not write\r\n" + outcome.strNotBackUnwritten + "\r\n";
        text += CString("\r\n\r\n") +
                (bOne ? "A saved report it had moved could not be put back into\r\n"
                      : "Saved reports it had moved could not be put back into\r\n") +
                outcome.strNotBackTo + "\r\n" + why + "(" + SystemErrorText(outcome.dwNotBackError) + ")\r\n" +
                (bOne ? "It lies in" : "They lie in");
        for (const CString& path : outcome.reportsNotBack)
            text += "\r\n" + path;
    }
    return text;
}

} // namespace

CString LibraryMoveStopText(const LibraryMoveOutcome& outcome)
{
    if (outcome.stop == LibraryMoveStop::None)
        return CString();
    const CString counts = outcome.nDocuments < 0
                               ? CString()
                               : Counts(outcome.nInFolder, outcome.nDocuments, outcome.strTarget) + "\r\n";
    return StopReasonText(outcome) + "\r\n\r\n" + counts + "Once the cause is removed, Move again moves the rest." +
           TakenUpText(outcome) + ReportsBackText(outcome);
}

namespace {

LibraryMoveOutcome ErrorOutcome(const CString& target, const CString& error, IXMLDOMDocument2Ptr pDoc)
{
    LibraryMoveOutcome outcome;
    outcome.strTarget = FullFolderPath(target);
    outcome.stop = LibraryMoveStop::Error;
    outcome.strError = error;
    outcome.nDocuments = -1;
    // Before the move began: nothing of the library went anywhere, unless an earlier run of a
    // move left it under way (its mark).
    if (pDoc) {
        try {
            LibraryMoveMark mark;
            outcome.bMovedNothing = !ReadLibraryMoveMark(pDoc, mark);
        } catch (const _com_error&) {
            outcome.bMovedNothing = false; // not known
        } catch (const std::exception&) {
            outcome.bMovedNothing = false;
        }
    }
    return outcome;
}

} // namespace

LibraryMoveOutcome LibraryMoveErrorOutcome(const CString& target, const _com_error& e, IXMLDOMDocument2Ptr pDoc)
{
    return ErrorOutcome(target, ErrorText(e), pDoc);
}

LibraryMoveOutcome LibraryMoveErrorOutcome(const CString& target, const std::exception& e, IXMLDOMDocument2Ptr pDoc)
{
    return ErrorOutcome(target, ErrorText(e), pDoc);
}

CString LibraryMoveDoneText(const LibraryMoveOutcome& outcome)
{
    if (!outcome.bAlreadyThere)
        return "Your documents were moved successfully!" + TakenUpText(outcome);
    if (outcome.bIntoInUse && FullFolderPath(outcome.strInUse).CompareNoCase(outcome.strTarget) != 0)
        return "Nothing was moved: your documents are in this folder already.\r\n\r\n" + outcome.strTarget +
               "\r\nis the download folder\r\n" + outcome.strInUse + "\r\nwritten another way.";
    return "Nothing was moved: your documents are in\r\n" + outcome.strTarget + "\r\nalready.";
}

CString LibraryBusyText(int nUnfinishedDownloads, bool bReportBeingMade)
{
    CString what;
    if (nUnfinishedDownloads == 1)
        what = "1 download is not finished";
    else if (nUnfinishedDownloads > 1)
        what.Format("%d downloads are not finished", nUnfinishedDownloads);
    if (bReportBeingMade)
        what += what.IsEmpty() ? "a search report is being made" : ", and a search report is being made";
    if (what.IsEmpty())
        return CString();
    return "Nothing was moved: " + what +
           ". They are saved into the download folder in use when they end, and a move now would leave them "
           "behind.\r\n\r\nMove your documents once they have ended, or cancel them in the download list.";
}

// ------------------------------------------------------------------ a move cut short

namespace {

// What became of the records when the journal could not be used: none was put onto any file;
// those that name a file that is not there, and where their files are likely to be.
CString RecordsWithoutJournalText(const LibraryMoveRepair& repair)
{
    const CString text = "Zentrova cannot tell which files the move moved, and it put no record onto any file. ";
    if (repair.pointingNowhere.empty())
        return text + "Every record of your documents names a file that is there.";
    return text + "These records name a file that is not there: " + NameList(repair.pointingNowhere) +
           ". Their files are likely in " + repair.strTarget +
           ", each in the folder of its document's name. Move in Preferences into that folder takes up each file "
           "that only the move can have put there; File > Recover Database brings back the documents of the "
           "download folder.";
}

// How many documents lie in the target of a move that is not complete: those whose records
// name them there, those whose files the move left there while their records still name where
// they were, and those that stay where they were; and what Move does about them.
CString RepairCountsText(const LibraryMoveRepair& repair)
{
    const int nLeft = static_cast<int>(repair.leftInTarget.size());
    if (!nLeft)
        return Counts(repair.nInFolder, repair.nDocuments, repair.strTarget) + "\r\nMove in Preferences moves the rest.";
    const int nStay = repair.nDocuments - repair.nInFolder - nLeft;
    CString text;
    text.Format("%d of %d documents are in %s now; the records of %d of them still name where their files were, "
                "until Move in Preferences into that folder takes those files up.",
                repair.nInFolder + nLeft, repair.nDocuments, repair.strTarget.GetString(), nLeft);
    if (nStay) {
        CString stay;
        stay.Format(" %d stay where they were, and that Move moves them too.", nStay);
        text += stay;
    }
    return text;
}

// What the user reads of a journal that is missing or held open.
CString JournalLostText(const LibraryMoveRepair& repair)
{
    return "A move of your documents into\r\n" + repair.strTarget + "\r\nwas not complete, and its journal\r\n" +
           CMoveJournal::Path() + "\r\n" +
           (repair.journal == MoveJournalState::Held ? "is open in another program." : "was not found.") +
           "\r\n\r\n" + RecordsWithoutJournalText(repair);
}

// What the user reads of lines of the journal passed over; empty when there were none.
CString PassedOverText(const LibraryMoveRepair& repair)
{
    if (!repair.nLinesPassedOver)
        return CString();
    CString passed;
    passed.Format("The move's journal also named %d files in places where no move of your documents puts them; "
                  "nothing was done with them.",
                  repair.nLinesPassedOver);
    return passed;
}

// What the user reads when the start finished the put-back of the saved reports of a move that
// moved no document: the move is ended, the reports are back where they lay, and the Document
// Path shows the download folder in use; or which reports stay in the new folder, and why.
CString PutBackText(const LibraryMoveRepair& repair)
{
    const LibraryMoveOutcome& putBack = repair.putBack;
    CString text = repair.bBeforePutBack
                       ? "Zentrova was ended while it moved your documents into\r\n" + repair.strTarget +
                             "\r\nbefore it had moved any document."
                       : "Zentrova was ended while it put back the saved reports of a move of your documents into\r\n" +
                             repair.strTarget + "\r\nthat had moved no document.";
    if (repair.bUndone)
        text += " The move is ended, and your documents stay where they were.";
    text += ReportsBackText(putBack);
    const CString passed = PassedOverText(repair);
    if (!passed.IsEmpty())
        text += "\r\n\r\n" + passed;
    if (!repair.bUndone)
        return text + "\r\n\r\nYour documents stay where they were. Move in Preferences into that folder takes them "
                      "there, with the saved reports.";
    if (!putBack.strInUse.IsEmpty())
        text += "\r\n\r\nDocument Path in Preferences shows the download folder in use:\r\n" + putBack.strInUse;
    return text;
}

} // namespace

LibraryMoveRepair RepairInterruptedMove(IXMLDOMDocument2Ptr pDoc, const CString& storedFolder)
{
    LibraryMoveRepair repair;
    if (!pDoc)
        return repair;
    LibraryMoveMark mark;
    const bool bMarked = ReadLibraryMoveMark(pDoc, mark);
    LibraryMoveNote note;
    DataFileFault fault = DataFileFault::None;
    const LibraryMoveNoteState noteState = ReadLibraryMoveNote(note, &fault);
    CMoveJournal journal;
    const MoveJournalState journalState = journal.Read(bMarked ? mark.strId : CString());
    if (!bMarked) {
        // A note or journal of no move the library shows under way (one finished before its
        // files were removed, restored from a backup, handed over with the program folder)
        // names nothing to do.
        journal.Clear();
        if (noteState != LibraryMoveNoteState::None && noteState != LibraryMoveNoteState::Held &&
            ::DeleteFileA(LibraryMoveNotePath()))
            LibraryMoveLog("LibraryMove.xml is the note of no move the library shows under way; it goes");
        if (journalState != MoveJournalState::None && journalState != MoveJournalState::Held) {
            CMoveJournal::Remove();
            LibraryMoveLog("LibraryMove.journal is the journal of no move the library shows under way; it goes");
        }
        return repair;
    }
    repair.strTarget = mark.strTarget;
    // A note that is not the one of this move is kept aside (below): the library's mark says
    // where the move goes.
    const bool bForeignNote = noteState == LibraryMoveNoteState::Damaged ||
                              (noteState == LibraryMoveNoteState::Read && note.strId != mark.strId);
    if (noteState == LibraryMoveNoteState::Read && note.strId != mark.strId)
        fault = DataFileFault::OtherKind;

    const CFolderPlace target(mark.strTarget);
    const CFolderPlace stored(storedFolder.IsEmpty() ? mark.strTarget : storedFolder);
    const bool bJournal = journalState == MoveJournalState::Read;
    repair.journal = journalState;
    bool bJournalInPlace = journalState == MoveJournalState::Held; // nothing may be written over it
    if (!bJournal) {
        journal.Clear();
        if (journalState != MoveJournalState::Held && !mark.bJournalLost) {
            mark.bJournalLost = true;
            WriteLibraryMoveMark(pDoc, mark);
            repair.bMarkChanged = true;
        }
        // Without the journal no record is put right: those that point nowhere are told.
        repair.pointingNowhere = RecordsPointingNowhere(pDoc);
        if (journalState == MoveJournalState::Damaged || journalState == MoveJournalState::OtherMove) {
            repair.strJournalAside = KeepUnreadableDataFile(CMoveJournal::Path(), kJournalContents,
                                                            journalState == MoveJournalState::Damaged
                                                                ? DataFileFault::Unreadable
                                                                : DataFileFault::OtherKind,
                                                            RecordsWithoutJournalText(repair));
            bJournalInPlace = repair.strJournalAside.IsEmpty();
        }
    }
    std::vector<ReportSource> sources = LibraryMoveSources(storedFolder, pDoc, journal, target);
    std::vector<PutBackEntry> putBack; // of saved reports the move took from the library's folders
    if (bJournal) {
        repair.bCutShort = journal.LastRunCutShort();
        PassedOver passedOver;
        RemoveTemporaries(pDoc, journal, sources, passedOver);
        for (const MoveJournalEntry& entry : journal.Entries())
            if (!CMoveJournal::IsMovePlace(entry))
                passedOver.Add("a move from " + entry.strFrom + " to " + entry.strTo);
        if (journal.PutBackUnderWay()) {
            for (const PutBackEntry& entry : journal.PutBack()) {
                if (IsPutBackOfLibrary(pDoc, journal, entry, sources))
                    putBack.push_back(entry);
                else
                    passedOver.Add("a saved report to go back from " + entry.strFrom + " to " + entry.strTo);
            }
        }
        passedOver.Log();
        repair.nLinesPassedOver = passedOver.n;
        PutRightFromJournal(pDoc, journal, mark.nBegan, repair.records, repair.names);
    }
    // Ended while a move that moved no document put back the saved reports it had moved: the
    // put-back is finished, and a move that then leaves nothing of itself goes (the caller
    // removes its note and journal once the library is written). Where the journal shows that a
    // document moved after all, the move is put right as any other.
    repair.bPutBack = bJournal && journal.PutBackUnderWay() && repair.records.empty();
    // Ended before that put-back began, once every saved report had gone (at the stop at the
    // first document, or while that document was copied): the first run of the move, cut short,
    // and no document of it in the new folder. Its saved reports go back as the put-back would
    // have put them, so that they lie where the Document Path says (not where it names the new
    // folder already: OK was pressed after a stop whose put-back could not be noted).
    const std::set<std::string> savedReports = SavedReportFileKeys();
    bool bWholePlan = putBack.size() == journal.PutBack().size();
    if (!repair.bPutBack && bJournal && journal.LastRunCutShort() && journal.RunCount() == 1 &&
        !storedFolder.IsEmpty() && target.Compare(storedFolder) != FileRelation::One &&
        journal.PutBack().empty() && repair.records.empty() && !MovedADocument(pDoc, journal) &&
        !ReportsLeft(sources, target.Full(), savedReports, journal) &&
        RecordsLeftInTarget(pDoc, target, stored, mark.nBegan, true).empty()) {
        putBack = ReportsTaken(pDoc, journal, sources);
        bWholePlan = true;
        repair.bPutBack = repair.bBeforePutBack = true;
    }
    if (repair.bPutBack) {
        journal.Close();
        CLibraryMove move(pDoc, mark.strTarget, storedFolder);
        repair.putBack = move.FinishPutBack(mark, putBack, bWholePlan, repair.bBeforePutBack);
        repair.nDocuments = repair.putBack.nDocuments;
        repair.nInFolder = repair.putBack.nInFolder;
        repair.bUndone = repair.putBack.bMovedNothing;
        CString counts;
        counts.Format("A move into %s that moved no document was ended %s it put back the saved reports it had "
                      "moved: %d are back, %d are not",
                      mark.strTarget.GetString(), repair.bBeforePutBack ? "before" : "while", repair.putBack.nReportsBack,
                      static_cast<int>(repair.putBack.reportsNotBack.size()));
        LibraryMoveLog(counts);
        if (repair.bUndone) {
            ClearLibraryMoveMark(pDoc);
            repair.bMarkChanged = true;
        }
        if (bForeignNote) {
            KeepUnreadableDataFile(LibraryMoveNotePath(), kNoteContents, fault, InterruptedMoveText(repair));
            repair.bNoteTold = true;
        }
        return repair;
    }
    // Cut short while it moved the saved reports: they would stay split between two folders.
    // Without its journal: when the new folder holds saved reports of the library already.
    // Only where the new folder is the download folder in use: otherwise the saved reports
    // belong where they were, and those the move took go back there (SavedReportsHome).
    bool bFinishReports = false;
    if (bJournal) {
        bFinishReports = repair.bCutShort && journal.LastRunMovedReports();
    } else if (!bJournalInPlace) {
        const ReportSource into{target.Full(), false};
        bFinishReports = !ReportsOf(into, savedReports, journal).empty();
    }
    if (bFinishReports && target.Compare(stored.Full()) == FileRelation::One &&
        ReportsLeft(sources, target.Full(), savedReports, journal)) {
        journal.Close();
        CLibraryMove move(pDoc, mark.strTarget, storedFolder);
        repair.reports = move.FinishReports(sources, mark.strId, repair.nReportsMoved);
        repair.bReportsFinished = true;
        if (bJournal)
            journal.Read(mark.strId);
    }
    // Files the move left in the new folder whose records still name where they were: named
    // whatever the journal holds. A journal that reads but names none of them lost lines, and
    // Move again takes them up as after a journal lost.
    repair.leftInTarget = RecordsLeftInTarget(pDoc, target, stored, mark.nBegan, bJournal);
    if (bJournal && !repair.leftInTarget.empty() && !mark.bJournalLost) {
        mark.bJournalLost = true;
        WriteLibraryMoveMark(pDoc, mark);
        repair.bMarkChanged = true;
        LibraryMoveLog("The journal of the move into " + mark.strTarget + " names no move of files the move left there");
    }
    CountRecords(pDoc, target, stored, repair.nDocuments, repair.nInFolder);
    repair.bComplete = repair.nInFolder == repair.nDocuments &&
                       !ReportsLeft(sources, target.Full(), savedReports, journal);
    CString counts;
    counts.Format("A move into %s was %s: %d records put right, %d saved reports moved on, %d of %d documents lie "
                  "there%s",
                  mark.strTarget.GetString(), repair.bCutShort ? "cut short" : "stopped",
                  static_cast<int>(repair.records.size()), repair.nReportsMoved, repair.nInFolder, repair.nDocuments,
                  bJournal ? "" : "; its journal could not be used");
    LibraryMoveLog(counts);
    journal.Close();
    if (bForeignNote) {
        // Told with what the start did, in the notice of the files that could not be read.
        const CString did = InterruptedMoveText(repair);
        KeepUnreadableDataFile(LibraryMoveNotePath(), kNoteContents, fault,
                               did.IsEmpty() ? CString("The move's own record in Project.cfg says where it goes, and "
                                                       "every record of your documents names a file that is there.")
                                             : did);
        repair.bNoteTold = true;
    }
    if (repair.bComplete) {
        // The caller writes the library and then removes the note and journal.
        ClearLibraryMoveMark(pDoc);
        repair.bMarkChanged = true;
    }
    return repair;
}

CString InterruptedMoveText(const LibraryMoveRepair& repair)
{
    if (repair.strTarget.IsEmpty() || repair.bNoteTold)
        return CString();
    if (repair.bPutBack)
        return PutBackText(repair);
    const bool bJournal = repair.journal == MoveJournalState::Read;
    // A damaged journal is told with the other files that could not be read.
    if (repair.journal == MoveJournalState::Damaged || repair.journal == MoveJournalState::OtherMove)
        return CString();
    if (bJournal ? repair.names.empty() && !repair.bReportsFinished && !repair.nLinesPassedOver &&
                      repair.leftInTarget.empty()
                 : repair.pointingNowhere.empty() && !repair.bReportsFinished)
        return CString();
    CString text;
    if (!bJournal)
        text = JournalLostText(repair) + "\r\n\r\n";
    else if (repair.bCutShort)
        text = "Zentrova was ended while it moved your documents into\r\n" + repair.strTarget + "\r\n\r\n";
    else
        text = "A move of your documents into\r\n" + repair.strTarget + "\r\nstopped before it was complete.\r\n\r\n";
    if (!repair.names.empty())
        text += "The files of these documents were found there, and their records now name them there: " +
                NameList(repair.names) + ".\r\n\r\n";
    if (bJournal && !repair.leftInTarget.empty())
        text += "The move's journal does not name the files of these documents, which lie in " + repair.strTarget +
                ", each in the folder of its document's name, while their records still name where they were: " +
                NameList(repair.leftInTarget) + ".\r\n\r\n";
    if (repair.nLinesPassedOver)
        text += PassedOverText(repair) + "\r\n\r\n";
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
    return text + RepairCountsText(repair);
}
