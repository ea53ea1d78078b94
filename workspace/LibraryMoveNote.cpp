/*
 * Keeps what a library move leaves for the next run: a mark stored as attributes on the project
 * document's root, the LibraryMove.xml note in the program folder, and the folders whose saved
 * reports travel with the move. The mark is read, written and cleared on the project document. The
 * note is written as plain XML text and read back into a LibraryMoveNote, with absent, damaged and
 * held notes told apart. LibraryMoveSources gathers report folders from the stored download
 * folder, the records' document folders and the journal's run targets, and IsReportOfSource then
 * decides for each file whether it goes along.
 */
#include "LibraryMoveNote.h"

#include "DataFiles.h"
#include "OwnedFiles.h"
#include "ProgressLog.h"
#include "ReportFiles.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A note larger than this is none the program wrote.
const DWORD kNoteSizeLimit = 1 << 20;

// The attributes of the project's root that mark a move under way.
const char kMarkId[] = "MoveUnderWay";
const char kMarkTarget[] = "MoveTo";
const char kMarkBegan[] = "MoveBegan";
const char kMarkJournalLost[] = "MoveJournalLost";

// The folders the library's downloaded documents lie in: the folder above a document's own
// folder (named for it) where a file a record names lies. A folder a record names but that
// holds none of its files never held the library.
std::vector<CString> DocumentFolders(IXMLDOMDocument2Ptr pDoc)
{
    std::vector<CString> folders;
    // Holds PathKey values, so a folder reached through several records or items is listed once.
    std::set<std::string> seen;
    for (IXMLDOMNodePtr record : SelectNodes(pDoc, L"/Project/Documents/Document")) {
        if (IsImportedRecord(record))
            continue;
        CString name, path;
        GetXmlAttribute(record, "Name", name);
        if (name.IsEmpty())
            continue;
        for (IXMLDOMNodePtr item : SelectNodes(record, L"XMLCatalog/CatalogItem")) {
            if (!GetXmlAttribute(item, "FilePath", path))
                continue;
            // Forward slashes become backslashes so both separators split the same way below.
            path.Replace('/', '\\');
            const int slash = path.ReverseFind('\\');
            // For "C:\Lib\Doc1\a.pdf", holder is "C:\Lib\Doc1" and, if "Doc1" is named for the
            // record, the folder kept is "C:\Lib\". A path with no backslash, or one only at the
            // start, gives an empty holder and is skipped.
            const CString holder = slash > 0 ? path.Left(slash) : CString();
            const int up = holder.ReverseFind('\\');
            if (up < 0 || !IsNamedForDocument(holder.Mid(up + 1), name))
                continue;
            const CString folder = holder.Left(up + 1);
            // The named file must exist on disk; a missing file does not count its folder, though
            // a later item may still add it.
            if (IsFullPath(folder) && !seen.count(PathKey(folder)) &&
                ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
                seen.insert(PathKey(folder));
                folders.push_back(folder);
            }
        }
    }
    return folders;
}

} // namespace

bool ReadLibraryMoveMark(IXMLDOMDocument2Ptr pDoc, LibraryMoveMark& mark)
{
    IXMLDOMNodePtr root = pDoc ? pDoc->GetdocumentElement() : nullptr;
    if (!root)
        return false;
    CString id, target, began, lost;
    // A mark needs a non-empty id and a full target path; anything less reads as no move under
    // way.
    if (!GetXmlAttribute(root, kMarkId, id) || id.IsEmpty() || !GetXmlAttribute(root, kMarkTarget, target) ||
        !IsFullPath(target))
        return false;
    mark.strId = id;
    mark.strTarget = FolderWithBackslash(target);
    GetXmlAttribute(root, kMarkBegan, began);
    char* end = nullptr;
    // Parsed as hex to match the 16 digits WriteLibraryMoveMark stores; a missing attribute gives
    // 0.
    mark.nBegan = began.IsEmpty() ? 0 : std::strtoull(began.GetString(), &end, 16);
    // Only the exact text "1" sets the flag.
    mark.bJournalLost = GetXmlAttribute(root, kMarkJournalLost, lost) && lost == "1";
    return true;
}

void WriteLibraryMoveMark(IXMLDOMDocument2Ptr pDoc, const LibraryMoveMark& mark)
{
    IXMLDOMNodePtr root = pDoc->GetdocumentElement();
    CString began;
    began.Format("%016llx", mark.nBegan);
    SetXmlAttribute(root, kMarkId, mark.strId);
    SetXmlAttribute(root, kMarkTarget, mark.strTarget);
    SetXmlAttribute(root, kMarkBegan, began);
    // When the flag is false, the attribute is removed so a rewritten mark drops an earlier lost
    // flag. Removal needs the element interface, and is skipped if the root does not give one.
    if (mark.bJournalLost)
        SetXmlAttribute(root, kMarkJournalLost, "1");
    else if (IXMLDOMElementPtr element = root)
        element->removeAttribute(_bstr_t(kMarkJournalLost));
}

void ClearLibraryMoveMark(IXMLDOMDocument2Ptr pDoc)
{
    // With no document or root element there is nothing to clear.
    IXMLDOMElementPtr root = pDoc ? pDoc->GetdocumentElement() : nullptr;
    if (!root)
        return;
    for (const char* name : {kMarkId, kMarkTarget, kMarkBegan, kMarkJournalLost})
        root->removeAttribute(_bstr_t(name));
}

void LibraryMoveLog(const CString& what)
{
    CProgressLog().Write("CLibraryMove-" + what);
}

CString LibraryMoveNotePath()
{
    return GetAppDirectory() + "\\LibraryMove.xml";
}

LibraryMoveNoteState ReadLibraryMoveNote(LibraryMoveNote& note, DataFileFault* pFault)
{
    // Logs the reason, reports the fault when asked for, and yields Damaged.
    const auto damaged = [pFault](DataFileFault fault, const char* why) {
        LibraryMoveLog(CString("LibraryMove.xml ") + why);
        if (pFault)
            *pFault = fault;
        return LibraryMoveNoteState::Damaged;
    };
    const CString path = LibraryMoveNotePath();
    HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Only a missing file or folder means no note; any other open failure is reported as Held
        // and the file is left alone.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return LibraryMoveNoteState::None;
        LibraryMoveLog("LibraryMove.xml cannot be opened (" + SystemErrorText(error) + ")");
        return LibraryMoveNoteState::Held;
    }
    const DWORD size = ::GetFileSize(h, nullptr);
    // A size the system cannot report is treated like an oversized note.
    if (size == INVALID_FILE_SIZE || size > kNoteSizeLimit) {
        ::CloseHandle(h);
        return damaged(DataFileFault::TooLarge, "is larger than any note of a move");
    }
    // One extra zero byte terminates the text for the conversion to _bstr_t.
    std::vector<char> bytes(size + 1, '\0');
    DWORD got = 0;
    const BOOL bRead = ::ReadFile(h, bytes.data(), size, &got, nullptr);
    ::CloseHandle(h);
    // A short or failed read is Held rather than Damaged, since the content was never seen.
    if (!bRead || got != size) {
        LibraryMoveLog("LibraryMove.xml cannot be read");
        return LibraryMoveNoteState::Held;
    }
    try {
        IXMLDOMDocument2Ptr doc = CreateDomDocument();
        if (doc->loadXML(_bstr_t(bytes.data())) != VARIANT_TRUE)
            return damaged(DataFileFault::Unreadable, "cannot be read as XML");
        if (!IsDocumentOfKind(doc, L"LibraryMove", L"From"))
            return damaged(DataFileFault::OtherKind, "holds no note of a move");
        IXMLDOMNodePtr root = doc->GetdocumentElement();
        CString target;
        if (!GetXmlAttribute(root, "To", target) || !IsFullPath(target))
            return damaged(DataFileFault::Unreadable, "names no folder the library goes to");
        // Fields of the note are set only after the target check passes, so a damaged note leaves
        // earlier fields unchanged.
        note.strTarget = FolderWithBackslash(target);
        // Emptied first so a note without a Journal attribute yields an empty id rather than a
        // stale one.
        note.strId.Empty();
        GetXmlAttribute(root, "Journal", note.strId);
        note.sources.clear();
        for (IXMLDOMNodePtr from : SelectNodes(root, L"From")) {
            CString folder;
            // A From entry without a full path is dropped without making the note damaged.
            if (GetXmlAttribute(from, "Folder", folder) && IsFullPath(folder))
                note.sources.push_back(FolderWithBackslash(folder));
        }
        return LibraryMoveNoteState::Read;
    } catch (const _com_error&) {
        return damaged(DataFileFault::Unreadable, "cannot be read as XML");
    }
}

CString NewLibraryMoveId()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    CString id;
    // The FILETIME's high and low halves as 16 hex digits, then a dash and the process id in hex.
    id.Format("%08lX%08lX-%lX", now.dwHighDateTime, now.dwLowDateTime, ::GetCurrentProcessId());
    return id;
}

bool WriteLibraryMoveNote(const CString& target, const std::vector<CString>& sources, const CString& id, DWORD& error)
{
    // Uses the same names ReadLibraryMoveNote reads back: To and Journal on the root, and Folder
    // on each From.
    CString text = "<?xml version=\"1.0\"?>\r\n<LibraryMove To=\"" + EscapeXml(target) + "\" Journal=\"" +
                   EscapeXml(id) + "\">\r\n";
    for (const CString& source : sources)
        text += "<From Folder=\"" + EscapeXml(source) + "\"/>\r\n";
    text += "</LibraryMove>\r\n";
    return WriteDataFile(LibraryMoveNotePath(), text, &error);
}

void RemoveLibraryMoveNote()
{
    // The journal goes first; the log line is written only if deleting the note succeeds.
    CMoveJournal::Remove();
    if (::DeleteFileA(LibraryMoveNotePath()))
        LibraryMoveLog("The library is written without the move's mark; its note and journal are removed");
}

std::set<std::string> SavedReportFileKeys()
{
    std::set<std::string> keys;
    std::vector<SavedReportEntry> entries;
    // If Reports.xml cannot be read, the set stays empty and only every-file sources or journal
    // matches take reports along.
    if (ReadReportsXml(ResolveDataFilePath("Reports.xml"), entries))
        for (const SavedReportEntry& entry : entries)
            keys.insert(PathKey(ReportFileStem(entry.strName) + ".pdf"));
    return keys;
}

std::vector<ReportSource> LibraryMoveSources(const CString& storedFolder, IXMLDOMDocument2Ptr pDoc,
                                             const CMoveJournal& journal, const CFolderPlace& target)
{
    std::vector<ReportSource> sources;
    // Skips empty or relative folders and the target itself. A folder already listed is not added
    // again, but its every-file flag is ORed in.
    const auto leave = [&](const CString& folder, bool bEveryFile) {
        if (folder.IsEmpty() || !IsFullPath(folder) || target.Compare(folder) == FileRelation::One)
            return;
        for (ReportSource& source : sources) {
            if (CompareFolders(source.strFolder, folder) == FileRelation::One) {
                source.bEveryFile = source.bEveryFile || bEveryFile;
                return;
            }
        }
        // System folders are logged and left out.
        if (IsSystemFolder(folder)) {
            LibraryMoveLog(folder + " is a folder of the system; its saved reports stay where they are");
            return;
        }
        sources.push_back({FullFolderPath(folder), bEveryFile});
    };
    // The stored folder is offered first, so it is the one kept with every file taken.
    leave(storedFolder, true);
    if (pDoc)
        for (const CString& folder : DocumentFolders(pDoc))
            leave(folder, false);
    for (const CString& folder : journal.RunTargets())
        leave(folder, false);
    return sources;
}

bool IsReportOfSource(const ReportSource& source, const CString& name, const std::set<std::string>& savedReports,
                      const CMoveJournal& journal)
{
    // Checks run cheapest first: every file, then a listed saved report's name, then whether the
    // journal put a file at that Reports path.
    return source.bEveryFile || savedReports.count(PathKey(name)) ||
           journal.PutReportAt(source.strFolder + "Reports\\" + name);
}
