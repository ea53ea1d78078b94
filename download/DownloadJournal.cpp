#include "DownloadJournal.h"

#include "DataFiles.h"
#include "MarkedNames.h"
#include "TraceLine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>

namespace {

const char kHeading[] = "Zentrova download journal";
// A journal is a few lines a file: one of many megabytes is no journal of ours.
const LONGLONG kLargestJournal = 64LL << 20;

std::mutex g_folderLock;
CString g_folder;  // SetFolder; empty: the program's
// The journals this run of the program began or took up and let go of, by path in lower case.
std::set<std::string> g_heldThisRun;

ULONGLONG Ticks(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

CString Hex(ULONGLONG value)
{
    CString text;
    text.Format("%llx", value);
    return text;
}

CString FolderOf(const CString& path)
{
    return path.Left(std::max(path.ReverseFind('\\'), 0));
}

CString NameOf(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
}

std::string Key(CString text)
{
    return std::string(text.MakeLower().GetString());
}

// A file's size and last write; false when nothing (or a folder) lies at the path.
bool FileFacts(const CString& path, ULONGLONG& size, ULONGLONG& written)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    written = Ticks(data.ftLastWriteTime);
    return true;
}

bool Exists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A name of one file or folder in a folder: no separator, no drive, not "." or "..".
bool IsPlainName(const CString& name)
{
    return !name.IsEmpty() && name != "." && name != ".." && name.FindOneOf("\\/:") < 0;
}

// Whether the path names a file of the folder itself, by a plain name.
bool IsFileOf(const CString& path, const CString& folder)
{
    return FolderOf(path).CompareNoCase(folder) == 0 && IsPlainName(NameOf(path));
}

// Whether the text is count hexadecimal digits, from 1 up to most.
bool IsHex(const CString& text, int most)
{
    if (text.IsEmpty() || text.GetLength() > most)
        return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// Whether the name is one an attempt makes its own new files under: a file of the document
// before it has its name ("~zdl<process>-<n>.tmp", CDocumentFolder::NewFile) or the merge's
// temporary file ("zpm<n>.tmp", CPdfMerge). Only such a file can a journal claim as made new:
// every other name may be a file that was there before.
bool IsOwnTemporaryName(CString name)
{
    name.MakeLower();
    if (name.GetLength() < 4 || name.Right(4) != ".tmp")
        return false;
    name = name.Left(name.GetLength() - 4);
    if (name.Left(4) == "~zdl") {
        const int dash = name.Find('-');
        return dash > 4 && IsHex(name.Mid(4, dash - 4), 8) && IsHex(name.Mid(dash + 1), 8);
    }
    return name.Left(3) == "zpm" && IsHex(name.Mid(3), 4);
}

// The pieces of the text between its separators (one piece more than separators).
std::vector<CString> SplitAt(const CString& text, char separator)
{
    std::vector<CString> pieces;
    int start = 0;
    for (int at = text.Find(separator); at >= 0; at = text.Find(separator, start)) {
        pieces.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.Mid(start));
    return pieces;
}

// Whether the name is one the program gives its journals ("<8 hex>-<process>-<thread>-<n>.txt",
// Begin): a file of any other name in the journals' folder is no journal of the program's and
// is neither read nor removed.
bool IsJournalName(const CString& name)
{
    if (name.GetLength() < 4 || name.Right(4).CompareNoCase(".txt") != 0)
        return false;
    const std::vector<CString> parts = SplitAt(name.Left(name.GetLength() - 4), '-');
    if (parts.size() != 4 || parts[0].GetLength() != 8 || !IsHex(parts[0], 8))
        return false;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].IsEmpty() || parts[i].GetLength() > 10 || parts[i].SpanIncluding("0123456789") != parts[i])
            return false;
    }
    return true;
}

// Whether the kept name is the very name the program gives a file of that name when it sets it
// aside (KeptFileName: "EP3100150 (kept).pdf", "EP3100150 (kept 2).pdf" of "EP3100150.pdf").
bool IsKeptFormOf(const CString& keptName, const CString& name)
{
    const MarkedName read = ReadMarkedFileName(keptName);
    return read.mark == FileMark::Kept && read.strName == name;
}

// Whether a plain file lies at the path: not a folder, and no link that leads elsewhere.
bool IsPlainFile(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// The names in a folder as they lie there now (long and short), in lower case: a journal of
// many lines asks the file system only of the files it names that are there.
std::unordered_set<std::string> NamesIn(const CString& folder)
{
    std::unordered_set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = ::FindFirstFileA(folder + "\\*", &data);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        names.insert(Key(data.cFileName));
        if (data.cAlternateFileName[0])
            names.insert(Key(data.cAlternateFileName));
    } while (::FindNextFileA(h, &data));
    ::FindClose(h);
    return names;
}

// The journals of a folder share the first part of their names: a download looks only at
// those of its own folder and never holds up another's.
CString FolderTag(const CString& folder)
{
    unsigned hash = 2166136261u;
    for (const char c : Key(folder)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    CString tag;
    tag.Format("%08x", hash);
    return tag;
}

void Trace(const CString& line)
{
    WriteTraceLine("CDownloadJournal-" + line);
}

std::vector<CString> Fields(const CString& line)
{
    return SplitAt(line, '\t');
}

HANDLE OpenJournal(const CString& path, DWORD disposition)
{
    // Whoever holds a journal writes to it, and shares no writing: a second one cannot take
    // it up while the first holds it.
    return ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

// ---------------------------------------------------------------- the journal of an attempt

CDownloadJournal::~CDownloadJournal()
{
    Abandon();
}

CString CDownloadJournal::Folder()
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    return g_folder.IsEmpty() ? GetAppDirectory() + "\\Download Journals" : g_folder;
}

void CDownloadJournal::SetFolder(const CString& folder)
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_folder = folder;
}

bool CDownloadJournal::Begin(const CString& folder, DWORD& error)
{
    Abandon();
    m_state = State();
    m_fileIndex.clear();
    m_keptIndex.clear();
    m_touched.clear();
    m_nToldUpTo = 0;
    m_recordNames.clear();
    error = 0;
    const CString journals = Folder();
    if (!::CreateDirectoryA(journals, nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        error = ::GetLastError();
    static volatile LONG s_nCounter = 0;
    for (int tries = 0; !error && tries < 100 && !IsOpen(); ++tries) {
        CString name;
        name.Format("%s-%lu-%lu-%ld.txt", FolderTag(folder).GetString(), ::GetCurrentProcessId(),
                    ::GetCurrentThreadId(), ::InterlockedIncrement(&s_nCounter));
        m_strPath = journals + "\\" + name;
        m_hFile = OpenJournal(m_strPath, CREATE_NEW);
        if (!IsOpen() && ::GetLastError() != ERROR_FILE_EXISTS)
            error = ::GetLastError();
    }
    if (IsOpen() && (!WriteLine(kHeading) || !WriteLine("F\t" + folder))) {
        error = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
        End();
    }
    if (!IsOpen()) {
        // Only every name tried being taken is left.
        if (!error)
            error = ERROR_FILE_EXISTS;
        Trace("Begin()-no journal could be written in " + journals + "; nothing of the download of " + folder +
              " is written");
        m_strPath.Empty();
        return false;
    }
    return true;
}

std::shared_ptr<CDownloadJournal> CDownloadJournal::TakeUp(const CString& path)
{
    // Only a file of the name the program gives its journals is read (and may go once settled):
    // whatever else lies in the journals' folder is the user's or another program's.
    if (!IsJournalName(NameOf(path)))
        return nullptr;
    auto journal = std::make_shared<CDownloadJournal>();
    journal->m_hFile = OpenJournal(path, OPEN_EXISTING);
    if (!journal->IsOpen())
        return nullptr;
    journal->m_strPath = path;
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        journal->m_bHeldBefore = g_heldThisRun.count(Key(path)) != 0;
    }
    std::string bytes;
    LARGE_INTEGER size{};
    bool bRead = ::GetFileSizeEx(journal->m_hFile, &size) && size.QuadPart < kLargestJournal;
    if (bRead && size.QuadPart > 0) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        bRead = ::ReadFile(journal->m_hFile, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                read == bytes.size();
    }
    if (!bRead) {
        journal->Abandon();
        return nullptr;
    }
    // A line without its end was being written when the program ended: it is not read.
    bool bHeading = false;
    size_t pos = 0;
    for (size_t end = bytes.find('\n'); end != std::string::npos; pos = end + 1, end = bytes.find('\n', pos)) {
        std::string raw = bytes.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const CString line = raw.c_str();
        if (!bHeading) {
            bHeading = line == kHeading;
            if (!bHeading)
                break;
            continue;
        }
        journal->Apply(line);
    }
    if (!bHeading || journal->m_state.strFolder.IsEmpty()) {
        // Ended before it had its first lines: the attempt had written nothing yet.
        if (bytes.find('\n') == std::string::npos && bytes.size() < sizeof(kHeading) + 1 &&
            std::string(kHeading).compare(0, bytes.size(), bytes) == 0) {
            journal->End();
            return nullptr;
        }
        Trace("TakeUp()-" + path + " is no download journal Zentrova can read; it was left as it is");
        journal->Abandon();
        return nullptr;
    }
    // What follows begins on a line of its own.
    ::SetFilePointer(journal->m_hFile, 0, nullptr, FILE_END);
    if (!bytes.empty() && bytes.back() != '\n') {
        DWORD written = 0;
        ::WriteFile(journal->m_hFile, "\r\n", 2, &written, nullptr);
    }
    return journal;
}

bool CDownloadJournal::WriteLine(const CString& line)
{
    if (!IsOpen())
        return false;
    const CString text = line + "\r\n";
    DWORD written = 0;
    // What the journal says must outlast a power cut as well as an end of the program.
    DWORD error = 0;
    if (!::WriteFile(m_hFile, text.GetString(), static_cast<DWORD>(text.GetLength()), &written, nullptr) ||
        !::FlushFileBuffers(m_hFile))
        error = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
    else if (written != static_cast<DWORD>(text.GetLength()))
        error = ERROR_DISK_FULL;  // a file takes less than it was given only when its drive is full
    if (error) {
        Trace("WriteLine()-" + m_strPath + " could not be written: " + line);
        // Why, for the caller to tell: the trace line must not put its own last error in its place.
        ::SetLastError(error);
        return false;
    }
    if (line != kHeading)
        Apply(line);
    return true;
}

CDownloadJournal::File& CDownloadJournal::FileAt(const CString& path)
{
    // Found by a map, not by a look through every file: a journal of many lines is read in time
    // that grows with its length, not with its square.
    const auto found = m_fileIndex.emplace(Key(path), m_state.files.size());
    if (found.second) {
        m_state.files.push_back(File{path});
        m_touched.push_back(found.first->second);
    } else if (!m_state.files[found.first->second].bTouched) {
        m_touched.push_back(found.first->second);
    }
    File& file = m_state.files[found.first->second];
    file.bTouched = true;
    return file;
}

void CDownloadJournal::Apply(const CString& line)
{
    const std::vector<CString> f = Fields(line);
    const CString& kind = f[0];
    if (kind == "F" && f.size() == 2) {
        m_state.strFolder = f[1];
    } else if (kind == "M" && f.size() == 1) {
        m_state.bMade = true;
    } else if (kind == "N" && f.size() == 2) {
        File& making = FileAt(f[1]);
        making = File{making.strPath, true};
        making.bMaking = true;
    } else if (kind == "C" && f.size() == 2) {
        File& made = FileAt(f[1]);
        made = File{made.strPath, true};
        made.bExclusive = true;
    } else if ((kind == "D" || kind == "U") && f.size() == 4) {
        File& whole = FileAt(f[3]);
        whole = File{whole.strPath, true};
        whole.bWhole = true;
        whole.nSize = std::strtoull(f[1], nullptr, 10);
        whole.nWritten = std::strtoull(f[2], nullptr, 16);
        whole.bUnfiled = kind == "U";
    } else if (kind == "W" && f.size() == 3) {
        // Meant to be written: no proof of anything.
        File& meant = FileAt(f[2]);
        meant = File{meant.strPath, true};
    } else if (kind == "X" && f.size() == 2) {
        FileAt(f[1]).bRemoved = true;
    } else if (kind == "P" && f.size() == 2) {
        FileAt(f[1]).bLeft = true;
    } else if (kind == "K" && f.size() == 3) {
        m_keptIndex[Key(f[1]) + '\t' + Key(f[2])].push_back(m_state.kept.size());
        m_state.kept.push_back({f[1], f[2]});
    } else if (kind == "B" && f.size() == 3) {
        const auto found = m_keptIndex.find(Key(f[1]) + '\t' + Key(f[2]));
        if (found != m_keptIndex.end()) {
            for (const size_t index : found->second)
                m_state.kept[index].bBack = true;
        }
    } else if (kind == "O" && f.size() == 3 && f[1] == "filing") {
        m_state.strFiling = f[2];
    } else if (kind == "O" && f.size() == 3 && f[1] == "filed") {
        m_state.bFiled = true;
        m_state.strDocument = f[2];
    } else if (kind == "O" && f.size() == 2 && f[1] == "unfiled") {
        // Every file known is of the document left unfiled unless it is removed; those not
        // touched since the last such line are so already.
        for (const size_t index : m_touched) {
            File& known = m_state.files[index];
            known.bUnfiled = !known.bRemoved;
            known.bTouched = false;
        }
        m_touched.clear();
    } else if (kind == "T" && f.size() == 1) {
        for (; m_nToldUpTo < m_state.kept.size(); ++m_nToldUpTo)
            m_state.kept[m_nToldUpTo].bTold = true;
    }
}

bool CDownloadJournal::IsOurs(const File& file) const
{
    if (file.bRemoved || file.bLeft)
        return false;
    if (file.bWhole) {
        ULONGLONG size = 0, written = 0;
        return FileFacts(file.strPath, size, written) && size == file.nSize && written == file.nWritten;
    }
    // Made new under a name of the attempt's own: only such a name in the journal's folder.
    if (!(file.bMaking || file.bExclusive) || !IsFileOf(file.strPath, m_state.strFolder) ||
        !IsOwnTemporaryName(NameOf(file.strPath)))
        return false;
    ULONGLONG size = 0, written = 0;
    if (file.bMaking)
        return FileFacts(file.strPath, size, written) && size == 0;
    return FileFacts(file.strPath, size, written);
}

bool CDownloadJournal::IsKeptHere(const Kept& kept) const
{
    return IsFileOf(kept.strPath, m_state.strFolder) && IsPlainName(kept.strKeptName) &&
           IsKeptFormOf(kept.strKeptName, NameOf(kept.strPath));
}

bool CDownloadJournal::MayPutBack(const Kept& kept) const
{
    const CString keptPath = FolderOf(kept.strPath) + "\\" + kept.strKeptName;
    return !kept.bBack && IsKeptHere(kept) && IsPlainFile(keptPath) && !IsRecordFile(keptPath) &&
           !Exists(kept.strPath) && !IsRecordFile(kept.strPath);
}

bool CDownloadJournal::IsRecordFile(const CString& path) const
{
    if (FolderOf(path).CompareNoCase(m_state.strFolder) != 0)
        return false;
    const CString name = NameOf(path);
    return std::any_of(m_recordNames.begin(), m_recordNames.end(),
                       [&](const CString& named) { return named.CompareNoCase(name) == 0; });
}

bool CDownloadJournal::FolderMade()
{
    return WriteLine("M");
}

bool CDownloadJournal::Making(const CString& path)
{
    return WriteLine("N\t" + path);
}

bool CDownloadJournal::Made(const CString& path)
{
    return WriteLine("C\t" + path);
}

bool CDownloadJournal::Placing(const CString& own, const CString& path)
{
    ULONGLONG size = 0, written = 0;
    if (!FileFacts(own, size, written))
        return false;
    m_beforePlacing = File{path};
    for (const File& file : m_state.files) {
        if (file.strPath.CompareNoCase(path) == 0)
            m_beforePlacing = file;
    }
    CString line;
    line.Format("D\t%llu\t%s\t%s", size, Hex(written).GetString(), path.GetString());
    return WriteLine(line);
}

void CDownloadJournal::NotPlaced(const CString& path)
{
    const File& before = m_beforePlacing;
    if (before.strPath.CompareNoCase(path) != 0)
        return;
    CString line;
    if (before.bWhole && !before.bRemoved && !before.bLeft) {
        line.Format("%s\t%llu\t%s\t%s", before.bUnfiled ? "U" : "D", before.nSize, Hex(before.nWritten).GetString(),
                    path.GetString());
    } else if (before.bExclusive && !before.bRemoved && !before.bLeft) {
        line = "C\t" + path;
    } else {
        // Nothing of the attempt's lies there.
        line = "X\t" + path;
    }
    WriteLine(line);
}

bool CDownloadJournal::Written(const CString& path)
{
    return Placing(path, path);
}

bool CDownloadJournal::SettingAside(const CString& path, const CString& keptName)
{
    return WriteLine("K\t" + path + "\t" + keptName);
}

void CDownloadJournal::PutBack(const CString& path, const CString& keptName)
{
    WriteLine("B\t" + path + "\t" + keptName);
}

void CDownloadJournal::Removed(const CString& path)
{
    WriteLine("X\t" + path);
}

bool CDownloadJournal::IsOwnFile(const CString& path) const
{
    for (const File& file : m_state.files) {
        if (file.strPath.CompareNoCase(path) == 0)
            return IsOurs(file);
    }
    return false;
}

bool CDownloadJournal::HoldsUnfiled() const
{
    return std::any_of(m_state.files.begin(), m_state.files.end(), [this](const File& file) {
        return file.bUnfiled && IsFileOf(file.strPath, m_state.strFolder) && IsOurs(file);
    });
}

std::vector<KeptFile> CDownloadJournal::Untold() const
{
    std::vector<KeptFile> untold;
    for (const Kept& kept : m_state.kept) {
        const CString keptPath = FolderOf(kept.strPath) + "\\" + kept.strKeptName;
        // A file a record names is the record's, whatever name it had before.
        if (IsKeptHere(kept) && !kept.bBack && !kept.bTold && IsPlainFile(keptPath) && !IsRecordFile(keptPath))
            untold.push_back({kept.strPath, kept.strKeptName});
    }
    return untold;
}

void CDownloadJournal::RemoveOwnFiles(bool bNamedToo)
{
    // Newest first: what the attempt wrote last stood over what it wrote before.
    for (auto it = m_state.files.rbegin(); it != m_state.files.rend(); ++it) {
        const File file = *it;
        if (!IsFileOf(file.strPath, m_state.strFolder) || !IsOurs(file) || (!bNamedToo && IsRecordFile(file.strPath)))
            continue;
        if (::DeleteFileA(file.strPath))
            Removed(file.strPath);
        else
            Trace("RemoveOwnFiles()-" + file.strPath + ", written by a download and filed by none, could not be "
                  "removed; the journal keeps it");
    }
}

void CDownloadJournal::Filing(const CString& document)
{
    WriteLine("O\tfiling\t" + document);
}

void CDownloadJournal::Filed(const CString& document, const std::vector<CString>& names,
                             const std::vector<CString>& besides)
{
    WriteLine("O\tfiled\t" + document);
    m_recordNames = names;
    for (const File& file : std::vector<File>(m_state.files)) {
        const CString name = NameOf(file.strPath);
        if (IsFileOf(file.strPath, m_state.strFolder) && IsOurs(file) &&
            std::any_of(besides.begin(), besides.end(), [&](const CString& beside) { return beside.CompareNoCase(name) == 0; }))
            WriteLine("P\t" + file.strPath);
    }
    RemoveOwnFiles(false);
}

void CDownloadJournal::FiledUnwritten()
{
    WriteLine("O\tunfiled");
    m_bUnwritten = true;
}

void CDownloadJournal::RecordWritten()
{
    m_bUnwritten = false;
}

void CDownloadJournal::LeftUnfiled()
{
    WriteLine("O\tunfiled");
    Abandon();
}

void CDownloadJournal::Discard()
{
    m_recordNames.clear();
    RemoveOwnFiles(true);
    for (auto it = m_state.kept.rbegin(); it != m_state.kept.rend(); ++it) {
        const Kept kept = *it;
        const CString keptPath = FolderOf(kept.strPath) + "\\" + kept.strKeptName;
        if (MayPutBack(kept) && ::MoveFileA(keptPath, kept.strPath))
            PutBack(kept.strPath, kept.strKeptName);
    }
}

void CDownloadJournal::Told()
{
    WriteLine("T");
}

bool CDownloadJournal::Settle()
{
    if (!IsOpen())
        return true;
    if (m_bUnwritten)
        return false;
    const std::unordered_set<std::string> there = NamesIn(m_state.strFolder);
    for (const File& file : m_state.files) {
        if (IsFileOf(file.strPath, m_state.strFolder) && there.count(Key(NameOf(file.strPath))) && IsOurs(file) &&
            !IsRecordFile(file.strPath))
            return false;
    }
    if (!Untold().empty())
        return false;
    End();
    return true;
}

void CDownloadJournal::End()
{
    if (!IsOpen())
        return;
    // Gone as the handle closes, so that no other download finds it unheld in between.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    const bool bMarked =
        ::SetFileInformationByHandle(m_hFile, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
    ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    if (!bMarked)
        ::DeleteFileA(m_strPath);
    m_strPath.Empty();
}

void CDownloadJournal::Abandon()
{
    if (!IsOpen())
        return;
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        g_heldThisRun.insert(Key(m_strPath));
    }
    ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_strPath.Empty();
}

// ---------------------------------------------------------------- left journals

std::vector<CString> LeftJournals(const CString& folder)
{
    const CString journals = CDownloadJournal::Folder();
    const CString pattern = journals + "\\" + (folder.IsEmpty() ? CString() : FolderTag(folder) + "-") + "*.txt";
    struct Found
    {
        ULONGLONG nCreated;
        CString strPath;
    };
    std::vector<Found> found;
    WIN32_FIND_DATAA data;
    HANDLE h = ::FindFirstFileA(pattern, &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsJournalName(data.cFileName))
                found.push_back({Ticks(data.ftCreationTime), journals + "\\" + data.cFileName});
        } while (::FindNextFileA(h, &data));
        ::FindClose(h);
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.nCreated < b.nCreated; });
    std::vector<CString> paths;
    for (const Found& f : found)
        paths.push_back(f.strPath);
    return paths;
}

bool CDownloadJournal::PutRight(const RecordFilesOf& recordFiles, LeftAttempt& attempt)
{
    attempt = LeftAttempt();
    const CString& folder = m_state.strFolder;
    // A journal is read as any file handed over: it reaches no further than one document's
    // folder, a folder of its own (not a link that leads elsewhere), and the files in it.
    const DWORD attributes = ::GetFileAttributesA(folder);
    // The saved reports' folder ("Reports", beside the documents' folders) holds no document and
    // no download writes into it.
    if (!IsPlainName(NameOf(folder)) || FolderOf(folder).IsEmpty() || NameOf(folder).CompareNoCase("Reports") == 0 ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        Trace("PutRight()-" + m_strPath + " names " + folder + ", which is no document's folder; it was left as it is");
        return false;
    }
    // Which of its files are filed is known only from the records of its folder.
    std::vector<CString> names;
    if (recordFiles && !recordFiles(folder, names))
        return false;
    m_recordNames = names;
    attempt.strFolder = folder;
    if (m_state.bFiled)
        attempt.strDocument = m_state.strDocument;

    const std::unordered_set<std::string> there = NamesIn(folder);
    for (auto it = m_state.files.rbegin(); it != m_state.files.rend(); ++it) {
        const File file = *it;
        if (!IsFileOf(file.strPath, folder) || file.bRemoved || file.bLeft || !there.count(Key(NameOf(file.strPath))) ||
            !Exists(file.strPath))
            continue;
        if (IsRecordFile(file.strPath)) {
            attempt.recordFiles.push_back(file.strPath);
        } else if (!IsOurs(file)) {
            Trace("PutRight()-" + file.strPath + " is not the file the download wrote there; it stays");
        } else if (file.bUnfiled) {
            attempt.unfiled.push_back(file.strPath);
        } else if (::DeleteFileA(file.strPath)) {
            Removed(file.strPath);
            attempt.removed.push_back(file.strPath);
        } else {
            Trace("PutRight()-" + file.strPath + ", written by a download that did not end, could not be removed; "
                  "the journal keeps it");
            attempt.notRemoved.push_back(file.strPath);
        }
    }
    // A file set aside gets its name back only where the journal proves the program set it aside:
    // its kept name is the one the program gives that name, in the journal's folder, a plain
    // file no record names, and its old name is free and no record's. What is not proved stays
    // as it is, told in one line for the whole journal.
    int nUnproved = 0;
    CString firstUnproved;
    for (auto it = m_state.kept.rbegin(); it != m_state.kept.rend(); ++it) {
        const Kept kept = *it;
        const CString keptPath = FolderOf(kept.strPath) + "\\" + kept.strKeptName;
        if (kept.bBack)
            continue;
        if (!IsKeptHere(kept) || (Exists(keptPath) && (!IsPlainFile(keptPath) || IsRecordFile(keptPath)))) {
            if (!nUnproved++)
                firstUnproved = kept.strPath + " as \"" + kept.strKeptName + "\"";
            continue;
        }
        if (!Exists(keptPath))
            continue;
        if (MayPutBack(kept) && ::MoveFileA(keptPath, kept.strPath)) {
            PutBack(kept.strPath, kept.strKeptName);
            attempt.putBack.push_back({kept.strPath, kept.strKeptName});
        } else if (!kept.bTold) {
            attempt.stillKept.push_back({kept.strPath, kept.strKeptName});
        }
    }
    std::reverse(attempt.stillKept.begin(), attempt.stillKept.end());
    if (nUnproved) {
        CString line;
        line.Format("PutRight()-%s says %d file%s set aside by a download, which Zentrova cannot show (one: %s); "
                    "%s renamed",
                    m_strPath.GetString(), nUnproved, nUnproved == 1 ? " was" : "s were", firstUnproved.GetString(),
                    nUnproved == 1 ? "it was not" : "none of them was");
        Trace(line);
    }
    // Handed to the library, and a record names what it wrote: the document was filed, though
    // the program ended before the journal could say so.
    if (attempt.strDocument.IsEmpty() && !m_state.strFiling.IsEmpty() && !attempt.recordFiles.empty())
        attempt.strDocument = m_state.strFiling;
    if (m_state.bMade && attempt.unfiled.empty() && attempt.notRemoved.empty() && ::RemoveDirectoryA(folder))
        attempt.bFolderRemoved = true;

    // A journal this run looked at before, or left itself, is told again only when something
    // of it changed now.
    if (m_bHeldBefore && attempt.removed.empty() && attempt.putBack.empty() && !attempt.bFolderRemoved)
        return true;
    CString line;
    line.Format(m_bHeldBefore ? "PutRight()-A download into %s that Zentrova left earlier: %d of its files removed, %d it "
                                "filed stay, %d of a document left unfiled stay, %d could not be removed, %d of the "
                                "user's files got their names back, %d stay set aside"
                              : "PutRight()-A download into %s did not end when Zentrova last ran: %d of its files "
                                "removed, %d it filed stay, %d of a document left unfiled stay, %d could not be "
                                "removed, %d of the user's files got their names back, %d stay set aside",
                folder.GetString(), static_cast<int>(attempt.removed.size()),
                static_cast<int>(attempt.recordFiles.size()), static_cast<int>(attempt.unfiled.size()),
                static_cast<int>(attempt.notRemoved.size()), static_cast<int>(attempt.putBack.size()),
                static_cast<int>(attempt.stillKept.size()));
    Trace(line);
    for (const KeptFile& kept : attempt.stillKept)
        Trace("PutRight()-" + kept.strPath + " is taken; the user's file stays \"" + kept.strKeptName + "\"");
    return true;
}

bool CDownloadJournal::TakeOver(CDownloadJournal& left)
{
    if (!IsOpen() || left.m_state.strFolder.CompareNoCase(m_state.strFolder) != 0)
        return false;
    if (left.m_state.bMade && !m_state.bMade && !FolderMade())
        return false;
    for (const File& file : left.m_state.files) {
        if (!IsFileOf(file.strPath, m_state.strFolder) || !left.IsOurs(file) || left.IsRecordFile(file.strPath))
            continue;
        CString line;
        if (file.bWhole) {
            line.Format("%s\t%llu\t%s\t%s", file.bUnfiled ? "U" : "D", file.nSize, Hex(file.nWritten).GetString(),
                        file.strPath.GetString());
        } else {
            line = (file.bMaking ? "N\t" : "C\t") + file.strPath;
        }
        if (!WriteLine(line))
            return false;
    }
    for (const KeptFile& kept : left.Untold()) {
        if (!SettingAside(kept.strPath, kept.strKeptName))
            return false;
    }
    left.End();
    return true;
}
