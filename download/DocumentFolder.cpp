#include "DocumentFolder.h"

#include "ProjectIds.h"
#include "TraceLine.h"
#include "XmlHelpers.h"

#include <windows.h>

#include <cctype>

namespace {

std::string Key(CString name)
{
    return std::string(name.MakeLower().GetString());
}

CString NameOf(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
}

bool Exists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number at pos as "%d" writes it (no leading zero), read past; false when none is there.
bool ReadNumber(const CString& text, int& pos)
{
    if (pos >= text.GetLength() || !IsDigit(text[pos]))
        return false;
    if (text[pos++] == '0')
        return true;
    while (pos < text.GetLength() && IsDigit(text[pos]))
        ++pos;
    return true;
}

// The words at pos, read past; false when they are not there.
bool ReadText(const CString& text, int& pos, const char* words)
{
    const CString expected = words;
    if (text.Mid(pos, expected.GetLength()) != expected)
        return false;
    pos += expected.GetLength();
    return true;
}

// Whether the text ends at pos in "." and a type of letters and digits.
bool IsExtensionAt(const CString& text, int pos)
{
    if (pos + 1 >= text.GetLength() || text[pos] != '.')
        return false;
    for (int i = pos + 1; i < text.GetLength(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace

bool IsDownloadWorkFileName(const CString& name)
{
    int pos = 0;
    if (ReadNumber(name, pos)) {
        const int afterId = pos;
        // "[THREADID]_[CURRENTPAGE]_[THREADCOUNTER]", perhaps "TT", then the type.
        if (ReadText(name, pos, "_") && ReadNumber(name, pos) && ReadText(name, pos, "_") && ReadNumber(name, pos)) {
            ReadText(name, pos, "TT");
            if (IsExtensionAt(name, pos))
                return true;
        }
        // "[THREADID]_Document[THREADCOUNTER]", then the type.
        pos = afterId;
        return ReadText(name, pos, "_Document") && ReadNumber(name, pos) && IsExtensionAt(name, pos);
    }
    // GetTempFileName's "zpm" and up to four hexadecimal digits, ".tmp".
    if (name.GetLength() < 9 || name.GetLength() > 11 || name.Left(3).CompareNoCase("zpm") != 0 ||
        name.Right(4).CompareNoCase(".tmp") != 0)
        return false;
    for (int i = 3; i < name.GetLength() - 4; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

CString KeptFileName(const CString& name, int n)
{
    const int dot = name.ReverseFind('.');
    const CString stem = dot > 0 ? name.Left(dot) : name;
    const CString extension = dot > 0 ? name.Mid(dot) : CString();
    CString mark = " (kept)";
    if (n > 1)
        mark.Format(" (kept %d)", n);
    return stem + mark + extension;
}

CString KeptFilesText(const CString& document, const std::vector<KeptFile>& kept)
{
    if (kept.empty())
        return CString();
    const CString& first = kept.front().strPath;
    const CString folder = first.Left(first.ReverseFind('\\') + 1);
    CString text;
    if (kept.size() == 1) {
        text = "The download of " + document + " did not write over a file of yours in " + folder +
               " that had the name of one of its files. Yours was renamed and lies in the same folder:\n\n";
    } else {
        text.Format("The download of %s did not write over %d files of yours in %s that had the names of its files. "
                    "They were renamed and lie in the same folder:\n\n",
                    document.GetString(), static_cast<int>(kept.size()), folder.GetString());
    }
    for (const KeptFile& file : kept)
        text += NameOf(file.strPath) + " is now \"" + file.strKeptName + "\"\n";
    return text;
}

std::vector<CString> RecordFilesIn(IXMLDOMDocument2Ptr project, const CString& folder)
{
    std::vector<CString> names;
    CString folderName = NameOf(folder);
    folderName.MakeUpper();
    if (!project || folderName.IsEmpty())
        return names;
    // Only the items whose path holds the folder's name are looked at closely.
    const CString xpath = "/Project/Documents/Document/XMLCatalog/CatalogItem[contains(translate(@FilePath, "
                          "'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'), " +
                          XPathLiteral(folderName) + ")]";
    try {
        for (IXMLDOMNodePtr item : SelectNodes(project, _bstr_t(xpath))) {
            CString path, uid;
            GetXmlAttribute(item, "FilePath", path);
            path.Replace('/', '\\');
            const int slash = path.ReverseFind('\\');
            IXMLDOMNodePtr record = item->GetparentNode() ? item->GetparentNode()->GetparentNode() : nullptr;
            if (slash < 0 || path.Left(slash).CompareNoCase(folder) != 0 ||
                (record && GetXmlAttribute(record, "UID", uid) && IsImportedRecordUid(uid)))
                continue;
            names.push_back(path.Mid(slash + 1));
        }
    } catch (_com_error&) {
        // Without the names every file in the way is set aside: nothing is lost.
        names.clear();
    }
    return names;
}

void CDocumentFolder::SetRecordFiles(const std::vector<CString>& names)
{
    m_recordFiles.clear();
    for (const CString& name : names)
        m_recordFiles.insert(Key(name));
}

bool CDocumentFolder::IsRecordFile(const CString& name) const
{
    return m_recordFiles.count(Key(name)) != 0;
}

void CDocumentFolder::Prepare(const CString& folder, bool bClearLeftovers)
{
    if (folder.CompareNoCase(m_strFolder) != 0) {
        m_strFolder = folder;
        m_bMade = false;
    }
    m_kept.clear();
    if (::CreateDirectoryA(m_strFolder, nullptr))
        m_bMade = true;
    else if (bClearLeftovers)
        ClearLeftovers();
}

void CDocumentFolder::ClearLeftovers() const
{
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(m_strFolder + "\\*", &found);
    if (h == INVALID_HANDLE_VALUE)
        return;
    std::vector<CString> leftovers;
    do {
        const CString name = found.cFileName;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsDownloadWorkFileName(name) && !IsRecordFile(name))
            leftovers.push_back(name);
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    for (const CString& name : leftovers)
        ::DeleteFileA(m_strFolder + "\\" + name);
}

bool CDocumentFolder::MakeRoom(const CString& path)
{
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(path, &found);
    if (h == INVALID_HANDLE_VALUE)
        return true;
    ::FindClose(h);
    // The file as the user named it, in the folder as the download names it (the page files'
    // paths are written in lower case).
    const CString name = found.cFileName;
    if (IsRecordFile(name))
        return true;
    CString folder = path.Left(path.ReverseFind('\\'));
    if (folder.CompareNoCase(m_strFolder) == 0)
        folder = m_strFolder;
    const CString original = folder + "\\" + name;
    for (int n = 1; n < 1000; ++n) {
        const CString keptName = KeptFileName(name, n);
        if (Exists(folder + "\\" + keptName))
            continue;
        if (!::MoveFileA(original, folder + "\\" + keptName))
            break;
        m_kept.push_back({original, keptName});
        WriteTraceLine("CDocumentFolder::MakeRoom()-" + original + " is no file of the library's: the download did not "
                       "write over it, it is now named \"" + keptName + "\"");
        return true;
    }
    WriteTraceLine("CDocumentFolder::MakeRoom()-" + original + " is no file of the library's and could not be renamed: "
                   "the download did not write it");
    return false;
}

void CDocumentFolder::PutBackKept()
{
    std::vector<KeptFile> stillKept;
    for (const KeptFile& file : m_kept) {
        const CString keptPath = file.strPath.Left(file.strPath.ReverseFind('\\') + 1) + file.strKeptName;
        if (!::MoveFileA(keptPath, file.strPath))
            stillKept.push_back(file);
    }
    m_kept.swap(stillKept);
}

void CDocumentFolder::RemoveIfMade()
{
    if (m_bMade && ::RemoveDirectoryA(m_strFolder))
        m_bMade = false;
}
