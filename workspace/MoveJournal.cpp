#include "MoveJournal.h"

#include "DataFiles.h"
#include "FileIdentity.h"

#include <cstdlib>

namespace {

const char kHeader[] = "Zentrova library move journal\t";
// A journal larger than this is none the program wrote.
const DWORD kJournalSizeLimit = 64u << 20;
// Times may differ this much (100 ns units): a FAT disk keeps them to two seconds.
const ULONGLONG kTimeSlack = 20000000ULL;
// A file moved again and again by runs into other folders is followed this far.
const int kMostMoves = 16;

std::vector<CString> Fields(const CString& line)
{
    std::vector<CString> fields;
    int start = 0;
    for (;;) {
        const int tab = line.Find('\t', start);
        if (tab < 0) {
            fields.push_back(line.Mid(start));
            return fields;
        }
        fields.push_back(line.Mid(start, tab - start));
        start = tab + 1;
    }
}

bool ReadNumber(const CString& text, int base, ULONGLONG& value)
{
    if (text.IsEmpty())
        return false;
    char* end = nullptr;
    value = std::strtoull(text.GetString(), &end, base);
    return end && *end == '\0';
}

// Whether the file at the entry's place is the one the entry moved there.
bool Matches(const MoveJournalEntry& entry)
{
    ULONGLONG size = 0, lastWrite = 0;
    if (!FileSizeAndTime(entry.strTo, size, lastWrite) || size != entry.nSize)
        return false;
    const ULONGLONG apart = lastWrite > entry.nLastWrite ? lastWrite - entry.nLastWrite : entry.nLastWrite - lastWrite;
    return apart <= kTimeSlack;
}

} // namespace

bool FileSizeAndTime(const CString& path, ULONGLONG& nSize, ULONGLONG& nLastWrite)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.IsEmpty() || !::GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    nSize = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    nLastWrite = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                 data.ftLastWriteTime.dwLowDateTime;
    return true;
}

CMoveJournal::~CMoveJournal()
{
    Close();
}

CString CMoveJournal::Path()
{
    return GetAppDirectory() + "\\LibraryMove.journal";
}

void CMoveJournal::Remove()
{
    ::DeleteFileA(Path());
}

bool CMoveJournal::Read(const CString& strId)
{
    Close();
    m_strId.Empty();
    m_entries.clear();
    m_byFrom.clear();
    m_temporaries.clear();
    m_bRunOpen = m_bRunMovedReports = false;

    HANDLE h = ::CreateFileA(Path(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const DWORD size = ::GetFileSize(h, nullptr);
    std::string bytes;
    DWORD got = 0;
    if (size != INVALID_FILE_SIZE && size <= kJournalSizeLimit) {
        bytes.resize(size);
        if (!::ReadFile(h, &bytes[0], size, &got, nullptr))
            got = 0;
    }
    ::CloseHandle(h);
    bytes.resize(got);

    size_t start = 0;
    bool bHeader = true;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const CString line(bytes.substr(start, end - start).c_str());
        if (bHeader) {
            const CString header = kHeader;
            if (line.Left(header.GetLength()) != header)
                return false;
            m_strId = line.Mid(header.GetLength());
            if (m_strId.IsEmpty() || (!strId.IsEmpty() && m_strId != strId)) {
                m_strId.Empty();
                return false;
            }
            bHeader = false;
            continue;
        }
        const std::vector<CString> fields = Fields(line);
        if (line == "B") {
            m_bRunOpen = true;
            m_bRunMovedReports = false;
        } else if (line == "S") {
            m_bRunOpen = false;
        } else if (fields.size() == 2 && fields[0] == "T" && !fields[1].IsEmpty()) {
            m_temporaries.push_back(fields[1]);
        } else if (fields.size() == 6 && (fields[0] == "F" || fields[0] == "R")) {
            MoveJournalEntry entry;
            entry.bReport = fields[0] == "R";
            entry.strRecord = fields[1];
            entry.strFrom = fields[4];
            entry.strTo = fields[5];
            if (ReadNumber(fields[2], 10, entry.nSize) && ReadNumber(fields[3], 16, entry.nLastWrite) &&
                !entry.strFrom.IsEmpty() && !entry.strTo.IsEmpty())
                Take(entry);
        }
    }
    return !bHeader;
}

DWORD CMoveJournal::Open(const CString& strId, bool bContinue)
{
    Close();
    const bool bAdd = bContinue && !m_strId.IsEmpty() && m_strId == strId;
    m_hFile = ::CreateFileA(Path(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, bAdd ? OPEN_ALWAYS : CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    if (bAdd && ::GetFileSize(m_hFile, nullptr) != 0)
        return 0;
    m_strId = strId;
    m_entries.clear();
    m_byFrom.clear();
    m_temporaries.clear();
    m_bRunOpen = m_bRunMovedReports = false;
    return Append(kHeader + strId);
}

void CMoveJournal::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

DWORD CMoveJournal::Append(const CString& line)
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    const CString text = line + "\r\n";
    DWORD written = 0;
    if (!::WriteFile(m_hFile, text.GetString(), static_cast<DWORD>(text.GetLength()), &written, nullptr))
        return ::GetLastError();
    if (written != static_cast<DWORD>(text.GetLength()))
        return ERROR_DISK_FULL;
    // On disk before the file it names moves.
    return ::FlushFileBuffers(m_hFile) ? 0 : ::GetLastError();
}

void CMoveJournal::Take(const MoveJournalEntry& entry)
{
    m_byFrom.emplace(PathKey(entry.strFrom), m_entries.size());
    m_entries.push_back(entry);
    if (entry.bReport)
        m_bRunMovedReports = true;
}

void CMoveJournal::RunBegins()
{
    Append("B");
    m_bRunOpen = true;
    m_bRunMovedReports = false;
}

void CMoveJournal::RunStopped()
{
    Append("S");
    m_bRunOpen = false;
}

DWORD CMoveJournal::Moving(const MoveJournalEntry& entry)
{
    CString line;
    line.Format("%s\t%s\t%llu\t%016llx\t%s\t%s", entry.bReport ? "R" : "F", entry.strRecord.GetString(), entry.nSize,
                entry.nLastWrite, entry.strFrom.GetString(), entry.strTo.GetString());
    const DWORD error = Append(line);
    if (!error)
        Take(entry);
    return error;
}

void CMoveJournal::TemporaryMade(const CString& strPath)
{
    if (!Append("T\t" + strPath))
        m_temporaries.push_back(strPath);
}

CString CMoveJournal::MovedTo(const CString& strFrom) const
{
    std::string key = PathKey(strFrom);
    for (int hop = 0; hop < kMostMoves; ++hop) {
        const auto range = m_byFrom.equal_range(key);
        if (range.first == range.second)
            return CString();
        // The last move of the file from there.
        auto last = range.first;
        for (auto it = range.first; it != range.second; ++it)
            if (it->second > last->second)
                last = it;
        const MoveJournalEntry& entry = m_entries[last->second];
        if (::GetFileAttributesA(entry.strTo) != INVALID_FILE_ATTRIBUTES)
            return Matches(entry) ? entry.strTo : CString();
        key = PathKey(entry.strTo);
    }
    return CString();
}

bool CMoveJournal::Vouches(const CString& strFrom, const CString& strTo) const
{
    const auto range = m_byFrom.equal_range(PathKey(strFrom));
    for (auto it = range.first; it != range.second; ++it) {
        const MoveJournalEntry& entry = m_entries[it->second];
        if (PathKey(entry.strTo) == PathKey(strTo) && Matches(entry))
            return true;
    }
    return false;
}
