#include "UnreadableDataFiles.h"

#include "DataFileSaves.h"
#include "ProgressLog.h"

#include <algorithm>
#include <mutex>
#include <vector>

const char kNotReadCaption[] = "Not Read";

namespace {

const DWORD kHeldPollMs = 100;

std::mutex g_lock;
DWORD g_nHeldWaitMs = 5000;
bool g_bStarting = false;
// What the start tells, and the file each is about.
struct StartNotice
{
    CString path;
    CString text;
};
std::vector<StartNotice> g_startNotices;

// The start's notice names the files in this order, the library first; others follow in the
// order they were found.
const char* const kFileOrder[] = {"Project.cfg",    "config2.cfg",       "session.xml",
                                  "basicquery.xml", "advancedquery.xml", "Reports.xml"};

size_t RankOf(const CString& path)
{
    const int slash = path.ReverseFind('\\');
    const CString name = path.Mid(slash + 1);
    size_t rank = 0;
    while (rank < sizeof kFileOrder / sizeof kFileOrder[0] && name.CompareNoCase(kFileOrder[rank]) != 0)
        ++rank;
    return rank;
}
// The files looked at (waited for once) and the files told as held or missing (each told
// once), the latter as "held:PATH" and "missing:PATH".
std::vector<CString> g_looked;
std::vector<CString> g_told;
// The damaged files whose bytes were copied aside because they could not be renamed: each as
// it lay when copied, and where the copy is.
struct KeptCopy
{
    CString path;
    DataFileStamp stamp;
    CString aside;
};
std::vector<KeptCopy> g_copies;

bool Contains(const std::vector<CString>& paths, const CString& path)
{
    for (const CString& p : paths)
        if (p.CompareNoCase(path) == 0)
            return true;
    return false;
}

// Whether the file is told as held or missing (what) for the first time in the run (it is
// then noted as told).
bool FirstTellingOf(const char* what, const CString& path)
{
    const CString key = CString(what) + ":" + path;
    std::lock_guard<std::mutex> hold(g_lock);
    if (Contains(g_told, key))
        return false;
    g_told.push_back(key);
    return true;
}

// Where the bytes of the file, as it lies now, were copied aside earlier in the run; empty
// when they were not.
CString EarlierCopyOf(const CString& path, const DataFileStamp& stamp)
{
    std::lock_guard<std::mutex> hold(g_lock);
    for (const KeptCopy& copy : g_copies)
        if (copy.path.CompareNoCase(path) == 0 && copy.stamp == stamp && StampOfDataFile(copy.aside).bExists)
            return copy.aside;
    return CString();
}

// Tells the text now, or collects it for the start's notice.
void Tell(const CString& path, const CString& text)
{
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_bStarting) {
            g_startNotices.push_back({path, text});
            return;
        }
    }
    TellDataFileNotice(path, kNotReadCaption, text);
}

DataFileAccess LookAt(const CString& path)
{
    // Shared as the readers share it: a program that writes to the file keeps it from them.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return DataFileAccess::Readable;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return DataFileAccess::Missing;
    // Any other failure is the reader's to meet.
    return IsHeldFileError(error) ? DataFileAccess::Held : DataFileAccess::Readable;
}

} // namespace

DataFileAccess WaitForDataFile(const CString& path)
{
    DWORD wait = 0;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (!Contains(g_looked, path)) {
            g_looked.push_back(path);
            wait = g_nHeldWaitMs;
        }
    }
    const DWORD begin = GetTickCount();
    for (;;) {
        const DataFileAccess access = LookAt(path);
        if (access != DataFileAccess::Held || GetTickCount() - begin >= wait)
            return access;
        Sleep(kHeldPollMs);
    }
}

DWORD SetDataFileHeldWait(DWORD ms)
{
    std::lock_guard<std::mutex> hold(g_lock);
    const DWORD previous = g_nHeldWaitMs;
    g_nHeldWaitMs = ms;
    return previous;
}

CString KeepUnreadableDataFile(const CString& path, const char* contents, DataFileFault fault, const char* goesOn)
{
    // A file another program keeps from being renamed is met again by every reader of the
    // run: its bytes are kept, and told, once.
    const DataFileStamp stamp = StampOfDataFile(path);
    const CString earlier = stamp.bExists ? EarlierCopyOf(path, stamp) : CString();
    if (!earlier.IsEmpty())
        return earlier;
    bool bCopied = false;
    const CString aside = SetDataFileAside(path, fault, &bCopied);
    if (bCopied && stamp.bExists) {
        std::lock_guard<std::mutex> hold(g_lock);
        g_copies.push_back({path, stamp, aside});
    }
    if (aside.IsEmpty()) {
        CProgressLog().Write("Data files-" + path + " cannot be read and could not be kept under another name; it "
                             "is left as it is");
        Tell(path, DataFileNotReadLead(contents, path) + DataFileFaultText(contents, fault) +
                       ".\nThe file could not be kept under another name, so it is left as it is and Zentrova "
                       "writes nothing over it.");
        return aside;
    }
    CProgressLog().Write("Data files-" + path + " cannot be read (" + DataFileFaultText(contents, fault) + "); it is " +
                         (bCopied ? "copied to " : "kept as ") + aside);
    Tell(path, DataFileSetAsideText(contents, path, aside, fault, goesOn));
    return aside;
}

void TellDataFileHeld(const CString& path, const char* contents, const char* goesOn, const char* whenLetGo)
{
    if (!FirstTellingOf("held", path))
        return;
    CProgressLog().Write("Data files-" + path + " is held open by another program; it is not read and nothing is "
                         "written over it");
    Tell(path, DataFileNotReadLead(contents, path) +
                   "another program holds the file open. Zentrova writes nothing over it; " +
                   (whenLetGo ? whenLetGo : "close that program and start Zentrova again to use the file.") + "\n" +
                   goesOn);
}

void TellDataFileMissing(const CString& path, const char* contents, const char* goesOn)
{
    if (!FirstTellingOf("missing", path))
        return;
    CProgressLog().Write("Data files-" + path + " was not found; a fresh file of its kind is made and saved in its "
                         "place");
    Tell(path, DataFileNotReadLead(contents, path) + "the file was not found.\n" + goesOn);
}

bool GoOnWithInstalledFile(const CString& path, DataFileAccess access, const char* contents, const char* goesOn,
                           bool bAsAtStart)
{
    if (access == DataFileAccess::Missing) {
        if (!bAsAtStart && !IsDataFileStart())
            return false;
        TellDataFileMissing(path, contents, goesOn);
        return true;
    }
    return access == DataFileAccess::Readable &&
           !KeepUnreadableDataFile(path, contents, DataFileFault::Unreadable, goesOn).IsEmpty();
}

void BeginDataFileStart()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_bStarting = true;
    g_startNotices.clear();
}

void EndDataFileStart()
{
    std::vector<StartNotice> notices;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_bStarting = false;
        notices.swap(g_startNotices);
    }
    if (notices.empty())
        return;
    std::stable_sort(notices.begin(), notices.end(), [](const StartNotice& a, const StartNotice& b) {
        return RankOf(a.path) < RankOf(b.path);
    });
    CString text = "Zentrova could not read these files when it started:";
    for (const StartNotice& notice : notices)
        text += "\n\n" + notice.text;
    TellDataFileNotice(notices.front().path, kNotReadCaption, text);
}

bool IsDataFileStart()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_bStarting;
}

void ForgetUnreadableDataFiles()
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_bStarting = false;
    g_startNotices.clear();
    g_looked.clear();
    g_told.clear();
    g_copies.clear();
}
