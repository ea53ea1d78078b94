/*
 * Finds which catalog items of a project document name files in a given folder, matching by the
 * file's long name in any case and across short names that contain '~'. CRecordFolder holds the
 * folder's full path and its upper-cased long last name. Candidates narrows the items by XPath to
 * those whose FilePath contains that name or a '~', and NameIn resolves an item's path to a long
 * file name only when its folder is this one. RecordFilesIn and ItemsNamingFile run this pair over
 * a document or node. CNamedFiles does the same against an index that it builds on first use and
 * keeps, for many lookups against one project.
 */
#include "RecordFiles.h"

#include "XmlHelpers.h"

#include <windows.h>

#include <set>

namespace {

// The path made full by the system's rules, from its text alone: "/" read as "\", "." and
// ".." resolved, the trailing dots and blanks of its last name dropped. Empty when it cannot.
CString MadeFull(CString path)
{
    // Slashes become backslashes first, so the search for the last backslash in the callers also
    // splits paths written with '/'.
    path.Replace('/', '\\');
    char full[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
    // n counts the characters needed; zero is an error, and a value at or above the buffer size
    // means the path did not fit, so both give an empty result.
    return n > 0 && n < sizeof full ? CString(full) : CString();
}

// The last name of a folder that ends in "\", without the trailing dots and blanks the file
// system drops.
CString LastName(const CString& folder)
{
    // Drops the trailing backslash and then takes what follows the previous one, with
    // ReverseFind's -1 making Mid start at 0 when there is none: "C:\Data\Recs. \" gives "Recs. ",
    // trimmed to "Recs".
    CString name = folder.Left(folder.GetLength() - 1);
    name = name.Mid(name.ReverseFind('\\') + 1);
    name.TrimRight(". ");
    return name;
}

} // namespace

CRecordFolder::CRecordFolder(const CString& folder) : m_strFull(FullFolderPath(folder)), m_place(folder)
{
    // A name left empty makes Candidates and NameIn find nothing in this folder.
    if (m_strFull.GetLength() < 2)
        return;
    CString name = LastName(m_strFull);
    // For "C:\" the last name is "C:", so a drive's root keeps an empty name and matches no file.
    if (name.IsEmpty() || (name.GetLength() == 2 && name[1] == ':'))
        return; // a drive's root
    if (name.Find('~') >= 0) {
        // Given by its short name: records name it by its long one.
        WIN32_FIND_DATAA found;
        // FindFirstFile on the folder path without its backslash returns the folder's own entry,
        // whose cFileName is the long name; if the call fails, the short name is kept.
        HANDLE h = ::FindFirstFileA(m_strFull.Left(m_strFull.GetLength() - 1), &found);
        if (h != INVALID_HANDLE_VALUE) {
            ::FindClose(h);
            name = found.cFileName;
        }
    }
    // Upper case matches the translate() in Candidates, which upper-cases FilePath before
    // contains() compares.
    name.MakeUpper();
    m_strName = name;
}

std::vector<IXMLDOMNodePtr> CRecordFolder::Candidates(IXMLDOMNodePtr node) const
{
    if (!node || m_strName.IsEmpty())
        return {};
    // The project's records, or the one record's items.
    const CString items = node->GetnodeType() == NODE_DOCUMENT ? "/Project/Documents/Document/XMLCatalog/CatalogItem"
                                                               : "XMLCatalog/CatalogItem";
    // contains() is a substring test, so it only narrows the set: a FilePath with the name
    // anywhere passes, and so does any path with '~', since a short name may stand for this
    // folder; NameIn decides for each item. Only a–z are translated.
    const CString xpath = items + "[contains(translate(@FilePath, 'abcdefghijklmnopqrstuvwxyz', "
                                  "'ABCDEFGHIJKLMNOPQRSTUVWXYZ'), " +
                          XPathLiteral(m_strName) + ") or contains(@FilePath, '~')]";
    return SelectNodes(node, _bstr_t(xpath));
}

bool CRecordFolder::MayBeThisFolder(const CString& fullFolder) const
{
    const CString name = LastName(fullFolder);
    // A cheap filter before IsThisFolder: a folder with another long name can only be this one if
    // its name is short.
    return name.CompareNoCase(m_strName) == 0 || name.Find('~') >= 0;
}

CString CRecordFolder::LongName(const CString& name) const
{
    WIN32_FIND_DATAA found;
    // The file name is appended straight to m_strFull, which ends in a backslash; when no such
    // file exists, the name comes back as given.
    HANDLE h = ::FindFirstFileA(m_strFull + name, &found);
    if (h == INVALID_HANDLE_VALUE)
        return name;
    ::FindClose(h);
    return found.cFileName;
}

CString CRecordFolder::NameIn(const CString& path)
{
    // Relative paths and a folder without a name resolve to nothing.
    if (m_strName.IsEmpty() || !IsFullPath(path))
        return CString();
    const CString full = MadeFull(path);
    const int slash = full.ReverseFind('\\');
    // A path ending in a backslash names a folder, not a file.
    if (slash < 0 || slash + 1 == full.GetLength())
        return CString();
    const CString folder = full.Left(slash + 1), name = full.Mid(slash + 1);
    if (name.FindOneOf("*?") >= 0)
        return CString(); // no file's name
    // The folder itself is recognised by a case-insensitive compare of full paths, without the
    // per-folder check below.
    if (folder.CompareNoCase(m_strFull) == 0)
        return LongName(name);
    if (!MayBeThisFolder(folder))
        return CString();
    // Every other folder is decided once per CRecordFolder and cached by PathKey; emplace inserts
    // false, and IsThisFolder's answer is stored only when the key is new.
    const auto known = m_known.emplace(PathKey(folder), false);
    if (known.second)
        known.first->second = IsThisFolder(folder);
    return known.first->second ? LongName(name) : CString();
}

bool CRecordFolder::IsThisFolder(const CString& fullFolder) const
{
    const CString name = LastName(fullFolder);
    // With the same name, only the place comparison decides. With a different name, the folder
    // must be a short name whose entry on disk has this folder's long name.
    if (name.CompareNoCase(m_strName) != 0) {
        // A short name is this folder's only when it stands for a folder of this one's name.
        WIN32_FIND_DATAA found;
        HANDLE h = ::FindFirstFileA(fullFolder.Left(fullFolder.GetLength() - 1), &found);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        ::FindClose(h);
        if (CString(found.cFileName).CompareNoCase(m_strName) != 0)
            return false;
    }
    return m_place.Compare(fullFolder) == FileRelation::One;
}

std::vector<CString> RecordFilesIn(IXMLDOMDocument2Ptr project, const CString& folder)
{
    std::vector<CString> names;
    if (!project)
        return names;
    try {
        CRecordFolder place(folder);
        // Duplicates are dropped by PathKey, so two items that name one file, by a short and by a
        // long path, give one name.
        std::set<std::string> seen;
        for (IXMLDOMNodePtr item : place.Candidates(project)) {
            CString path;
            if (!GetXmlAttribute(item, "FilePath", path))
                continue;
            const CString name = place.NameIn(path);
            if (!name.IsEmpty() && seen.insert(PathKey(name)).second)
                names.push_back(name);
        }
    } catch (_com_error&) {
        // Without the names every file in the way is set aside: nothing is lost.
        names.clear();
    }
    return names;
}

std::vector<IXMLDOMNodePtr> ItemsNamingFile(IXMLDOMNodePtr node, const CString& path)
{
    std::vector<IXMLDOMNodePtr> items;
    if (!node || !IsFullPath(path))
        return items;
    const CString full = MadeFull(path);
    const int slash = full.ReverseFind('\\');
    if (slash < 0)
        return items;
    // The file's own folder builds the CRecordFolder, so the file is resolved through NameIn just
    // as each item's path is; a path that NameIn cannot resolve gives no items.
    CRecordFolder folder(full.Left(slash + 1));
    const CString name = folder.NameIn(full);
    if (name.IsEmpty())
        return items;
    for (IXMLDOMNodePtr item : folder.Candidates(node)) {
        CString named;
        // Items are compared by the long name NameIn gives, case-insensitively, so short and long
        // spellings of one file both match.
        if (GetXmlAttribute(item, "FilePath", named) && folder.NameIn(named).CompareNoCase(name) == 0)
            items.push_back(item);
    }
    return items;
}

namespace {

// Whether a node is still in its document: not taken out, nor is any node above it.
bool IsInDocument(IXMLDOMNodePtr node)
{
    // The walk starts at the parent: a node taken out of the tree, or one below a taken-out node,
    // reaches a null parent without meeting the document node.
    for (IXMLDOMNodePtr parent = node->GetparentNode(); parent; parent = parent->GetparentNode())
        if (parent->GetnodeType() == NODE_DOCUMENT)
            return true;
    return false;
}

} // namespace

CString CNamedFiles::LongPath(const CString& full) const
{
    const int slash = full.ReverseFind('\\');
    if (slash < 0)
        return CString();
    // The folder once a folder, the file's name where it may be a short one.
    const auto known = m_longFolders.emplace(PathKey(full.Left(slash)), CString());
    if (known.second) {
        char buffer[MAX_PATH * 4];
        const DWORD n = ::GetLongPathNameA(full.Left(slash + 1), buffer, sizeof buffer);
        known.first->second = n > 0 && n < sizeof buffer ? CString(buffer) : CString();
    }
    CString folder = known.first->second;
    if (folder.IsEmpty())
        return CString();
    if (folder.Right(1) != "\\")
        folder += "\\";
    CString name = full.Mid(slash + 1);
    WIN32_FIND_DATAA found;
    // Only a name with '~' and no wildcards is looked up on disk; other names are kept as they
    // are.
    HANDLE h = name.Find('~') < 0 || name.FindOneOf("*?") >= 0 ? INVALID_HANDLE_VALUE
                                                                 : ::FindFirstFileA(folder + name, &found);
    if (h != INVALID_HANDLE_VALUE) {
        ::FindClose(h);
        name = found.cFileName;
    }
    return folder + name;
}

void CNamedFiles::LookThrough() const
{
    // The flag is set first, so the index is built only once even when there is no project.
    m_bLooked = true;
    if (!m_pProject)
        return;
    for (IXMLDOMNodePtr item : SelectNodes(m_pProject, L"/Project/Documents/Document/XMLCatalog/CatalogItem")) {
        CString path;
        if (!GetXmlAttribute(item, "FilePath", path) || !IsFullPath(path))
            continue;
        CString full = MadeFull(path);
        // A path with '~' anywhere is turned into long names now; one that cannot be turned goes
        // to m_short and is checked by NameIn on every lookup.
        if (full.Find('~') >= 0) {
            // Short names are looked up once, here: the path in long names is asked later.
            full = LongPath(full);
            if (full.IsEmpty()) {
                m_short.push_back({item, path});
                continue;
            }
        }
        // Items are indexed by the PathKey of their long file name, so ItemsNaming reads one
        // bucket plus the short list.
        m_byName[PathKey(full.Mid(full.ReverseFind('\\') + 1))].push_back({item, full});
    }
}

std::vector<IXMLDOMNodePtr> CNamedFiles::ItemsNaming(const CString& path) const
{
    std::vector<IXMLDOMNodePtr> items;
    if (!IsFullPath(path))
        return items;
    const CString full = MadeFull(path);
    const int slash = full.ReverseFind('\\');
    if (slash < 0)
        return items;
    CRecordFolder folder(full.Left(slash + 1));
    const CString name = folder.NameIn(full);
    if (name.IsEmpty())
        return items;
    if (!m_bLooked)
        LookThrough();
    const auto look = [&](const Named& named) {
        // IsInDocument drops items removed from the project after the index was built; the index
        // itself is never updated.
        if (folder.NameIn(named.path).CompareNoCase(name) == 0 && IsInDocument(named.item))
            items.push_back(named.item);
    };
    // A bucket only gathers candidates; NameIn still checks each one's folder.
    const auto sameName = m_byName.find(PathKey(name));
    if (sameName != m_byName.end())
        for (const Named& named : sameName->second)
            look(named);
    for (const Named& named : m_short)
        look(named);
    return items;
}

bool HoldsRecords(IXMLDOMDocument2Ptr project)
{
    try {
        // A project without a root element, or a COM error while asking, counts as holding no
        // records.
        return project && project->GetdocumentElement() != nullptr;
    } catch (_com_error&) {
        return false;
    }
}
