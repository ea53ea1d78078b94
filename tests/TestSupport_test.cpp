// The test pieces other tests lean on, where a fault would hide faults of the program: a test
// left early by a failed check with a thread running reports and the program goes on; the
// Recycle Bin watch finds the Bin the way Wine does and fails when it cannot.
#include "TestSupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

std::atomic<bool> g_letGo{false}, g_threadEnded{false};

// A test body that leaves at a failed ASSERT while its thread waits for the word it never gets.
void LeaveEarlyWhileAThreadWaits()
{
    JoiningThread waiter(
        [] {
            while (!g_letGo)
                Sleep(5);
            g_threadEnded = true;
        },
        [] { g_letGo = true; });
    ASSERT_TRUE(false) << "left early";
    g_letGo = true;
}

} // namespace

TEST(JoiningThread, ATestLeftEarlyLetsItsThreadGoJoinsItAndReports)
{
    EXPECT_FATAL_FAILURE(LeaveEarlyWhileAThreadWaits(), "left early");
    EXPECT_TRUE(g_threadEnded) << "joined before the test went on";

    // Join waits for the thread without the word that an early end gives.
    std::atomic<bool> letGoCalled{false}, done{false};
    JoiningThread worker(
        [&] {
            Sleep(100);
            done = true;
        },
        [&] { letGoCalled = true; });
    worker.Join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(letGoCalled);
    EXPECT_FALSE(worker.Joinable());
}

namespace {

CString UnixPath(const CString& windowsPath)
{
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH] = L"";
    MultiByteToWideChar(CP_ACP, 0, windowsPath, -1, wide, MAX_PATH);
    CString path;
    if (char* name = unixName ? unixName(wide) : nullptr) {
        path = name;
        HeapFree(GetProcessHeap(), 0, name);
    }
    return path;
}

// The environment the Bin is found by, set for a while and put back as it was.
class BinEnvironment
{
public:
    BinEnvironment()
    {
        for (const char* name : kNames) {
            char value[MAX_PATH * 2] = "";
            const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
            m_saved.push_back({name, length > 0, value});
        }
    }
    ~BinEnvironment()
    {
        for (const Saved& saved : m_saved)
            SetEnvironmentVariableA(saved.name, saved.bSet ? saved.value.c_str() : nullptr);
    }
    // Only these are set (null: not set).
    void Set(const char* dataHome, const char* wineHome, const char* home)
    {
        const char* values[] = {dataHome, wineHome, home};
        for (int i = 0; i < 3; ++i)
            SetEnvironmentVariableA(kNames[i], values[i]);
    }

private:
    static constexpr const char* kNames[3] = {"XDG_DATA_HOME", "WINEHOMEDIR", "HOME"};
    struct Saved
    {
        const char* name;
        bool bSet;
        std::string value;
    };
    std::vector<Saved> m_saved;
};

} // namespace

TEST(TrashWatch, FindsTheBinAsWineDoesAndFailsWhereThereIsNone)
{
    TempDir data, home;
    const CString dataUnix = UnixPath(data.Path()), homeUnix = UnixPath(home.Path());
    ASSERT_FALSE(dataUnix.IsEmpty());
    const CString homeNt = "\\??\\" + home.Path(), homeNtUnix = "\\??\\unix" + homeUnix;
    const CString missing = "\\??\\" + home.Path() + "\\missing";
    struct Case
    {
        const char* what;
        const char* dataHome;
        const char* wineHome;
        const char* homeVar;
        CString bin; // empty: none found
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", dataUnix, homeNt, homeUnix, data.Path() + "\\Trash"},
        {"WINEHOMEDIR as Wine writes it", nullptr, homeNt, nullptr, home.Path() + "\\.local\\share\\Trash"},
        {"WINEHOMEDIR through the unix device", nullptr, homeNtUnix, nullptr, home.Path() + "\\.local\\share\\Trash"},
        {"a relative XDG_DATA_HOME, which does not count", "data", homeNt, nullptr,
         home.Path() + "\\.local\\share\\Trash"},
        {"HOME alone", nullptr, nullptr, homeUnix, home.Path() + "\\.local\\share\\Trash"},
        {"none", nullptr, nullptr, nullptr, CString()},
        {"a home folder that is not there", nullptr, missing, nullptr, CString()},
    };
    BinEnvironment environment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        environment.Set(c.dataHome, c.wineHome, c.homeVar);
        CString why;
        const CString bin = TrashFolder(why);
        EXPECT_EQ(0, bin.CompareNoCase(c.bin)) << bin.GetString() << " instead of " << c.bin.GetString();
        EXPECT_EQ(c.bin.IsEmpty(), !why.IsEmpty()) << why.GetString();
    }

    // A watch without a Bin fails at once, saying why.
    TempDir watched;
    environment.Set(nullptr, nullptr, nullptr);
    EXPECT_NONFATAL_FAILURE({ TrashWatch watch(watched.Path()); },
                            "The Recycle Bin cannot be watched: none of XDG_DATA_HOME, WINEHOMEDIR and HOME is set");
    environment.Set(nullptr, missing, nullptr);
    EXPECT_NONFATAL_FAILURE({ TrashWatch watch(watched.Path()); }, "is not there");

    // With one it sees what comes from the folder after it began, and nothing else.
    environment.Set(dataUnix, nullptr, nullptr);
    ASSERT_TRUE(CreateDirectoryA(data.File("Trash"), nullptr) && CreateDirectoryA(data.File("Trash\\info"), nullptr));
    const std::string watchedUnix = UnixPath(watched.Path()).GetString();
    auto trashed = [&](const char* entry, const std::string& path) {
        ASSERT_TRUE(WriteBytes(data.File("Trash\\info\\") + entry + ".trashinfo",
                               "[Trash Info]\nPath=" + path + "\nDeletionDate=2024-01-01T10:00:00\n"));
    };
    trashed("before", watchedUnix + "/old.txt");
    TrashWatch watch(watched.Path());
    trashed("elsewhere", "/tmp/other.txt");
    trashed("notes", watchedUnix + "/my%20notes.txt");
    EXPECT_EQ(std::vector<CString>{CString(watchedUnix.c_str()) + "/my notes.txt (notes.trashinfo)"}, watch.Added());
}
