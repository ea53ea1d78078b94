#include "ProjectStore.h"

#include "DataFileSaves.h"
#include "DataFiles.h"
#include "FileCrypt.h"
#include "ProgressLog.h"
#include "ProjectIds.h"
#include "ShippedDataFiles.h"
#include "StageClock.h"
#include "StoreText.h"
#include "UnreadableDataFiles.h"
#include "XmlHelpers.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

const char kShortsPair[] = "\r\n<Shorts>\r\n</Shorts>\r\n";

// What the program goes on with when Project.cfg cannot be read at the start.
const char kFreshProject[] =
    "Zentrova starts with a new project: NEW DOWNLOADS and the sample folders. File > Recover Database brings back "
    "the documents of the download folder.";
const char kHeldProjectLetGo[] = "it reads the file and shows the library as soon as that program lets it go.";
const char kHeldProject[] = "Until then no change to the library can be kept: Zentrova says so when one is asked "
                            "for, and a document downloaded meanwhile waits in the download list to be filed.";

// Whether a document holds a project: its root is Project.
bool IsProject(IXMLDOMDocument2Ptr doc)
{
    IXMLDOMElementPtr root = doc ? doc->GetdocumentElement() : nullptr;
    return root && ToAnsi(root->GettagName()) == "Project";
}

// "Project.cfg.20260314-101500.kept" beside the file, with "-2", "-3" ... when it is taken.
CString FreeAsidePath(const CString& path)
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    CString stem;
    stem.Format("%s.%04u%02u%02u-%02u%02u%02u", path.GetString(), now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
    CString candidate = stem + ".kept";
    for (int n = 2; ::GetFileAttributesA(candidate) != INVALID_FILE_ATTRIBUTES; ++n)
        candidate.Format("%s-%d.kept", stem.GetString(), n);
    return candidate;
}
const int kBlock = 32; // the cipher's block: the text is padded with blanks to a multiple of it

// The decimal value of an identifier made only of digits, or -1.
LONGLONG NumericId(const CString& uid)
{
    if (uid.IsEmpty() || uid.GetLength() > 18)
        return -1;
    for (int i = 0; i < uid.GetLength(); ++i) {
        if (uid[i] < '0' || uid[i] > '9')
            return -1;
    }
    return std::strtoll(uid, nullptr, 10);
}

// The ancestors of a node from the document down: [0] the document, [1] the root, [2] a
// section (Folders, Shorts, Documents), [3] an element of a section, ...
std::vector<IXMLDOMNodePtr> PathOf(IXMLDOMNodePtr node)
{
    std::vector<IXMLDOMNodePtr> path;
    for (; node; node = node->GetparentNode())
        path.insert(path.begin(), node);
    return path;
}

// Whether the path leads from a document through its root (the document's own node objects
// are made anew for every call, so they cannot be compared with the store's).
bool FromDocument(const std::vector<IXMLDOMNodePtr>& path)
{
    return path.size() >= 2 && path[0]->GetnodeType() == NODE_DOCUMENT;
}

// The position of a node among its parent's children.
int IndexOf(IXMLDOMNodePtr node)
{
    int index = 0;
    for (IXMLDOMNodePtr sibling = node->GetpreviousSibling(); sibling; sibling = sibling->GetpreviousSibling())
        ++index;
    return index;
}

} // namespace

CProjectStore::CProjectStore()
    : m_nNextID(SinceProjectEpoch().GetTotalSeconds()), m_bLoaded(false)
{
}


bool CProjectStore::RepairShorts(CString& text)
{
    // The DOM writes an empty element back self-closed, so a store this program saved holds
    // "<Shorts/>": that is a Shorts element too, and must not receive a second one.
    if (text.Find("<Shorts/>") >= 0)
        return false;
    if (text.Find("<Shorts>") >= 0 && text.Find("</Shorts>") >= 0)
        return false;
    const int folders = text.Find("</Folders>");
    if (folders < 0)
        return false;
    text.Insert(folders + 10, kShortsPair);
    return true;
}

const char CProjectStore::kFileContents[] = "project (its folders and documents)";

CString CProjectStore::FilePath()
{
    return GetAppDirectory() + "\\Project.cfg";
}

bool CProjectStore::WasReplaced()
{
    // The store's own file is known by its bytes too, whatever the file system did with the
    // time of its last write.
    const CString path = FilePath();
    return !IsDataFileAsStamped(path, m_stamp) && StampOfDataFile(path).bExists;
}

bool CProjectStore::CanWriteNow() const
{
    HANDLE h = ::CreateFileA(FilePath(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
        return true;
    }
    return !IsHeldFileError(::GetLastError());
}

bool CProjectStore::Load(CString path)
{
    const StoreFile loaded = LoadFrom(path, LoadKind::Start);
    return loaded == StoreFile::Read || loaded == StoreFile::Fresh;
}

CProjectStore::StoreFile CProjectStore::LoadReplacement(const CString& path)
{
    return LoadFrom(path, LoadKind::Replacement);
}

CProjectStore::StoreFile CProjectStore::TakeUpHeldFile()
{
    if (!IsWaitingForHeldFile())
        return StoreFile::NoProject;
    const StoreFile loaded = LoadFrom(m_strHeldPath, LoadKind::HeldFile);
    if (loaded != StoreFile::Held)
        CProgressLog().Write("CProjectStore::TakeUpHeldFile-" + m_strHeldPath +
                             (loaded == StoreFile::NoProject ? " was let go; it holds no project that can be kept"
                                                             : " was let go and is read now"));
    return loaded;
}

CProjectStore::StoreFile CProjectStore::LoadFrom(const CString& path, LoadKind kind)
{
    const bool bKeepOnFault = kind == LoadKind::Replacement;
    // The start waits a few seconds for a file another program holds open: it is no damaged
    // file, and it is never replaced while the store has not read it. Later looks answer at
    // once.
    const DataFileAccess access = bKeepOnFault ? DataFileAccess::Readable : WaitForDataFile(path);
    if (kind == LoadKind::HeldFile && access == DataFileAccess::Held)
        return StoreFile::Held;
    if (kind == LoadKind::Start) {
        m_bLoaded = false;
        ForgetWrites();
        m_pDoc = nullptr;
    }
    IXMLDOMDocument2Ptr doc = CreateDomDocument();
    if (access == DataFileAccess::Held) {
        // An empty document: the panes show no library, and nothing is saved until the file
        // is taken up.
        TellDataFileHeld(path, kFileContents, kHeldProject, kHeldProjectLetGo);
        doc->Putasync(VARIANT_FALSE);
        m_pDoc = doc;
        m_stamp = StampOfDataFile(FilePath());
        m_strHeldPath = path;
        m_loaded = StoreFile::Held;
        return m_loaded;
    }
    // Taken before the file is read: a file put in place while it is read counts as replaced.
    DataFileStamp stamp = StampOfDataFile(FilePath());

    CFileCrypt crypt;
    CString text, cipher;
    DWORD error = ERROR_SUCCESS;
    if (!crypt.ReadEncryptedFile(path, text, &cipher, &error) && kind != LoadKind::Start && IsHeldFileError(error)) {
        CProgressLog().Write("CProjectStore::Load-" + path + " is held open by another program; it is read later");
        return StoreFile::Held;
    }
    if (path.CompareNoCase(FilePath()) == 0 && stamp.bExists &&
        stamp.nSize == static_cast<ULONGLONG>(cipher.GetLength())) {
        stamp.bHashed = true;
        stamp.nHash = DataFileHash(cipher.GetString(), static_cast<size_t>(cipher.GetLength()));
    }
    const bool bRepaired = RepairShorts(text);
    {
        CStageTimer timer("parse");
        doc->loadXML(_bstr_t(text));
    }
    doc->Putasync(VARIANT_FALSE);
    bool bProject = IsProject(doc);
    if (!bProject && bKeepOnFault) {
        CProgressLog().Write("CProjectStore::Load-" + path + " holds no project; the project held is kept");
        return StoreFile::NoProject;
    }
    StoreFile loaded = bProject ? StoreFile::Read : StoreFile::NoProject;
    // A file that lies there but holds no project goes aside whole, and the store goes on
    // with the project as installed, saved in its place, so that the run loses nothing. So
    // it does when the program's own Project.cfg is not there at all at the start.
    const bool bOwnFile = path.CompareNoCase(FilePath()) == 0;
    const bool bFresh = !bProject && (bOwnFile || access != DataFileAccess::Missing) &&
                        GoOnWithInstalledFile(path, access, kFileContents, kFreshProject, kind == LoadKind::HeldFile);
    if (bFresh) {
        text = ShippedProjectText();
        doc->loadXML(_bstr_t(text));
        bProject = IsProject(doc);
        loaded = StoreFile::Fresh;
        stamp = StampOfDataFile(FilePath());
    }

    ForgetWrites();
    m_pDoc = doc;
    m_stamp = stamp;
    m_bLoaded = bProject;
    m_loaded = loaded;
    if (!m_bLoaded) {
        CProgressLog().Write("CProjectStore::Load-" + path +
                             " holds no project; it will not be written until one is loaded");
        return StoreFile::NoProject;
    }
    StartCounterAboveStoredIds();
    if (loaded == StoreFile::Fresh) {
        Save();
        return loaded;
    }
    // The text the next change builds on. A file this program wrote holds exactly it, and
    // its bytes are then its cipher text.
    CStageTimer timer("keep store text");
    if (m_kept.Make(m_pDoc) && !bRepaired) {
        const std::string& kept = m_kept.Text();
        const int n = static_cast<int>(kept.size());
        bool same = text.GetLength() == n + kBlock - n % kBlock && cipher.GetLength() == text.GetLength() &&
                    std::memcmp(text.GetString(), kept.data(), static_cast<size_t>(n)) == 0;
        for (int i = n; same && i < text.GetLength(); ++i)
            same = text[i] == ' ';
        if (same)
            m_strCipher = std::move(cipher);
    }
    return StoreFile::Read;
}

void CProjectStore::ForgetWrites()
{
    m_bUnsaved = false;
    m_strAside.Empty();
    m_bAsideCurrent = false;
    m_kept.Clear();
    m_strCipher.Empty();
}

void CProjectStore::StartCounterAboveStoredIds()
{
    IXMLDOMNodeListPtr ids = m_pDoc->selectNodes(L"/Project/Folders/Folder/@UID | /Project/Shorts/Short/@UID");
    for (long i = 0; ids && i < ids->Getlength(); ++i) {
        LONGLONG id = NumericId(ToAnsi(ids->Getitem(i)->Gettext()));
        if (id >= m_nNextID)
            m_nNextID = id + 1;
    }
}

void CProjectStore::Save()
{
    if (!m_bLoaded || !m_pDoc) {
        CProgressLog().Write("CProjectStore::Save-No project is loaded; Project.cfg left as it is");
        return;
    }
    CStageTimer timer("serialize store");
    storetext::CKeptText made;
    if (made.Make(m_pDoc)) {
        const int nUnchanged = m_kept.IsKnown() ? storetext::CommonPrefix(m_kept.Text(), made.Text()) : 0;
        m_kept = std::move(made);
        timer.Stop();
        WriteKeptText(nUnchanged);
        return;
    }
    m_kept.Clear();
    // More than elements: the document's own serialization, and nothing kept.
    const CString text = ToAnsi(m_pDoc->Getxml());
    timer.Stop();
    WriteCipher(text.GetString(), text.GetLength(), 0);
}

void CProjectStore::WriteKeptText(int nUnchanged)
{
    WriteCipher(m_kept.Text().data(), static_cast<int>(m_kept.Text().size()), nUnchanged);
}

void CProjectStore::WriteCipher(const char* text, int nLength, int nUnchanged)
{
    m_bUnsaved = true;
    m_bAsideCurrent = false;
    CFileCrypt crypt;
    if (!crypt.UpdateCipher(text, nLength, m_strCipher, nUnchanged)) {
        m_kept.Clear();
        m_strCipher.Empty();
        CProgressLog().Write("CProjectStore::Save-Could not write Project.cfg; the previous file is kept");
        DataFileNotSaved(FilePath(), kFileContents, ERROR_INVALID_DATA);
        return;
    }
    WriteStoreFile();
}

void CProjectStore::WriteStoreFile()
{
    const CString path = FilePath();
    if (WasReplaced()) {
        CProgressLog().Write("CProjectStore::Save-Project.cfg was replaced by another program; it is not written over");
        if (WriteAside(m_strCipher) && m_fnReplaced)
            m_fnReplaced();
        return;
    }
    CStageTimer timer("write file");
    DWORD error = ERROR_SUCCESS;
    DataFileStamp written;
    if (!WriteDataFile(path, m_strCipher, &error, &written)) {
        CProgressLog().Write("CProjectStore::Save-Could not write Project.cfg; the previous file is kept");
        DataFileNotSaved(path, kFileContents, error);
        return;
    }
    m_stamp = written;
    m_bUnsaved = false;
    ++m_nWrites;
    DataFileSaved(path);
    if (m_fnWritten)
        m_fnWritten();
}

CString CProjectStore::KeepAside()
{
    if (!m_bLoaded || !m_pDoc)
        return CString();
    if (m_bAsideCurrent)
        return m_strAside;
    CFileCrypt crypt;
    CString cipher;
    if (!crypt.EncryptString(ToAnsi(m_pDoc->Getxml()), cipher))
        return CString();
    return WriteAside(cipher) ? m_strAside : CString();
}

bool CProjectStore::WriteAside(const CString& cipher)
{
    const CString path = FilePath();
    if (m_strAside.IsEmpty())
        m_strAside = FreeAsidePath(path);
    DWORD error = ERROR_SUCCESS;
    if (!WriteDataFile(m_strAside, cipher, &error)) {
        DataFileNotSavedWithText(path, kFileContents,
                                 CString("The ") + kFileContents +
                                     " could not be saved: another program put a file of its own in place of\n" +
                                     path +
                                     "\nand Zentrova does not write over it. Nor could the project be kept as\n" +
                                     m_strAside + "\n" + SystemErrorText(error) +
                                     "\n\nZentrova keeps the project in memory and tries again with the next save.");
        return false;
    }
    CProgressLog().Write("CProjectStore::Save-The project is kept as " + m_strAside);
    m_bAsideCurrent = true;
    return true;
}

void CProjectStore::SaveSpliced(IXMLDOMNodePtr pNode,
                                const std::function<bool(const std::vector<IXMLDOMNodePtr>&, int&)>& splice)
{
    if (!m_bLoaded || !pNode || !m_kept.IsKnown()) {
        Save();
        return;
    }
    CStageTimer timer("splice store text");
    const std::vector<IXMLDOMNodePtr> path = PathOf(pNode);
    int nUnchanged = 0;
    const bool bSpliced = path.size() >= 3 && FromDocument(path) && splice(path, nUnchanged);
    timer.Stop();
    if (bSpliced)
        WriteKeptText(nUnchanged);
    else
        Save();
}

void CProjectStore::SaveAppended(IXMLDOMNodePtr pElement)
{
    // Only an element of a section, added last.
    SaveSpliced(pElement, [&](const std::vector<IXMLDOMNodePtr>& path, int& nUnchanged) {
        return path.size() == 4 && !pElement->GetnextSibling() &&
               m_kept.Append(IndexOf(path[2]), path[2]->GetchildNodes()->Getlength(), pElement, nUnchanged);
    });
}

void CProjectStore::SaveChanged(IXMLDOMNodePtr pNode)
{
    // The lines that change: those of the section's element that holds the node, or of the
    // whole section when the node is the section.
    SaveSpliced(pNode, [&](const std::vector<IXMLDOMNodePtr>& path, int& nUnchanged) {
        const bool bSection = path.size() == 3;
        IXMLDOMNodePtr element = bSection ? path[2] : path[3];
        return element->GetnodeType() == NODE_ELEMENT &&
               m_kept.Replace(IndexOf(path[2]), bSection ? -1 : IndexOf(element),
                              path[2]->GetchildNodes()->Getlength(), element, nUnchanged);
    });
}

CString CProjectStore::NextUID()
{
    CString uid;
    uid.Format("%d", static_cast<int>(m_nNextID & 0xFFFFFFFF));
    ++m_nNextID;
    return uid;
}
