#include "OwnedFiles.h"

#include "DocumentNumbers.h"
#include "FileIdentity.h"
#include "ProjectIds.h"
#include "SafeNames.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"

#include <windows.h>

#include <cctype>
#include <cstring>

namespace {

bool Exists(const CString& path)
{
    return !path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Splits a path at its last "\": the folder before it and the name after it.
bool SplitLast(const CString& path, CString& folder, CString& name)
{
    const int slash = path.ReverseFind('\\');
    if (slash < 0)
        return false;
    folder = path.Left(slash);
    name = path.Mid(slash + 1);
    return true;
}

bool HasDigit(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            return true;
    }
    return false;
}

// The number without its kind code, and whether it had one.
CString WithoutKind(const CString& number, bool& bHadKind)
{
    CString kind, bare;
    const CString stripped = SplitKindCode(number, kind, bare);
    bHadKind = !kind.IsEmpty();
    return stripped;
}

bool SameDocumentName(const CString& folderName, const CString& name)
{
    if (folderName == name)
        return true;
    bool bFolderKind = false, bNameKind = false;
    // The folder bears the kind code the record's name lacks, or the other way round; never
    // two different kind codes.
    return (WithoutKind(folderName, bFolderKind) == name && bFolderKind) ||
           (WithoutKind(name, bNameKind) == folderName && bNameKind);
}

// The Windows folder does not move while the program runs: it is resolved once.
CString WindowsFolder()
{
    static const CString resolved = [] {
        char folder[MAX_PATH] = {};
        const UINT n = ::GetWindowsDirectoryA(folder, sizeof folder);
        return n > 0 && n < sizeof folder ? ResolvedFolder(folder) : CString();
    }();
    return resolved;
}

} // namespace

bool IsNamedForDocument(const CString& folderName, const CString& recordName)
{
    CString name = MakeSafeFileName(StripSlashes(recordName));
    name.MakeUpper();
    if (name.IsEmpty() || !HasDigit(name))
        return false;
    CString folder = folderName;
    folder.MakeUpper();
    if (SameDocumentName(folder, name))
        return true;
    // A file wrapper's folder: "FW" in front of the number as it was asked for.
    for (const char* prefix : {"FWUS", "FW"}) {
        const int n = static_cast<int>(std::strlen(prefix));
        if (folder.Left(n) == prefix && SameDocumentName(folder.Mid(n), name))
            return true;
    }
    return false;
}

namespace {

// IsOwnFolder with the Windows folder already resolved.
bool IsOwnResolvedFolder(const CString& resolvedFolder, const CString& recordName, const CFolderPlace* download,
                         const CString& windows)
{
    CString parent, name;
    if (resolvedFolder.IsEmpty() || !SplitLast(resolvedFolder, parent, name) || parent.IsEmpty() ||
        !IsNamedForDocument(name, recordName))
        return false;
    // Only a folder shown to be another than the download folder is a document's own.
    if (download && download->Compare(resolvedFolder) != FileRelation::Two)
        return false;
    return !IsWithinResolved(resolvedFolder, windows);
}

CString OwnedResolvedPath(const CString& filePath, const CString& recordName, const CFolderPlace* download,
                          const CString& windows)
{
    const CString resolved = ResolvedPath(filePath);
    CString folder, name;
    if (resolved.IsEmpty() || !SplitLast(resolved, folder, name) || name.IsEmpty())
        return CString();
    return IsOwnResolvedFolder(folder, recordName, download, windows) ? resolved : CString();
}

} // namespace

std::shared_ptr<const CFolderPlace> DownloadFolderPlace(const CString& downloadFolder)
{
    return downloadFolder.IsEmpty() ? nullptr : std::make_shared<const CFolderPlace>(downloadFolder);
}

bool IsOwnFolder(const CString& resolvedFolder, const CString& recordName, const CString& downloadFolder)
{
    const auto download = DownloadFolderPlace(downloadFolder);
    return IsOwnResolvedFolder(resolvedFolder, recordName, download.get(), WindowsFolder());
}

CString OwnedFilePath(const CString& filePath, const CString& recordName, const CString& downloadFolder)
{
    const auto download = DownloadFolderPlace(downloadFolder);
    return OwnedResolvedPath(filePath, recordName, download.get(), WindowsFolder());
}

CString OwnedFilePath(const CString& filePath, const CString& recordName, const CFolderPlace& download)
{
    return OwnedResolvedPath(filePath, recordName, &download, WindowsFolder());
}

bool IsSystemFolder(const CString& folder)
{
    const CString windows = WindowsFolder();
    const CString resolved = ResolvedFolder(folder);
    return !windows.IsEmpty() && !resolved.IsEmpty() && IsWithinResolved(resolved, windows);
}

bool IsImportedRecord(IXMLDOMNodePtr pDocument)
{
    CString uid;
    return GetXmlAttribute(pDocument, "UID", uid) && IsImportedRecordUid(uid);
}

CRecordFiles::CRecordFiles(IXMLDOMNodePtr pDocument, const CString& downloadFolder)
    : CRecordFiles(pDocument, DownloadFolderPlace(downloadFolder))
{
}

CRecordFiles::CRecordFiles(IXMLDOMNodePtr pDocument, std::shared_ptr<const CFolderPlace> download,
                           std::shared_ptr<const CNamedFiles> named)
    : m_pDocument(pDocument), m_download(std::move(download)), m_named(std::move(named)),
      m_strWindowsFolder(WindowsFolder())
{
}

CRecordFiles::Outcome CRecordFiles::RemoveFiles(bool bStopAtLocked)
{
    CString name;
    GetXmlAttribute(m_pDocument, "Name", name);
    // A record of Import File To Folder points at the user's own file, which it does not own.
    const bool bImported = IsImportedRecord(m_pDocument);
    IXMLDOMNodeListPtr items = m_pDocument->selectNodes(L"XMLCatalog/CatalogItem");
    bool bAllGone = true;
    for (long i = 0; i < items->Getlength(); ++i) {
        IXMLDOMNodePtr item = items->Getitem(i);
        CString path;
        if (!GetXmlAttribute(item, "FilePath", path)) {
            bAllGone = false;
            continue;
        }
        const CString owned =
            bImported ? CString() : OwnedResolvedPath(path, name, m_download.get(), m_strWindowsFolder);
        // Only a file goes, never a folder, and never one another record names.
        if (!owned.IsEmpty() && !IsFolder(owned)) {
            CString other;
            bool bShared = true;
            try {
                bShared = IsNamedByAnother(owned, other);
            } catch (const _com_error&) {
                // The other records cannot be looked through: the file and its item stay.
                bAllGone = false;
                continue;
            }
            if (bShared) {
                m_shared.push_back({path, owned, other});
            } else if (!::DeleteFileA(owned) && Exists(owned)) {
                if (bStopAtLocked)
                    return Outcome::Locked;
                bAllGone = false;
                continue;
            } else {
                CString folder, fileName;
                SplitLast(owned, folder, fileName);
                if (m_ownFolderKeys.insert(PathKey(folder)).second)
                    m_ownFolders.push_back(folder);
            }
        } else if (!bImported && Exists(path) && !IsFolder(path)) {
            m_leftInPlace.push_back(path);
        }
        item->GetparentNode()->removeChild(item);
    }
    return bAllGone ? Outcome::AllGone : Outcome::SomeKept;
}

bool CRecordFiles::IsNamedByAnother(const CString& owned, CString& other) const
{
    // Counted, not told apart by node: the items of the whole library that name the file,
    // against those of this record.
    if (!m_named)
        m_named = std::make_shared<const CNamedFiles>(m_pDocument->GetownerDocument());
    const std::vector<IXMLDOMNodePtr> all = m_named->ItemsNaming(owned);
    const std::vector<IXMLDOMNodePtr> mine = ItemsNamingFile(m_pDocument, owned);
    if (all.size() <= mine.size())
        return false;
    CString uid;
    GetXmlAttribute(m_pDocument, "UID", uid);
    for (IXMLDOMNodePtr item : all) {
        IXMLDOMNodePtr catalog = item->GetparentNode();
        IXMLDOMNodePtr record = catalog ? catalog->GetparentNode() : nullptr;
        CString otherUid, title, name;
        if (!record || (GetXmlAttribute(record, "UID", otherUid) && otherUid == uid))
            continue;
        if (GetXmlAttribute(record, "DocumentTitle", title) && !title.IsEmpty())
            other = "\"" + title + "\"";
        else if (GetXmlAttribute(record, "Name", name))
            other = name;
        break;
    }
    return true;
}

void CRecordFiles::RemoveOwnFolders()
{
    for (const CString& folder : m_ownFolders)
        ::RemoveDirectoryA(folder); // fails, and so stays, while anything is left in it
}

std::vector<SharedFile> RemoveNoLongerShared(const CNamedFiles& named, const std::vector<SharedFile>& shared)
{
    std::vector<SharedFile> still;
    for (const SharedFile& file : shared) {
        bool bNamed = true; // when the library cannot be looked through, the file stays
        try {
            bNamed = !named.ItemsNaming(file.strOwned).empty();
        } catch (const _com_error&) {
        }
        if (bNamed) {
            still.push_back(file);
            continue;
        }
        CString folder, name;
        if (::DeleteFileA(file.strOwned) && SplitLast(file.strOwned, folder, name))
            ::RemoveDirectoryA(folder); // stays while anything is left in it
    }
    return still;
}

namespace {

// One list of the text: its first kMaxNamedFiles lines, and how many more there are.
CString NamedLines(const std::vector<CString>& lines)
{
    CString text;
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count && i < kMaxNamedFiles; ++i)
        text += lines[static_cast<size_t>(i)] + "\n";
    if (count > kMaxNamedFiles)
        text.AppendFormat("and %d more, named in ProgressLog.txt.\n", count - kMaxNamedFiles);
    return text;
}

} // namespace

CString LeftInPlaceText(const std::vector<CString>& paths, const std::vector<SharedFile>& shared)
{
    CString text;
    if (!paths.empty())
        text = "These files lie outside the folders of their documents and were left where they are:\n\n" +
               NamedLines(paths);
    if (!shared.empty()) {
        std::vector<CString> lines;
        for (const SharedFile& file : shared)
            lines.push_back(file.strOther.IsEmpty() ? file.strPath : file.strPath + " (named by " + file.strOther + ")");
        text += (text.IsEmpty() ? "" : "\n") +
                CString("These files were left where they are, as other documents in the library name them too:\n\n") +
                NamedLines(lines);
    }
    return text;
}
