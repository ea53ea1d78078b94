/*
 * Keeps the move's journal: an append-only text file of tab-separated lines, each flushed before
 * the file it names moves, and read back on a later start to learn what earlier runs did. Read
 * parses the whole file into entries indexed by old place, new place and temporary-copy name, and
 * refuses all of it on any line the move would not write. Open then either continues that file
 * after its last whole line or starts a new one with the header, and the writers (RunBegins,
 * Moving, MakingTemporary, PutBackBegins, RunStopped) append lines and take them into the same
 * in-memory state. The query methods answer from that state and check the disk through Matches, so
 * an entry counts only while its file still has the noted size and time.
 */
#include "MoveJournal.h"

#include "DataFiles.h"
#include "FileIdentity.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

// Eight characters; MoveTemporaryPath appends it and keeps the result within kLongestPath.
const char kMoveTemporarySuffix[] = ".~moving";

namespace {

// The first line is this text followed by the move's id, which must not be empty; the tab ends the
// header text.
const char kHeader[] = "Zentrova library move journal\t";
// A journal larger than this is none the program wrote.
const DWORD kJournalSizeLimit = 64u << 20;
// Times may differ this much (100 ns units): a FAT disk keeps them to two seconds.
const ULONGLONG kTimeSlack = 20000000ULL;
// A file moved again and again by runs into other folders is followed this far.
const int kMostMoves = 16;

// Empty by default, so Append writes with no injected failure until SetJournalWriteFault sets one.
JournalWriteFault g_writeFault;

// Splits on every tab and keeps empty fields, so n tabs give n+1 fields and the result is never
// empty: "B" gives one field, "B\t" gives two with an empty second.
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

// Empty text or any character left after the digits fails, so "12x" or a blank field makes the
// line unreadable.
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
    // The size must match exactly; a missing file or a folder at strTo never matches.
    if (!FileSizeAndTime(entry.strTo, size, lastWrite) || size != entry.nSize)
        return false;
    // The difference is taken in whichever order keeps it non-negative on the unsigned values; for
    // example, times 1.5 s apart are 15,000,000 units, within the 20,000,000 slack.
    const ULONGLONG apart = lastWrite > entry.nLastWrite ? lastWrite - entry.nLastWrite : entry.nLastWrite - lastWrite;
    return apart <= kTimeSlack;
}

// The longest path the program's file functions take (MAX_PATH with its closing zero).
const int kLongestPath = MAX_PATH - 1;

} // namespace

// The name depends only on the path's characters, so a later start rebuilds the same temporary
// name from the journal's line for that file.
CString MoveTemporaryPath(const CString& path)
{
    const CString whole = path + kMoveTemporarySuffix;
    const int slash = path.ReverseFind('\\');
    // Short enough, or the path is already too long, or has no folder: the plain suffixed name is
    // used as it is.
    if (whole.GetLength() <= kLongestPath || path.GetLength() > kLongestPath || slash < 0)
        return whole;
    const CString folder = path.Left(slash + 1);
    const CString name = path.Mid(slash + 1);
    // For example, with a 200-character folder, room is 59, so the name is cut to 51 characters
    // and the suffix makes the path exactly 259.
    const int room = kLongestPath - folder.GetLength();
    const int suffix = static_cast<int>(std::strlen(kMoveTemporarySuffix));
    if (room > suffix)
        return folder + name.Left(room - suffix) + kMoveTemporarySuffix;
    // Too little room for the suffix: "~" and letters made from the whole path, as many as fit.
    unsigned long hash = 2166136261u;
    // Each character is upper-cased before it is mixed in, so paths differing only in letter case
    // get the same letters.
    for (const char* c = path.GetString(); *c; ++c)
        hash = (hash ^ static_cast<unsigned long>(std::toupper(static_cast<unsigned char>(*c)))) * 16777619u;
    CString letters;
    letters.Format("~%08lx", hash);
    // "~" and eight hex digits, cut to the room left, so the path stays within kLongestPath.
    return folder + letters.Left(room);
}

CString MovedPlace(CString path, const CString& target)
{
    // Forward slashes count as separators.
    path.Replace('/', '\\');
    const int slash = path.ReverseFind('\\');
    // Rejects a path with no folder ("a.doc" or "\a.doc"), one ending in a separator, and an empty
    // target.
    if (slash < 1 || slash == path.GetLength() - 1 || target.IsEmpty())
        return CString();
    const CString oldFolder = path.Left(slash);
    const int parent = oldFolder.ReverseFind('\\');
    // With no separator before the folder (a file in a drive's root such as "d:\a.doc"),
    // folderName is empty and the file goes straight into the target.
    const CString folderName = parent >= 0 ? oldFolder.Mid(parent + 1) : CString();
    const CString folder = FolderWithBackslash(target);
    // For example, "c:\old\US1\US1.pdf" into "d:\new\" gives oldFolder "c:\old\US1", folderName
    // "US1" and "d:\new\US1\US1.pdf".
    return (folderName.IsEmpty() ? folder : folder + folderName + "\\") + path.Mid(slash + 1);
}

namespace {

// The last name of a path and the path before it.
void SplitName(const CString& path, CString& before, CString& name)
{
    const int slash = path.ReverseFind('\\');
    before = slash >= 0 ? path.Left(slash) : CString();
    name = path.Mid(slash + 1);
}

} // namespace

// Tries the exact place first, then compares piece by piece so that the file's and its folder's
// names in `to` may be the on-disk forms of the names `from` spells.
bool IsMovedPlace(const CString& from, const CString& to, const CString& target)
{
    const CString place = MovedPlace(from, target);
    if (place.IsEmpty())
        return false;
    if (PathKey(place) == PathKey(to))
        return true;
    // The same place with the names the folder and the file bear on disk.
    CString spelled = from;
    spelled.Replace('/', '\\');
    CString fromFolder, fromName, toFolder, toName;
    SplitName(spelled, fromFolder, fromName);
    SplitName(to, toFolder, toName);
    if (!MayBeNameOf(fromName, toName))
        return false;
    CString placeFolder, placeName;
    SplitName(place, placeFolder, placeName);
    // Only when the place has no extra folder level (the root case of MovedPlace) does the place's
    // folder equal the target folder itself.
    if (PathKey(placeFolder) == PathKey(toFolder))
        return true; // a file in a drive's root goes into the target itself
    CString fromParent, fromFolderName, toParent, toFolderName, placeParent, placeFolderName;
    SplitName(fromFolder, fromParent, fromFolderName);
    SplitName(toFolder, toParent, toFolderName);
    SplitName(placeFolder, placeParent, placeFolderName);
    // Otherwise both must sit under the same parent, the target, and the folder name must be one
    // `from`'s folder name may stand for.
    return PathKey(placeParent) == PathKey(toParent) && MayBeNameOf(fromFolderName, toFolderName);
}

bool FileSizeAndTime(const CString& path, ULONGLONG& nSize, ULONGLONG& nLastWrite)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A failed query, an empty path or a folder returns false and leaves both outputs untouched.
    if (path.IsEmpty() || !::GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // The two 32-bit halves are joined into 64-bit values; the time is in FILETIME's 100 ns units.
    nSize = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    nLastWrite = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                 data.ftLastWriteTime.dwLowDateTime;
    return true;
}

CMoveJournal::~CMoveJournal()
{
    // Closes the handle only; the journal file stays on disk.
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

// Resets every piece of read or written state but leaves the handle alone; Clear closes it as
// well.
void CMoveJournal::Forget()
{
    m_strId.Empty();
    m_entries.clear();
    m_byFrom.clear();
    m_byTo.clear();
    m_byTemporary.clear();
    m_temporaries.clear();
    m_runTargets.clear();
    m_strRunTarget.Empty();
    m_bRunOpen = m_bRunMovedReports = false;
    m_nRuns = 0;
    m_putBack.clear();
    m_bPutBackOpen = false;
    m_nWhole = 0;
    m_nRead = 0;
}

MoveJournalState CMoveJournal::Read(const CString& strId)
{
    Close();
    Forget();

    // Shared reading only, so a journal being written by another open handle fails to open and
    // counts as Held.
    HANDLE h = ::CreateFileA(Path(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? MoveJournalState::None
                                                                              : MoveJournalState::Held;
    }
    LARGE_INTEGER size{};
    std::string bytes;
    DWORD got = 0;
    // A size above 64 MiB is refused before any memory is reserved; an empty file reads as no
    // bytes and then fails as lacking a header.
    bool bRead = ::GetFileSizeEx(h, &size) && size.QuadPart <= kJournalSizeLimit;
    if (bRead) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        bRead = bytes.empty() || (::ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) &&
                                  got == bytes.size());
    }
    ::CloseHandle(h);
    if (!bRead)
        return MoveJournalState::Damaged;

    // Every damage path forgets what was taken so far, so a journal is either taken whole or not
    // at all.
    const auto damaged = [this] {
        Forget();
        return MoveJournalState::Damaged;
    };
    size_t start = 0;
    bool bHeader = true;
    // Only text ended by CRLF is parsed: trailing bytes without one are the line cut short and are
    // ignored, and m_nWhole stays at the end of the last whole line.
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string raw = bytes.substr(start, end - start);
        if (raw.find('\0') != std::string::npos)
            return damaged();
        const CString line(raw.c_str());
        if (bHeader) {
            const CString header = kHeader;
            if (line.Left(header.GetLength()) != header || line.GetLength() == header.GetLength())
                return damaged();
            m_strId = line.Mid(header.GetLength());
            // An empty strId accepts the journal of any move.
            if (!strId.IsEmpty() && m_strId != strId) {
                Forget();
                return MoveJournalState::OtherMove;
            }
            bHeader = false;
            m_nWhole = static_cast<LONGLONG>(end + 2);
            continue;
        }
        const std::vector<CString> fields = Fields(line);
        // "B" starts a run: a saved put-back plan belongs to one run, so it is cleared here, and
        // the target is optional but must be a full path when given.
        if (fields[0] == "B" && fields.size() <= 2) {
            m_bRunOpen = true;
            ++m_nRuns;
            m_bRunMovedReports = false;
            m_putBack.clear();
            m_bPutBackOpen = false;
            m_strRunTarget = fields.size() == 2 && IsFullPath(fields[1]) ? FolderWithBackslash(fields[1]) : CString();
            if (fields.size() == 2 && m_strRunTarget.IsEmpty())
                return damaged();
            // A run without a target is never added to m_runTargets; a known target, by PathKey,
            // is not added twice.
            bool bKnown = m_strRunTarget.IsEmpty();
            for (const CString& known : m_runTargets)
                bKnown = bKnown || PathKey(known) == PathKey(m_strRunTarget);
            if (!bKnown)
                m_runTargets.push_back(m_strRunTarget);
        } else if (line == "S") {
            // "S" ends the run and any put-back under way.
            m_bRunOpen = false;
            m_bPutBackOpen = false;
        } else if (fields.size() == 4 && fields[0] == "P" && !m_bPutBackOpen) {
            // A saved report to go back, noted before the put-back began.
            PutBackEntry entry;
            if (fields[1] == "M")
                entry.kind = PutBackEntry::Moved;
            else if (fields[1] == "K")
                entry.kind = PutBackEntry::Kept;
            else if (fields[1] == "L")
                entry.kind = PutBackEntry::Stayed;
            else
                return damaged();
            entry.strFrom = fields[2];
            entry.strTo = fields[3];
            if (entry.strFrom.IsEmpty() || entry.strTo.IsEmpty())
                return damaged();
            m_putBack.push_back(entry);
        } else if (line == "U" && !m_bPutBackOpen) {
            m_bPutBackOpen = true;
        } else if (fields.size() == 2 && fields[0] == "T" && !fields[1].IsEmpty()) {
            m_temporaries.push_back(fields[1]);
        } else if (fields.size() == 6 &&
                   (fields[0] == "F" || fields[0] == "R" || fields[0] == "D" || fields[0] == "A")) {
            MoveJournalEntry entry;
            entry.bFollows = fields[0] == "A";
            entry.bReport = fields[0] == "R" || fields[0] == "D";
            entry.bDropped = fields[0] == "D";
            entry.strRecord = fields[1];
            entry.strFrom = fields[4];
            entry.strTo = fields[5];
            entry.strRunTarget = m_strRunTarget;
            // Size is read as decimal and time as hex, the bases Moving writes them in.
            if (!ReadNumber(fields[2], 10, entry.nSize) || !ReadNumber(fields[3], 16, entry.nLastWrite) ||
                entry.strFrom.IsEmpty() || entry.strTo.IsEmpty())
                return damaged();
            Take(entry);
        } else {
            return damaged();
        }
        m_nWhole = static_cast<LONGLONG>(end + 2);
    }
    if (bHeader)
        return damaged();
    // Entries from this index on are ones this program writes after reading; MovedInThisRun relies
    // on it.
    m_nRead = m_entries.size();
    return MoveJournalState::Read;
}

DWORD CMoveJournal::Open(const CString& strId, bool bContinue)
{
    Close();
    // Continuing needs the same id already read and at least the header whole; otherwise the file
    // is replaced from the start.
    const bool bAdd = bContinue && !m_strId.IsEmpty() && m_strId == strId && m_nWhole > 0;
    m_hFile = ::CreateFileA(Path(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, bAdd ? OPEN_EXISTING : CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile == INVALID_HANDLE_VALUE)
        return ::GetLastError();
    if (bAdd) {
        // After the last whole line: a line cut short by a kill is dropped.
        LARGE_INTEGER at;
        at.QuadPart = m_nWhole;
        // Truncates at the end of the last whole line, so new lines never follow a partial one;
        // the entries read stay in memory.
        if (!::SetFilePointerEx(m_hFile, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(m_hFile)) {
            const DWORD error = ::GetLastError();
            Close();
            return error;
        }
        return 0;
    }
    // A new journal drops anything read earlier before its header is written.
    Forget();
    m_strId = strId;
    return Append(kHeader + strId);
}

void CMoveJournal::Clear()
{
    Close();
    Forget();
}

void CMoveJournal::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}

JournalWriteFault SetJournalWriteFault(JournalWriteFault fault)
{
    // Returns the hook in place so a test can restore it afterwards.
    JournalWriteFault previous = std::move(g_writeFault);
    g_writeFault = std::move(fault);
    return previous;
}

DWORD CMoveJournal::Append(const CString& line)
{
    if (m_hFile == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    // The test hook sees the exact text before it is written and can fail the write without
    // touching the file.
    if (g_writeFault)
        if (const DWORD fault = g_writeFault(line))
            return fault;
    const CString text = line + "\r\n";
    DWORD written = 0;
    if (!::WriteFile(m_hFile, text.GetString(), static_cast<DWORD>(text.GetLength()), &written, nullptr))
        return ::GetLastError();
    // A short write counts as a full disk, and m_nWhole is not advanced for it.
    if (written != static_cast<DWORD>(text.GetLength()))
        return ERROR_DISK_FULL;
    // Keeps m_nWhole at the end of the last whole line written, as Open needs when continuing
    // later.
    m_nWhole += written;
    // On disk before the file it names moves.
    return ::FlushFileBuffers(m_hFile) ? 0 : ::GetLastError();
}

void CMoveJournal::Take(const MoveJournalEntry& given)
{
    MoveJournalEntry entry = given;
    const std::string to = PathKey(entry.strTo);
    // A follower is vouched for only when an earlier move-written file line, not a report or
    // follower, put a file of the same size and time at the same place; Moving takes the main line
    // first so it is found here.
    if (entry.bFollows) {
        // Only a record following a file that a line a move writes moved there.
        entry.bFollowsMove = false;
        const auto range = m_byTo.equal_range(to);
        for (auto it = range.first; it != range.second && !entry.bFollowsMove; ++it) {
            const MoveJournalEntry& moved = m_entries[it->second];
            entry.bFollowsMove = !moved.bReport && !moved.bFollows && IsMovePlace(moved) &&
                                 moved.nSize == entry.nSize && moved.nLastWrite == entry.nLastWrite;
        }
    } else {
        // Indexes the copy's temporary name for EntryOfTemporary; followers never get one.
        m_byTemporary.emplace(PathKey(MoveTemporaryPath(entry.strTo)), m_entries.size());
    }
    // Each index maps a path key to the entry's position in m_entries, and equal keys keep
    // insertion order.
    m_byFrom.emplace(PathKey(entry.strFrom), m_entries.size());
    m_byTo.emplace(to, m_entries.size());
    m_entries.push_back(entry);
    if (entry.bReport)
        m_bRunMovedReports = true;
}

void CMoveJournal::RunBegins(const CString& strTarget)
{
    m_strRunTarget = FolderWithBackslash(strTarget);
    // The in-memory run state is updated whatever Append returns.
    Append("B\t" + m_strRunTarget);
    m_bRunOpen = true;
    ++m_nRuns;
    m_bRunMovedReports = false;
    bool bKnown = false;
    for (const CString& known : m_runTargets)
        bKnown = bKnown || PathKey(known) == PathKey(m_strRunTarget);
    if (!bKnown)
        m_runTargets.push_back(m_strRunTarget);
}

void CMoveJournal::RunStopped()
{
    Append("S");
    m_bRunOpen = false;
    m_bPutBackOpen = false;
}

// The "P" lines and the closing "U" go in a single Append, which adds the final CRLF.
DWORD CMoveJournal::PutBackBegins(const std::vector<PutBackEntry>& plan)
{
    // One write: a program ended in the middle of it leaves a last line cut short, and no put-back
    // that began.
    CString text;
    for (const PutBackEntry& entry : plan) {
        const char* kind = entry.kind == PutBackEntry::Kept ? "K" : entry.kind == PutBackEntry::Stayed ? "L" : "M";
        text += CString("P\t") + kind + "\t" + entry.strFrom + "\t" + entry.strTo + "\r\n";
    }
    const DWORD error = Append(text + "U");
    if (error)
        return error;
    // The plan is taken only once it is on disk.
    m_putBack = plan;
    m_bPutBackOpen = true;
    return 0;
}

DWORD CMoveJournal::Moving(const MoveJournalEntry& given, const std::vector<MoveJournalEntry>& followers)
{
    // One write for the file and the records that follow it: a program ended in the middle of
    // it leaves a last line cut short, which counts for nothing.
    std::vector<MoveJournalEntry> entries{given};
    entries.insert(entries.end(), followers.begin(), followers.end());
    CString text;
    for (size_t i = 0; i < entries.size(); ++i) {
        MoveJournalEntry& entry = entries[i];
        // Each line gets the current run's target, and position decides its kind: the first is F,
        // R or D, the rest A.
        entry.strRunTarget = m_strRunTarget;
        entry.bFollows = i > 0;
        CString line;
        // The time is written as sixteen hex digits and the size as decimal, the forms Read parses
        // back.
        line.Format("%s\t%s\t%llu\t%016llx\t%s\t%s",
                    entry.bFollows ? "A" : !entry.bReport ? "F" : entry.bDropped ? "D" : "R",
                    entry.strRecord.GetString(), entry.nSize, entry.nLastWrite, entry.strFrom.GetString(),
                    entry.strTo.GetString());
        text += (i ? "\r\n" : "") + line;
    }
    const DWORD error = Append(text);
    // Entries are taken only after the write succeeded, so memory never holds lines absent from
    // disk.
    if (!error)
        for (const MoveJournalEntry& entry : entries)
            Take(entry);
    return error;
}

void CMoveJournal::MakingTemporary(const CString& strPath)
{
    // Append returns 0 on success, so the path is remembered only when its line was written.
    if (!Append("T\t" + strPath))
        m_temporaries.push_back(strPath);
}

void CMoveJournal::TemporaryNotMade(const CString& strPath)
{
    // Only the most recently noted temporary is dropped, and only when it is the one named.
    if (!m_temporaries.empty() && m_temporaries.back() == strPath)
        m_temporaries.pop_back();
}

bool CMoveJournal::IsMovePlace(const MoveJournalEntry& entry)
{
    // An entry from a run with no named target is never a move's place.
    if (entry.strRunTarget.IsEmpty())
        return false;
    if (entry.bFollows)
        return entry.bFollowsMove;
    if (entry.bReport) {
        // A saved report goes from a Reports folder into the run's folder's Reports.
        const int slash = entry.strFrom.ReverseFind('\\');
        const CString folder = slash > 0 ? entry.strFrom.Left(slash) : CString();
        // For example, from "c:\old\Reports\r1.pdf" in a run into "d:\new\" must go to
        // "d:\new\Reports\r1.pdf"; the folder name compares without regard to case.
        return folder.Mid(folder.ReverseFind('\\') + 1).CompareNoCase("Reports") == 0 &&
               PathKey(entry.strTo) == PathKey(entry.strRunTarget + "Reports\\" + entry.strFrom.Mid(slash + 1));
    }
    return IsMovedPlace(entry.strFrom, entry.strTo, entry.strRunTarget);
}

CString CMoveJournal::MovedTo(const CString& strRecord, const CString& strFrom, bool* pbFollowed) const
{
    std::string key = PathKey(strFrom);
    // Follows the file over at most 16 successive moves, each one starting from where the last put
    // it.
    for (int hop = 0; hop < kMostMoves; ++hop) {
        // The last move of the record's file from there.
        const MoveJournalEntry* last = nullptr;
        const auto range = m_byFrom.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            const MoveJournalEntry& entry = m_entries[it->second];
            // Of several entries from the same place, the last in journal order wins, since equal
            // keys keep insertion order.
            if (!entry.bReport && entry.strRecord == strRecord && IsMovePlace(entry))
                last = &entry;
        }
        if (!last)
            return CString();
        if (pbFollowed)
            *pbFollowed = last->bFollows;
        // If something lies at the new place, the answer stops there: that file if it matches,
        // else nothing, and no further hop.
        if (::GetFileAttributesA(last->strTo) != INVALID_FILE_ATTRIBUTES)
            return Matches(*last) ? last->strTo : CString();
        // The new place is gone: look for a later move of the same record from there.
        key = PathKey(last->strTo);
    }
    return CString();
}

bool CMoveJournal::Vouches(const CString& strRecord, const CString& strFrom, const CString& strTo) const
{
    const auto range = m_byFrom.equal_range(PathKey(strFrom));
    for (auto it = range.first; it != range.second; ++it) {
        const MoveJournalEntry& entry = m_entries[it->second];
        // Any single entry suffices; report entries are not excluded here.
        if (entry.strRecord == strRecord && PathKey(entry.strTo) == PathKey(strTo) && IsMovePlace(entry) &&
            Matches(entry))
            return true;
    }
    return false;
}

bool CMoveJournal::MovedInThisRun(const CString& strFrom, const CString& strTo) const
{
    const auto range = m_byFrom.equal_range(PathKey(strFrom));
    for (auto it = range.first; it != range.second; ++it) {
        const MoveJournalEntry& entry = m_entries[it->second];
        // Only entries this program wrote since Read, and without a record or place check: the
        // place and the file's size and time decide.
        if (it->second >= m_nRead && PathKey(entry.strTo) == PathKey(strTo) && Matches(entry))
            return true;
    }
    return false;
}

const MoveJournalEntry* CMoveJournal::EntryOfTemporary(const CString& strTemporary) const
{
    const auto range = m_byTemporary.equal_range(PathKey(strTemporary));
    for (auto it = range.first; it != range.second; ++it)
        if (IsMovePlace(m_entries[it->second]))
            return &m_entries[it->second];
    return nullptr;
}

const PutBackEntry* CMoveJournal::PutBackOfTemporary(const CString& strTemporary) const
{
    const std::string key = PathKey(strTemporary);
    // Temporary names come from the report's old place, strTo, where a copy goes back to.
    for (const PutBackEntry& entry : m_putBack)
        if (PathKey(MoveTemporaryPath(entry.strTo)) == key)
            return &entry;
    return nullptr;
}

bool CMoveJournal::PutReportAt(const CString& strPath) const
{
    const auto range = m_byTo.equal_range(PathKey(strPath));
    for (auto it = range.first; it != range.second; ++it)
        if (m_entries[it->second].bReport && IsMovePlace(m_entries[it->second]))
            return true;
    return false;
}
