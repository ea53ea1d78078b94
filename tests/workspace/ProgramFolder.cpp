/*
 * Sets up a temporary program folder holding copies of the built Zentrova.exe, config2.cfg and
 * Project.cfg, then starts, finds, closes and reads the program from outside its process. Start
 * launches the exe with the folder as its working directory. MainWindow polls the top-level
 * windows until that process shows a visible one with a menu. Close posts WM_CLOSE and waits for
 * the process to end. Log reads ProgressLog.txt from the folder; Option and SetOption read and
 * rewrite one value of the enciphered config2.cfg. When a Started is destroyed, it ends a program
 * that is still running.
 */
#include "ProgramFolder.h"

#include <cstdio>

namespace workspacetest {

namespace {

// Passed to FindMain through EnumWindows' lParam: the process to match, and the window found (null
// until FindMain stops the walk).
struct FindData
{
    DWORD pid;
    HWND found;
};

// Returning FALSE ends EnumWindows at the first visible window of the process that has a menu;
// TRUE moves on to the next window.
BOOL CALLBACK FindMain(HWND hWnd, LPARAM lParam)
{
    auto* pFind = reinterpret_cast<FindData*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    if (pid == pFind->pid && GetMenu(hWnd) && IsWindowVisible(hWnd)) {
        pFind->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

// Swaps the separators and prefixes the drive, so "/tmp/a/b" becomes "Z:\tmp\a\b".
CString WindowsPath(CString unixPath)
{
    unixPath.Replace('/', '\\');
    return "Z:" + unixPath;
}

// The file under $ZENTROVA_BUILD/bin, or under ./bin when the variable is not set, e.g.
// BuiltFile("Zentrova.exe") with ZENTROVA_BUILD=/b gives "Z:\b\bin\Zentrova.exe".
CString BuiltFile(const char* name)
{
    const char* build = std::getenv("ZENTROVA_BUILD");
    return WindowsPath(CString(build ? build : ".") + "/bin/" + name);
}

Started::~Started()
{
    // A Started whose program never ran has no handle, so it is destroyed without closing
    // anything.
    if (pi.hProcess) {
        // A zero time-out that answers WAIT_TIMEOUT means the process is still running.
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
            // Gone before the next test starts one: a program still ending would hold its
            // single-instance mark and the next start would end at once.
            TerminateProcess(pi.hProcess, 1);
            // Waits up to ten seconds for the terminated process to be gone before its handles are
            // closed.
            WaitForSingleObject(pi.hProcess, 10000);
        }
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
}

// m_path is the temporary directory itself, or a named subfolder of it that is created first; the
// three built files are copied into whichever one applies.
ProgramFolder::ProgramFolder(const char* subfolder)
{
    m_path = m_dir.Path();
    if (subfolder) {
        m_path += CString("\\") + subfolder;
        CreateDirectoryA(m_path, nullptr);
    }
    for (const char* name : {"Zentrova.exe", "config2.cfg", "Project.cfg"})
        CopyBuilt(name);
}

void ProgramFolder::CopyBuilt(const char* name)
{
    // FALSE lets CopyFileA overwrite an existing copy; a failed copy is a non-fatal failure that
    // names the file.
    EXPECT_TRUE(CopyFileA(BuiltFile(name), File(name), FALSE)) << name;
}

void ProgramFolder::Start(Started& started, const char* args)
{
    // The exe path is quoted so that a folder containing spaces stays one argument.
    CString line = "\"" + m_path + "\\Zentrova.exe\"";
    if (args && *args)
        line += CString(" ") + args;
    CString seen;
    // seen gathers the refused attempts. In this void method, ASSERT_TRUE returns from Start only,
    // so the caller goes on with an empty pi.
    ASSERT_TRUE(testsupport::StartProgram(line, m_path, started.pi, seen)) << "Zentrova.exe was not started: " << static_cast<const char*>(seen);
    if (!seen.IsEmpty())
        std::printf("Zentrova.exe started after refused attempts: %s\n", static_cast<const char*>(seen));
}

HWND ProgramFolder::MainWindow(const Started& started, DWORD timeoutMs, DWORD* pShownAt)
{
    DWORD begin = GetTickCount();
    // Unsigned DWORD subtraction keeps the elapsed time right when GetTickCount wraps.
    while (GetTickCount() - begin < timeoutMs) {
        FindData find{started.pi.dwProcessId, nullptr};
        EnumWindows(FindMain, reinterpret_cast<LPARAM>(&find));
        if (find.found) {
            // pShownAt receives the tick at which the window was first found, before the 200 ms
            // settle pause.
            if (pShownAt)
                *pShownAt = GetTickCount();
            Sleep(200); // let the start-up finish its last steps
            return find.found;
        }
        // Between tries it asks Ended with 100; once the program has ended, no window can come, so
        // it gives up at once.
        if (started.Ended(100))
            return nullptr;
    }
    return nullptr;
}

bool ProgramFolder::Close(HWND hMain, const Started& started)
{
    // Posted, not sent, so the test does not block while the program closes; success means the
    // process ends within 20 s.
    PostMessageA(hMain, WM_CLOSE, 0, 0);
    return started.Ended(20000);
}

std::string ProgramFolder::RunMinimised()
{
    Started run;
    Start(run, "SW_MINIMIZE");
    HWND hMain = MainWindow(run);
    // The log goes into the failure message, and it is also returned when no window showed.
    EXPECT_NE(nullptr, hMain) << Log();
    if (hMain) {
        EXPECT_TRUE(Close(hMain, run));
    }
    return Log();
}

std::string ProgramFolder::Log() const
{
    std::string bytes;
    testsupport::ReadBytes(File("ProgressLog.txt"), bytes);
    return bytes;
}

CString ProgramFolder::Option(const char* key) const
{
    // Finds `<Option Name="KEY">` in the deciphered text and returns everything up to the next
    // '<'. For example, `<Option Name="X">7</Option>` gives "7".
    CString text = ReadDeciphered(File("config2.cfg"));
    CString open = CString("<Option Name=\"") + key + "\">";
    int at = text.Find(open);
    if (at < 0)
        return CString("<missing>");
    at += open.GetLength();
    return text.Mid(at, text.Find("<", at) - at);
}

void ProgramFolder::SetOption(const char* key, const CString& value)
{
    CString text = ReadDeciphered(File("config2.cfg"));
    CString open = CString("<Option Name=\"") + key + "\">";
    int at = text.Find(open);
    ASSERT_GE(at, 0) << key;
    at += open.GetLength();
    // Keeps the text up to the end of the opening tag, puts in the new value, then keeps the rest
    // from the next '<'. An absent key fails at the ASSERT_GE above, before anything is written.
    text = text.Left(at) + value + text.Mid(text.Find("<", at));
    WriteEnciphered(File("config2.cfg"), text);
}

} // namespace workspacetest
