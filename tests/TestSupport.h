// Helpers shared by the test programs: test data, temporary folders and whole-file I/O.
#pragma once

#include "Exception.h"
#include "String.h"

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace testsupport {

// A committed fixture under tests/data.
CString DataPath(const char* relative);

// A fresh folder under the temporary folder, removed with everything in it on destruction.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const CString& Path() const { return m_path; }
    CString File(const char* name) const { return m_path + "\\" + name; }

private:
    CString m_path;
};

// Checks pred() every stepMs milliseconds (without handling messages) until it holds or ms
// have passed; answers pred(). For state that another program or thread changes.
bool WaitUntil(const std::function<bool()>& pred, unsigned long ms, unsigned long stepMs = 50);

// Starts a program as CreateProcessA does (the folder may be empty: the test's own). A program
// copied a moment ago, or started on a loaded machine, is now and then refused by Wine with a
// passing error (an internal error, or its file still held by the copy): such a start is made
// again, up to six times over about ten seconds. Answers whether it started; seen gets the
// error of each refused attempt ("1359 after 0 ms, ...") for the test's message.
bool StartProgram(const CString& commandLine, const CString& folder, PROCESS_INFORMATION& pi, CString& seen);

bool WriteBytes(const CString& path, const std::string& bytes);
bool ReadBytes(const CString& path, std::string& bytes);
bool FileExists(const CString& path);

// A file's text grown by its records: the head, the record as often as it takes for the
// text to exceed minSize bytes, the tail (for data files too large to be read).
std::string GrownText(const std::string& head, const std::string& record, const std::string& tail,
                      size_t minSize);

// Bytes that hold no text of any kind, the same for the same seed (a file overwritten by
// something else).
std::string RandomBytes(size_t size, unsigned seed);

// Runs the call and answers whether it threw a framework exception of the class (by pointer,
// as the framework throws); the exception is deleted.
template <class F>
bool ThrowsKind(const CRuntimeClass* pClass, F&& call)
{
    try {
        call();
    } catch (CException* e) {
        bool kind = e->IsKindOf(pClass);
        e->Delete();
        return kind;
    }
    return false;
}

// A file held open without sharing: nobody can read, write, move or delete it while the
// object lives.
class LockedFile
{
public:
    explicit LockedFile(const CString& path);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    bool IsHeld() const;

private:
    void* m_h;
};

// The number of files (not folders) directly in the folder, of those the pattern matches.
int FilesIn(const CString& folder, const char* pattern = "*");

// A file of another program that fills the drive of folder until room bytes are left (a
// tmpfs counts in pages of 4 KB); it goes with the object.
class DriveFiller
{
public:
    DriveFiller(const CString& folder, unsigned long long room);
    ~DriveFiller();
    DriveFiller(const DriveFiller&) = delete;
    DriveFiller& operator=(const DriveFiller&) = delete;

private:
    CString m_path;
};

// The folder ZENTROVA_SMALL_DISK names (a folder on a small file system of the test's own,
// docs/testing.md) as Windows names it, with a folder of that name made in it; empty when the
// variable names none.
CString SmallDiskFolder(const char* name);

// The names of the files (not folders) directly in the folder, lower case, sorted.
std::vector<CString> FileNamesIn(const CString& folder);
// The names of the folders directly in the folder, lower case, sorted.
std::vector<CString> FolderNamesIn(const CString& folder);

// What lies directly in a folder ("." and ".." left out), in the order the system lists it.
struct FolderEntry
{
    CString name;
    bool bFolder;
};
std::vector<FolderEntry> EntriesIn(const CString& folder);

// A thread of a test, joined when it goes. A failed ASSERT_* or an early return leaves the
// test while its threads may still run; a std::thread still joinable when it goes ends the
// whole test program (std::terminate), so the tests hold their threads in these instead.
// letGo, when given, is called before that join at the end of the scope (not by Join), so
// that a thread waiting for a word of the test (a flag, an event) is let go when the test
// left before giving it; whatever else the thread waits for must end on its own.
class JoiningThread
{
public:
    JoiningThread() = default;
    template <class F, class = std::enable_if_t<!std::is_same<std::decay_t<F>, JoiningThread>::value>>
    explicit JoiningThread(F&& body, std::function<void()> letGo = nullptr)
        : m_thread(std::forward<F>(body)), m_letGo(std::move(letGo))
    {
    }
    JoiningThread(JoiningThread&& other) noexcept
        : m_thread(std::move(other.m_thread)), m_letGo(std::move(other.m_letGo))
    {
    }
    JoiningThread& operator=(JoiningThread&& other) noexcept
    {
        Finish();
        m_thread = std::move(other.m_thread);
        m_letGo = std::move(other.m_letGo);
        return *this;
    }
    ~JoiningThread() { Finish(); }

    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Joinable() const { return m_thread.joinable(); }

private:
    void Finish()
    {
        if (m_thread.joinable() && m_letGo)
            m_letGo();
        Join();
    }

    std::thread m_thread;
    std::function<void()> m_letGo;
};

// The number of threads of the process (by default this one), from a Toolhelp snapshot; -1
// when no snapshot can be taken.
int ThreadCount(unsigned long processId = 0);

// The Recycle Bin as Wine's shell finds it, as a Windows path: the Trash of the Linux user,
// $XDG_DATA_HOME/Trash, else .local/share/Trash in the home folder (WINEHOMEDIR as Wine gives
// it, else $HOME). Empty, and why, when the environment names no such folder or the folder
// it names is not there.
CString TrashFolder(CString& why);

// What the shell sends to the Recycle Bin from a folder, watched from now on. Each entry's
// info file in the Trash names the Linux path it came from. Other programs share that Trash,
// so only entries that came from the folder and were not there before count. A watch that
// cannot find the Bin (TrashFolder) or the folder's Linux path fails the test at once, with
// why, for it would see nothing.
class TrashWatch
{
public:
    explicit TrashWatch(const CString& folder);
    // The Linux paths of the entries that came from the folder (or are the folder) since the
    // watch began.
    std::vector<CString> Added() const;

private:
    std::vector<CString> Entries() const;

    std::string m_unixFolder;
    CString m_info; // the Trash's info folder
    std::vector<CString> m_before;
};

} // namespace testsupport
