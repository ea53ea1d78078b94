#include "LibraryMoveNote.h"

#include "DataFiles.h"
#include "OwnedFiles.h"
#include "ProgressLog.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// A note larger than this is none the program wrote.
const DWORD kNoteSizeLimit = 1 << 20;

// The folders the library's documents lie in, lay in, or were moved into by the journal's
// move: the folder above a downloaded document's own folder, and the folder above a Reports
// folder the move took saved reports from or put them into.
std::vector<CString> LibraryFolders(IXMLDOMDocument2Ptr pDoc, const CMoveJournal& journal)
{
    std::vector<CString> folders;
    std::set<std::string> seen;
    // The folder two levels above a file, when the folder that holds it is the document's
    // own (named for it) or Reports.
    const auto add = [&](CString path, const CString& recordName, bool bReport) {
        path.Replace('/', '\\');
        const int slash = path.ReverseFind('\\');
        const CString holder = slash > 0 ? path.Left(slash) : CString();
        const int up = holder.ReverseFind('\\');
        if (up < 0)
            return;
        const CString holderName = holder.Mid(up + 1);
        const bool bHolds = bReport ? holderName.CompareNoCase("Reports") == 0
                                    : recordName.IsEmpty() || IsNamedForDocument(holderName, recordName);
        const CString folder = holder.Left(up + 1);
        if (bHolds && seen.insert(PathKey(folder)).second)
            folders.push_back(folder);
    };
    for (IXMLDOMNodePtr record : SelectNodes(pDoc, L"/Project/Documents/Document")) {
        if (IsImportedRecord(record))
            continue;
        CString name, path;
        GetXmlAttribute(record, "Name", name);
        if (name.IsEmpty())
            continue;
        for (IXMLDOMNodePtr item : SelectNodes(record, L"XMLCatalog/CatalogItem"))
            if (GetXmlAttribute(item, "FilePath", path))
                add(path, name, false);
    }
    // A downloaded document's file moves only from its own folder, so the journal's entries
    // of documents lie in such folders.
    for (const MoveJournalEntry& entry : journal.Entries()) {
        if (!entry.bReport && IsImportedRecordUid(entry.strRecord))
            continue;
        add(entry.strFrom, CString(), entry.bReport);
        add(entry.strTo, CString(), entry.bReport);
    }
    return folders;
}

} // namespace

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
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            LibraryMoveLog("LibraryMove.xml cannot be opened (" + SystemErrorText(error) + "); it is passed over");
        return LibraryMoveNoteState::None;
    }
    const DWORD size = ::GetFileSize(h, nullptr);
    if (size == INVALID_FILE_SIZE || size > kNoteSizeLimit) {
        ::CloseHandle(h);
        return damaged(DataFileFault::TooLarge, "is larger than any note of a move");
    }
    std::vector<char> bytes(size + 1, '\0');
    DWORD got = 0;
    const BOOL bRead = ::ReadFile(h, bytes.data(), size, &got, nullptr);
    ::CloseHandle(h);
    if (!bRead || got != size) {
        LibraryMoveLog("LibraryMove.xml cannot be read; it is passed over");
        return LibraryMoveNoteState::None;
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
        note.strTarget = FolderWithBackslash(target);
        note.strId.Empty();
        GetXmlAttribute(root, "Journal", note.strId);
        note.sources.clear();
        for (IXMLDOMNodePtr from : SelectNodes(root, L"From")) {
            CString folder;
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
    id.Format("%08lX%08lX-%lX", now.dwHighDateTime, now.dwLowDateTime, ::GetCurrentProcessId());
    return id;
}

bool WriteLibraryMoveNote(const CString& target, const std::vector<CString>& sources, const CString& id, DWORD& error)
{
    CString text = "<?xml version=\"1.0\"?>\r\n<LibraryMove To=\"" + EscapeXml(target) + "\" Journal=\"" +
                   EscapeXml(id) + "\">\r\n";
    for (const CString& source : sources)
        text += "<From Folder=\"" + EscapeXml(source) + "\"/>\r\n";
    text += "</LibraryMove>\r\n";
    return WriteDataFile(LibraryMoveNotePath(), text, &error);
}

void RemoveLibraryMoveNote()
{
    CMoveJournal::Remove();
    if (::DeleteFileA(LibraryMoveNotePath()))
        LibraryMoveLog("The move is complete; its note is removed");
}

std::vector<CString> LibraryMoveSources(const CString& storedFolder, const LibraryMoveNote* pNote, IXMLDOMDocument2Ptr pDoc,
                                        const CMoveJournal& journal, const CFolderPlace& target)
{
    std::vector<CString> sources;
    std::vector<CString> library;
    bool bLooked = false;
    const auto leave = [&](const CString& folder, bool bNoted) {
        if (folder.IsEmpty() || target.IsSameAs(folder))
            return;
        for (const CString& source : sources)
            if (IsSameFolder(source, folder))
                return;
        if (bNoted) {
            if (!bLooked) {
                library = LibraryFolders(pDoc, journal);
                bLooked = true;
            }
            const bool bLibrary =
                !IsSystemFolder(folder) && std::any_of(library.begin(), library.end(), [&](const CString& known) {
                    return IsSameFolder(known, folder);
                });
            if (!bLibrary) {
                LibraryMoveLog(folder + ", named by the note of the move, never held the library; its saved reports stay where "
                             "they are");
                return;
            }
        }
        sources.push_back(FullFolderPath(folder));
    };
    leave(storedFolder, false);
    if (pNote) {
        for (const CString& source : pNote->sources)
            leave(source, true);
        leave(pNote->strTarget, true);
    }
    return sources;
}

