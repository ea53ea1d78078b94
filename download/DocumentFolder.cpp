#include "DocumentFolder.h"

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

// One line a file set aside: "EP3100150.pdf is now "EP3100150 (kept).pdf"".
CString KeptFileLines(const std::vector<KeptFile>& kept)
{
    CString lines;
    for (const KeptFile& file : kept)
        lines += NameOf(file.strPath) + " is now \"" + file.strKeptName + "\"\n";
    return lines;
}

// The first name of the marked names of name that no file in the folder has; empty when the
// first thousand are all taken.
CString FreeMarkedName(const CString& folder, const CString& name, const char* word)
{
    for (int n = 1; n < 1000; ++n) {
        const CString marked = MarkedFileName(name, word, n);
        if (!Exists(folder + "\\" + marked))
            return marked;
    }
    return CString();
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
    return text + KeptFileLines(kept);
}

CString LeftKeptFilesText(const std::vector<LeftAttempt>& attempts)
{
    CString text;
    for (const LeftAttempt& attempt : attempts) {
        if (attempt.stillKept.empty())
            continue;
        if (!text.IsEmpty())
            text += "\n";
        const CString folder = attempt.strFolder + "\\";
        if (attempt.stillKept.size() == 1) {
            text += "A download that was under way when Zentrova last ended had set aside a file of yours in " + folder +
                    " that had the name of one of its files. That name is taken now, so yours keeps another name "
                    "in the same folder:\n\n";
        } else {
            CString lead;
            lead.Format("A download that was under way when Zentrova last ended had set aside %d files of yours in %s "
                        "that had the names of its files. Those names are taken now, so yours keep other names in "
                        "the same folder:\n\n",
                        static_cast<int>(attempt.stillKept.size()), folder.GetString());
            text += lead;
        }
        text += KeptFileLines(attempt.stillKept);
    }
    return text;
}

void CDocumentFolder::SetRecordFiles(const std::vector<CString>& names, bool bKnown)
{
    m_recordFiles = names;
    m_bRecordsKnown = bKnown;
}

bool CDocumentFolder::IsRecordFile(const CString& name) const
{
    for (const CString& recordFile : m_recordFiles) {
        if (recordFile.CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

void CDocumentFolder::Prepare(const CString& folder, bool bJournal)
{
    if (folder.CompareNoCase(m_strFolder) != 0) {
        m_strFolder = folder;
        m_bMade = false;
    }
    m_kept.clear();
    m_journal.End();
    if (bJournal) {
        RecoverLeftAttempts();
        m_journal.Begin(m_strFolder);
    }
    if (::CreateDirectoryA(m_strFolder, nullptr)) {
        m_bMade = true;
        m_journal.FolderMade();
    } else if (m_bMade) {
        // Made by an earlier attempt of this download, which may have let go of its journal.
        m_journal.FolderMade();
    }
}

void CDocumentFolder::RecoverLeftAttempts()
{
    // The records' files are known for this folder alone, and only when the library was read.
    const RecordFilesOf recordFiles = [this](const CString& folder, std::vector<CString>& names) {
        names = m_recordFiles;
        return m_bRecordsKnown && folder.CompareNoCase(m_strFolder) == 0;
    };
    for (const CString& journal : LeftJournals(m_strFolder)) {
        LeftAttempt attempt;
        if (RecoverLeftJournal(journal, recordFiles, attempt))
            m_kept.insert(m_kept.end(), attempt.stillKept.begin(), attempt.stillKept.end());
    }
}

CString CDocumentFolder::MakeRoom(const CString& path)
{
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(path, &found);
    if (h == INVALID_HANDLE_VALUE)
        return path;
    ::FindClose(h);
    // The file as the user named it, in the folder as the download names it (the page files'
    // paths are written in lower case).
    const CString name = found.cFileName;
    CString folder = path.Left(path.ReverseFind('\\'));
    if (folder.CompareNoCase(m_strFolder) == 0)
        folder = m_strFolder;
    const CString original = folder + "\\" + name;
    if (IsRecordFile(name)) {
        const CString beside = FreeMarkedName(folder, NameOf(path), "downloaded");
        if (beside.IsEmpty())
            return CString();
        WriteTraceLine("CDocumentFolder::MakeRoom()-" + original + " is a file a record of the library names: the "
                       "download did not touch it and writes " + beside + " beside it");
        return folder + "\\" + beside;
    }
    const CString keptName = FreeMarkedName(folder, name, "kept");
    if (!keptName.IsEmpty()) {
        m_journal.SettingAside(original, keptName);
        if (::MoveFileA(original, folder + "\\" + keptName)) {
            m_kept.push_back({original, keptName});
            WriteTraceLine("CDocumentFolder::MakeRoom()-" + original + " is no file of the library's: the download did "
                           "not write over it, it is now named \"" + keptName + "\"");
            return path;
        }
    }
    WriteTraceLine("CDocumentFolder::MakeRoom()-" + original + " is no file of the library's and could not be renamed: "
                   "the download did not write it");
    return CString();
}

void CDocumentFolder::PutBackKept()
{
    std::vector<KeptFile> stillKept;
    for (const KeptFile& file : m_kept) {
        const CString keptPath = file.strPath.Left(file.strPath.ReverseFind('\\') + 1) + file.strKeptName;
        // A kept file the user took away meanwhile is no longer the download's to tell of.
        if (Exists(keptPath) && !::MoveFileA(keptPath, file.strPath))
            stillKept.push_back(file);
    }
    m_kept.swap(stillKept);
}

void CDocumentFolder::RemoveIfMade()
{
    if (m_bMade && ::RemoveDirectoryA(m_strFolder))
        m_bMade = false;
}
