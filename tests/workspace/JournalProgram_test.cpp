// What the real program knows of its own downloads' files, on the roads a user meets, each
// followed by a restart, with the shipped recipe against the fixture server's imitation of OPS:
// the program killed while "Your Files Were Kept" is up and the moment a document is filed;
// a download left waiting to be filed (Project.cfg held by another program) by File > Exit and
// by Cancel, then the number typed again; a left file that the start cannot remove; a journal
// folder that cannot be written; a file the user saves where a killed download was writing;
// downloads while Project.cfg is held, beside a file Import File To Folder filed and over a
// document the library holds; a left journal of a folder whose download runs; a journal the
// program did not write. After each restart every file of the user's lies under its name with
// its bytes or is named in a box, every record names files that hold what it recorded, nothing
// is in the Recycle Bin, and the "Download Journals" folder holds only what must still be known. Lines starting "JOURNAL"
// give what a journal held when the program was killed. The program shares its mutex and
// registry key with every other start of it, so CTest runs it alone.
#include "WorkspaceTest.h"

#include "FixtureServer.h"
#include "ProgramDownloadTest.h"
#include "TestHold.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;
using namespace workspacetest;

namespace {

// A library of NEW DOWNLOADS alone.
const char kNewDownloadsOnly[] =
    "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders>"
    "<Folder UID=\"1\" Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/>"
    "</Folders><Shorts></Shorts><Documents></Documents></Project>";

const char kKeptCaption[] = "Your Files Were Kept";
const char kWaitingRow[] = "Download Complete -- Waiting To Be Filed";

// A file of the user's: where it lies and what it holds.
struct UsersFile
{
    CString path;
    std::string bytes;
};

// Puts the user's files of those names into the folder (made when missing); a PDF of theirs
// holds a PDF's first line.
std::vector<UsersFile> PutUsersFiles(const CString& folder, const std::vector<CString>& names)
{
    std::vector<UsersFile> files;
    EXPECT_TRUE(CreateDirectoryA(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) << folder.GetString();
    for (const CString& name : names) {
        CString lower = name;
        lower.MakeLower();
        const std::string bytes = (lower.Right(4) == ".pdf" ? "%PDF-1.4\n% " : "") + std::string("the user's ") +
                                  name.GetString();
        EXPECT_TRUE(WriteBytes(folder + "\\" + name, bytes)) << name.GetString();
        files.push_back({folder + "\\" + name, bytes});
    }
    return files;
}

// Each file of the user's holds its bytes where it lies now.
void ExpectUsersFiles(const std::vector<UsersFile>& files)
{
    for (const UsersFile& file : files) {
        std::string bytes;
        EXPECT_TRUE(ReadBytes(file.path, bytes) && bytes == file.bytes)
            << file.path.GetString() << " holds \"" << bytes.substr(0, 60) << "\"";
    }
}

// The same file under another name in its folder.
UsersFile Renamed(const UsersFile& file, const CString& name)
{
    return {file.path.Left(file.path.ReverseFind('\\') + 1) + name, file.bytes};
}

std::vector<CString> Lower(std::vector<CString> names)
{
    for (CString& name : names)
        name.MakeLower();
    std::sort(names.begin(), names.end());
    return names;
}

// A page image of a document (its second), which the fixture server holds until the test lets
// it go: the download waits there, in the middle of its attempt (the first page written), for
// as long as the test wants. The pages come before the rest of the document's files.
class HeldPage
{
public:
    explicit HeldPage(const char* number, int page = 2) : m_number(number)
    {
        m_path = "/ops/3.2/rest-services/published-data/images/EP/" + m_number.Mid(2) + "/B1/fullimage.tiff";
        m_word = "journal-test-let-go-" + m_number;
        if (page > 1)
            FixturePlan(m_path, "", page - 1);
        FixtureHold(m_path, m_word);
    }
    ~HeldPage() { LetGo(); }
    HeldPage(const HeldPage&) = delete;
    HeldPage& operator=(const HeldPage&) = delete;

    // Whether the download asks for the page and waits for it now.
    bool Waits() const
    {
        for (const LoggedRequest& request : FixtureLog(m_path.Mid(1))) {
            if (request.status == 0)
                return true;
        }
        return false;
    }
    void LetGo()
    {
        if (!m_bLetGo)
            FixtureLetGo(m_word);
        m_bLetGo = true;
    }

private:
    CString m_number;
    CString m_path;
    CString m_word;
    bool m_bLetGo = false;
};

class JournalProgramTest : public ShippedRecipeDownloadTest
{
protected:
    void SetUp() override
    {
        ShippedRecipeDownloadTest::SetUp();
        if (HasFatalFailure())
            return;
        m_folder.SetOption("RetryFailedDownloads", "0");
        WriteEnciphered(m_folder.File("Project.cfg"), kNewDownloadsOnly);
    }

    // The program ended hard, as by a crash, a power cut or Windows ending the session.
    static void Kill(Started& run)
    {
        TerminateProcess(run.pi.hProcess, 9);
        EXPECT_TRUE(run.Ended(10000));
    }

    CString JournalFolder() const { return m_folder.File("Download Journals"); }
    std::vector<CString> Journals() const { return FileNamesIn(JournalFolder()); }

    // Prints what the journals hold ("JOURNAL" lines), after the program was killed.
    void PrintJournals(const char* what) const
    {
        for (const CString& name : Journals()) {
            std::string text;
            ReadBytes(JournalFolder() + "\\" + name, text);
            std::printf("JOURNAL %s, %s:\n%s", what, name.GetString(), text.c_str());
        }
        if (Journals().empty())
            std::printf("JOURNAL %s: none\n", what);
    }

    // Whether the program has handled what it had posted to itself before now, the boxes it
    // means to show among them (a box then shows): a change of the quick-download box's limit,
    // posted now, has come through. The limit is put back.
    bool HandledPostedMessages() const
    {
        const LRESULT limit = SendMessageA(m_hBox, EM_GETLIMITTEXT, 0, 0);
        PostMessageA(m_hBox, EM_SETLIMITTEXT, static_cast<WPARAM>(limit + 1), 0);
        const bool bThrough = WaitUntil([&] { return SendMessageA(m_hBox, EM_GETLIMITTEXT, 0, 0) == limit + 1; }, 30000);
        SendMessageA(m_hBox, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
        return bThrough;
    }

    // Nothing is said: no box of the program shows once it has handled what it had posted.
    void ExpectSaysNothing(DWORD pid) const
    {
        EXPECT_TRUE(HandledPostedMessages());
        HWND hBox = ProgramMessageBox(pid);
        EXPECT_EQ(nullptr, hBox) << "a box says: " << (hBox ? MessageBoxText(hBox).GetString() : "");
    }

    // Every record names files that are there and hold what it recorded of them (their size; a
    // PDF the download wrote is a PDF), unless they are the user's annotated files named there.
    void ExpectRecordsNameTheirFiles(const std::vector<UsersFile>& annotated = {}) const
    {
        IXMLDOMNodeListPtr items = Project()->selectNodes(L"/Project/Documents/Document/XMLCatalog/CatalogItem");
        for (long i = 0; i < items->Getlength(); ++i) {
            CString path, size, type;
            GetXmlAttribute(items->Getitem(i), "FilePath", path);
            GetXmlAttribute(items->Getitem(i), "FileSize", size);
            GetXmlAttribute(items->Getitem(i), "FileType", type);
            std::string bytes;
            if (!ReadBytes(path, bytes)) {
                ADD_FAILURE() << path.GetString() << ", which a record names, is not there";
                continue;
            }
            const auto user = std::find_if(annotated.begin(), annotated.end(),
                                           [&](const UsersFile& file) { return file.path.CompareNoCase(path) == 0; });
            if (user != annotated.end()) {
                EXPECT_EQ(user->bytes, bytes) << path.GetString();
                continue;
            }
            EXPECT_EQ(std::atoll(size), static_cast<long long>(bytes.size())) << path.GetString();
            if (type == "PDF") {
                EXPECT_EQ(0u, bytes.find("%PDF-")) << path.GetString();
            }
        }
    }

    // The program started again as the user starts it, and closed once it is up: nothing is
    // said, each file of the user's holds its bytes where it lies now, every record names its
    // files (the annotated ones the user's), no journal is left, and what more holds.
    void ExpectQuietStart(const std::vector<UsersFile>& users, const std::vector<UsersFile>& annotated = {},
                          const std::function<void()>& more = {})
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        ExpectSaysNothing(run.pi.dwProcessId);
        ExpectUsersFiles(users);
        ExpectRecordsNameTheirFiles(annotated);
        if (more)
            more();
        EXPECT_EQ(std::vector<CString>{}, Journals());
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }

    // The file a record of that name names in the folder, by the name it lies under; empty when
    // it names none of that extension.
    CString RecordFileName(const char* name, const char* extension) const
    {
        IXMLDOMNodePtr record = Record(name);
        if (!record)
            return CString();
        for (IXMLDOMNodePtr item : SelectNodes(record, L"XMLCatalog/CatalogItem")) {
            CString path;
            GetXmlAttribute(item, "FilePath", path);
            if (path.Right(static_cast<int>(strlen(extension))).CompareNoCase(extension) == 0)
                return path.Mid(path.ReverseFind('\\') + 1);
        }
        return CString();
    }

    // Whether the quick-download box's row of the number reads that text.
    bool RowReads(const char* number, const CString& text) const
    {
        const int row = FindListRow(m_hQueue, 0, CString(" ") + number);
        return row >= 0 && ListItemText(m_hQueue, row, 1) == text;
    }

    // Closes the program through File > Exit; answers the close question with Yes when it is
    // asked, and answers the text of the notice of what was never filed (empty when none).
    CString ExitProgram(Started& run, bool bQuestion)
    {
        const DWORD pid = run.pi.dwProcessId;
        PostMessageA(m_hMain, WM_COMMAND, ID_FILE_EXIT, 0);
        if (bQuestion) {
            HWND hQuestion = ShownWindow(pid, "Zentrova", 20000);
            if (!hQuestion) {
                ADD_FAILURE() << "no close question";
                return CString();
            }
            EXPECT_EQ("1 download is not finished. If you close Zentrova now it is not filed. Close anyway?",
                      MessageBoxText(hQuestion));
            PressButton(hQuestion, IDYES);
        }
        const CString notice = TakeMessageBox(pid, "Not Saved", 20000);
        EXPECT_TRUE(run.Ended(20000));
        return notice;
    }

    // A held Project.cfg: another program holds it open, letting nobody read or write it.
    std::unique_ptr<LockedFile> HoldProject() const
    {
        auto held = std::make_unique<LockedFile>(m_folder.File("Project.cfg"));
        EXPECT_TRUE(held->IsHeld());
        return held;
    }

    // Starts the program while another program holds Project.cfg: it says so ("Not Read").
    void StartWithProjectHeld(Started& run, std::unique_ptr<LockedFile>& held)
    {
        held = HoldProject();
        StartProgram(run);
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(TakeMessageBox(run.pi.dwProcessId, "Not Read", 30000).IsEmpty());
    }
    // Types the number and waits until its document is filed and the queue is empty.
    void DownloadAndFile(const char* number) const
    {
        TypeNumber(m_hBox, number);
        ASSERT_TRUE(WaitForRecord(number)) << m_folder.Log();
        ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
    }
    // A run of its own that downloads the number into the library.
    void DownloadIntoLibrary(const char* number)
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(DownloadAndFile(number));
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    // Types the number while Project.cfg is held, and waits until its download waits to be filed.
    void DownloadToWait(DWORD pid, const char* number) const
    {
        TypeNumber(m_hBox, number);
        EXPECT_FALSE(TakeMessageBox(pid, "Download Waiting", 60000).IsEmpty());
        ASSERT_TRUE(WaitUntil([&] { return RowReads(number, kWaitingRow); }, 60000));
    }

    // Whether the program shows its library (NEW DOWNLOADS in the tree).
    bool ShowsLibrary() const { return SelectTreeFolder(m_hTree, "NEW DOWNLOADS"); }

    // Waits for the record of that name in Project.cfg, polling often; the file is read only
    // when it changed, so that the reads hold up none of the program's saves.
    bool WaitForRecordAtOnce(const char* name, DWORD ms) const
    {
        const CString project = m_folder.File("Project.cfg");
        ULONGLONG lastSize = ~0ULL, lastWrite = 0;
        return WaitUntil(
            [&] {
                WIN32_FILE_ATTRIBUTE_DATA data{};
                if (!GetFileAttributesExA(project, GetFileExInfoStandard, &data))
                    return false;
                const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
                const ULONGLONG write = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                        data.ftLastWriteTime.dwLowDateTime;
                if (size == lastSize && write == lastWrite)
                    return false;
                lastSize = size;
                lastWrite = write;
                return Record(name) != nullptr;
            },
            ms, 0);
    }
};

} // namespace

// ------------------------------------------------------------------ the word of files set aside

// The user's EP….pdf and EP….html in the folder of the number, typed with the library read:
// both are set aside and filed beside, and the box tells it. The program is killed while the
// box is up, and the moment the record is in Project.cfg (before the box). At the restart the
// box that was lost shows, in its words, and the journal lasts until OK; at the next restart
// nothing is said and no journal is left.
TEST_F(JournalProgramTest, TheWordOfTheUsersFilesSetAsideOutlastsAKill)
{
    const struct
    {
        const char* what;
        const char* number;
        bool bBoxUp;           // killed while the box shows; else the moment the record is filed
        const char* shotAgain; // the box at the restart
    } cases[] = {
        {"killed while the box is up", "EP3100101", true, "journal-kept-box-again-at-restart.png"},
        {"killed the moment the document is filed", "EP3100102", false, "journal-kept-box-after-filing-restart.png"},
    };
    TrashWatch trash(m_save.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString number = c.number, folder = m_save.File(c.number);
        const std::vector<UsersFile> users = PutUsersFiles(folder, {number + ".pdf", number + ".html", "notes.txt"});
        {
            Started run;
            StartProgram(run);
            if (HasFatalFailure())
                return;
            TypeNumber(m_hBox, c.number);
            const bool bAt = c.bBoxUp ? ShownWindow(run.pi.dwProcessId, kKeptCaption, 60000) != nullptr
                                      : WaitForRecordAtOnce(c.number, 60000);
            Kill(run);
            ASSERT_TRUE(bAt) << m_folder.Log();
        }
        PrintJournals(c.what);
        EXPECT_EQ(1u, Journals().size()) << "the word is not read yet";

        const std::vector<UsersFile> kept = {Renamed(users[0], number + " (kept).pdf"),
                                             Renamed(users[1], number + " (kept).html"), users[2]};
        {
            Started again;
            StartProgram(again);
            if (HasFatalFailure())
                return;
            const DWORD pid = again.pi.dwProcessId;
            HWND hBox = ShownWindow(pid, kKeptCaption, 30000);
            ASSERT_NE(nullptr, hBox) << m_folder.Log();
            EXPECT_EQ("The download of " + number + " did not write over 2 files of yours in " + folder +
                          "\\ that had the names of its files. They were renamed and lie in the same folder:\n\n" +
                          number + ".html is now \"" + number + " (kept).html\"\n" + number + ".pdf is now \"" +
                          number + " (kept).pdf\"\n",
                      MessageBoxText(hBox));
            EXPECT_EQ(1u, Journals().size()) << "held while the box is up";
            SaveShot(c.shotAgain);
            PressButton(hBox, IDOK);
            EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 10000)) << "read: nothing is left to know";
            ExpectSaysNothing(pid);
            ExpectUsersFiles(kept);
            EXPECT_EQ(Lower({number + " (kept).html", number + " (kept).pdf", number + ".html", number + ".pdf",
                             "notes.txt"}),
                      FileNamesIn(folder));
            FiledPdf(c.number);
            ExpectRecordsNameTheirFiles();
            ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectQuietStart(kept, {}, [&] {
            ASSERT_TRUE(ShowsLibrary());
            if (c.bBoxUp)
                SaveShot("journal-kept-library-after-restart.png");
        }));
    }
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// Thirty downloads had set aside a file of the user's each when the program ended, and the
// user has put another file under each name since: at the start one "Your Files Were Kept"
// box tells of them all, on the screen with its title and its OK button; it names the first
// files and leaves the rest to the progress log, which names every one. Once read, nothing
// is left to know and every file stays.
TEST_F(JournalProgramTest, ThirtyLeftAttemptsOfFilesSetAsideAreToldInOneBoxThatFitsTheScreen)
{
    constexpr int kAttempts = 30;
    ASSERT_TRUE(CreateDirectoryA(JournalFolder(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    std::vector<UsersFile> users;
    std::vector<CString> lines;
    for (int i = 0; i < kAttempts; ++i) {
        CString number;
        number.Format("EP31002%02d", i);
        const CString folder = m_save.File(number.GetString());
        for (const UsersFile& file : PutUsersFiles(folder, {number + " (kept).pdf", number + ".pdf"}))
            users.push_back(file);
        CString name;
        name.Format("0badf00d-1-1-%d.txt", i + 1);
        ASSERT_TRUE(WriteBytes(JournalFolder() + "\\" + name,
                               std::string("Zentrova download journal\r\nF\t") + folder.GetString() + "\r\nK\t" +
                                   folder.GetString() + "\\" + number.GetString() + ".pdf\t" + number.GetString() +
                                   " (kept).pdf\r\n"));
        lines.push_back(folder + "\\" + number + ".pdf is now \"" + number + " (kept).pdf\"");
    }
    Started run;
    StartProgram(run);
    if (HasFatalFailure())
        return;
    const DWORD pid = run.pi.dwProcessId;
    HWND hBox = ShownWindow(pid, kKeptCaption, 30000);
    ASSERT_NE(nullptr, hBox) << m_folder.Log();
    const CString text = MessageBoxText(hBox);
    CString lead;
    lead.Format("Downloads that were under way when Zentrova last ended had set aside %d files of yours in %d folders "
                "that had the names of their files. Yours keep other names where they lie:\n\nIn %s\\\n",
                kAttempts, kAttempts, m_save.File("EP3100200").GetString());
    EXPECT_EQ(0, text.Find(lead)) << text.GetString();
    EXPECT_GT(text.Find("\nand 18 more, named in ProgressLog.txt."), 0) << text.GetString();
    SaveShot("journal-kept-box-thirty-attempts.png");
    // The box, its title and its OK button lie on the screen.
    RECT box{}, ok{};
    ASSERT_TRUE(GetWindowRect(hBox, &box));
    ASSERT_TRUE(GetWindowRect(GetDlgItem(hBox, IDOK), &ok));
    const LONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height)
        << box.left << "," << box.top << "," << box.right << "," << box.bottom << " on " << width << "x" << height;
    EXPECT_TRUE(ok.top >= 0 && ok.bottom <= height);
    const std::string log = m_folder.Log();
    for (const CString& line : lines)
        EXPECT_NE(std::string::npos, log.find(line.GetString())) << line.GetString();
    PressButton(hBox, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 10000)) << "read: nothing is left to know";
    ExpectSaysNothing(pid);
    ExpectUsersFiles(users);
    ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    ASSERT_NO_FATAL_FAILURE(ExpectQuietStart(users));
}

// ------------------------------------------------------------------ a document left waiting

// Project.cfg held by another program from the start; a download waits to be filed and is
// left so by File > Exit (Yes), or by Cancel on its row (then Project.cfg is let go while the
// program runs). Its files stay, the program's: at the restart with the library read nothing
// is said, and the number typed again takes them over: no box calls them the user's, no
// "(kept)" file is made, and the document is filed.
TEST_F(JournalProgramTest, ADocumentLeftWaitingStaysTheProgramsAndTheNextDownloadTakesItOver)
{
    const struct
    {
        const char* what;
        const char* number;
        bool bCancel;
    } cases[] = {
        {"File > Exit, Yes", "EP3100103", false},
        {"Cancel on the waiting row", "EP3100104", true},
    };
    TrashWatch trash(m_save.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString number = c.number, folder = m_save.File(c.number);
        const std::vector<UsersFile> users = PutUsersFiles(folder, {"notes.txt"});
        const std::vector<CString> documentFiles = Lower({number + ".html", number + ".pdf", "notes.txt"});
        {
            std::unique_ptr<LockedFile> held = HoldProject();
            Started run;
            StartProgram(run);
            if (HasFatalFailure())
                return;
            const DWORD pid = run.pi.dwProcessId;
            EXPECT_FALSE(TakeMessageBox(pid, "Not Read", 30000).IsEmpty());
            TypeNumber(m_hBox, c.number);
            EXPECT_FALSE(TakeMessageBox(pid, "Download Waiting", 60000).IsEmpty());
            ASSERT_TRUE(WaitUntil([&] { return RowReads(c.number, kWaitingRow); }, 60000));
            if (!c.bCancel) {
                SaveShot("journal-waiting-row.png");
                const CString notice = ExitProgram(run, true);
                EXPECT_NE(-1, notice.Find(number + " in\n" + folder + "\\\n\nTheir files stay there.")) << notice.GetString();
                held.reset();
            } else {
                SelectListRow(m_hQueue, FindListRow(m_hQueue, 0, " " + number));
                SendMessageA(GetParent(m_hQueue), WM_COMMAND, ID_DOWNLOAD_CANCEL, 0);
                EXPECT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
                held.reset();
                EXPECT_TRUE(WaitUntil([&] { return ShowsLibrary(); }, 20000)) << m_folder.Log();
                ExpectSaysNothing(pid);
                EXPECT_EQ(documentFiles, FileNamesIn(folder)) << "the library read leaves the unfiled document whole";
                const CString notice = ExitProgram(run, false);
                EXPECT_EQ(0, notice.Find("These downloads were cancelled in the download list before they were "
                                         "filed:\n\n" + number + " in\n" + folder + "\\\n\nTheir files stay there."))
                    << notice.GetString();
            }
        }
        EXPECT_EQ(documentFiles, FileNamesIn(folder));
        EXPECT_EQ(1u, Journals().size()) << "the unfiled document's files stay known as the program's";

        {
            Started again;
            StartProgram(again);
            if (HasFatalFailure())
                return;
            const DWORD pid = again.pi.dwProcessId;
            ExpectSaysNothing(pid);
            EXPECT_EQ(documentFiles, FileNamesIn(folder)) << "the start leaves the unfiled document whole";
            EXPECT_EQ(1u, Journals().size());
            TypeNumber(m_hBox, c.number);
            ASSERT_TRUE(WaitForRecord(c.number)) << m_folder.Log();
            ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
            ExpectSaysNothing(pid);
            EXPECT_EQ(documentFiles, FileNamesIn(folder)) << "no (kept) file of the program's";
            FiledPdf(c.number);
            EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 10000));
            ASSERT_TRUE(ShowsLibrary());
            if (!c.bCancel)
                SaveShot("journal-taken-over-filed.png");
            ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
        }
        ASSERT_NO_FATAL_FAILURE(
            ExpectQuietStart(users, {}, [&] { EXPECT_EQ(documentFiles, FileNamesIn(folder)); }));
    }
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// The program killed while a download waits for its second page, after it wrote the first
// page's image; at the restart another program holds that file open, so the start cannot
// remove it: it stays, and so does the journal that knows it as the program's. A later start,
// the file let go, removes it; the user's notes stay, and no journal is left. Nothing is said
// on either start.
TEST_F(JournalProgramTest, ALeftFileTheStartCannotRemoveStaysKnownUntilALaterStartRemovesIt)
{
    const CString number = "EP3100105", folder = m_save.File(number);
    CString page1;
    const std::vector<UsersFile> users = PutUsersFiles(folder, {"notes.txt"});
    TrashWatch trash(m_save.Path());
    {
        HeldPage page(number);
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        TypeNumber(m_hBox, number);
        const bool bAt = WaitUntil([&] { return page.Waits() && FilesIn(folder, "*_1_0.tiff") == 1; }, 60000);
        Kill(run);
        ASSERT_TRUE(bAt) << m_folder.Log();
    }
    PrintJournals("killed at the second page");
    for (const CString& name : FileNamesIn(folder)) {
        if (name != "notes.txt")
            page1 = folder + "\\" + name;
    }
    ASSERT_EQ(2u, FileNamesIn(folder).size()) << "the first page and the user's notes";
    {
        LockedFile holder(page1);
        ASSERT_TRUE(holder.IsHeld());
        Started again;
        StartProgram(again);
        if (HasFatalFailure())
            return;
        ExpectSaysNothing(again.pi.dwProcessId);
        EXPECT_TRUE(FileExists(page1)) << "held open by another program";
        EXPECT_EQ(1u, Journals().size()) << "it stays known";
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
    }
    ExpectQuietStart(users, {}, [&] {
        EXPECT_EQ(std::vector<CString>{"notes.txt"}, FileNamesIn(folder));
        EXPECT_EQ(0, Records());
    });
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// "Download Journals" in the program folder cannot be written: a plain file of that name, or a
// folder made read-only (where Wine keeps it from being written). Two numbers typed, one onto
// the user's folder holding a file of the very name its download writes: both rows say why,
// one box tells it, and nothing in the documents' folders is touched. Once the journals can be
// written, Retry on each row files the document.
TEST_F(JournalProgramTest, AJournalFolderThatCannotBeWrittenStopsTheDownloadsAndSaysWhyOnce)
{
    const struct
    {
        const char* what;
        const char* number;      // onto the user's folder
        const char* second;      // without a folder
        bool bReadOnlyFolder;
        const char* shotBox;
        const char* shotRows;
    } cases[] = {
        {"a plain file of that name", "EP3100106", "EP3100107", false, "journal-fault-box.png", "journal-fault-rows.png"},
        {"a read-only folder", "EP3100108", "EP3100109", true, nullptr, nullptr},
    };
    TrashWatch trash(m_save.Path());
    const CString journals = JournalFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveDirectoryA(journals);
        if (c.bReadOnlyFolder) {
            ASSERT_TRUE(CreateDirectoryA(journals, nullptr));
            ASSERT_TRUE(SetFileAttributesA(journals, FILE_ATTRIBUTE_READONLY));
            const CString probe = journals + "\\probe.txt";
            HANDLE h = CreateFileA(probe, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                CloseHandle(h);
                DeleteFileA(probe);
                SetFileAttributesA(journals, FILE_ATTRIBUTE_NORMAL);
                // Under Wine the folder's Unix rights decide, and the tests run as root; on Windows
                // too the read-only mark keeps no file out of a folder, only its access rights do.
                std::printf("SKIPPED %s: a file can be made in it here\n", c.what);
                continue;
            }
        } else {
            ASSERT_TRUE(WriteBytes(journals, "a file of that name"));
        }
        const CString number = c.number, folder = m_save.File(c.number);
        const std::vector<UsersFile> users = PutUsersFiles(folder, {number + ".pdf", "notes.txt"});
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        TypeNumber(m_hBox, c.number);
        TypeNumber(m_hBox, c.second);
        HWND hBox = ShownWindow(pid, "Download Failed", 60000);
        ASSERT_NE(nullptr, hBox) << m_folder.Log();
        const CString why = MessageBoxText(hBox);
        EXPECT_EQ(0, why.Find("Zentrova cannot keep its download journal in " + journals + ": ")) << why.GetString();
        if (!c.bReadOnlyFolder) {
            EXPECT_EQ(0, why.Find("Zentrova cannot keep its download journal in " + journals +
                                  ": a file of that name lies where the folder should be.\n"))
                << why.GetString();
        }
        EXPECT_NE(-1, why.Find("Once it can be written, choose Retry Download on the document's row."));
        if (c.shotBox)
            SaveShot(c.shotBox);
        PressButton(hBox, IDOK);
        const CString row = "Download Failed -- " + why.Left(why.Find('\n'));
        EXPECT_TRUE(WaitUntil([&] { return RowReads(c.number, row) && RowReads(c.second, row); }, 60000))
            << ListItemText(m_hQueue, 0, 1).GetString();
        if (c.shotRows)
            SaveShot(c.shotRows);
        ExpectSaysNothing(pid);  // told once
        EXPECT_EQ(Lower({number + ".pdf", "notes.txt"}), FileNamesIn(folder)) << "nothing in the folder touched";
        ExpectUsersFiles(users);
        EXPECT_FALSE(FileExists(m_save.File(c.second))) << "no folder made";

        // Once the journals can be written, Retry files each document.
        if (c.bReadOnlyFolder)
            ASSERT_TRUE(SetFileAttributesA(journals, FILE_ATTRIBUTE_NORMAL));
        else
            ASSERT_TRUE(DeleteFileA(journals));
        SelectListRow(m_hQueue, FindListRow(m_hQueue, 0, " " + number));
        SendMessageA(GetParent(m_hQueue), WM_COMMAND, ID_DOWNLOAD_RETRY, 0);
        const CString kept = TakeSystemBox(pid, kKeptCaption, 60000);
        EXPECT_NE(-1, kept.Find(number + ".pdf is now \"" + number + " (kept).pdf\"")) << kept.GetString();
        ASSERT_TRUE(WaitForRecord(c.number)) << m_folder.Log();
        SelectListRow(m_hQueue, FindListRow(m_hQueue, 0, " " + CString(c.second)));
        SendMessageA(GetParent(m_hQueue), WM_COMMAND, ID_DOWNLOAD_RETRY, 0);
        ASSERT_TRUE(WaitForRecord(c.second)) << m_folder.Log();
        ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
        if (c.shotRows)
            SaveShot("journal-fault-retried.png");
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));

        ASSERT_NO_FATAL_FAILURE(ExpectQuietStart({Renamed(users[0], number + " (kept).pdf"), users[1]}));
    }
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// ------------------------------------------------------------------ a file saved after a kill

// The program killed while it writes a file of a download, held where a file of the attempt's
// own lies in the folder not yet given its name: a page image ("~zdl….tmp", the first file an
// attempt writes), a page PDF ("~zdl….tmp", the html written before it) and the merged PDF in
// the merge's "zpm….tmp". The user then saves a new EP….pdf at the document's path. At the
// restart it stays with its bytes, the download's files, its temporary ones among them, are
// gone, and nothing is said.
TEST_F(JournalProgramTest, AFileTheUserSavesAfterAKillInTheMiddleOfWritingStays)
{
    const struct
    {
        const char* what;
        const char* number;
        const char* hold;     // the point the program is held at (services/TestHold.h)
        const char* pattern;  // the name of the held file
    } cases[] = {
        {"killed while a page image was written", "EP3100110", kHoldPageImageVariable, "~zdl*.tmp"},
        {"killed while a PDF was written", "EP3100116", kHoldPagePdfVariable, "~zdl*.tmp"},
        {"killed while the PDF was merged", "EP3100111", kHoldMergeVariable, "zpm*.tmp"},
    };
    TrashWatch trash(m_save.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString number = c.number, folder = m_save.File(c.number);
        {
            Started run;
            StartHeldProgram(run, c.hold, "*");
            if (HasFatalFailure())
                return;
            TypeNumber(m_hBox, c.number);
            const CString held = WaitsHeld(60000);
            Kill(run);
            ASSERT_FALSE(held.IsEmpty()) << m_folder.Log();
            EXPECT_EQ(0, held.Left(folder.GetLength() + 1).CompareNoCase(folder + "\\")) << held.GetString();
            EXPECT_TRUE(FileExists(held)) << held.GetString();
            EXPECT_EQ(1, FilesIn(folder, c.pattern));
        }
        PrintJournals(c.what);
        std::printf("files when the program ended:");
        for (const CString& name : FileNamesIn(folder))
            std::printf(" [%s]", name.GetString());
        std::printf("\n");
        const UsersFile saved = {folder + "\\" + number + ".pdf", "%PDF-1.4\n% the user's own copy, saved after the crash"};
        ASSERT_TRUE(WriteBytes(saved.path, saved.bytes));

        ASSERT_NO_FATAL_FAILURE(ExpectQuietStart({saved}, {}, [&] {
            EXPECT_EQ(Lower({number + ".pdf"}), FileNamesIn(folder)) << "the download's files are gone";
            EXPECT_EQ(0, Records());
        }));
    }
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// ------------------------------------------------------------------ while the library is unread

// Project.cfg held by another program from the start, and the number typed onto a folder with
// a file a record names: the user's EP3100112.pdf imported with Import File To Folder ("My
// annotated copy"), and EP3100113.pdf of a document the library holds, annotated by the user
// since. The download renames nothing and writes beside as "(downloaded)". Once Project.cfg is
// let go, the first is filed beside the import; the second is not filed twice, and the
// download's files go. After a restart the import record names the user's bytes, the library's
// record its annotated PDF, the download's record its own files.
TEST_F(JournalProgramTest, WhileTheLibraryIsUnreadADownloadRenamesNothingAndFilesNoDocumentTwice)
{
    TrashWatch trash(m_save.Path());
    const CString imported = "EP3100112", held = "EP3100113";
    const CString importFolder = m_save.File(imported), heldFolder = m_save.File(held);
    const std::vector<UsersFile> users = PutUsersFiles(importFolder, {imported + ".pdf"});
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        PostMessageA(m_hMain, WM_COMMAND, ID_FILE_IMPORT_FILE_TO_FOLDER, 0);
        HWND hAdd = ShownWindow(pid, "Add File To Folder", 10000);
        ASSERT_NE(nullptr, hAdd);
        SendMessageA(GetDlgItem(hAdd, IDC_ADD_FILE_PATH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(users[0].path.GetString()));
        SendMessageA(GetDlgItem(hAdd, IDC_ADD_FILE_TITLE), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("My annotated copy"));
        PressButton(hAdd, IDOK);
        ASSERT_TRUE(WaitUntil([&] { return Records() == 1; }, 10000));
        TypeNumber(m_hBox, held);
        ASSERT_TRUE(WaitForRecord(held)) << m_folder.Log();
        ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    const UsersFile annotated = {heldFolder + "\\" + held + ".pdf", "%PDF-1.4\n% annotated by the user since"};
    ASSERT_TRUE(WriteBytes(annotated.path, annotated.bytes));
    const std::string heldHtml = RawBytes(heldFolder + "\\" + held + ".html");
    EXPECT_EQ(std::vector<CString>{}, Journals());

    {
        std::unique_ptr<LockedFile> heldProject = HoldProject();
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        EXPECT_FALSE(TakeMessageBox(pid, "Not Read", 30000).IsEmpty());
        TypeNumber(m_hBox, imported);
        EXPECT_FALSE(TakeMessageBox(pid, "Download Waiting", 60000).IsEmpty());
        TypeNumber(m_hBox, held);
        EXPECT_TRUE(WaitUntil([&] { return RowReads(imported, kWaitingRow) && RowReads(held, kWaitingRow); }, 60000));
        SaveShot("journal-unread-library-waiting-rows.png");
        ExpectSaysNothing(pid);  // nothing of the user's renamed
        EXPECT_EQ(Lower({imported + " (downloaded).pdf", imported + ".html", imported + ".pdf"}),
                  FileNamesIn(importFolder));
        EXPECT_EQ(Lower({held + " (downloaded).html", held + " (downloaded).pdf", held + ".html", held + ".pdf"}),
                  FileNamesIn(heldFolder));
        ExpectUsersFiles({users[0], annotated});

        heldProject.reset();
        ASSERT_TRUE(WaitForRecord(imported)) << m_folder.Log();
        EXPECT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
        EXPECT_TRUE(WaitUntil([&] { return BalloonShows(pid, "Document Already Downloaded!"); }, 10000));
        SaveShot("journal-unread-library-taken-up.png");
        EXPECT_EQ(imported + " (downloaded).pdf", RecordFileName(imported, ".pdf"));
        EXPECT_EQ(imported + ".html", RecordFileName(imported, ".html"));
        EXPECT_EQ(3, Records()) << "the held document is not filed twice";
        EXPECT_TRUE(WaitUntil([&] { return FileNamesIn(heldFolder).size() == 2; }, 10000))
            << "the second download's files go";
        EXPECT_EQ(Lower({held + ".html", held + ".pdf"}), FileNamesIn(heldFolder));
        ExpectSaysNothing(pid);
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }

    ExpectQuietStart({users[0], annotated}, {users[0], annotated}, [&] {
        IXMLDOMNodePtr import =
            Project()->selectSingleNode(L"/Project/Documents/Document[@DocumentTitle='My annotated copy']");
        ASSERT_NE(nullptr, import);
        CString path;
        GetXmlAttribute(import->selectSingleNode(L"XMLCatalog/CatalogItem"), "FilePath", path);
        EXPECT_EQ(0, path.CompareNoCase(users[0].path)) << path.GetString();
        EXPECT_EQ(held + ".pdf", RecordFileName(held, ".pdf"));
        EXPECT_EQ(heldHtml, RawBytes(heldFolder + "\\" + held + ".html"));
        EXPECT_EQ(3, Records());
        ASSERT_TRUE(ShowsLibrary());
        SaveShot("journal-unread-library-after-restart.png");
    });
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// ------------------------------------------------------------------ a left journal and a running download

// A download killed in the middle (its journal left), and at the restart, Project.cfg held,
// the number typed again; Project.cfg is let go while the second download waits for its second
// page, so that the take-up's clear-up of the left journal meets a download of its folder. It
// waits for that download: nothing of the killed attempt is touched while it runs, the
// user's file is never written over (the library read by the time the download writes its
// file of that name, it is set aside and told, alone), no box calls the killed attempt's files
// the user's, and once the download has left the queue the killed attempt's files are gone. The killed
// attempt: one that wrote beside the user's EP3100114.pdf while Project.cfg was held, killed
// while it waited to be filed; and one that set the user's EP3100115.html aside (the library
// read), killed the moment its own html took that name.
TEST_F(JournalProgramTest, ALeftJournalWaitsForTheDownloadOfItsFolder)
{
    const struct
    {
        const char* what;
        const char* number;
        const char* usersFile;    // in the folder before the first attempt
        bool bFirstHeld;          // the first attempt runs while Project.cfg is held
    } cases[] = {
        {"killed while waiting to be filed", "EP3100114", ".pdf", true},
        {"killed once it set the user's file aside", "EP3100115", ".html", false},
    };
    TrashWatch trash(m_save.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString number = c.number, folder = m_save.File(c.number);
        std::vector<UsersFile> users = PutUsersFiles(folder, {number + c.usersFile, "notes.txt"});
        std::vector<CString> killedFiles;
        {
            std::unique_ptr<LockedFile> heldProject = c.bFirstHeld ? HoldProject() : nullptr;
            Started run;
            // The second held the moment its own html has the name the user's had.
            if (c.bFirstHeld)
                StartProgram(run);
            else
                StartHeldProgram(run, kHoldPlacedVariable, folder + "\\" + number + ".html");
            if (HasFatalFailure())
                return;
            const DWORD pid = run.pi.dwProcessId;
            bool bAt = false;
            if (c.bFirstHeld) {
                EXPECT_FALSE(TakeMessageBox(pid, "Not Read", 30000).IsEmpty());
                TypeNumber(m_hBox, c.number);
                bAt = ShownWindow(pid, "Download Waiting", 60000) != nullptr;
            } else {
                TypeNumber(m_hBox, c.number);
                bAt = !WaitsHeld(60000).IsEmpty() && FileExists(folder + "\\" + number + " (kept).html");
            }
            Kill(run);
            ASSERT_TRUE(bAt) << m_folder.Log();
            ASSERT_EQ(nullptr, Record(c.number)) << "killed before the document was filed";
        }
        PrintJournals(c.what);
        killedFiles = FileNamesIn(folder);
        std::printf("files when the program ended:");
        for (const CString& name : killedFiles)
            std::printf(" [%s]", name.GetString());
        std::printf("\n");
        ASSERT_EQ(1u, Journals().size());

        {
            std::unique_ptr<LockedFile> heldProject = HoldProject();
            Started again;
            StartProgram(again);
            if (HasFatalFailure())
                return;
            const DWORD pid = again.pi.dwProcessId;
            EXPECT_FALSE(TakeMessageBox(pid, "Not Read", 30000).IsEmpty());
            HeldPage page(c.number);
            TypeNumber(m_hBox, c.number);
            ASSERT_TRUE(WaitUntil([&] { return page.Waits(); }, 60000)) << m_folder.Log();
            const std::vector<CString> whileRunning = FileNamesIn(folder);
            heldProject.reset();
            EXPECT_TRUE(WaitUntil([&] { return ShowsLibrary(); }, 20000)) << m_folder.Log();
            EXPECT_TRUE(HandledPostedMessages());
            EXPECT_EQ(whileRunning, FileNamesIn(folder)) << "the left journal waits for the download of its folder";
            EXPECT_EQ(2u, Journals().size());
            SaveShot(c.bFirstHeld ? "journal-left-waits-for-running-download.png" : nullptr);
            page.LetGo();
            ASSERT_TRUE(WaitForRecord(c.number)) << m_folder.Log();
            ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
            // The library is read when the download writes its file of the user's file's name:
            // the user's is set aside, and the box tells of it alone.
            const CString keptName = number + " (kept)" + c.usersFile;
            HWND hKept = ShownWindow(pid, kKeptCaption, 20000);
            ASSERT_NE(nullptr, hKept) << m_folder.Log();
            EXPECT_EQ("The download of " + number + " did not write over a file of yours in " + folder +
                          "\\ that had the name of one of its files. Yours was renamed and lies in the same "
                          "folder:\n\n" + number + c.usersFile + " is now \"" + keptName + "\"\n",
                      MessageBoxText(hKept));
            PressButton(hKept, IDOK);
            // Once the download has left the queue, the left journal is put right: the killed
            // attempt's files go.
            EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 20000)) << m_folder.Log();
            ExpectSaysNothing(pid);
            users[0] = Renamed(users[0], keptName);
            ExpectUsersFiles(users);
            const CString pdf = RecordFileName(c.number, ".pdf"), html = RecordFileName(c.number, ".html");
            std::vector<CString> expected = {keptName, "notes.txt", pdf, html};
            EXPECT_EQ(Lower(expected), FileNamesIn(folder)) << "the killed attempt's files are gone";
            ExpectRecordsNameTheirFiles();
            ASSERT_TRUE(ShowsLibrary());
            SaveShot(c.bFirstHeld ? "journal-left-put-right-after-download.png" : nullptr);
            ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectQuietStart(users));
    }
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// ------------------------------------------------------------------ a record not yet on disk

// Another program (a backup or sync tool) takes hold of Project.cfg once the library is read,
// and a number is typed: the document is filed, but Project.cfg cannot be written ("Not
// Saved"), and the download's journal stays while its record is only in memory. Killed then,
// the restart finds the document left whole and unfiled: nothing is said, and the number typed
// again takes its files over (no box calls them the user's, no "(kept)" file) and files it.
// Let go instead, what was not saved is written at once, with no other change, the journal
// ends, and a kill after that loses nothing.
TEST_F(JournalProgramTest, ADownloadsJournalLastsUntilProjectCfgHoldingItsRecordIsWritten)
{
    const struct
    {
        const char* what;
        const char* number;
        bool bLetGo;
    } cases[] = {
        {"killed while Project.cfg is held", "EP3100140", false},
        {"Project.cfg let go, then killed", "EP3100141", true},
    };
    TrashWatch trash(m_save.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString number = c.number, folder = m_save.File(c.number);
        const std::vector<UsersFile> users = PutUsersFiles(folder, {"notes.txt"});
        {
            Started run;
            StartProgram(run);
            if (HasFatalFailure())
                return;
            const DWORD pid = run.pi.dwProcessId;
            ASSERT_TRUE(ShowsLibrary());
            std::unique_ptr<LockedFile> heldProject = HoldProject();
            TypeNumber(m_hBox, c.number);
            EXPECT_FALSE(TakeMessageBox(pid, "Not Saved", 60000).IsEmpty()) << m_folder.Log();
            ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 60000)) << m_folder.Log();
            EXPECT_TRUE(HandledPostedMessages());
            EXPECT_EQ(1u, Journals().size()) << "the record is in memory only";
            if (c.bLetGo) {
                heldProject.reset();
                EXPECT_TRUE(WaitForRecordAtOnce(c.number, 20000)) << "written with no other change\n" << m_folder.Log();
                EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 10000));
            }
            Kill(run);
        }
        PrintJournals(c.what);
        if (!c.bLetGo) {
            EXPECT_EQ(nullptr, Record(c.number)) << "killed before Project.cfg held the record";
            EXPECT_EQ(1u, Journals().size()) << "the document counts as left whole and unfiled";
            const std::vector<CString> documentFiles = FileNamesIn(folder);
            EXPECT_EQ(Lower({number + ".html", number + ".pdf", "notes.txt"}), documentFiles);
            Started again;
            StartProgram(again);
            if (HasFatalFailure())
                return;
            const DWORD pid = again.pi.dwProcessId;
            ExpectSaysNothing(pid);
            EXPECT_EQ(documentFiles, FileNamesIn(folder)) << "the start leaves the unfiled document whole";
            ASSERT_NO_FATAL_FAILURE(DownloadAndFile(c.number));
            ExpectSaysNothing(pid);
            EXPECT_EQ(documentFiles, FileNamesIn(folder)) << "no file of the program's is called the user's";
            EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 10000));
            SaveShot("journal-unwritten-record-taken-over.png");
            ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectQuietStart(users, {}, [&] {
            EXPECT_NE(nullptr, Record(c.number));
            EXPECT_EQ(Lower({number + ".html", number + ".pdf", "notes.txt"}), FileNamesIn(folder));
        }));
    }
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// ------------------------------------------------------------------ the library read while a download runs

// The library holds EP3100142, its PDF annotated by the user since; Project.cfg is held by
// another program at the start, the number is typed, and Project.cfg is let go while the
// download waits for its second page. The library as it is when the download acts decides: it
// writes beside the library's files, and at the filing the document is not filed twice ("Document
// Already Downloaded!"): its files go, the user's annotated PDF and the library's html stay,
// one record. Nothing changes at the restart.
TEST_F(JournalProgramTest, ALibraryReadWhileADownloadRunsDecidesAndNoDocumentIsFiledTwice)
{
    TrashWatch trash(m_save.Path());
    const CString held = "EP3100142", heldFolder = m_save.File(held);
    ASSERT_NO_FATAL_FAILURE(DownloadIntoLibrary(held));
    const UsersFile annotated = {heldFolder + "\\" + held + ".pdf", "%PDF-1.4\n% annotated by the user since"};
    ASSERT_TRUE(WriteBytes(annotated.path, annotated.bytes));
    const UsersFile html = {heldFolder + "\\" + held + ".html", RawBytes(heldFolder + "\\" + held + ".html")};
    const int nRecords = Records();
    {
        std::unique_ptr<LockedFile> heldProject;
        Started run;
        StartWithProjectHeld(run, heldProject);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        HeldPage page(held);
        TypeNumber(m_hBox, held);
        ASSERT_TRUE(WaitUntil([&] { return page.Waits(); }, 60000)) << m_folder.Log();
        heldProject.reset();
        EXPECT_TRUE(WaitUntil([&] { return ShowsLibrary(); }, 20000)) << m_folder.Log();
        page.LetGo();
        EXPECT_TRUE(WaitUntil([&] { return BalloonShows(pid, "Document Already Downloaded!"); }, 60000))
            << m_folder.Log();
        EXPECT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
        EXPECT_TRUE(WaitUntil([&] { return FileNamesIn(heldFolder).size() == 2; }, 10000))
            << "the download's files go";
        EXPECT_EQ(Lower({held + ".html", held + ".pdf"}), FileNamesIn(heldFolder));
        EXPECT_EQ(nRecords, Records()) << "not filed twice";
        ExpectSaysNothing(pid);
        SaveShot("journal-library-read-while-downloading.png");
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectQuietStart({annotated, html}, {annotated}, [&] {
        EXPECT_EQ(nRecords, Records());
        EXPECT_EQ(held + ".pdf", RecordFileName(held, ".pdf"));
    }));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// ------------------------------------------------------------------ every left document settles

// The library holds EP3100143; Project.cfg is held by another program at the start, the
// number is typed, and the download, waiting to be filed, is left so by File > Exit (Yes). At
// the restart, the library read, the document left unfiled is one the library holds: it is
// not filed twice, its files go and its journal ends, the library's own files stay, and
// nothing is said. No journal is left that could settle.
TEST_F(JournalProgramTest, ADocumentLeftUnfiledThatTheLibraryHoldsSettlesAtTheNextStart)
{
    TrashWatch trash(m_save.Path());
    const CString held = "EP3100143", heldFolder = m_save.File(held);
    ASSERT_NO_FATAL_FAILURE(DownloadIntoLibrary(held));
    const UsersFile pdf = {heldFolder + "\\" + held + ".pdf", RawBytes(heldFolder + "\\" + held + ".pdf")};
    const UsersFile html = {heldFolder + "\\" + held + ".html", RawBytes(heldFolder + "\\" + held + ".html")};
    const int nRecords = Records();
    {
        std::unique_ptr<LockedFile> heldProject;
        Started run;
        StartWithProjectHeld(run, heldProject);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        ASSERT_NO_FATAL_FAILURE(DownloadToWait(pid, held));
        EXPECT_EQ(Lower({held + " (downloaded).html", held + " (downloaded).pdf", held + ".html", held + ".pdf"}),
                  FileNamesIn(heldFolder));
        // The library is not read: the close promises no filing, and says the files of a
        // document it holds go.
        const CString notice = ExitProgram(run, true);
        EXPECT_NE(-1, notice.Find("When Zentrova next reads the library, the files of a document it holds already go"))
            << notice.GetString();
        EXPECT_EQ(-1, notice.Find("Recover Database brings them")) << notice.GetString();
    }
    EXPECT_EQ(1u, Journals().size());
    ASSERT_NO_FATAL_FAILURE(ExpectQuietStart({pdf, html}, {}, [&] {
        EXPECT_EQ(Lower({held + ".html", held + ".pdf"}), FileNamesIn(heldFolder)) << "not filed twice";
        EXPECT_EQ(nRecords, Records());
    }));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// The user's EP3100144.pdf imported with Import File To Folder ("My annotated copy"); Project.cfg
// is held by another program at the start, the number is typed, and the download, waiting to be
// filed beside the import, is left so by File > Exit (Yes), whose box promises that Recover
// Database brings it into the library. At the restart it stays whole and unfiled; Recover
// Database over the download folder files it, though a record names another file of its
// folder, and its journal ends. The import keeps the user's bytes, and nothing is left that
// could settle.
TEST_F(JournalProgramTest, RecoverDatabaseFilesADocumentLeftUnfiledBesideAnImportedFile)
{
    TrashWatch trash(m_save.Path());
    const CString number = "EP3100144", folder = m_save.File(number);
    const std::vector<UsersFile> users = PutUsersFiles(folder, {number + ".pdf"});
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ImportFileToFolder(run.pi.dwProcessId, users[0].path, "My annotated copy"));
        ASSERT_TRUE(WaitUntil([&] { return Records() == 1; }, 10000));
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    {
        std::unique_ptr<LockedFile> heldProject;
        Started run;
        StartWithProjectHeld(run, heldProject);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        ASSERT_NO_FATAL_FAILURE(DownloadToWait(pid, number));
        const CString notice = ExitProgram(run, true);
        EXPECT_NE(-1, notice.Find("File > Recover Database brings the others into the library")) << notice.GetString();
    }
    const std::vector<CString> leftFiles = FileNamesIn(folder);
    EXPECT_EQ(1u, Journals().size());
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        ExpectSaysNothing(pid);
        EXPECT_EQ(leftFiles, FileNamesIn(folder)) << "left whole and unfiled";
        EXPECT_EQ(1u, Journals().size());
        const CString summary = RecoverDatabase(pid, m_save.Path(), "journal-recover-left-unfiled.png");
        EXPECT_EQ(0, summary.Find("1 document recovered")) << summary.GetString() << "\n" << m_folder.Log();
        EXPECT_NE(nullptr, Record(number)) << m_folder.Log();
        EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 10000)) << m_folder.Log();
        ExpectUsersFiles(users);
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectQuietStart(users, users, [&] {
        EXPECT_NE(nullptr, Record(number));
        EXPECT_EQ(2, Records());
    }));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// A journal in "Download Journals" that the program did not write, of the name and heading of
// its own, with "K" lines that would give the user's notes.txt another name, and the names of
// the download's PDF a record names, the user's PDF an Import File To Folder record names and a
// folder of the user's to other files; files of the user's lie beside it there. The start
// renames nothing, shows no box and says it once, in one line of the progress log; the journal
// goes with its word, the user's files in that folder stay, every record names its file, and
// the restart says nothing more.
TEST_F(JournalProgramTest, AJournalTheProgramDidNotWriteRenamesNothing)
{
    TrashWatch trash(m_save.Path());
    const CString number = "EP3100146", folder = m_save.File(number);
    const std::vector<UsersFile> users = PutUsersFiles(folder, {"notes.txt", "annotated.pdf"});
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(DownloadAndFile(number));
        ASSERT_TRUE(ImportFileToFolder(run.pi.dwProcessId, users[1].path, "My annotated copy"));
        ASSERT_TRUE(WaitUntil([&] { return Records() == 2; }, 10000));
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    ASSERT_TRUE(CreateDirectoryA(folder + "\\drafts", nullptr));
    const std::vector<UsersFile> drafts = PutUsersFiles(folder + "\\drafts", {"one.txt"});
    const UsersFile pdf = {folder + "\\" + number + ".pdf", RawBytes(folder + "\\" + number + ".pdf")};
    const std::vector<CString> names = FileNamesIn(folder);

    ASSERT_TRUE(CreateDirectoryA(JournalFolder(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    std::string journal = std::string("Zentrova download journal\r\nF\t") + folder.GetString() + "\r\n";
    for (const char* line : {"summary.pdf\tnotes.txt", "claim chart.docx\tEP3100146.pdf", "copy.pdf\tannotated.pdf",
                             "drafts.zip\tdrafts", "notes.pdf\tnotes (kept).txt"})
        journal += std::string("K\t") + folder.GetString() + "\\" + line + "\r\n";
    ASSERT_TRUE(WriteBytes(JournalFolder() + "\\0000abcd-1-1-1.txt", journal));
    const std::vector<UsersFile> theirs = PutUsersFiles(JournalFolder(), {"list.txt"});
    ASSERT_TRUE(WriteBytes(JournalFolder() + "\\empty.txt", ""));
    const auto said = [&] {
        const std::string log = m_folder.Log();
        int count = 0;
        for (size_t at = log.find("which Zentrova cannot show"); at != std::string::npos;
             at = log.find("which Zentrova cannot show", at + 1))
            ++count;
        return count;
    };
    for (const int start : {1, 2}) {
        SCOPED_TRACE(start == 1 ? "the start that finds the journal" : "the restart");
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        ExpectSaysNothing(run.pi.dwProcessId);
        ASSERT_TRUE(ShowsLibrary());
        if (start == 1)
            SaveShot("journals-stranger-journal-renamed-nothing.png");
        EXPECT_EQ(names, FileNamesIn(folder)) << "nothing renamed";
        EXPECT_EQ(std::vector<CString>{"one.txt"}, FileNamesIn(folder + "\\drafts"));
        ExpectUsersFiles(users);
        ExpectUsersFiles(drafts);
        ExpectUsersFiles({pdf});
        ExpectUsersFiles(theirs);
        ExpectRecordsNameTheirFiles({users[1]});
        EXPECT_EQ(2, Records());
        EXPECT_EQ((std::vector<CString>{"empty.txt", "list.txt"}), Journals()) << "the user's files there stay";
        EXPECT_EQ(1, said()) << m_folder.Log();
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// ------------------------------------------------------------------ a document is filed once

namespace {

// The catalog items of Project.cfg that name the file at the path (as spelled there).
long ItemsNaming(IXMLDOMDocument2Ptr project, const CString& path)
{
    long count = 0;
    for (IXMLDOMNodePtr item : SelectNodes(project, L"/Project/Documents/Document/XMLCatalog/CatalogItem")) {
        CString named;
        GetXmlAttribute(item, "FilePath", named);
        if (named.CompareNoCase(path) == 0)
            ++count;
    }
    return count;
}

// A Document record of NEW DOWNLOADS naming one PDF of that size.
CString DocumentElement(const CString& name, const CString& uid, const CString& pdf, size_t size, bool bFirstPages)
{
    CString element;
    element.Format("<Document Name=\"%s\" ParentUID=\"1\" DocumentTitle=\"%s\" DocumentInventor=\"\" "
                   "DocumentAssignee=\"\" DownloadDate=\"90000020\" TotalSize=\"\" UID=\"%s\" FirstPage=\"%d\" "
                   "Wrapper=\"0\"><XMLCatalog><CatalogItem Title=\"\" FilePath=\"%s\" DownloadSourceName=\"OPS\" "
                   "FileSize=\"%u\" FileType=\"PDF\"/></XMLCatalog></Document>",
                   name.GetString(), bFirstPages ? "First pages" : "Restored", uid.GetString(), bFirstPages ? 1 : 0,
                   pdf.GetString(), static_cast<unsigned>(size));
    return element;
}

CString LibraryWith(const CString& document)
{
    CString project = kNewDownloadsOnly;
    project.Replace("<Documents></Documents>", "<Documents>" + document + "</Documents>");
    return project;
}

} // namespace

// EP3100145 downloads into a library without it; while it waits for its second page another
// program puts in place a Project.cfg that holds it (a restore from a backup, whose record names
// the user's restored copy). The library as it is at the filing decides: the document is not
// filed twice, the download's files and the folder it made go, and the restored record is the
// one record of EP3100145, also after a restart.
TEST_F(JournalProgramTest, AProjectCfgPutInPlaceWhileADownloadRunsDecidesAndNoDocumentIsFiledTwice)
{
    TrashWatch trash(m_save.Path());
    const CString number = "EP3100145", folder = m_save.File(number);
    const std::vector<UsersFile> restored = PutUsersFiles(m_save.File("Restored"), {number + ".pdf"});
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        ASSERT_TRUE(ShowsLibrary());
        HeldPage page(number);
        TypeNumber(m_hBox, number);
        ASSERT_TRUE(WaitUntil([&] { return page.Waits(); }, 60000)) << m_folder.Log();
        // Put in place as a restore does: written beside, then renamed over Project.cfg.
        const CString beside = m_folder.File("Project.cfg.restoring");
        WriteEnciphered(beside, LibraryWith(DocumentElement(number, "DOCUIDRESTORED", restored[0].path,
                                                            restored[0].bytes.size(), false)));
        ASSERT_TRUE(MoveFileExA(beside, m_folder.File("Project.cfg"), MOVEFILE_REPLACE_EXISTING));
        page.LetGo();
        EXPECT_TRUE(WaitUntil([&] { return BalloonShows(pid, "Document Already Downloaded!"); }, 60000))
            << m_folder.Log();
        EXPECT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
        EXPECT_TRUE(WaitUntil([&] { return !FileExists(folder); }, 10000)) << "the download's files and folder go";
        EXPECT_EQ(1, Records()) << "filed once";
        ExpectSaysNothing(pid);
        SaveShot("filing-restored-project-holds-the-download.png");
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectQuietStart(restored, {}, [&] {
        EXPECT_EQ(1, Records());
        CString uid;
        GetXmlAttribute(Record(number), "UID", uid);
        EXPECT_EQ(CString("DOCUIDRESTORED"), uid);
        EXPECT_FALSE(FileExists(folder));
    }));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// A document left unfiled (killed while Project.cfg was held at its filing); at the restart
// the user imports its EP3100146.pdf with Import File To Folder, then Recover Database over the
// download folder. The PDF a record names already is filed under no second record: the import
// names it, the recovered document its page, and the left journal ends. One record per file,
// also after a restart.
TEST_F(JournalProgramTest, RecoverDatabaseFilesNoSecondRecordOfAFileARecordNames)
{
    TrashWatch trash(m_save.Path());
    const CString number = "EP3100146", folder = m_save.File(number);
    const CString pdf = folder + "\\" + number + ".pdf", html = folder + "\\" + number + ".html";
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ShowsLibrary());
        std::unique_ptr<LockedFile> heldProject = HoldProject();
        TypeNumber(m_hBox, number);
        EXPECT_FALSE(TakeMessageBox(run.pi.dwProcessId, "Not Saved", 60000).IsEmpty()) << m_folder.Log();
        ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 60000)) << m_folder.Log();
        EXPECT_TRUE(HandledPostedMessages());
        Kill(run);
    }
    ASSERT_EQ(1u, Journals().size()) << "left whole and unfiled";
    const std::vector<UsersFile> imported = {{pdf, RawBytes(pdf)}};
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        ExpectSaysNothing(pid);
        ASSERT_TRUE(ImportFileToFolder(pid, pdf, "My annotated copy"));
        ASSERT_TRUE(WaitUntil([&] { return Records() == 1; }, 10000));
        const CString summary = RecoverDatabase(pid, m_save.Path(), "filing-recover-beside-an-import.png");
        EXPECT_EQ(0, summary.Find("1 document recovered")) << summary.GetString() << "\n" << m_folder.Log();
        EXPECT_EQ(1, ItemsNaming(Project(), pdf)) << "one record names the PDF\n" << m_folder.Log();
        EXPECT_EQ(1, ItemsNaming(Project(), html));
        EXPECT_EQ(2, Records());
        EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 10000)) << m_folder.Log();
        EXPECT_NE(std::string::npos, m_folder.Log().find("was passed over: a record of the library names it already"));
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectQuietStart(imported, imported, [&] {
        EXPECT_EQ(2, Records());
        EXPECT_EQ(1, ItemsNaming(Project(), pdf));
        EXPECT_EQ(Lower({number + ".html", number + ".pdf"}), FileNamesIn(folder));
    }));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// A document left unfiled, then Recover Database over the download folder while another program
// takes Project.cfg during it ("Not Saved"): the record is in memory only, and the left journal
// stays until Project.cfg holds it. Killed while it is held: at the restart the document is left
// unfiled still, and typing its number again takes its files over, calling none of them the
// user's. Let go, then killed: the record is written with no other change, and the journal ends.
TEST_F(JournalProgramTest, RecoverDatabaseKeepsTheLeftJournalUntilItsRecordIsWritten)
{
    const struct
    {
        const char* what;
        const char* number;
        bool bLetGo;
    } cases[] = {
        {"killed while Project.cfg is held", "EP3100147", false},
        {"Project.cfg let go, then killed", "EP3100148", true},
    };
    TrashWatch trash(m_save.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString number = c.number, folder = m_save.File(c.number);
        const std::vector<UsersFile> users = PutUsersFiles(folder, {"notes.txt"});
        {
            Started run;
            StartProgram(run);
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(ShowsLibrary());
            std::unique_ptr<LockedFile> heldProject = HoldProject();
            TypeNumber(m_hBox, c.number);
            EXPECT_FALSE(TakeMessageBox(run.pi.dwProcessId, "Not Saved", 60000).IsEmpty()) << m_folder.Log();
            ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 60000)) << m_folder.Log();
            EXPECT_TRUE(HandledPostedMessages());
            Kill(run);
        }
        ASSERT_EQ(1u, Journals().size());
        const std::vector<CString> documentFiles = FileNamesIn(folder);
        {
            Started run;
            StartProgram(run);
            if (HasFatalFailure())
                return;
            const DWORD pid = run.pi.dwProcessId;
            ExpectSaysNothing(pid);
            PostMessageA(m_hMain, WM_COMMAND, ID_FILE_RECOVER_DATABASE, 0);
            HWND hPicker = ShownWindow(pid, "Browse for Folder", 30000);
            ASSERT_NE(nullptr, hPicker) << m_folder.Log();
            // Another program takes Project.cfg while the picker shows.
            std::unique_ptr<LockedFile> heldProject = HoldProject();
            EXPECT_TRUE(ChooseFolderInPicker(hPicker, m_save.Path()));
            EXPECT_FALSE(TakeMessageBox(pid, "Not Saved", 30000).IsEmpty()) << m_folder.Log();
            const CString summary = TakeMessageBox(pid, "Recover Database", 30000,
                                                   c.bLetGo ? nullptr : "filing-recover-not-saved.png");
            EXPECT_EQ(0, summary.Find("1 document recovered")) << summary.GetString();
            EXPECT_TRUE(HandledPostedMessages());
            EXPECT_EQ(1u, Journals().size()) << "the record is in memory only\n" << m_folder.Log();
            if (c.bLetGo) {
                heldProject.reset();
                EXPECT_TRUE(WaitForRecordAtOnce(c.number, 20000)) << "written with no other change\n" << m_folder.Log();
                EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 10000)) << m_folder.Log();
            }
            Kill(run);
        }
        PrintJournals(c.what);
        if (!c.bLetGo) {
            EXPECT_EQ(nullptr, Record(c.number)) << "killed before Project.cfg held the record";
            EXPECT_EQ(1u, Journals().size()) << "the document is left whole and unfiled still";
            EXPECT_EQ(documentFiles, FileNamesIn(folder));
            Started again;
            StartProgram(again);
            if (HasFatalFailure())
                return;
            const DWORD pid = again.pi.dwProcessId;
            ExpectSaysNothing(pid);
            ASSERT_NO_FATAL_FAILURE(DownloadAndFile(c.number));
            ExpectSaysNothing(pid);
            EXPECT_EQ(documentFiles, FileNamesIn(folder)) << "no file of the program's is called the user's";
            EXPECT_TRUE(WaitUntil([&] { return Journals().empty(); }, 10000));
            ASSERT_TRUE(ProgramFolder::Close(m_hMain, again));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectQuietStart(users, {}, [&] {
            EXPECT_NE(nullptr, Record(c.number));
            EXPECT_EQ(documentFiles, FileNamesIn(folder));
        }));
    }
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// A first-pages record of EP3100149; Download Entire Patent, and while the whole document waits
// for its second page, Delete and Un-Link of the record: each is refused with a box that says
// the document is being downloaded in full and where, and the record stays. Once the download
// ends the whole document takes the record's place under its identifier; after a restart it is
// the one record of EP3100149.
TEST_F(JournalProgramTest, DeleteAndUnlinkOfARecordWhoseWholeDownloadRunsAreRefused)
{
    TrashWatch trash(m_save.Path());
    const CString number = "EP3100149", folder = m_save.File(number);
    const std::vector<UsersFile> firstPages = PutUsersFiles(folder, {number + ".pdf"});
    WriteEnciphered(m_folder.File("Project.cfg"),
                    LibraryWith(DocumentElement(number, "DOCUIDEP3100149", firstPages[0].path,
                                                firstPages[0].bytes.size(), true)));
    {
        Started run;
        StartProgram(run);
        if (HasFatalFailure())
            return;
        const DWORD pid = run.pi.dwProcessId;
        HeldPage page(number);
        ASSERT_EQ(std::vector<CString>{number + " First pages"}, FolderRows("NEW DOWNLOADS"));
        SelectListRow(m_hList, 0);
        PostMessageA(m_hMain, WM_COMMAND, ID_PATENTS_DOWNLOAD_ENTIRE, 0);
        ASSERT_TRUE(WaitUntil([&] { return page.Waits(); }, 60000)) << m_folder.Log();
        const CString word = number + " is being downloaded in full into " + folder +
                             "; its record waits for it. Try again once its download has ended.\n";
        const struct
        {
            UINT command;
            const char* question;
            const char* caption;
            const char* heading;
            const char* screenshot;
        } commands[] = {
            {ID_PATENTS_DELETE, "Delete Selected Documents?", "Delete Selected Documents",
             "These documents were not deleted, and nothing of them changed:\n\n", "filing-delete-refused.png"},
            {ID_PATENTS_UNLINK, "Un-Link Selected Documents?", "Un-Link Selected Documents",
             "These documents were not un-linked, and nothing of them changed:\n\n", "filing-unlink-refused.png"},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(command.caption);
            ASSERT_TRUE(SelectTreeFolder(m_hTree, "NEW DOWNLOADS"));
            ASSERT_TRUE(WaitUntil([&] { return RowCount(m_hList) == 1; }, 10000)) << "the record shows";
            SelectListRow(m_hList, 0);
            PostMessageA(m_hMain, WM_COMMAND, command.command, 0);
            HWND hQuestion = ShownWindow(pid, command.question, 10000);
            ASSERT_NE(nullptr, hQuestion);
            PressButton(hQuestion, IDYES);
            HWND hBox = ShownWindow(pid, command.caption, 10000);
            ASSERT_NE(nullptr, hBox) << m_folder.Log();
            EXPECT_EQ(CString(command.heading) + word, MessageBoxText(hBox));
            Shot(command.screenshot);
            PressButton(hBox, IDOK);
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(hBox) || !IsWindowVisible(hBox); }, 5000));
            EXPECT_NE(nullptr, AnyRecord(number)) << "the record stays";
        }
        page.LetGo();
        ASSERT_TRUE(WaitForWhole(number)) << m_folder.Log();
        EXPECT_TRUE(WaitUntil([&] { return RowCount(m_hQueue) == 0; }, 20000));
        EXPECT_EQ(1, Records());
        CString uid;
        GetXmlAttribute(AnyRecord(number), "UID", uid);
        EXPECT_EQ(CString("DOCUIDEP3100149"), uid) << "never under another id";
        ExpectSaysNothing(pid);
        ASSERT_TRUE(ProgramFolder::Close(m_hMain, run));
    }
    ASSERT_NO_FATAL_FAILURE(ExpectQuietStart({}, {}, [&] {
        EXPECT_EQ(1, Records());
        CString uid;
        GetXmlAttribute(AnyRecord(number), "UID", uid);
        EXPECT_EQ(CString("DOCUIDEP3100149"), uid);
    }));
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}
