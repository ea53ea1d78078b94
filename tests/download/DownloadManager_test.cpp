// The download queue window with real download threads against the fixture web server and
// the queue's test recipe (tests/data/queue/recipe.xml): what a start answers, the rows of
// running, finished and failed downloads with their pages, progress and rate, retries, the
// context menu, stopping every thread, and file-wrapper mode through the file-wrapper
// library (Wrapper.dll).
#include "DownloadJournal.h"
#include "DownloadManager.h"

#include "DataFiles.h"
#include "DocumentFolder.h"
#include "DownloadManagerMessages.h"
#include "FileCrypt.h"
#include "FixtureServer.h"
#include "FullDrive.h"
#include "KeptFilesNotice.h"
#include "MessageBoxText.h"
#include "OpsTokenCache.h"
#include "PageImageLock.h"
#include "PatentThread.h"
#include "ProgramOptions.h"
#include "RefusedKeys.h"
#include "RegEx.h"
#include "TestHold.h"
#include "TestSupport.h"
#include "TraceCapture.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

// The queue's owner, standing in for the project pane: keeps the records it is handed and
// the moments of the error sounds.
class CQueueOwner : public CWnd
{
public:
    LRESULT m_nAnswer = 1;  // what UM_ADD_DOCUMENT answers: 1 the record is taken
    std::vector<std::pair<CString, LPARAM>> m_records;
    std::vector<DWORD> m_errorSounds;
    std::function<void(const CString&)> m_onRecord;  // runs while the thread waits
    CMapStringToString* m_pIndex = nullptr;  // the names of the records taken go in, as the pane's
    std::vector<std::pair<CString, LPARAM>> m_sameDocuments;  // UM_SAME_DOCUMENT_FOUND

protected:
    afx_msg LRESULT OnAddDocument(WPARAM wParam, LPARAM lParam)
    {
        const CString text = reinterpret_cast<const char*>(wParam);
        m_records.emplace_back(text, lParam);
        if (m_onRecord)
            m_onRecord(text);
        const int name = text.Find("Name=\"");
        if (m_pIndex && m_nAnswer == 1 && name >= 0)
            m_pIndex->SetAt(text.Mid(name + 6, text.Find('"', name + 6) - name - 6), "DOCUID");
        return m_nAnswer;
    }
    afx_msg LRESULT OnSameDocumentFound(WPARAM wParam, LPARAM lParam)
    {
        m_sameDocuments.emplace_back(reinterpret_cast<const char*>(wParam), lParam);
        return 0;
    }
    afx_msg LRESULT OnPlayErrorSound(WPARAM, LPARAM)
    {
        m_errorSounds.push_back(::GetTickCount());
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CQueueOwner, CWnd)
    ON_MESSAGE(UM_ADD_DOCUMENT, &CQueueOwner::OnAddDocument)
    ON_MESSAGE(UM_PLAY_ERROR_SOUND, &CQueueOwner::OnPlayErrorSound)
    ON_MESSAGE(UM_SAME_DOCUMENT_FOUND, &CQueueOwner::OnSameDocumentFound)
END_MESSAGE_MAP()


CString BuildFile(const char* relative)
{
    const char* build = std::getenv("ZENTROVA_BUILD");
    return CString(build ? build : ".") + "/" + relative;
}

// The queue's recipe with the fixture server's address, as the program's Download.cfg.
void InstallQueueRecipe()
{
    CFileCrypt crypt;
    CString text;
    ASSERT_EQ(crypt.ReadEncryptedFile(BuildFile("tests/data/queue.cfg"), text), 1);
    ASSERT_GT(text.Replace("http://fixture-server", FixtureBase()), 0);
    ASSERT_EQ(crypt.WriteEncryptedFile(text, GetAppDirectory() + "\\Download.cfg"), 1);
}

// The queue's recipe and the options with the save folder.
void InstallDataFiles(const CString& saveFolder)
{
    static bool installed = false;
    if (!installed) {
        InstallQueueRecipe();
        ASSERT_TRUE(::CopyFileA(BuildFile("bin/config2.cfg"), GetAppDirectory() + "\\config2.cfg", FALSE));
        installed = true;
    }
    CProgramOptions options;
    ASSERT_EQ(options.SetOptionValue("SavePath", saveFolder), 1);
    options.Save();
}

// The Document element of a record text handed to the owner, in a DOM of its own.
IXMLDOMNodePtr RecordElement(const CString& record)
{
    IXMLDOMDocument2Ptr doc = CreateDomDocument();
    if (doc->loadXML(_bstr_t(record)) != VARIANT_TRUE)
        return nullptr;
    return doc->selectSingleNode(L"/Document");
}

// The path of the record's merged PDF; empty when it has none.
CString RecordPdf(const CString& record)
{
    IXMLDOMNodePtr element = RecordElement(record);
    IXMLDOMNodePtr item = element ? element->selectSingleNode(L"XMLCatalog/CatalogItem[@FileType='PDF']") : nullptr;
    CString path;
    if (item)
        GetXmlAttribute(item, "FilePath", path);
    return path;
}

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kYellow = RGB(255, 255, 0);
const COLORREF kRed = RGB(255, 0, 0);

// A page that keeps its download busy for about 16 seconds.
const char kSlowPage[] = "size=40000&slow=200&chunk=500";
// A page that keeps its download busy for four minutes, a piece every 3 s (never idle long
// enough for the reply time-out).
const char kMinutesLongPage[] = "size=40000&slow=3000&chunk=500";

class DownloadQueueTest : public FixtureTest
{
protected:
    static void SetUpTestSuite()
    {
        // The application creates the page-image lock before any download starts.
        static bool lockMade = false;
        if (!lockMade) {
            ::InitializeCriticalSection(&g_PageImageLock);
            lockMade = true;
        }
        ::CoInitialize(nullptr);
    }
    static void TearDownTestSuite() { ::CoUninitialize(); }

    void SetUp() override
    {
        FixtureTest::SetUp();
        // A save folder of each test's own: what an earlier test filed there would be files
        // of the user's to this one's downloads.
        InstallDataFiles(SaveFolder());
        CDownloadJournal::SetFolder(m_journals.Path());
        InitControls();
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Download queue", WS_POPUP | WS_VISIBLE | WS_CAPTION, 20, 20, 760, 250,
                                     nullptr, nullptr));
        ASSERT_TRUE(m_queue.Create(IDD_DOWNLOAD_MANAGER, &m_owner));
        m_queue.m_hOwner = m_owner.m_hWnd;
        CRect client;
        m_owner.GetClientRect(&client);
        m_queue.MoveWindow(&client);
        m_queue.ShowWindow(SW_SHOW);
        m_queue.m_strColumnWidths = "90,330,90,120,90,";
        m_queue.RestoreColumnWidths();
        PumpMessages(30);
    }

    void TearDown() override
    {
        m_queue.StopAllDownloads();
        EXPECT_TRUE(PumpUntil([this] { return m_queue.IsStopped(); }, 60000)) << "threads left running";
        m_queue.DestroyWindow();
        m_owner.DestroyWindow();
        CDownloadJournal::SetFolder(CString());
    }

    CString SaveFolder() const { return m_save.Path() + "\\"; }

    CXListCtrl& List() { return m_queue.GetList(); }
    // The row of a queued key ("US1111111"), or -1.
    int Row(const char* key)
    {
        const CString text = CString(" ") + key;
        for (int i = 0; i < List().GetItemCount(); ++i) {
            if (List().GetItemText(i, 0) == text)
                return i;
        }
        return -1;
    }
    int IdOf(const char* key)
    {
        const int row = Row(key);
        return row >= 0 ? static_cast<int>(List().GetItemData(row)) : 0;
    }
    CString Cell(const char* key, int col) { return List().GetItemText(Row(key), col); }
    // Text and background colour of every cell of the row, which all share them.
    bool RowColoured(const char* key, COLORREF crText, COLORREF crBack)
    {
        const int row = Row(key);
        if (row < 0)
            return false;
        for (int col = 0; col < 5; ++col) {
            const ListCellRecord* cell = List().GetCellRecord(row, col);
            if (!cell || cell->textColour != crText || cell->backColour != crBack)
                return false;
        }
        return true;
    }
    size_t Requests(const char* path) { return FixtureLog(path).size(); }
    bool WaitForRequests(const char* path, size_t count, DWORD ms = 15000)
    {
        return PumpUntil([&] { return Requests(path) >= count; }, ms);
    }
    bool WaitUntilGone(const char* key, DWORD ms = 30000)
    {
        return PumpUntil([&] { return Row(key) < 0 && !m_queue.FindJob(IdOf(key)); }, ms);
    }

    struct MenuStates
    {
        bool opened = false;
        bool retryEnabled = false;
        bool cancelEnabled = false;
    };
    // Right-clicks the row, notes the states of the menu's two items and chooses one with the
    // keyboard (0 "Retry Download", 1 "Cancel Download", -1 none). The menu opens within the
    // list's handling of the press, and the list then waits for the button to go up: the menu
    // is looked for from the loops that run meanwhile, and the button goes up once it has
    // closed (the menu would take it).
    MenuStates UseContextMenu(const char* key, int choice)
    {
        // Nothing is selected before: the click itself selects the row the menu acts on.
        const int row = Row(key);
        List().SetItemState(-1, 0, LVIS_SELECTED);
        CRect rect;
        List().GetItemRect(row, &rect, LVIR_BOUNDS);
        const CPoint pt(rect.left + 40, rect.CenterPoint().y);
        struct Click
        {
            MenuStates states;
            HWND hList = nullptr;
            LPARAM at = 0;
            int choice = -1;
            bool released = false;
        };
        auto click = std::make_shared<Click>();
        click->hList = List().m_hWnd;
        click->at = MAKELPARAM(pt.x, pt.y);
        click->choice = choice;
        struct Poll
        {
            // Every 20 ms for about ten seconds: acts on the menu once it shows.
            static void UntilOpen(std::shared_ptr<Click> click, int tries)
            {
                AfterDelay(20, [click, tries] {
                    HWND hMenuWnd = OwnMenuWindow();
                    if (!hMenuWnd) {
                        if (tries > 0)
                            UntilOpen(click, tries - 1);
                        else
                            Release(click);
                        return;
                    }
                    click->states.opened = true;
                    HMENU hMenu = reinterpret_cast<HMENU>(::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0));
                    const UINT disabled = MF_GRAYED | MF_DISABLED;
                    click->states.retryEnabled = !(::GetMenuState(hMenu, ID_DOWNLOAD_RETRY, MF_BYCOMMAND) & disabled);
                    click->states.cancelEnabled =
                        !(::GetMenuState(hMenu, ID_DOWNLOAD_CANCEL, MF_BYCOMMAND) & disabled);
                    if (click->choice < 0) {
                        ::EndMenu();
                    } else {
                        for (int i = 0; i <= click->choice; ++i)
                            ::PostMessageA(hMenuWnd, WM_KEYDOWN, VK_DOWN, 0);
                        ::PostMessageA(hMenuWnd, WM_KEYDOWN, VK_RETURN, 0);
                    }
                    UntilClosed(click, 500);
                });
            }
            // Every 20 ms: the button goes up once the menu has gone; a menu the keys did not
            // close within about ten seconds is closed.
            static void UntilClosed(std::shared_ptr<Click> click, int tries)
            {
                AfterDelay(20, [click, tries] {
                    if (!OwnMenuWindow()) {
                        Release(click);
                        return;
                    }
                    if (tries == 0)
                        ::EndMenu();
                    if (tries > -500)
                        UntilClosed(click, tries - 1);
                });
            }
            static void Release(const std::shared_ptr<Click>& click)
            {
                ::PostMessageA(click->hList, WM_RBUTTONUP, 0, click->at);
                click->released = true;
            }
        };
        Poll::UntilOpen(click, 500);
        List().PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, click->at);
        // The press's handling has ended once the pump is back here with the button up.
        EXPECT_TRUE(PumpUntil([click] { return click->released; }, 30000)) << "the menu did not close";
        PumpMessages(100);
        return click->states;
    }

    // The downloads were queued with retries on, and each fails once: its row says why (the
    // first line of the message) in the given-up colours, and it is not started again.
    void ExpectFailedForGood(const std::vector<const char*>& keys, const CString& why)
    {
        ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == keys.size(); }, 30000));
        // Longer than the wait between attempts.
        PumpMessages(1800);
        EXPECT_EQ(m_owner.m_errorSounds.size(), keys.size()) << "no download is started again";
        for (const char* key : keys) {
            SCOPED_TRACE(key);
            EXPECT_EQ(Cell(key, 1), "Download Failed -- " + why);
            EXPECT_TRUE(RowColoured(key, kWhite, RGB(128, 128, 128))) << "given up";
            EXPECT_EQ(nullptr, m_queue.FindRetry(IdOf(key)));
        }
    }

    TempDir m_save;
    TempDir m_journals;  // the downloads' journals, of each test's own
    IXMLDOMDocument2Ptr m_project;
    CQueueOwner m_owner;
    CDownloadManager m_queue;
};


} // namespace

// ------------------------------------------------------------------ starting

TEST_F(DownloadQueueTest, AStartAnswersWhatItDid)
{
    m_owner.m_nAnswer = 0;  // records are refused: every job stays in the queue
    EXPECT_EQ(1, m_queue.AddDownload("US1111111"));
    ASSERT_EQ(1, List().GetItemCount());
    EXPECT_EQ(CString(" US1111111"), List().GetItemText(0, 0));
    const int id = IdOf("US1111111");
    ASSERT_NE(nullptr, m_queue.GetThread(id));
    EXPECT_EQ(id, m_queue.GetThread(id)->m_nDownloadID) << "the row carries the thread's id";
    EXPECT_TRUE(List().GetCellRecord(0, 3)->isProgress);

    EXPECT_EQ(-1, m_queue.AddDownload("us 1,111,111")) << "the same number is queued already";
    EXPECT_EQ(-1, m_queue.AddDownload("1111111"));
    // Two spellings of a PCT number, one from the toolbar and one from the quick box: one
    // folder, so one download; the second would write into the first's files.
    EXPECT_EQ(1, m_queue.AddDownload("PCT/US2005/012345"));
    EXPECT_EQ(-1, m_queue.AddDownload("PCTUS2005012345")) << "the same document's folder";
    EXPECT_TRUE(m_queue.IsInQueue("pctus2005012345"));
    m_queue.CancelDownload(IdOf("PCT/US2005/012345"));
    ASSERT_TRUE(PumpUntil([&] { return List().GetItemCount() == 1; }, 20000));
    EXPECT_EQ(1, m_queue.AddDownload("US 1111111 B2")) << "another kind code is another document";
    EXPECT_EQ(CString(" US1111111B2"), List().GetItemText(0, 0)) << "the newest row is on top";
    EXPECT_EQ(CString("B2"), m_queue.GetThread(IdOf("US1111111B2"))->m_strKindCode);
    EXPECT_EQ(-2, m_queue.AddDownload(""));
    EXPECT_EQ(-2, m_queue.AddDownload(" / ,"));
    // More than any document number has: no source is asked, no row waits for it.
    EXPECT_EQ(-2, m_queue.AddDownload(CString('7', 5000)));
    EXPECT_EQ(-2, m_queue.AddDownload("EP" + CString('1', kLongestDocumentNumber - 1)));
    EXPECT_EQ(2, List().GetItemCount());

    CMapStringToString index;
    index.SetAt("US2222222", "DOCUIDUS2222222");
    EXPECT_TRUE(m_queue.IsDownloading("US2222222")) << "no index attached";
    m_queue.m_pDocumentIndex = &index;
    EXPECT_EQ(-3, m_queue.AddDownload("2222222")) << "the project holds it";
    EXPECT_FALSE(m_queue.IsDownloading("US2222222"));
    EXPECT_TRUE(m_queue.IsDownloading("US1111111")) << "the queue itself is not looked at";
    EXPECT_EQ(2, List().GetItemCount());

    // The request fields and the source go into the new thread.
    m_queue.m_bFirstPageOnly = 1;
    m_queue.m_nPageLimit = 2;
    EXPECT_EQ(1, m_queue.StartDownload("US2222222A1", "QUEUE-US"));
    const CPatentThread* thread = m_queue.GetThread(IdOf("US2222222A1"));
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(CString("QUEUE-US"), thread->m_strLocationUID);
    EXPECT_TRUE(thread->m_bFirstPageOnly);
    EXPECT_EQ(2, thread->m_nPageLimit);
    EXPECT_EQ(CString("2222222"), thread->m_strBareNumber);
    EXPECT_EQ(SaveFolder() + "US2222222A1\\", thread->m_strTempFolderSlash);
    EXPECT_EQ(3, m_queue.GetJobCount());
}

TEST_F(DownloadQueueTest, AFinishedDocumentGoesToTheOwnerAndItsRowGoes)
{
    FixturePlan("/queue/2222222.html", "delay=3000");
    ASSERT_EQ(1, m_queue.AddDownload("US2222222"));
    ASSERT_EQ(1, m_queue.AddDownload("US3333333"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 2; }, 30000));

    // The first to finish had a second row beside it; the last was alone.
    const CString& first = m_owner.m_records[0].first;
    EXPECT_GE(first.Find("<?xml"), 0);
    EXPECT_GE(first.Find("Name=\"US3333333\""), 0) << first.GetString();
    EXPECT_GE(first.Find("DocumentTitle=\"Third queued widget\""), 0) << first.GetString();
    EXPECT_EQ(0, m_owner.m_records[0].second);
    EXPECT_GE(m_owner.m_records[1].first.Find("Name=\"US2222222\""), 0);
    EXPECT_EQ(1, m_owner.m_records[1].second);
    EXPECT_GE(first.Find(SaveFolder() + "US3333333\\US3333333.html"), 0) << "its catalog names the written file";
    // (The page files' folder is named in lower case.)
    EXPECT_EQ(0, (SaveFolder() + "US3333333\\US3333333.pdf").CompareNoCase(RecordPdf(first)))
        << "and the merged pages: " << RecordPdf(first).GetString();

    EXPECT_TRUE(WaitUntilGone("US3333333"));
    EXPECT_TRUE(WaitUntilGone("US2222222"));
    EXPECT_EQ(0, m_queue.GetJobCount());
    EXPECT_TRUE(m_owner.m_errorSounds.empty());
}

TEST_F(DownloadQueueTest, ARefusedRecordKeepsItsRowAndNoRetryIsScheduled)
{
    m_owner.m_nAnswer = 0;
    m_queue.m_nRetryFailed = 1;
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    PumpMessages(700);
    EXPECT_EQ(0, Row("US1111111"));
    EXPECT_EQ(1, m_queue.GetJobCount());
    EXPECT_EQ(nullptr, m_queue.FindRetry(IdOf("US1111111")));
    EXPECT_TRUE(m_owner.m_errorSounds.empty());
}

// ------------------------------------------------------------------ progress

TEST_F(DownloadQueueTest, ProgressMessagesFillTheRow)
{
    FixturePlan("/queue/4444444.html", kSlowPage);
    ASSERT_EQ(1, m_queue.AddDownload("US4444444"));
    ASSERT_TRUE(WaitForRequests("/queue/4444444.html", 1));
    const int id = IdOf("US4444444");
    CPatentThread* thread = m_queue.GetThread(id);
    ASSERT_NE(nullptr, thread);
    PumpMessages(300);  // the thread is inside its page fetch and leaves its record alone

    struct Case
    {
        bool firstPageOnly;
        int pageLimit, current, total;
        double rate;
        const char* title;
        const char* pages;
        int percent;
        const char* rateText;
        const char* titleText;
    };
    const Case cases[] = {
        {false, 1, 3, 10, 12.345, "A  wide\r\n  title", "3/10", 30, "12.35", "A wide title"},
        {false, 1, 2, 3, 0.0, "", "2/3", 66, "0.00", ""},
        {false, 1, 1, 1, 1.0, "One", "Downloading", 100, "1.00", "One"},
        {false, 1, 0, 0, 0.0, "", "0/0", 0, "0.00", ""},
        {false, 1, -3, 10, 0.0, "", "-3/10", 0, "0.00", ""},
        {true, 2, 1, 10, 5.5, "", "1/2", 50, "5.50", ""},
        {true, 4, 3, 0, 0.0, "", "3/4", 75, "0.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        thread->m_bFirstPageOnly = c.firstPageOnly;
        thread->m_nPageLimit = c.pageLimit;
        thread->m_Status.m_nCurrentPage = c.current;
        thread->m_Status.m_nTotalPages = c.total;
        thread->m_Status.m_dRate = c.rate;
        thread->m_Status.m_strTitle = c.title;
        EXPECT_EQ(1, m_queue.SendMessage(UM_DOWNLOAD_PROGRESS, static_cast<WPARAM>(id), 0));
        EXPECT_EQ(CString(c.pages), Cell("US4444444", 2));
        EXPECT_EQ(c.percent, List().GetCellRecord(Row("US4444444"), 3)->percent);
        EXPECT_EQ(CString(c.rateText), Cell("US4444444", 4));
        EXPECT_EQ(CString(c.titleText), Cell("US4444444", 1));
        EXPECT_EQ(CString(" US4444444"), Cell("US4444444", 0));
        EXPECT_TRUE(RowColoured("US4444444", kBlack, kWhite));
    }

    EXPECT_EQ(0, m_queue.SendMessage(UM_DOWNLOAD_PROGRESS, 12345, 0)) << "no such download";
    m_queue.CancelDownload(id);
    EXPECT_EQ(0, m_queue.SendMessage(UM_DOWNLOAD_PROGRESS, static_cast<WPARAM>(id), 0)) << "a stopping download";
    EXPECT_TRUE(WaitUntilGone("US4444444", 15000)) << "a cancel stops the running fetch";
}

TEST_F(DownloadQueueTest, ThreeDownloadsShowTheirPagesProgressAndRate)
{
    struct Seen
    {
        std::set<std::string> pages;
        std::set<int> percents;
        std::set<std::string> titles;
        std::vector<std::string> rates;
    };
    const char* const keys[] = {"US1111111", "US2222222", "US3333333"};
    const char* const titles[] = {"First queued widget", "Second queued widget", "Third queued widget"};
    for (const char* key : keys)
        ASSERT_EQ(1, m_queue.StartDownload(key, "QUEUE-SLOW"));
    EXPECT_EQ(3, List().GetItemCount());

    // The rows as they change while the pages come in (each takes about two seconds).
    std::map<std::string, Seen> seen;
    auto sample = [&] {
        for (const char* key : keys) {
            const int row = Row(key);
            if (row < 0 || Cell(key, 2).IsEmpty())
                continue;
            Seen& s = seen[key];
            s.pages.insert(Cell(key, 2).GetString());
            s.percents.insert(List().GetCellRecord(row, 3)->percent);
            s.titles.insert(Cell(key, 1).GetString());
            s.rates.push_back(Cell(key, 4).GetString());
        }
        return m_owner.m_records.size() == 3;
    };
    ASSERT_TRUE(PumpUntil(sample, 90000));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(keys[i]);
        const Seen& s = seen[keys[i]];
        EXPECT_EQ((std::set<std::string>{"1/3", "2/3", "3/3"}), s.pages);
        EXPECT_EQ((std::set<int>{33, 66, 100}), s.percents);
        EXPECT_EQ((std::set<std::string>{titles[i]}), s.titles);
        double fastest = 0;
        for (const std::string& rate : s.rates) {
            RegEx twoDecimals("^\\d+\\.\\d\\d$", false);
            EXPECT_TRUE(twoDecimals.Search(rate.c_str())) << rate;
            fastest = std::max(fastest, std::atof(rate.c_str()));
        }
        EXPECT_GT(fastest, 0.0) << "the rate of the last page fetch";
    }

    // Every record names its merged PDF, which the queue then finds in the project.
    CString documents;
    for (const auto& record : m_owner.m_records) {
        const CString pdf = RecordPdf(record.first);
        std::string bytes;
        ASSERT_TRUE(ReadBytes(pdf, bytes)) << pdf.GetString();
        EXPECT_EQ(0u, bytes.find("%PDF-")) << pdf.GetString();
        documents += record.first.Mid(record.first.Find("<Document"));
    }
    m_project = CreateDomDocument();
    ASSERT_EQ(VARIANT_TRUE, m_project->loadXML(_bstr_t("<Project><Documents>" + documents + "</Documents></Project>")));
    m_queue.m_ppProjectDocument = std::addressof(m_project);
    const CString found = m_queue.FindDownloadedDocument("2222222");
    EXPECT_EQ(0, (SaveFolder() + "US2222222\\US2222222.pdf").CompareNoCase(found)) << found.GetString();
    for (const char* key : keys)
        EXPECT_TRUE(WaitUntilGone(key));
}

// ------------------------------------------------------------------ failures and retries

// A failed download is restarted after the wait as often as the options say. Its row reads
// "Download Failed -- Reattempting Download" only while another attempt is to come, and the
// question at closing counts it as unfinished; once its last attempt has failed (retries off,
// or attempts used up) it reads "Download Failed" and is no longer counted. The still-waiting
// download comes last: the rows before it are all given up, so that it alone is counted.
TEST_F(DownloadQueueTest, AFailedDownloadSaysItIsReattemptedOnlyWhileAnotherAttemptComes)
{
    struct Case
    {
        const char* key;
        int retry;       // option RetryFailedDownloads
        int waitMs;      // as the owner pushes it: WaitTimeBetweenAttempts times 1000
        int limit;       // option NumberOfAttemptsBeforeFailure
        size_t runs;     // the attempts looked at: the first and its automatic restarts
        bool lastOfAll;  // no attempt follows the last of them
        DWORD minGapMs;
    };
    const Case cases[] = {
        {"US5555551", 0, 1000, 3, 1, true, 0},       // retries off: one attempt
        {"US5555552", 1, 1000, 1, 2, true, 900},     // one restart: the second attempt is the last
        {"US5555553", 1, 0, 2, 3, true, 900},        // two restarts; an option that is no number waits one second
        {"US5555554", 1, 1600, 0, 2, true, 1500},    // a limit below 1 still restarts once
        {"US5555555", 1, 60000, 3, 1, false, 0},     // still waiting for its second attempt
    };
    const CString kReattempting = "Download Failed -- Reattempting Download";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        m_owner.m_errorSounds.clear();
        m_queue.m_nRetryFailed = c.retry;
        m_queue.m_nWaitBetweenAttempts = c.waitMs;
        m_queue.m_nAttemptLimit = c.limit;
        ASSERT_EQ(1, m_queue.AddDownload(c.key));
        const int id = IdOf(c.key);
        const CString path = CString("/queue/") + CString(c.key).Mid(2) + ".html";

        for (size_t run = 1; run <= c.runs; ++run) {
            SCOPED_TRACE(testing::Message() << "attempt " << run);
            // The row is written in the same message as the error sound, and the next attempt
            // is at least a second away.
            ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == run; }, 20000));
            const bool bLast = run == c.runs && c.lastOfAll;
            EXPECT_EQ(bLast ? CString("Download Failed") : kReattempting, Cell(c.key, 1));
            EXPECT_EQ(bLast ? 0 : 1, m_queue.CountUnfinishedDownloads()) << "the close question's count";
            EXPECT_EQ(bLast, m_queue.FindRetry(id) == nullptr);
            // Failed colours while it waits and without retries, given-up colours after the
            // last of its retries.
            EXPECT_TRUE(bLast && c.retry ? RowColoured(c.key, kWhite, RGB(128, 128, 128))
                                         : RowColoured(c.key, kYellow, kRed));
            if (!bLast) {
                EXPECT_EQ(static_cast<int>(run) - 1, m_queue.FindRetry(id)->nAttempts);
            }
        }
        for (size_t i = 1; i < c.runs; ++i)
            EXPECT_GE(m_owner.m_errorSounds[i] - m_owner.m_errorSounds[i - 1], c.minGapMs) << "restart " << i;
        if (!c.lastOfAll)
            continue;
        PumpMessages(static_cast<DWORD>(std::max(c.waitMs, 1000) + 700));
        EXPECT_EQ(c.runs, m_owner.m_errorSounds.size()) << "given up: never restarted";
        EXPECT_EQ(c.runs, Requests(path));
        EXPECT_NE(-1, Row(c.key)) << "a given-up row stays";
        EXPECT_EQ(CString("Download Failed"), Cell(c.key, 1));
    }

    // For review: rows given up beside one that waits for its next attempt.
    m_queue.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const char* build = std::getenv("ZENTROVA_BUILD");
    const CString shot = CString(build ? build : "/tmp") + "/screenshots/download-queue-given-up.png";
    CString why;
    if (SaveScreenshot(shot, &why))
        std::printf("screenshot: %s\n", shot.GetString());
    else
        std::printf("no screenshot: %s\n", why.GetString());
}

TEST_F(DownloadQueueTest, ARetryThatSucceedsHandsTheDocumentOver)
{
    FixturePlan("/queue/1111111.html", "fault=empty");
    m_queue.m_nRetryFailed = 1;
    m_queue.m_nWaitBetweenAttempts = 1000;
    m_queue.m_nAttemptLimit = 3;
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    const int id = IdOf("US1111111");
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 1; }, 15000));
    PumpMessages(100);
    EXPECT_TRUE(RowColoured("US1111111", kYellow, kRed));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 15000));
    EXPECT_GE(m_owner.m_records[0].first.Find("DocumentTitle=\"First queued widget\""), 0);
    EXPECT_EQ(nullptr, m_queue.FindRetry(id));
    EXPECT_TRUE(WaitUntilGone("US1111111"));
    EXPECT_EQ(2u, Requests("/queue/1111111.html"));
}

TEST_F(DownloadQueueTest, TheContextMenuRetriesAndCancels)
{
    // A failed download without automatic retries.
    ASSERT_EQ(1, m_queue.AddDownload("US6666666"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 1; }, 15000));
    PumpMessages(100);
    EXPECT_EQ(CString("Download Failed"), Cell("US6666666", 1));
    EXPECT_TRUE(RowColoured("US6666666", kYellow, kRed));

    MenuStates states = UseContextMenu("US6666666", 0);
    ASSERT_TRUE(states.opened);
    EXPECT_TRUE(states.retryEnabled);
    EXPECT_TRUE(states.cancelEnabled);
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 2; }, 15000)) << "Retry ran it again";
    EXPECT_EQ(2u, Requests("/queue/6666666.html"));

    // A running download: Retry is off, Cancel takes it away at once (its page would take
    // minutes).
    FixturePlan("/queue/1111111.html", kMinutesLongPage);
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    ASSERT_TRUE(WaitForRequests("/queue/1111111.html", 1));
    states = UseContextMenu("US1111111", 1);
    ASSERT_TRUE(states.opened);
    EXPECT_FALSE(states.retryEnabled);
    EXPECT_TRUE(states.cancelEnabled);
    const DWORD start = ::GetTickCount();
    EXPECT_TRUE(WaitUntilGone("US1111111", 30000));
    std::printf("FIGURE Cancel from the menu took a running download away after %lu ms\n",
                static_cast<unsigned long>(::GetTickCount() - start));

    states = UseContextMenu("US6666666", 1);
    EXPECT_TRUE(states.opened);
    EXPECT_TRUE(states.cancelEnabled);
    EXPECT_TRUE(WaitUntilGone("US6666666"));
    EXPECT_EQ(0, m_queue.GetJobCount());
    EXPECT_TRUE(m_owner.m_records.empty());
}

// Cancel on a download whose reply stalls (part of it, then nothing, the connection held open)
// takes it away, in the Process step as in a page transfer: nothing is handed to the owner,
// and nothing of it stays in the save folder. The stall would hold the download until the
// reply time-out of 60 s: gone within the half-minute waited shows the Cancel let go of it.
TEST_F(DownloadQueueTest, ACancelTakesAStalledDownloadAwayAtOnceAndFilesNothing)
{
    const struct
    {
        const char* what;
        const char* key;
        const char* path;  // stalls
        const char* stall;
    } cases[] = {
        {"Process step", "US1111111", "/queue/1111111.html", "fault=stall&part=40"},
        {"page transfer", "US2222222", "/engine/images/p2.tif", "fault=stall&part=380"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixturePlan(c.path, c.stall);
        ASSERT_EQ(1, m_queue.AddDownload(c.key));
        ASSERT_TRUE(WaitForRequests(c.path, 1));
        PumpMessages(500);
        ASSERT_GE(Row(c.key), 0);

        const DWORD start = ::GetTickCount();
        m_queue.CancelDownload(IdOf(c.key));
        EXPECT_TRUE(WaitUntilGone(c.key, 30000));
        std::printf("FIGURE Cancel took a download whose %s stalled away after %lu ms\n", c.what,
                    static_cast<unsigned long>(::GetTickCount() - start));
        EXPECT_FALSE(FileExists(SaveFolder() + c.key));
    }
    EXPECT_EQ(0, m_queue.GetJobCount());
    EXPECT_TRUE(m_owner.m_records.empty());
    EXPECT_TRUE(m_owner.m_errorSounds.empty());
}

TEST_F(DownloadQueueTest, RetryFromTheMenuStartsTheAttemptsAgain)
{
    // One automatic restart allowed, after a wait longer than the test.
    m_queue.m_nRetryFailed = 1;
    m_queue.m_nAttemptLimit = 1;
    m_queue.m_nWaitBetweenAttempts = 60000;
    ASSERT_EQ(1, m_queue.AddDownload("US6666666"));
    const int id = IdOf("US6666666");
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 1; }, 15000));
    ASSERT_NE(nullptr, m_queue.FindRetry(id));

    ASSERT_TRUE(UseContextMenu("US6666666", 0).retryEnabled);
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 2; }, 15000));
    PumpMessages(100);
    // Counted from the start again: a restart is still scheduled, not given up.
    ASSERT_NE(nullptr, m_queue.FindRetry(id));
    EXPECT_EQ(0, m_queue.FindRetry(id)->nAttempts);
    EXPECT_TRUE(RowColoured("US6666666", kYellow, kRed));
}

// Retry acts only on a failed download, whose thread is idle: a running one is left alone, its
// folder and its attempt as they were.
TEST_F(DownloadQueueTest, RetryOnARunningRowChangesNothing)
{
    FixturePlan("/queue/3333333.html", "size=40000&slow=100&chunk=1000");
    ASSERT_EQ(1, m_queue.AddDownload("US3333333"));
    ASSERT_TRUE(WaitForRequests("/queue/3333333.html", 1));
    const int id = IdOf("US3333333");
    TempDir moved;
    m_queue.SetLibraryFolder(moved.Path() + "\\");
    List().SetItemState(Row("US3333333"), LVIS_SELECTED, LVIS_SELECTED);
    m_queue.SendMessage(WM_COMMAND, ID_DOWNLOAD_RETRY, 0);
    EXPECT_EQ(SaveFolder() + "US3333333\\", m_queue.GetThread(id)->m_strTempFolderSlash);
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    const CString pdf = RecordPdf(m_owner.m_records[0].first);
    const CString folder = SaveFolder() + "US3333333\\";
    EXPECT_EQ(0, pdf.Left(folder.GetLength()).CompareNoCase(folder)) << pdf.GetString();
    EXPECT_TRUE(WaitUntilGone("US3333333"));
    EXPECT_EQ(1u, Requests("/queue/3333333.html")) << "no second attempt";
}

// ------------------------------------------------------------------ while the library moves

// While the library is being moved nothing begins to write into the download folder: a
// download queued then, the next attempt of a failed one and a PCT look-up wait, the rows
// saying so; they count as unfinished, and as waiting. Once the hold is let go they begin in
// the folder the library was moved to.
TEST_F(DownloadQueueTest, WhileTheLibraryMovesDownloadsWaitAndThenBeginWhereItLies)
{
    const CString kWaiting = "Waiting -- Documents Are Being Moved";
    // A download that failed and waits a second for its next attempt.
    FixturePlan("/queue/1111111.html", "fault=empty");
    m_queue.m_nRetryFailed = 1;
    m_queue.m_nWaitBetweenAttempts = 1000;
    m_queue.m_nAttemptLimit = 3;
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 1; }, 15000));

    m_queue.HoldStarts();
    ASSERT_EQ(1, m_queue.AddDownload("US2222222"));
    EXPECT_EQ(kWaiting, Cell("US2222222", 1));
    // A file of the look-up answer's name in the library is the user's, whatever it holds.
    ASSERT_TRUE(WriteBytes(SaveFolder() + "WipoLinks.html", "an earlier answer"));
    m_queue.StartPctLookup("PCT/US2099/000001");
    std::string answer;
    ASSERT_TRUE(PumpUntil([&] { return Cell("US1111111", 1) == kWaiting; }, 5000)) << "the retry timer fired";
    PumpMessages(500);
    EXPECT_TRUE(RowColoured("US1111111", kBlack, kWhite));
    EXPECT_EQ(1u, Requests("/queue/1111111.html"));
    EXPECT_EQ(0u, Requests("/queue/2222222.html"));
    EXPECT_TRUE(ReadBytes(SaveFolder() + "WipoLinks.html", answer) && answer == "an earlier answer");
    EXPECT_EQ(-1, Row("US2099000001"));
    EXPECT_EQ(3, m_queue.CountUnfinishedDownloads()) << "the close question counts them";
    EXPECT_EQ(3, m_queue.CountWaitingStarts());

    TempDir moved;
    const CString library = moved.Path() + "\\";
    m_queue.SetLibraryFolder(library);
    m_queue.ReleaseStarts();
    EXPECT_EQ(0, m_queue.CountWaitingStarts());
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 2; }, 30000));
    for (const auto& record : m_owner.m_records) {
        const CString pdf = RecordPdf(record.first);
        EXPECT_EQ(0, pdf.Left(library.GetLength()).CompareNoCase(library)) << pdf.GetString();
    }
    EXPECT_FALSE(FileExists(SaveFolder() + "US1111111"));
    EXPECT_FALSE(FileExists(SaveFolder() + "US2222222"));
    // The look-up ran in a folder of its own, found no answer there and queued the number.
    ASSERT_TRUE(PumpUntil([&] { return Row("US2099000001") >= 0; }, 30000));
    EXPECT_TRUE(ReadBytes(SaveFolder() + "WipoLinks.html", answer) && answer == "an earlier answer");
    ::DeleteFileA(SaveFolder() + "WipoLinks.html");
}

// ------------------------------------------------------------------ causes no attempt can mend

namespace {

struct QueueBox
{
    CString caption;
    CString text;
    size_t nJournals;  // the journals that lay in their folder while the box was up
};
std::vector<QueueBox> g_queueBoxes;

int WINAPI RecordQueueBox(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    g_queueBoxes.push_back(QueueBox{caption, text, FileNamesIn(CDownloadJournal::Folder()).size()});
    return IDOK;
}

// The queue's messages go to the record while it lives.
struct QueueBoxes
{
    QueueBoxes()
    {
        g_queueBoxes.clear();
        CDownloadManager::s_pfnMessageBox = &RecordQueueBox;
    }
    ~QueueBoxes() { CDownloadManager::s_pfnMessageBox = &::MessageBoxA; }
};

} // namespace

TEST_F(DownloadQueueTest, ARecipeThatCannotBeReadFailsEveryDownloadOnceAndSaysWhy)
{
    QueueBoxes boxes;
    m_queue.m_nRetryFailed = 1;
    m_queue.m_nWaitBetweenAttempts = 1000;
    m_queue.m_nAttemptLimit = 3;
    const CString recipe = GetAppDirectory() + "\\Download.cfg";
    struct RecipeBack
    {
        ~RecipeBack() { InstallQueueRecipe(); }
    } back;
    const struct
    {
        const char* what;
        const char* bytes;  // null: no file
        const char* reason;
        std::vector<const char*> keys;
    } cases[] = {
        {"missing", nullptr, "it is missing", {"US1111111", "US2222222"}},
        {"damaged", "a recipe cut short", "it is damaged", {"US3333333", "US4444444"}},
    };
    for (size_t i = 0; i < 2; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        FixtureReset();
        if (c.bytes)
            ASSERT_TRUE(WriteBytes(recipe, c.bytes));
        else
            ::DeleteFileA(recipe);
        m_owner.m_errorSounds.clear();
        for (const char* key : c.keys)
            ASSERT_EQ(1, m_queue.AddDownload(key));
        const CString why = CString("The recipe file Download.cfg cannot be read: ") + c.reason + ".";
        ExpectFailedForGood(c.keys, why);
        EXPECT_TRUE(FixtureLog("/queue/").empty()) << "nothing is asked without a recipe";
        // One message for the cause, however many downloads it fails.
        ASSERT_EQ(g_queueBoxes.size(), i + 1);
        EXPECT_EQ(g_queueBoxes[i].caption, "Download Failed");
        EXPECT_EQ(g_queueBoxes[i].text, why + "\n" + recipe +
                                            "\nSearches and downloads need this file. Please install Zentrova "
                                            "again to restore it.");
    }
    // With the recipe back, Retry files the document.
    InstallQueueRecipe();
    ASSERT_FALSE(HasFatalFailure());
    m_queue.RestartDownload(IdOf("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    EXPECT_TRUE(WaitUntilGone("US1111111"));
    EXPECT_EQ(g_queueBoxes.size(), 2u);
}

// A recipe that another program holds open for a moment (a virus scanner) fails only the
// attempt that met it: the download is tried again as any failed one, says nothing of
// installing again, and files once the recipe is let go.
TEST_F(DownloadQueueTest, ARecipeHeldOpenForAMomentFailsThatAttemptOnly)
{
    QueueBoxes boxes;
    m_queue.m_nRetryFailed = 1;
    m_queue.m_nWaitBetweenAttempts = 1000;
    m_queue.m_nAttemptLimit = 3;
    HANDLE holder = ::CreateFileA(GetAppDirectory() + "\\Download.cfg", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    const bool failedOnce = PumpUntil([&] { return m_owner.m_errorSounds.size() == 1; }, 15000);
    PumpMessages(50);
    const CString title = Cell("US1111111", 1);
    const bool retrying = m_queue.FindRetry(IdOf("US1111111")) != nullptr;
    ::CloseHandle(holder);
    ASSERT_TRUE(failedOnce);
    EXPECT_EQ(title, "Download Failed -- Reattempting Download");
    EXPECT_TRUE(retrying);
    EXPECT_TRUE(g_queueBoxes.empty());
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    EXPECT_TRUE(WaitUntilGone("US1111111"));
    EXPECT_EQ(1u, Requests("/queue/1111111.html")) << "the first attempt asked nothing";
    EXPECT_TRUE(g_queueBoxes.empty());
}

// Keys the OPS token endpoint refuses, the program's own (no keys of the user's) or the
// user's: each download fails once and says why, one message per cause tells where the keys
// go, and once the token endpoint takes the keys set again, Retry files the document.
TEST_F(DownloadQueueTest, RefusedOpsKeysFailEveryDownloadOnceAndSayWhereTheKeysGo)
{
    QueueBoxes boxes;
    m_queue.m_nRetryFailed = 1;
    m_queue.m_nWaitBetweenAttempts = 1000;
    m_queue.m_nAttemptLimit = 3;
    // A token granted before would be used: the requests then ask for a new one.
    FixtureExpireTokens();
    const std::vector<KeyRefusal> refusals = KeyRefusals();
    const std::vector<const char*> numbers[] = {{"EP1000000", "EP2345678"}, {"EP1500000", "EP3000000"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(refusals[i].what);
        RefusedKeys refused(refusals[i]);
        m_owner.m_errorSounds.clear();
        for (const char* number : numbers[i])
            ASSERT_EQ(1, m_queue.StartDownload(number, "QUEUE-OPS"));
        const CString text = COpsTokenCache::KeyFaultText(refusals[i].fault);
        ExpectFailedForGood(numbers[i], text.Left(text.Find('\n')));
        ASSERT_EQ(g_queueBoxes.size(), i + 1);
        EXPECT_EQ(g_queueBoxes[i].caption, "Download Failed");
        EXPECT_EQ(g_queueBoxes[i].text, text);
    }
    // The token endpoint takes the keys set again: Retry files the document.
    COpsTokenCache::SetConsumerKeys("my-consumer-key", "my-consumer-secret");
    m_queue.RestartDownload(IdOf("EP1500000"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    EXPECT_GE(m_owner.m_records[0].first.Find("DocumentTitle=\"Sorting machine for parcels\""), 0);
    EXPECT_EQ(g_queueBoxes.size(), 2u);
    COpsTokenCache::SetConsumerKeys("", "");
}

TEST_F(DownloadQueueTest, StopAllDownloadsEndsEveryThread)
{
    // Two inside a slow page fetch, one inside the transfer of a page image.
    std::vector<HANDLE> handles;
    for (const char* number : {"1111111", "2222222", "3333333"}) {
        const CString key = CString("US") + number;
        if (handles.size() < 2) {
            FixturePlan(CString("/queue/") + number + ".html", kSlowPage);
            ASSERT_EQ(1, m_queue.AddDownload(key));
        } else {
            ASSERT_EQ(1, m_queue.StartDownload(key, "QUEUE-SLOW"));
        }
        HANDLE h = nullptr;
        ::DuplicateHandle(::GetCurrentProcess(), m_queue.GetThread(IdOf(key))->m_hThread, ::GetCurrentProcess(), &h,
                          SYNCHRONIZE, FALSE, 0);
        handles.push_back(h);
    }
    ASSERT_TRUE(WaitForRequests("/queue/", 3));
    ASSERT_TRUE(WaitForRequests("/engine/images/p1.tif", 1));
    EXPECT_TRUE(m_queue.IsStopped()) << "stopped until a stop begins";

    m_queue.StopAllDownloads();
    EXPECT_FALSE(m_queue.IsStopped()) << "three threads are still running";
    ASSERT_TRUE(PumpUntil([&] { return m_queue.IsStopped(); }, 30000));
    for (HANDLE h : handles) {
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(h, 0)) << "every thread has ended";
        ::CloseHandle(h);
    }
    EXPECT_EQ(0, m_queue.GetJobCount());
    EXPECT_EQ(0, List().GetItemCount());
    EXPECT_TRUE(m_owner.m_records.empty());
    EXPECT_TRUE(m_owner.m_errorSounds.empty());
}

// ------------------------------------------------------------------ the user's files

// What a user keeps in a document's folder stays there with its bytes whatever the download
// of its number does, and nothing goes to the Recycle Bin: files and a folder of the user's
// beside a document filed (some named as a download might name its work files), files of the
// very names the download writes (set aside, and told once the document is filed), a number
// the service does not have, a folder that was the user's and empty, and a download tried
// again after a failure while a file was put in. A file a record of the project names is that
// record's: the download writes its own beside it, under a name that says so.
TEST_F(DownloadQueueTest, TheUsersFilesInADocumentsFolderStayWhateverItsDownloadDoes)
{
    QueueBoxes boxes;
    TrashWatch trash(SaveFolder());
    const CString recorded = SaveFolder() + "US3333333\\US3333333.pdf";
    m_project = CreateDomDocument();
    ASSERT_EQ(VARIANT_TRUE, m_project->loadXML(_bstr_t("<Project><Documents><Document Name=\"US3333333\" "
                                                       "UID=\"DOCUIDUS3333333\"><XMLCatalog><CatalogItem FilePath=\"" +
                                                       recorded + "\"/></XMLCatalog></Document></Documents></Project>")));
    m_queue.m_ppProjectDocument = std::addressof(m_project);
    const struct
    {
        const char* what;
        const char* key;
        std::vector<const char*> users;  // the user's files and folders before; none: no folder
        bool filed;
        std::vector<KeptFile> kept;      // names only
        bool failsFirst;                 // fails once, then is tried again
    } cases[] = {
        {"the user's folder of a number with no record", "US1111111",
         {"notes.txt", "analysis.docx", "12_25_2023.docx", "2024_3_7.pdf", "1_2_3.txt", "5_Document2.txt",
          "3_4_5TT.pdf", "zpm1A.tmp", "drafts\\", "drafts\\draft 1.txt", "drafts\\1234_1_0.pdf"},
         true, {}, false},
        {"files of the names the download writes", "US2222222", {"notes.txt", "US2222222.html", "US2222222.pdf"}, true,
         {{"US2222222.html", "US2222222 (kept).html"}, {"US2222222.pdf", "US2222222 (kept).pdf"}}, false},
        {"a number the service does not have", "US6666661", {"notes.txt", "drafts\\", "drafts\\draft 1.txt"}, false, {},
         false},
        {"the user's empty folder, a number the service does not have", "US6666662", {"drafts\\"}, false, {}, false},
        {"no folder before, a number the service does not have", "US6666663", {}, false, {}, false},
        {"tried again after a failure", "US4444444", {"notes.txt"}, true, {}, true},
        {"a file a record names", "US3333333", {}, true, {}, false},
    };
    auto bytesOf = [](const CString& path) {
        std::string bytes;
        return ReadBytes(path, bytes) ? bytes : std::string("<missing>");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_queueBoxes.clear();
        m_owner.m_records.clear();
        m_owner.m_errorSounds.clear();
        const CString folder = SaveFolder() + c.key;
        std::vector<CString> expected;  // the file names in the folder afterwards
        for (const char* name : c.users) {
            const CString path = folder + "\\" + name;
            if (path.Right(1) == "\\") {
                ASSERT_TRUE(CreateDirectoryA(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
                ASSERT_TRUE(CreateDirectoryA(path, nullptr));
                continue;
            }
            ASSERT_TRUE(CreateDirectoryA(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
            ASSERT_TRUE(WriteBytes(path, std::string("the user's ") + name));
            if (CString(name).Find('\\') < 0)
                expected.push_back(CString(name).MakeLower());
        }
        if (c.key == CString("US3333333")) {
            ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
            ASSERT_TRUE(WriteBytes(recorded, "the library's first pages"));
        }
        for (const KeptFile& kept : c.kept) {
            expected.erase(std::find(expected.begin(), expected.end(), CString(kept.strPath).MakeLower()));
            expected.push_back(CString(kept.strKeptName).MakeLower());
        }
        // The record's file keeps its name; the download's PDF lies beside it.
        const bool bBeside = c.key == CString("US3333333");
        const CString filedPdf = CString(c.key) + (bBeside ? " (downloaded).pdf" : ".pdf");
        if (bBeside)
            expected.push_back(CString(c.key).MakeLower() + ".pdf");
        if (c.filed) {
            expected.push_back(CString(c.key).MakeLower() + ".html");
            expected.push_back(CString(filedPdf).MakeLower());
        }
        std::sort(expected.begin(), expected.end());

        m_queue.m_nRetryFailed = c.failsFirst ? 1 : 0;
        m_queue.m_nWaitBetweenAttempts = 1000;
        m_queue.m_nAttemptLimit = 3;
        if (c.failsFirst)
            FixturePlan(CString("/queue/") + CString(c.key).Mid(2) + ".html", "fault=empty");
        ASSERT_EQ(1, m_queue.AddDownload(c.key));
        if (c.failsFirst) {
            ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 1; }, 20000));
            // Put in while the download waits for its next attempt.
            ASSERT_TRUE(WriteBytes(folder + "\\later.txt", "the user's later.txt"));
            expected.insert(std::lower_bound(expected.begin(), expected.end(), CString("later.txt")), "later.txt");
        }
        if (c.filed) {
            ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
            EXPECT_TRUE(WaitUntilGone(c.key));
            EXPECT_EQ(0, (folder + "\\" + filedPdf).CompareNoCase(RecordPdf(m_owner.m_records[0].first)));
            EXPECT_EQ(0u, bytesOf(folder + "\\" + filedPdf).find("%PDF-")) << "the document filed whole";
        } else {
            ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 1; }, 20000));
            EXPECT_EQ(CString("Download Failed"), Cell(c.key, 1));
        }
        PumpMessages(200);  // the boxes are shown once the thread has been let go

        EXPECT_EQ(expected, FileNamesIn(folder));
        if (bBeside) {
            EXPECT_EQ("the library's first pages", bytesOf(recorded));
        }
        for (const char* name : c.users) {
            if (CString(name).Right(1) == "\\") {
                EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder + "\\" + name)) << name;
            } else if (c.kept.empty() || CString(name).Find(c.key) < 0) {
                EXPECT_EQ(std::string("the user's ") + name, bytesOf(folder + "\\" + name)) << name;
            }
        }
        std::vector<KeptFile> told;
        for (const KeptFile& kept : c.kept) {
            EXPECT_EQ(std::string("the user's ") + kept.strPath.GetString(), bytesOf(folder + "\\" + kept.strKeptName));
            told.push_back({folder + "\\" + kept.strPath, kept.strKeptName});
        }
        if (c.kept.empty()) {
            EXPECT_TRUE(g_queueBoxes.empty());
        } else {
            ASSERT_EQ(1u, g_queueBoxes.size());
            EXPECT_EQ(CString(kKeptFilesCaption), g_queueBoxes[0].caption);
            EXPECT_EQ(KeptFilesText(c.key, told), g_queueBoxes[0].text);
        }
        if (c.users.empty() && !c.filed) {
            EXPECT_FALSE(FileExists(folder)) << "the folder the download made goes";
        }
    }
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// A download's journal lasts as long as what it knows is needed, and goes then:
// - the files it set aside are told, and the journal lasts while the box is up;
// - a document left waiting to be filed when it is cancelled (or the program closes) stays
//   the program's: a start leaves it whole, and the next download of the number takes its
//   files over, calling none of them the user's;
// - a document the library, read meanwhile, holds already is not filed twice: its files go
//   and the user's come back;
// - a left journal of a folder a download of the queue writes into waits for that download.
TEST_F(DownloadQueueTest, ADownloadsJournalLastsAsLongAsWhatItKnowsIsNeeded)
{
    QueueBoxes boxes;
    TrashWatch trash(SaveFolder());
    m_project = CreateDomDocument();
    ASSERT_EQ(VARIANT_TRUE, m_project->loadXML(L"<Project><Documents/></Project>"));
    m_queue.m_ppProjectDocument = std::addressof(m_project);
    const auto bytesOf = [](const CString& path) {
        std::string bytes;
        return ReadBytes(path, bytes) ? bytes : std::string("<missing>");
    };
    const auto journals = [this] { return FileNamesIn(m_journals.Path()).size(); };
    const CString folder = SaveFolder() + "US2222222";
    const CString pdf = folder + "\\US2222222.pdf", html = folder + "\\US2222222.html";
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(WriteBytes(pdf, "the user's PDF"));

    // Set aside and told: the journal lasts until the box is answered.
    ASSERT_EQ(1, m_queue.AddDownload("US2222222"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1 && !g_queueBoxes.empty(); }, 30000));
    EXPECT_TRUE(WaitUntilGone("US2222222"));
    ASSERT_EQ(1u, g_queueBoxes.size());
    EXPECT_EQ(1u, g_queueBoxes[0].nJournals) << "the word of the kept file is not read yet";
    EXPECT_EQ(0u, journals()) << "read, and the document filed";
    EXPECT_EQ("the user's PDF", bytesOf(folder + "\\US2222222 (kept).pdf"));
    ASSERT_TRUE(DeleteFileA(pdf) && DeleteFileA(html) && MoveFileA(folder + "\\US2222222 (kept).pdf", pdf));
    g_queueBoxes.clear();
    m_owner.m_records.clear();

    // Waiting to be filed, then cancelled: the files stay the program's.
    m_owner.m_nAnswer = kRecordWaits;
    ASSERT_EQ(1, m_queue.AddDownload("US2222222"));
    ASSERT_TRUE(PumpUntil([&] { return Cell("US2222222", 1) == "Download Complete -- Waiting To Be Filed"; }, 30000));
    PumpMessages(200);
    ASSERT_EQ(1u, g_queueBoxes.size()) << "the user's PDF set aside again";
    m_queue.CancelDownload(IdOf("US2222222"));
    EXPECT_TRUE(WaitUntilGone("US2222222"));
    PumpMessages(200);
    EXPECT_EQ(1u, journals()) << "the unfiled document's files are still known as the program's";
    m_queue.RecoverLeftDownloads();  // as a start does
    PumpMessages(200);
    EXPECT_EQ(0u, bytesOf(pdf).find("%PDF-")) << "the unfiled document stays whole";
    EXPECT_EQ(1u, journals());
    g_queueBoxes.clear();
    m_owner.m_records.clear();
    m_owner.m_nAnswer = 1;
    ASSERT_EQ(1, m_queue.AddDownload("US2222222"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    EXPECT_TRUE(WaitUntilGone("US2222222"));
    PumpMessages(200);
    EXPECT_TRUE(g_queueBoxes.empty()) << "the program's own files are never called the user's";
    EXPECT_EQ((std::vector<CString>{"us2222222 (kept).pdf", "us2222222.html", "us2222222.pdf"}), FileNamesIn(folder));
    EXPECT_EQ("the user's PDF", bytesOf(folder + "\\US2222222 (kept).pdf"));
    EXPECT_EQ(0u, journals());

    // The library holds the document already once it is read: not filed twice.
    const CString other = SaveFolder() + "US1111111";
    ASSERT_TRUE(CreateDirectoryA(other, nullptr));
    ASSERT_TRUE(WriteBytes(other + "\\US1111111.pdf", "the user's annotated copy"));
    g_queueBoxes.clear();
    m_owner.m_records.clear();
    m_owner.m_nAnswer = kRecordHeld;
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    EXPECT_TRUE(WaitUntilGone("US1111111"));
    PumpMessages(200);
    EXPECT_EQ(std::vector<CString>{"us1111111.pdf"}, FileNamesIn(other));
    EXPECT_EQ("the user's annotated copy", bytesOf(other + "\\US1111111.pdf"));
    ASSERT_EQ(1u, m_owner.m_sameDocuments.size());
    EXPECT_EQ(CString("US1111111"), m_owner.m_sameDocuments[0].first);
    EXPECT_EQ(1, m_owner.m_sameDocuments[0].second) << "answered as a document the library holds";
    EXPECT_EQ(0u, journals());

    // A left journal of a folder a download writes into is left to that download.
    m_owner.m_nAnswer = 1;
    const CString busy = SaveFolder() + "US5555555";
    ASSERT_TRUE(CreateDirectoryA(busy, nullptr));
    {
        // An attempt of that folder the program's end cut short.
        CDocumentFolder killed;
        killed.SetRecordFiles({});
        ASSERT_TRUE(killed.Prepare(busy, true));
        const CString own = killed.NewFile(busy + "\\left.tif");
        ASSERT_TRUE(WriteBytes(own, "left by a download that did not end"));
        ASSERT_EQ(busy + "\\left.tif", killed.PlaceFile(own, busy + "\\left.tif"));
        killed.TakeJournal()->Abandon();
    }
    const CString left = busy + "\\left.tif";
    FixturePlan("/queue/5555555.html", kSlowPage);
    ASSERT_EQ(1, m_queue.AddDownload("US5555555"));
    m_queue.RecoverLeftDownloads();
    EXPECT_TRUE(FileExists(left)) << "one at a time a folder";
    m_queue.CancelDownload(IdOf("US5555555"));
    EXPECT_TRUE(WaitUntilGone("US5555555"));
    ASSERT_TRUE(PumpUntil([&] { return !FileExists(left); }, 10000)) << "put right once it has left";
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// Where the download journal cannot be written, nothing in a document's folder is touched:
// the download fails and says why, once, and is not tried again until the user asks.
TEST_F(DownloadQueueTest, ADownloadWhoseJournalCannotBeWrittenTouchesNothingAndSaysWhy)
{
    QueueBoxes boxes;
    m_queue.m_nRetryFailed = 1;
    m_queue.m_nWaitBetweenAttempts = 1000;
    m_queue.m_nAttemptLimit = 3;
    const CString blocked = m_journals.File("Download Journals");
    ASSERT_TRUE(WriteBytes(blocked, "a plain file of that name"));
    CDownloadJournal::SetFolder(blocked);
    const CString folder = SaveFolder() + "US2222222";
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(WriteBytes(folder + "\\US2222222.pdf", "the user's PDF"));
    ASSERT_EQ(1, m_queue.AddDownload("US2222222"));
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return !g_queueBoxes.empty(); }, 30000));
    const CString why = g_queueBoxes[0].text;
    EXPECT_EQ(0, why.Find("Zentrova cannot keep its download journal in " + blocked +
                          ": a file of that name lies where the folder should be.\n"));
    ExpectFailedForGood({"US2222222", "US1111111"}, why.Left(why.Find('\n')));
    ASSERT_EQ(1u, g_queueBoxes.size()) << "told once";
    EXPECT_EQ(CString("Download Failed"), g_queueBoxes[0].caption);
    EXPECT_EQ(std::vector<CString>{"us2222222.pdf"}, FileNamesIn(folder));
    EXPECT_FALSE(FileExists(SaveFolder() + "US1111111"));

    // Once it can be written, Retry files the document.
    CDownloadJournal::SetFolder(m_journals.Path());
    m_queue.RestartDownload(IdOf("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
}

// A download into a full drive fails for good and says so once, in a box and in the progress
// log, however many downloads meet it; nothing of the user's in the folder is touched, and
// Retry files the document once there is room again.
TEST_F(DownloadQueueTest, ADownloadIntoAFullDriveIsNotTriedAgainAndSaysSoOnce)
{
    QueueBoxes boxes;
    TraceCapture trace;
    m_queue.m_nRetryFailed = 1;
    m_queue.m_nWaitBetweenAttempts = 1000;
    m_queue.m_nAttemptLimit = 3;
    CString library = SaveFolder();
    library.TrimRight('\\');
    struct RoomAgain
    {
        ~RoomAgain() { SetFullDriveForTests(CString()); }
    } room;
    SetFullDriveForTests(library);
    const CString folder = SaveFolder() + "US2222222";
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(WriteBytes(folder + "\\notes.txt", "the user's notes"));
    ASSERT_EQ(1, m_queue.AddDownload("US2222222"));
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    const CString why = "The drive that holds " + library + " is full";
    ExpectFailedForGood({"US2222222", "US1111111"}, why);
    ASSERT_EQ(1u, g_queueBoxes.size()) << "told once";
    EXPECT_EQ(CString("Download Failed"), g_queueBoxes[0].caption);
    EXPECT_EQ(0, g_queueBoxes[0].text.Find(why + "\n\n"));
    EXPECT_GE(g_queueBoxes[0].text.Find("choose Retry Download"), 0);
    const auto logged = std::count_if(TraceCapture::Lines().begin(), TraceCapture::Lines().end(),
                                      [&](const CString& line) { return line.Find(why) >= 0; });
    EXPECT_EQ(2, logged) << "a line for each download it failed";
    std::string bytes;
    EXPECT_TRUE(ReadBytes(folder + "\\notes.txt", bytes) && bytes == "the user's notes");
    EXPECT_EQ(std::vector<CString>{"notes.txt"}, FileNamesIn(folder));
    EXPECT_FALSE(FileExists(SaveFolder() + "US1111111")) << "the folder it made goes";

    // Retry while the drive is still full: it fails again, and the box is not shown again.
    m_queue.RestartDownload(IdOf("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 3; }, 30000));
    PumpMessages(300);
    EXPECT_EQ(1u, g_queueBoxes.size());

    // With room again, Retry files the document; a full drive met later is told again.
    SetFullDriveForTests(CString());
    m_queue.RestartDownload(IdOf("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    SetFullDriveForTests(library);
    m_queue.RestartDownload(IdOf("US2222222"));
    ASSERT_TRUE(PumpUntil([&] { return g_queueBoxes.size() == 2; }, 30000));
    EXPECT_EQ(g_queueBoxes[0].text, g_queueBoxes[1].text);
}

// A drive that fills while the pages of a document are merged (the download held before the
// merge while another program fills it): the row says the drive is full at once, one box says
// so, and the download is not tried again by itself; Retry with room again files it. Runs where
// ZENTROVA_SMALL_DISK names a folder on a small file system (docs/testing.md).
TEST_F(DownloadQueueTest, ADriveThatFillsDuringTheMergeIsToldOnceAndNotTriedAgain)
{
    const CString library = SmallDiskFolder("QueueMerge");
    if (library.IsEmpty())
        GTEST_SKIP() << "ZENTROVA_SMALL_DISK names no folder on a small file system";
    InstallDataFiles(library + "\\");
    QueueBoxes boxes;
    m_queue.m_nRetryFailed = 1;
    m_queue.m_nWaitBetweenAttempts = 1000;
    m_queue.m_nAttemptLimit = 3;
    TempDir hold;
    const CString gate = hold.File("gate"), held = hold.File("held");
    ASSERT_TRUE(WriteBytes(gate, "held"));
    ::SetEnvironmentVariableA(kHoldMergingVariable, "*");
    ::SetEnvironmentVariableA(kHoldGateVariable, gate);
    ::SetEnvironmentVariableA(kHeldVariable, held);
    struct Unset
    {
        ~Unset()
        {
            ::SetEnvironmentVariableA(kHoldMergingVariable, nullptr);
            ::SetEnvironmentVariableA(kHoldGateVariable, nullptr);
            ::SetEnvironmentVariableA(kHeldVariable, nullptr);
        }
    } unset;
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return FileExists(held); }, 60000)) << "the download reached its merge";
    {
        DriveFiller full(library, 0);
        ::DeleteFileA(gate);
        // The merge names its file after the page PDFs, whose paths the download writes in
        // lower case.
        CString lower = library;
        lower.MakeLower();
        ExpectFailedForGood({"US1111111"}, "The drive that holds " + lower + " is full");
        ASSERT_EQ(1u, g_queueBoxes.size()) << "told once";
        EXPECT_EQ(CString("Download Failed"), g_queueBoxes[0].caption);
        EXPECT_TRUE(m_owner.m_records.empty());
        EXPECT_EQ(0, FilesIn(library + "\\US1111111")) << "what the attempt wrote is removed";
        m_queue.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const char* build = std::getenv("ZENTROVA_BUILD");
        const CString shot = CString(build ? build : "/tmp") + "/screenshots/download-queue-full-drive-at-merge.png";
        CString why;
        if (SaveScreenshot(shot, &why))
            std::printf("screenshot: %s\n", shot.GetString());
        else
            std::printf("no screenshot: %s\n", why.GetString());
    }
    m_queue.RestartDownload(IdOf("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000)) << "filed once there is room";
    EXPECT_EQ(1u, g_queueBoxes.size());
}

// A document filed while the library's file cannot be written (another program holds it)
// keeps its journal until the pane says the file is written: a look at left journals meanwhile
// leaves it alone. A document left whole and unfiled (cancelled while it waited to be filed)
// that the library holds once it is read is not filed twice at the next look: its files go.
TEST_F(DownloadQueueTest, AJournalEndsOnlyOnceTheLibraryHoldingItsRecordIsWritten)
{
    QueueBoxes boxes;
    TrashWatch trash(SaveFolder());
    m_project = CreateDomDocument();
    ASSERT_EQ(VARIANT_TRUE, m_project->loadXML(L"<Project><Documents/></Project>"));
    m_queue.m_ppProjectDocument = std::addressof(m_project);
    CMapStringToString index;
    m_queue.m_pDocumentIndex = &index;
    const auto journals = [this] { return FileNamesIn(m_journals.Path()).size(); };

    m_owner.m_nAnswer = kRecordUnwritten;
    ASSERT_EQ(1, m_queue.AddDownload("US2222222"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    EXPECT_TRUE(WaitUntilGone("US2222222"));
    PumpMessages(200);
    EXPECT_EQ(1u, journals()) << "the record is in memory only";
    m_queue.RecoverLeftDownloads();
    EXPECT_EQ(1u, journals()) << "held by the queue, not left";
    m_queue.LibraryWritten();
    EXPECT_EQ(0u, journals()) << "the record is on disk";
    EXPECT_EQ((std::vector<CString>{"us2222222.html", "us2222222.pdf"}), FileNamesIn(SaveFolder() + "US2222222"));

    // Left unfiled, then held by the library.
    m_owner.m_records.clear();
    m_owner.m_nAnswer = kRecordWaits;
    ASSERT_EQ(1, m_queue.AddDownload("US1111111"));
    ASSERT_TRUE(PumpUntil([&] { return Cell("US1111111", 1) == "Download Complete -- Waiting To Be Filed"; }, 30000));
    m_queue.CancelDownload(IdOf("US1111111"));
    EXPECT_TRUE(WaitUntilGone("US1111111"));
    PumpMessages(200);
    EXPECT_EQ(1u, journals()) << "its files stay the program's";
    EXPECT_EQ((std::vector<CString>{"us1111111.html", "us1111111.pdf"}), FileNamesIn(SaveFolder() + "US1111111"));
    index.SetAt("US1111111", "DOCUID");
    m_queue.RecoverLeftDownloads();
    EXPECT_EQ(0u, journals());
    EXPECT_EQ(std::vector<CString>{}, FileNamesIn(SaveFolder() + "US1111111")) << "not filed twice";
    EXPECT_TRUE(g_queueBoxes.empty());
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
}

// Benchmark (prints figures, asserts nothing): 20 documents left whole and unfiled, whose
// journals cannot settle yet, in a library of 5,000 records. The look a finished download's
// end makes (the journals of its own folder) against a look at every journal, which a start
// makes ("FIGURE" lines, best of five).
TEST_F(DownloadQueueTest, LeftJournalsThatCannotSettleCostAFinishedDownloadLittle)
{
    const int kRecords = 5000, kJournals = 20;
    CString documents;
    for (int i = 0; i < kRecords; ++i) {
        CString record;
        record.Format("<Document Name=\"US%07d\" UID=\"D%d\" ParentUID=\"1\"><XMLCatalog><CatalogItem FileType=\"PDF\" "
                      "FilePath=\"%sUS%07d\\US%07d.pdf\"/></XMLCatalog></Document>",
                      1000000 + i, i, SaveFolder().GetString(), 1000000 + i, 1000000 + i);
        documents += record;
    }
    m_project = CreateDomDocument();
    ASSERT_EQ(VARIANT_TRUE, m_project->loadXML(_bstr_t("<Project><Documents>" + documents + "</Documents></Project>")));
    m_queue.m_ppProjectDocument = std::addressof(m_project);
    for (int i = 0; i < kJournals; ++i) {
        CString folder;
        folder.Format("%sEP%07d", SaveFolder().GetString(), 3200000 + i);
        CDocumentFolder attempt;
        attempt.SetRecordFiles({});
        ASSERT_TRUE(attempt.Prepare(folder, true));
        for (const char* extension : {".pdf", ".html"}) {
            const CString path = folder + "\\" + folder.Mid(folder.ReverseFind('\\') + 1) + extension;
            const CString own = attempt.NewFile(attempt.MakeRoom(path));
            ASSERT_TRUE(WriteBytes(own, "a whole document's file"));
            ASSERT_EQ(path, attempt.PlaceFile(own, path));
        }
        attempt.AttemptOver(true);
        attempt.TakeJournal()->LeftUnfiled();
    }
    m_queue.RecoverLeftDownloads();  // the start's look: nothing of them can settle yet
    ASSERT_EQ(static_cast<size_t>(kJournals), FileNamesIn(m_journals.Path()).size());

    const auto best = [](const std::function<void()>& look) {
        double dBest = 1e9;
        for (int run = 0; run < 5; ++run) {
            LARGE_INTEGER frequency, start, end;
            QueryPerformanceFrequency(&frequency);
            QueryPerformanceCounter(&start);
            look();
            QueryPerformanceCounter(&end);
            dBest = std::min(dBest, 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart);
        }
        return dBest;
    };
    const double dEnd = best([&] { m_queue.RecoverLeftDownloads(SaveFolder() + "US1000001"); });
    const double dAll = best([&] { m_queue.RecoverLeftDownloads(); });
    std::printf("FIGURE %d left journals that cannot settle in a library of %d records: a finished download's end "
                "looks at its own folder's in %.2f ms; a look at all of them (a start) takes %.1f ms\n",
                kJournals, kRecords, dEnd, dAll);
    EXPECT_EQ(static_cast<size_t>(kJournals), FileNamesIn(m_journals.Path()).size());
}

// What downloads cut short by the program's end left is put right at the start only in the
// documents' folders of the download folder: a journal that names a folder elsewhere is left
// as it is, and so is everything there.
TEST_F(DownloadQueueTest, ALeftJournalOfAFolderOutsideTheLibraryIsLeftAsItIs)
{
    m_project = CreateDomDocument();
    ASSERT_EQ(VARIANT_TRUE, m_project->loadXML(L"<Project><Documents/></Project>"));
    m_queue.m_ppProjectDocument = std::addressof(m_project);
    m_queue.SetLibraryFolder(SaveFolder());
    TempDir elsewhere;
    const CString folder = elsewhere.File("EP3100150");
    ASSERT_TRUE(CreateDirectoryA(folder, nullptr));
    ASSERT_TRUE(WriteBytes(folder + "\\~zdl1-1.tmp", "the user's, named as a download's own"));
    const CString inLibrary = SaveFolder() + "EP3100151";
    ASSERT_TRUE(CreateDirectoryA(inLibrary, nullptr));
    ASSERT_TRUE(WriteBytes(inLibrary + "\\~zdl1-1.tmp", "left by a download"));
    for (const CString& f : {folder, inLibrary}) {
        const CString file = f + "\\~zdl1-1.tmp";
        ASSERT_TRUE(WriteBytes(m_journals.File(f == folder ? "00000000-1-1-1.txt" : "00000000-1-1-2.txt"),
                               std::string("Zentrova download journal\r\nF\t") + f.GetString() + "\r\nC\t" +
                                   file.GetString() + "\r\n"));
    }
    m_queue.RecoverLeftDownloads();
    std::string bytes;
    EXPECT_TRUE(ReadBytes(folder + "\\~zdl1-1.tmp", bytes) && bytes == "the user's, named as a download's own");
    EXPECT_FALSE(FileExists(inLibrary + "\\~zdl1-1.tmp")) << "the library's own is put right";
    EXPECT_EQ(std::vector<CString>{"00000000-1-1-1.txt"}, FileNamesIn(m_journals.Path()));
}

// ------------------------------------------------------------------ widths and look-ups

TEST_F(DownloadQueueTest, ColumnWidthsComeBackOrFallBackToShares)
{
    m_queue.m_strColumnWidths = "80,400,60,60,60,";
    m_queue.RestoreColumnWidths();
    EXPECT_EQ(CString("80,400,60,60,60,"), m_queue.GetColumnWidths());

    CRect client;
    List().GetClientRect(&client);
    for (const char* text : {"80,400,", "", "a,b,c,d,e,"}) {
        m_queue.m_strColumnWidths = text;
        m_queue.RestoreColumnWidths();
        EXPECT_EQ(static_cast<int>(client.Width() * 0.1), List().GetColumnWidth(0)) << '"' << text << '"';
        EXPECT_EQ(static_cast<int>(client.Width() * 0.6), List().GetColumnWidth(1)) << '"' << text << '"';
    }
}

TEST_F(DownloadQueueTest, FindDownloadedDocumentReadsTheProjectsRecord)
{
    EXPECT_EQ(CString(""), m_queue.FindDownloadedDocument("US1234567")) << "no project attached";
    m_project = CreateDomDocument();
    ASSERT_EQ(VARIANT_TRUE,
              m_project->loadXML(_bstr_t(
                  "<Project><Documents>"
                  "<Document Name=\"US1234567B2\"><XMLCatalog>"
                  "<CatalogItem FilePath=\"c:\\p\\US1234567B2\\a.html\"/>"
                  "<CatalogItem FilePath=\"c:\\p\\US1234567B2\\US1234567B2.pdf\"/>"
                  "<CatalogItem FilePath=\"c:\\p\\US1234567B2\\b.html\"/>"
                  "</XMLCatalog></Document>"
                  "<Document Name=\"US7777777\"><XMLCatalog>"
                  "<CatalogItem FilePath=\"c:\\p\\US7777777\\a.html\"/>"
                  "<CatalogItem FilePath=\"c:\\p\\US7777777\\b.HTML\"/>"
                  "</XMLCatalog></Document>"
                  "</Documents></Project>")));
    m_queue.m_ppProjectDocument = std::addressof(m_project);
    const std::pair<const char*, const char*> cases[] = {
        {"US 1234567 B2", "c:\\p\\US1234567B2\\US1234567B2.pdf"},
        {"us7777777", "c:\\p\\US7777777\\b.HTML"},  // no PDF: the last file
        {"US9999999", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.second), m_queue.FindDownloadedDocument(c.first)) << c.first;
}

// ------------------------------------------------------------------ the PCT look-up

// The shipped recipe in place of the queue's while it lives.
struct ShippedRecipe
{
    ShippedRecipe()
    {
        installed = ::CopyFileA(BuildFile("bin/Download.cfg"), GetAppDirectory() + "\\Download.cfg", FALSE) != FALSE;
    }
    ~ShippedRecipe() { InstallQueueRecipe(); }
    bool installed = false;
};

// The PCT look-up searches of the log: the CQL of each, in order.
std::vector<CString> LookupQueries()
{
    std::vector<CString> queries;
    for (const LoggedRequest& r : FixtureLog("/published-data/search?q=ap")) {
        const int q = r.target.Find("?q=");
        queries.push_back(r.target.Mid(q + 3));
    }
    return queries;
}

// ------------------------------------------------------------------ one document, two spellings

// The name in a record text handed to the owner.
CString RecordName(const CString& record)
{
    IXMLDOMNodePtr element = RecordElement(record);
    CString name;
    if (element)
        GetXmlAttribute(element, "Name", name);
    return name;
}

bool FolderExists(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// EP1000000 is published as A1 and as B1; the service answers the number alone with the A1.
TEST_F(DownloadQueueTest, ANumberWithoutItsKindGivesWayToTheQueuedDocumentOfTheKindTheServiceNames)
{
    ShippedRecipe recipe;
    ASSERT_TRUE(recipe.installed);
    CMapStringToString index;
    m_queue.m_pDocumentIndex = &index;
    m_owner.m_pIndex = &index;
    // The A1 is still fetching its bibliography when the number alone hears what it is.
    FixturePlan("/ops/3.2/rest-services/published-data/publication/docdb/EP.1000000.A1/biblio", "delay=3000");
    ASSERT_EQ(1, m_queue.AddDownload("EP1000000A1"));
    ASSERT_EQ(1, m_queue.AddDownload("EP1000000")) << "nothing tells yet which publication it is";
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 60000));
    ASSERT_EQ(1u, m_owner.m_sameDocuments.size());
    EXPECT_EQ(CString("EP1000000"), m_owner.m_sameDocuments[0].first);
    EXPECT_EQ(0, m_owner.m_sameDocuments[0].second) << "the queue fetches it already";
    EXPECT_EQ(CString("EP1000000A1"), RecordName(m_owner.m_records[0].first));
    EXPECT_TRUE(WaitUntilGone("EP1000000"));
    EXPECT_TRUE(WaitUntilGone("EP1000000A1"));
    EXPECT_EQ(1u, Requests("/EP.1000000.A1/biblio"));
    EXPECT_EQ(3u, Requests("images/EP/1000000/A1/fullimage.tiff")) << "its pages once";
    EXPECT_FALSE(FolderExists(SaveFolder() + "EP1000000")) << "no folder of the number alone";
    EXPECT_TRUE(m_owner.m_errorSounds.empty());

    // Known now: the number alone is answered at once, the B1 is another document.
    EXPECT_EQ(-3, m_queue.AddDownload("ep 1000000"));
    EXPECT_EQ(CString("EP1000000A1"), m_queue.HeldDocumentName("EP1000000"));
    EXPECT_EQ(0, m_queue.GetJobCount());
    ASSERT_EQ(1, m_queue.AddDownload("EP1000000B1"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 2; }, 60000));
    EXPECT_EQ(CString("EP1000000B1"), RecordName(m_owner.m_records[1].first));
    EXPECT_EQ(1u, m_owner.m_sameDocuments.size());
}

TEST_F(DownloadQueueTest, ADocumentTheProjectHoldsUnderTheOtherSpellingIsNotDownloadedAgain)
{
    ShippedRecipe recipe;
    ASSERT_TRUE(recipe.installed);
    // An A1 downloaded with its kind code, a number downloaded alone, and a record recovered
    // from the folder a download of the B1 made, named without kind code.
    m_project = CreateDomDocument();
    ASSERT_EQ(VARIANT_TRUE,
              m_project->loadXML(_bstr_t(
                  "<Project><Documents>"
                  "<Document Name=\"EP3000000A1\"><XMLCatalog>"
                  "<CatalogItem FilePath=\"c:\\p\\EP3000000A1\\EP3000000.pdf\"/></XMLCatalog></Document>"
                  "<Document Name=\"EP1500000\"><XMLCatalog>"
                  "<CatalogItem FilePath=\"c:\\p\\EP1500000\\EP1500000.pdf\"/></XMLCatalog></Document>"
                  "<Document Name=\"EP2345678\"><XMLCatalog>"
                  "<CatalogItem FilePath=\"c:\\p\\EP2345678B1\\EP2345678.html\"/>"
                  "<CatalogItem FilePath=\"c:\\p\\EP2345678B1\\EP2345678.pdf\"/></XMLCatalog></Document>"
                  "</Documents></Project>")));
    m_queue.m_ppProjectDocument = std::addressof(m_project);
    CMapStringToString index;
    for (const char* name : {"EP3000000A1", "EP1500000", "EP2345678"})
        index.SetAt(name, CString("DOCUID") + name);
    m_queue.m_pDocumentIndex = &index;

    // The folder shows the kind its record's name lacks: answered at once.
    EXPECT_EQ(-3, m_queue.AddDownload("EP2345678B1"));
    EXPECT_EQ(CString("EP2345678"), m_queue.HeldDocumentName("EP 2345678 B1"));
    EXPECT_EQ(CString("c:\\p\\EP2345678B1\\EP2345678.pdf"), m_queue.FindDownloadedDocument("EP2345678B1"));
    EXPECT_EQ(CString(), m_queue.HeldDocumentName("EP2345678A1")) << "another publication";
    EXPECT_EQ(0, m_queue.GetJobCount());

    // Only the service tells what the others are: each download stops once it has told. The
    // user's own folder of one of them stays as it was, with nothing in the Recycle Bin.
    TrashWatch trash(SaveFolder());
    const CString users = SaveFolder() + "EP1500000A1";
    ASSERT_TRUE(CreateDirectoryA(users, nullptr));
    ASSERT_TRUE(WriteBytes(users + "\\notes.txt", "the user's notes"));
    ASSERT_EQ(1, m_queue.AddDownload("EP3000000"));
    ASSERT_EQ(1, m_queue.AddDownload("EP1500000A1"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_sameDocuments.size() == 2; }, 60000));
    std::sort(m_owner.m_sameDocuments.begin(), m_owner.m_sameDocuments.end());
    EXPECT_EQ(CString("EP1500000A1"), m_owner.m_sameDocuments[0].first);
    EXPECT_EQ(1, m_owner.m_sameDocuments[0].second) << "the project holds it";
    EXPECT_EQ(CString("EP3000000"), m_owner.m_sameDocuments[1].first);
    EXPECT_EQ(1, m_owner.m_sameDocuments[1].second);
    EXPECT_TRUE(WaitUntilGone("EP3000000"));
    EXPECT_TRUE(WaitUntilGone("EP1500000A1"));
    EXPECT_TRUE(m_owner.m_records.empty());
    EXPECT_TRUE(m_owner.m_errorSounds.empty());
    EXPECT_EQ(0u, Requests("/biblio")) << "nothing fetched beyond the search";
    EXPECT_FALSE(FolderExists(SaveFolder() + "EP3000000"));
    EXPECT_EQ(std::vector<CString>{"notes.txt"}, FileNamesIn(users));
    std::string notes;
    EXPECT_TRUE(ReadBytes(users + "\\notes.txt", notes) && notes == "the user's notes");
    EXPECT_EQ(std::vector<CString>{}, trash.Added());
    // Known now: answered at once.
    EXPECT_EQ(-3, m_queue.AddDownload("EP3000000"));
    EXPECT_EQ(-3, m_queue.AddDownload("EP1500000A1"));
    EXPECT_EQ(CString(), m_queue.HeldDocumentName("EP1500000B1")) << "another publication";
}

TEST_F(DownloadQueueTest, APctNumberFromTheListsCheckQueuesThePublicationItsLookupFinds)
{
    // The shipped recipe's look-up source asks the fixture server's imitation of OPS.
    ShippedRecipe recipe;
    ASSERT_TRUE(recipe.installed);
    // Both come at once: the second waits for the first's answer. The service knows the
    // first application (its WO publication is WO2004012345 A1) and not the second, which is
    // then queued as typed, without its slashes and "PCT". A file of the answer's name in the
    // library is never read nor removed: the look-up answers into a folder of its own.
    ASSERT_TRUE(WriteBytes(SaveFolder() + "WipoLinks.html", "Title HREF (WO1999999999A1)"));
    EXPECT_EQ(CString(""), m_queue.FindDownloadedDocument("PCT/EP2003/008123"));
    m_queue.FindDownloadedDocument("PCT/EP2003/008123");  // asked again while it runs: once
    m_queue.FindDownloadedDocument("PCT/US2099/000001");
    EXPECT_EQ(0, List().GetItemCount()) << "a look-up has no row";

    ASSERT_TRUE(PumpUntil([&] { return !m_owner.m_records.empty(); }, 60000));
    const CString& record = m_owner.m_records[0].first;
    EXPECT_GE(record.Find("Name=\"WO2004012345A1\""), 0) << record.GetString();
    EXPECT_GE(record.Find("DocumentTitle=\"Battery pack with thermal widgets\""), 0) << record.GetString();
    ASSERT_TRUE(PumpUntil([&] { return Row("US2099000001") >= 0; }, 30000))
        << List().GetItemCount() << " rows";

    const std::vector<CString> queries = LookupQueries();
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0], CString("ap%3DEP2003008123"));
    EXPECT_EQ(queries[1], CString("ap%3DUS2099000001"));
    std::string kept;
    EXPECT_TRUE(ReadBytes(SaveFolder() + "WipoLinks.html", kept) && kept == "Title HREF (WO1999999999A1)");
    EXPECT_TRUE(FixtureLog("WO1999999999").empty()) << "the library's file is never read as an answer";
}

// ------------------------------------------------------------------ file-wrapper mode

TEST_F(DownloadQueueTest, FileWrapperModeFetchesOnePdfThroughTheLibrary)
{
    std::string served;
    ASSERT_TRUE(ReadBytes(DataPath("web/external/filewrapper/7654321.pdf"), served));
    struct Case
    {
        BYTE showDialog;
        const char* firstPage;  // the record's FirstPage
        bool firstPageOnly;     // the thread's flag after the download
    };
    for (const Case& c : {Case{0, "1", true}, Case{1, "0", false}}) {
        SCOPED_TRACE(int(c.showDialog));
        m_owner.m_records.clear();
        m_queue.m_nFileWrapperMode = 1;
        m_queue.m_bShowWrapperDialog = c.showDialog;
        bool firstPageOnly = !c.firstPageOnly;
        int id = 0;
        m_owner.m_onRecord = [&](const CString&) {
            id = IdOf("7654321");
            firstPageOnly = m_queue.GetThread(id)->m_bFirstPageOnly;
        };
        ASSERT_EQ(1, m_queue.AddDownload("7654321"));
        ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
        const CString& record = m_owner.m_records[0].first;
        EXPECT_GE(record.Find("Wrapper=\"1\""), 0) << record.GetString();
        EXPECT_GE(record.Find(CString("FirstPage=\"") + c.firstPage + "\""), 0) << record.GetString();
        EXPECT_EQ(c.firstPageOnly, firstPageOnly);

        CString file;
        file.Format("%sFW7654321\\%d_1_0.pdf", SaveFolder().GetString(), id);
        EXPECT_GE(record.Find("FilePath=\"" + file + "\""), 0) << record.GetString();
        EXPECT_GE(record.Find("DownloadSourceName=\"USPTO\" FileSize=\"200406\" FileType=\"PDF\""), 0)
            << record.GetString();
        std::string written;
        ASSERT_TRUE(ReadBytes(file, written));
        EXPECT_TRUE(written == served);
        EXPECT_TRUE(WaitUntilGone("7654321"));
        m_owner.m_onRecord = nullptr;
    }
}

TEST_F(DownloadQueueTest, FileWrapperModeFailsWithoutAFileAndStopsOnTheLibrarysCancel)
{
    m_queue.m_nFileWrapperMode = 1;

    // The transfer breaks off: the library leaves no file, and the download fails.
    FixturePlan("/external/filewrapper/7654321.pdf", "fault=truncate", 2);
    ASSERT_EQ(1, m_queue.AddDownload("7654321"));
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_errorSounds.size() == 1; }, 30000));
    PumpMessages(100);
    EXPECT_TRUE(m_owner.m_records.empty()) << "no record without a file";
    EXPECT_EQ(CString("Download Failed"), Cell("7654321", 1));
    m_queue.CancelDownload(IdOf("7654321"));
    ASSERT_TRUE(WaitUntilGone("7654321"));

    // The user cancels in the library: the queue hears UM_CANCEL_DOWNLOAD and stops the job.
    FixtureReset();
    FixturePlan("/external/filewrapper/7654321.pdf", "slow=50&chunk=1000", 2);
    ASSERT_EQ(1, m_queue.AddDownload("7654321"));
    ASSERT_TRUE(WaitForRequests("/external/filewrapper/7654321.pdf", 2));
    PumpMessages(500);
    const int id = IdOf("7654321");
    m_queue.GetThread(id)->m_Wrapper.Cancel();
    EXPECT_TRUE(WaitUntilGone("7654321", 15000));
    EXPECT_EQ(1u, m_owner.m_errorSounds.size()) << "a cancel is no failure";
    EXPECT_TRUE(m_owner.m_records.empty());
}

TEST(FileWrapperPath, NamesTheFileAfterTheDownloadAndTheCounter)
{
    CPatentThread thread;
    thread.m_nDownloadID = 1234;
    thread.m_nThreadCounter = 2;
    thread.m_strTempFolderSlash = "c:\\Patent Downloads\\FW7654321\\";
    EXPECT_EQ(CString("c:\\Patent Downloads\\FW7654321\\1234_1_2.pdf"), thread.FileWrapperOutputPath());
}

// ------------------------------------------------------------------ for review

TEST_F(DownloadQueueTest, ScreenshotOfARunningAFailedAndAFinishedRow)
{
    FixturePlan("/queue/3333333.html", "delay=2500");
    ASSERT_EQ(1, m_queue.AddDownload("US3333333"));
    ASSERT_EQ(1, m_queue.AddDownload("US6666666"));
    ASSERT_EQ(1, m_queue.StartDownload("US4444444", "QUEUE-SLOW"));

    // The finished row is shown while the owner takes its record; its row goes afterwards.
    const char* build = std::getenv("ZENTROVA_BUILD");
    const CString path = CString(build ? build : "/tmp") + "/screenshots/download-queue.png";
    CString why;
    bool saved = false;
    m_owner.m_onRecord = [&](const CString&) {
        EXPECT_EQ(CString("Download Failed"), Cell("US6666666", 1));
        EXPECT_TRUE(m_queue.GetThread(IdOf("US4444444"))->m_nBusy) << "still running";
        EXPECT_NE(CString(""), Cell("US4444444", 2)) << "among its pages";
        EXPECT_EQ(CString("3/3"), Cell("US3333333", 2));
        m_queue.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        saved = SaveScreenshot(path, &why);
    };
    ASSERT_TRUE(PumpUntil([&] { return m_owner.m_records.size() == 1; }, 30000));
    m_owner.m_onRecord = nullptr;
    if (!saved)
        GTEST_SKIP() << "no screenshot: " << why.GetString();
    std::printf("screenshot: %s\n", path.GetString());
}


namespace {

// Shows the system's message box of the text, as the queue shows its boxes, on a thread of its
// own; answers its window rectangle and its OK button's once it is up (empty when it never
// came), optionally saves a screenshot, and closes it.
void ShowBox(const CString& text, RECT& box, RECT& ok, const char* shot = nullptr)
{
    box = ok = RECT{};
    JoiningThread shown([text] { ::MessageBoxA(nullptr, text, kKeptFilesCaption, MB_OK | MB_ICONINFORMATION); });
    HWND hBox = nullptr;
    WaitUntil([&] { return (hBox = ::FindWindowA("#32770", kKeptFilesCaption)) != nullptr && ::IsWindowVisible(hBox); },
              20000);
    if (!hBox)
        return;
    ::GetWindowRect(hBox, &box);
    if (HWND hOK = ::GetDlgItem(hBox, IDOK))
        ::GetWindowRect(hOK, &ok);
    if (shot) {
        const char* build = std::getenv("ZENTROVA_BUILD");
        const CString path = CString(build ? build : "/tmp") + "/screenshots/" + shot;
        CString why;
        if (SaveScreenshot(path, &why))
            std::printf("screenshot: %s\n", path.GetString());
        else
            std::printf("no screenshot: %s\n", why.GetString());
    }
    ::PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    shown.Join();
}

} // namespace

// "Your Files Were Kept" of a file whose path is 250 letters long, one folder's
// name of them over 200: the system's box, as wide as that name, runs off both sides of a
// 1,280-pixel screen. Fitted, the name is broken into lines and the box, its OK button with
// it, lies within the screen; the text keeps every letter.
TEST(KeptFilesBox, FitsTheScreenWhateverThePathsLength)
{
    // One folder's name of over 200 letters (a name may have 255), where the system finds no place
    // to break the line.
    CString folder = "C:\\Research\\";
    while (folder.GetLength() < 250 - 24)
        folder += "ClientMatterArchive";
    folder = folder.Left(250 - 24);
    const CString path = folder + "\\EP3100160\\EP3100160.pdf";
    ASSERT_EQ(250, path.GetLength());
    const CString text = KeptFilesText("EP3100160", {{path, "EP3100160 (kept).pdf"}});
    const CString fitted = FitMessageBoxText(text);
    CString joined = fitted;
    joined.Replace("\n", "");
    CString plain = text;
    plain.Replace("\n", "");
    EXPECT_EQ(plain, joined) << "every letter stays, in order";
    EXPECT_EQ(CString("A short text\nstays as it is."), FitMessageBoxText("A short text\nstays as it is."));

    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    RECT box{}, ok{};
    ShowBox(text, box, ok, "kept-box-long-path-unfitted.png");
    EXPECT_GT(box.right - box.left, screen) << "the fixture shows the fault: the unfitted box is wider than the screen";
    std::printf("FIGURE kept box of a 250-letter path, unfitted: %ld px wide on a %d px screen\n",
                box.right - box.left, screen);
    ShowBox(fitted, box, ok, "kept-box-long-path.png");
    std::printf("FIGURE kept box of a 250-letter path, fitted: %ld px wide on a %d px screen\n", box.right - box.left,
                screen);
    ASSERT_GT(box.right, box.left) << "the box came up";
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, screen);
    EXPECT_LE(box.right - box.left, 1280) << "fits a screen of 1,280 pixels";
    EXPECT_GE(ok.left, box.left);
    EXPECT_LE(ok.right, box.right);
    EXPECT_LE(box.bottom, ::GetSystemMetrics(SM_CYSCREEN));
}
