#include "DownloadJournal.h"

#include "DataFiles.h"
#include "TraceLine.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

namespace {

const char kHeading[] = "Zentrova download journal";
// A file written while its W line was the last word is taken as the attempt's when it was
// last written no earlier than that line, give or take the clocks' grain.
const ULONGLONG kClockSlack = 2ULL * 10000000ULL;

std::mutex g_folderLock;
CString g_folder;  // SetFolder; empty: the program's

ULONGLONG Ticks(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

ULONGLONG Now()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return Ticks(now);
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

// One file the attempt wrote, as its lines tell it.
struct WrittenFile
{
    CString strPath;
    ULONGLONG nWriting = 0;  // the time of its last W line
    bool bWhole = false;     // a D line followed it
    ULONGLONG nSize = 0;
    ULONGLONG nWritten = 0;
};

// The lines of a journal, read; false when it is not one.
struct JournalText
{
    CString strFolder;
    bool bMade = false;
    std::vector<WrittenFile> written;  // in the order first written
    std::vector<KeptFile> setAside;
};

std::vector<CString> Fields(const CString& line)
{
    std::vector<CString> fields;
    int start = 0;
    for (int tab = line.Find('\t'); tab >= 0; tab = line.Find('\t', start)) {
        fields.push_back(line.Mid(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.Mid(start));
    return fields;
}

bool ReadJournalText(const std::string& bytes, JournalText& text)
{
    std::map<std::string, size_t> index;
    size_t pos = 0;
    bool bHeading = false;
    // A line without its end was being written when the program ended: it is not read.
    for (size_t end = bytes.find('\n'); end != std::string::npos; pos = end + 1, end = bytes.find('\n', pos)) {
        std::string raw = bytes.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const CString line = raw.c_str();
        if (!bHeading) {
            if (line != kHeading)
                return false;
            bHeading = true;
            continue;
        }
        const std::vector<CString> f = Fields(line);
        const CString& kind = f[0];
        if (kind == "F" && f.size() == 2) {
            text.strFolder = f[1];
        } else if (kind == "M") {
            text.bMade = true;
        } else if (kind == "W" && f.size() == 3) {
            const std::string key = Key(f[2]);
            auto at = index.find(key);
            if (at == index.end()) {
                at = index.emplace(key, text.written.size()).first;
                text.written.push_back(WrittenFile{f[2]});
            }
            WrittenFile& file = text.written[at->second];
            file.nWriting = std::strtoull(f[1], nullptr, 16);
            file.bWhole = false;
        } else if (kind == "D" && f.size() == 4) {
            const auto at = index.find(Key(f[3]));
            if (at != index.end()) {
                WrittenFile& file = text.written[at->second];
                file.bWhole = true;
                file.nSize = std::strtoull(f[1], nullptr, 10);
                file.nWritten = std::strtoull(f[2], nullptr, 16);
            }
        } else if (kind == "K" && f.size() == 3) {
            text.setAside.push_back({f[1], f[2]});
        }
    }
    return bHeading && !text.strFolder.IsEmpty();
}

// Whether what lies at the path is the file the attempt wrote there.
bool IsAsWritten(const WrittenFile& file)
{
    ULONGLONG size = 0, written = 0;
    if (!FileFacts(file.strPath, size, written))
        return false;
    if (file.bWhole)
        return size == file.nSize && written == file.nWritten;
    // The program ended while the file was being written: it was written after its W line.
    return written + kClockSlack >= file.nWriting;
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

bool CDownloadJournal::Begin(const CString& folder)
{
    Abandon();
    const CString journals = Folder();
    ::CreateDirectoryA(journals, nullptr);
    static volatile LONG s_nCounter = 0;
    for (int tries = 0; tries < 100 && !IsOpen(); ++tries) {
        CString name;
        name.Format("%s-%lu-%lu-%ld.txt", FolderTag(folder).GetString(), ::GetCurrentProcessId(),
                    ::GetCurrentThreadId(), ::InterlockedIncrement(&s_nCounter));
        m_strPath = journals + "\\" + name;
        // Held open for writing to the attempt's end: no other download takes it for a left one.
        m_hFile = ::CreateFileA(m_strPath, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!IsOpen() && ::GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (!IsOpen()) {
        Trace("Begin()-no journal could be written in " + journals + "; the download of " + folder +
              " goes on without one");
        m_strPath.Empty();
        return false;
    }
    WriteLine(CString(kHeading) + "\r\nF\t" + folder, true);
    return true;
}

void CDownloadJournal::WriteLine(const CString& line, bool bFlush)
{
    if (!IsOpen())
        return;
    const CString text = line + "\r\n";
    DWORD written = 0;
    if (!::WriteFile(m_hFile, text.GetString(), static_cast<DWORD>(text.GetLength()), &written, nullptr) ||
        written != static_cast<DWORD>(text.GetLength()))
        Trace("WriteLine()-" + m_strPath + " could not be written: " + line);
    // What the journal says must outlast a power cut as well as an end of the program.
    if (bFlush)
        ::FlushFileBuffers(m_hFile);
}

void CDownloadJournal::FolderMade()
{
    WriteLine("M", true);
}

void CDownloadJournal::Writing(const CString& path)
{
    WriteLine("W\t" + Hex(Now()) + "\t" + path, true);
}

void CDownloadJournal::Written(const CString& path)
{
    ULONGLONG size = 0, written = 0;
    if (IsOpen() && FileFacts(path, size, written)) {
        CString line;
        line.Format("D\t%llu\t%s\t%s", size, Hex(written).GetString(), path.GetString());
        WriteLine(line, false);
    }
}

void CDownloadJournal::SettingAside(const CString& path, const CString& keptName)
{
    WriteLine("K\t" + path + "\t" + keptName, true);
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
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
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

bool RecoverLeftJournal(const CString& journal, const RecordFilesOf& recordFiles, LeftAttempt& attempt)
{
    attempt = LeftAttempt();
    // A running download holds its journal open for writing: it cannot be opened alone.
    HANDLE h = ::CreateFileA(journal, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    std::string bytes;
    LARGE_INTEGER size{};
    bool bRead = ::GetFileSizeEx(h, &size) && size.QuadPart < (64LL << 20);
    if (bRead && size.QuadPart > 0) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        bRead = ::ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    ::CloseHandle(h);
    if (!bRead)
        return false;

    JournalText text;
    if (!ReadJournalText(bytes, text)) {
        // Ended before it had its first lines: the attempt had written nothing yet.
        if (bytes.find('\n') == std::string::npos && bytes.size() < sizeof(kHeading) + 1) {
            ::DeleteFileA(journal);
            return true;
        }
        Trace("RecoverLeftJournal()-" + journal + " is no download journal Zentrova can read; it was left as it is");
        return false;
    }
    // A journal is read as any file handed over: it reaches no further than one document's
    // folder, a folder of its own (not a link that leads elsewhere), and the files in it.
    const DWORD attributes = ::GetFileAttributesA(text.strFolder);
    if (!IsPlainName(NameOf(text.strFolder)) || FolderOf(text.strFolder).IsEmpty() ||
        (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
        Trace("RecoverLeftJournal()-" + journal + " names " + text.strFolder +
              ", which is no document's folder; it was left as it is");
        return false;
    }
    // Which of its files are filed is known only from the records of its folder.
    std::vector<CString> recordNames;
    if (recordFiles && !recordFiles(text.strFolder, recordNames))
        return false;
    attempt.strFolder = text.strFolder;
    std::vector<std::string> named;
    for (const CString& name : recordNames)
        named.push_back(Key(name));
    const auto isRecordFile = [&](const CString& path) {
        return std::find(named.begin(), named.end(), Key(NameOf(path))) != named.end();
    };

    // Newest first: what the attempt wrote last stood over what it wrote before.
    for (auto it = text.written.rbegin(); it != text.written.rend(); ++it) {
        const WrittenFile& file = *it;
        if (!IsFileOf(file.strPath, text.strFolder) || !Exists(file.strPath))
            continue;
        if (isRecordFile(file.strPath)) {
            attempt.recordFiles.push_back(file.strPath);
        } else if (!IsAsWritten(file)) {
            Trace("RecoverLeftJournal()-" + file.strPath + " is not the file the download wrote there; it stays");
        } else if (::DeleteFileA(file.strPath)) {
            attempt.removed.push_back(file.strPath);
        } else {
            Trace("RecoverLeftJournal()-" + file.strPath + ", written by a download that did not end, could not be "
                  "removed");
        }
    }
    for (auto it = text.setAside.rbegin(); it != text.setAside.rend(); ++it) {
        const KeptFile& kept = *it;
        const CString keptPath = FolderOf(kept.strPath) + "\\" + kept.strKeptName;
        if (!IsFileOf(kept.strPath, text.strFolder) || !IsPlainName(kept.strKeptName) || !Exists(keptPath) || std::any_of(attempt.putBack.begin(), attempt.putBack.end(), [&](const KeptFile& k) {
                return k.strPath.CompareNoCase(kept.strPath) == 0;
            }))
            continue;
        if (!Exists(kept.strPath) && ::MoveFileA(keptPath, kept.strPath))
            attempt.putBack.push_back(kept);
        else
            attempt.stillKept.push_back(kept);
    }
    if (text.bMade && ::RemoveDirectoryA(text.strFolder))
        attempt.bFolderRemoved = true;

    CString line;
    line.Format("RecoverLeftJournal()-A download into %s did not end when Zentrova last ran: %d of its files removed, "
                "%d it filed stay, %d of the user's files got their names back, %d stay set aside",
                text.strFolder.GetString(), static_cast<int>(attempt.removed.size()),
                static_cast<int>(attempt.recordFiles.size()), static_cast<int>(attempt.putBack.size()),
                static_cast<int>(attempt.stillKept.size()));
    Trace(line);
    for (const KeptFile& kept : attempt.stillKept)
        Trace("RecoverLeftJournal()-" + kept.strPath + " is taken; the user's file stays \"" + kept.strKeptName + "\"");
    ::DeleteFileA(journal);
    return true;
}
