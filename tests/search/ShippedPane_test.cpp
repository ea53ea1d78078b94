// The search pane with the recipe the program ships (build/bin/Download.cfg), on a host window
// of the test program, its pages driven as a user drives them, against the fixture server's
// imitation of OPS: a European Advanced query saved, listed after a restart of the pane and
// applied; the checker's messages for brackets and quotes told before anything is sent; a
// Basic term that keeps its field kind across location changes; words with umlauts that
// reach OPS in plain letters. The queries the server received are printed (lines starting
// "RECEIVED").
#include "SearchContainer.h"
#include "SearchSessions.h"

#include "BalloonHelp.h"
#include "DataFiles.h"
#include "FileCrypt.h"
#include "FixtureServer.h"
#include "OpsTokenCache.h"
#include "TestSupport.h"
#include "TextConversion.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace testsupport;

namespace {

const int kPatents = 0;
const int kApplications = 1;
const int kEuropean = 2;
const char* const kUids[] = {"USPTOPATENTSEARCH", "USPTOAPPLICATIONSEARCH", "EPOPATENTSEARCH"};

std::vector<CString> g_balloons;

void RecordBalloon(const char* title, const char*, const CPoint&, const char*, unsigned, CWnd*, const CString&,
                   unsigned)
{
    g_balloons.push_back(title);
}

CString UrlDecode(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '%' && i + 2 < text.GetLength()) {
            out += static_cast<char>(std::strtol(text.Mid(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The queries of the published-data searches the server was asked, as it received them
// (percent-encoded) and decoded, each once (every fetch asks twice).
struct Received
{
    CString raw;
    CString cql;
};
std::vector<Received> ReceivedQueries()
{
    std::vector<Received> queries;
    for (const LoggedRequest& r : FixtureLog("/published-data/search")) {
        const int q = r.target.Find("?q=");
        const int range = r.target.Find("&Range=");
        if (q < 0 || range < q)
            continue;
        const CString raw = r.target.Mid(q + 3, range - q - 3);
        if (queries.empty() || queries.back().raw != raw)
            queries.push_back(Received{raw, UrlDecode(raw)});
    }
    return queries;
}

class CPaneHost : public CWnd
{
public:
    BOOL CreateHost()
    {
        InitControls();
        return CreateEx(0, nullptr, "Search pane", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 860, 640, nullptr,
                        nullptr);
    }
};

class ShippedPaneTest : public FixtureTest
{
protected:
    void SetUp() override
    {
        FixtureTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        g_balloons.clear();
        CSearchResults::s_pfnLaunchBalloon = &RecordBalloon;
        const char* build = std::getenv("ZENTROVA_BUILD");
        ASSERT_TRUE(CopyFileA(CString(build ? build : ".") + "/bin/Download.cfg", GetAppDirectory() + "\\Download.cfg",
                              FALSE));
        CString text;
        CFileCrypt crypt;
        ASSERT_TRUE(crypt.ReadEncryptedFile(GetAppDirectory() + "\\Download.cfg", text));
        m_recipe = CreateDomDocument();
        ASSERT_EQ(m_recipe->loadXML(_bstr_t(text.GetString())), VARIANT_TRUE);
        ::DeleteFileA(QueryFile());
        // The process's first token, so that the log holds only the searches.
        COpsTokenCache::GetToken();
        FixtureReset();
        Open();
    }

    void TearDown() override
    {
        Close();
        ::DeleteFileA(QueryFile());
        CSearchResults::s_pfnLaunchBalloon = &CBalloonHelp::LaunchBalloon;
        m_recipe = nullptr;
        CoUninitialize();
    }

    static CString QueryFile() { return GetAppDirectory() + "\\advancedquery.xml"; }

    // A pane as the program makes it at its start, showing its first location.
    void Open()
    {
        m_host = std::make_unique<CPaneHost>();
        m_pane = std::make_unique<CSearchContainer>();
        ASSERT_TRUE(m_host->CreateHost());
        ASSERT_TRUE(m_pane->Create(IDD_SEARCH_CONTAINER, m_host.get()));
        m_pane->MoveWindow(0, 0, 860, 640);
        CSearchSessions::s_bChooserOffered = true;
        m_pane->ShowWindow(SW_SHOW);
        m_pane->ReloadSearchLocation();
        PumpMessages(50);
    }

    void Close()
    {
        if (m_pane && m_pane->m_hWnd) {
            m_pane->StopSearchThread();
            EXPECT_TRUE(PumpUntil([this] { return m_pane->IsSearchThreadEnded() != 0; }, 30000));
            m_pane->DestroyWindow();
        }
        m_pane.reset();
        if (m_host && m_host->m_hWnd)
            m_host->DestroyWindow();
        m_host.reset();
    }

    // A restart of the program's search side: a new pane reads the files anew.
    void Restart()
    {
        Close();
        Open();
    }

    void SelectLocation(int index)
    {
        m_pane->GetLocationCombo().SetCurSel(index);
        m_pane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEARCH_LOCATION, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(m_pane->GetLocationCombo().m_hWnd));
        PumpMessages();
    }

    CBasicSearch& Basic() { return m_pane->GetBasicPage(); }
    CAdvancedSearch& Advanced() { return m_pane->GetAdvancedPage(); }
    CXListCtrl& List() { return m_pane->GetResultsPage().m_listResults; }

    // The Advanced page's edit of the field with that Name at the location.
    CMyEdit* AdvancedEdit(int location, const char* name)
    {
        CString xpath;
        xpath.Format("/ParsingInformation/SearchLocation[@UID='%s']/Advanced/SearchFields/Field", kUids[location]);
        const std::vector<IXMLDOMNodePtr> fields = SelectNodes(m_recipe, AnsiToUtf16(xpath).c_str());
        for (size_t i = 0; i < fields.size(); ++i) {
            CString fieldName;
            GetXmlAttribute(fields[i], "Name", fieldName);
            if (fieldName == name)
                for (auto& edit : Advanced().Edits())
                    if (edit->GetFieldId() == static_cast<int>(i))
                        return edit.get();
        }
        return nullptr;
    }

    // A user's choice in one of the Basic page's drop-down lists, with its notice.
    void ChooseBasicOption(CMyComboBox& combo, const char* value)
    {
        const int option = combo.FindValue(value);
        ASSERT_GE(option, 0) << value;
        combo.SetCurSel(option);
        Basic().SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(combo.m_hWnd));
    }

    void StartBasic()
    {
        Basic().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BASIC_START_SEARCH, BN_CLICKED), 0);
    }

    // Start Search on the Advanced page; the texts of the message boxes it shows come back.
    std::vector<CString> StartAdvanced()
    {
        std::vector<CString> boxes;
        const std::function<void(HWND)> answer = [&](HWND hBox) {
            boxes.push_back(MessageBoxText(hBox));
            PressDialogButton(hBox, IDOK);
            WhenDialogShows(answer, nullptr, hBox);
        };
        WhenDialogShows(answer);
        Advanced().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_START_SEARCH, BN_CLICKED), 0);
        PumpMessages(100);
        return boxes;
    }

    // The run has ended when the Start Search buttons are enabled again.
    bool WaitForEnd()
    {
        return PumpUntil([this] { return Basic().GetStartButton().IsWindowEnabled() != FALSE; }, 60000);
    }

    std::vector<CString> Numbers()
    {
        std::vector<CString> numbers;
        for (int i = 0; i < List().GetItemCount(); ++i)
            numbers.push_back(List().GetItemText(i, 2));
        return numbers;
    }

    void PrintReceived(const char* what)
    {
        for (const Received& r : ReceivedQueries())
            std::printf("RECEIVED %s: q=%s (%s)\n", what, r.raw.GetString(), r.cql.GetString());
    }

    IXMLDOMDocument2Ptr m_recipe;
    std::unique_ptr<CPaneHost> m_host;
    std::unique_ptr<CSearchContainer> m_pane;
};

// ---------------------------------------------------------------- saved European queries

TEST_F(ShippedPaneTest, AEuropeanAdvancedQueryIsSavedListedAfterARestartAndApplied)
{
    SelectLocation(kEuropean);
    ASSERT_NE(AdvancedEdit(kEuropean, "TTL"), nullptr);
    AdvancedEdit(kEuropean, "TTL")->SetWindowText("battery");
    AdvancedEdit(kEuropean, "PA")->SetWindowText("Voltwerk");
    WhenDialogShows(
        [](HWND hDialog) {
            ::SetDlgItemTextA(hDialog, IDC_QUERY_TITLE, "Voltwerk batteries");
            PressDialogButton(hDialog, IDOK);
        },
        "Search Query");
    Advanced().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_SAVE, BN_CLICKED), 0);
    EXPECT_EQ(Advanced().SavedQueryCombo().GetCurSel(), 1);

    // The record of the European location, its fields in the file's member order.
    std::string written;
    ASSERT_TRUE(ReadBytes(QueryFile(), written));
    std::printf("advancedquery.xml after the save:\n%s", written.c_str());
    EXPECT_NE(written.find("<location name=\"European Patent Office\">\r\n"
                           "<advanced name=\"Voltwerk batteries\">\r\n"
                           "<field name=\"title\" type=\"edit\">battery</field>\r\n"
                           "<field name=\"inventor\" type=\"edit\"></field>\r\n"
                           "<field name=\"titleorabstract\" type=\"edit\"></field>\r\n"
                           "<field name=\"applicant\" type=\"edit\">Voltwerk</field>\r\n"),
              std::string::npos);

    Restart();
    SelectLocation(kEuropean);
    CThatComboBox& saved = Advanced().SavedQueryCombo();
    ASSERT_EQ(saved.GetCount(), 2);
    CString title;
    saved.GetLBText(1, title);
    EXPECT_EQ(title, "Voltwerk batteries");
    saved.SetCurSel(1);
    Advanced().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_SAVED_QUERIES, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(saved.m_hWnd));
    EXPECT_EQ(WindowText(AdvancedEdit(kEuropean, "TTL")->m_hWnd), "battery");
    EXPECT_EQ(WindowText(AdvancedEdit(kEuropean, "PA")->m_hWnd), "Voltwerk");
    EXPECT_EQ(saved.GetCurSel(), 1);

    // The query it puts back searches as typed.
    EXPECT_TRUE(StartAdvanced().empty());
    ASSERT_TRUE(WaitForEnd());
    const std::vector<Received> received = ReceivedQueries();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].cql, "((ti=\"battery\") and (pa=\"Voltwerk\")) and pn=EP");
    EXPECT_EQ(Numbers(), std::vector<CString>{"EP1234567B1"});
    PrintReceived("saved European query");

    // On another location the combo lists that location's queries and shows "None".
    SelectLocation(kPatents);
    EXPECT_EQ(saved.GetCount(), 1);
    EXPECT_EQ(saved.GetCurSel(), 0);
    SelectLocation(kEuropean);
    EXPECT_EQ(saved.GetCount(), 2);
    EXPECT_EQ(saved.GetCurSel(), 0);
}

// ---------------------------------------------------------------- the checker's messages

TEST_F(ShippedPaneTest, BracketsAndQuotesAreToldBeforeAnythingIsSent)
{
    const struct
    {
        int location;
        const char* field;
        const char* text;
        const char* message;
    } cases[] = {
        {kEuropean, "TTL", "(mesh or relay network", "Bad bracket combination"},
        {kEuropean, "ABST", "\"relay node", "Bad quotation combination"},
        {kPatents, "TTL", "\"relay node", "Bad quotation combination"},
        {kApplications, "ABST", "(mesh or relay network", "Bad bracket combination"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(kUids[c.location]) + " " + c.field + " " + c.text);
        SelectLocation(c.location);
        m_pane->GetSheet().SetActivePage(1);
        Advanced().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_CLEAR, BN_CLICKED), 0);
        CMyEdit* pEdit = AdvancedEdit(c.location, c.field);
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetWindowText(c.text);
        FixtureReset();
        g_balloons.clear();

        EXPECT_EQ(StartAdvanced(), std::vector<CString>{c.message});
        PumpMessages(300);
        // The message and nothing else: no request, no balloon, the page stays.
        EXPECT_TRUE(FixtureLog("/published-data/search").empty());
        EXPECT_TRUE(g_balloons.empty());
        EXPECT_EQ(m_pane->GetSheet().GetActiveIndex(), 1);
        EXPECT_TRUE(Basic().GetStartButton().IsWindowEnabled());
        EXPECT_EQ(::GetFocus(), pEdit->m_hWnd);
    }
}

// ---------------------------------------------------------------- terms across locations

TEST_F(ShippedPaneTest, ABasicTermKeepsItsFieldKindAcrossLocationChanges)
{
    ASSERT_EQ(m_pane->GetLocationCombo().GetCurSel(), kPatents);
    CMyComboBox* pKind = Basic().GetKindCombo(0);
    ASSERT_NE(pKind, nullptr);
    ChooseBasicOption(*pKind, "pa all");
    Basic().GetEdits()[0]->SetWindowText("Siemens Energy");

    for (int location : {kApplications, kPatents}) {
        SelectLocation(location);
        EXPECT_EQ(Basic().GetEditText(0), "Siemens Energy") << location;
        ASSERT_NE(Basic().GetKindCombo(0), nullptr);
        EXPECT_EQ(Basic().GetKindCombo(0)->GetSelectedValue(), "pa all") << location;
    }
    StartBasic();
    ASSERT_TRUE(WaitForEnd());
    std::vector<Received> received = ReceivedQueries();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].cql, "pa all \"Siemens Energy\" and pn=US");
    EXPECT_GT(List().GetItemCount(), 0);
    PrintReceived("applicant after two location changes");

    // The European location offers no applicant field: the term is not put under its words.
    SelectLocation(kEuropean);
    EXPECT_EQ(Basic().GetEditText(0), "");
    // A term whose kind the user left as the form offers it goes along.
    SelectLocation(kPatents);
    Basic().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BASIC_CLEAR, BN_CLICKED), 0);
    Basic().GetEdits()[0]->SetWindowText("relay");
    SelectLocation(kEuropean);
    EXPECT_EQ(Basic().GetEditText(0), "relay");
    SelectLocation(kApplications);
    EXPECT_EQ(Basic().GetEditText(0), "relay");
    EXPECT_EQ(Basic().GetKindCombo(0)->GetCurSel(), 0);
}

// ---------------------------------------------------------------- words with umlauts

TEST_F(ShippedPaneTest, WordsWithUmlautsReachOpsInPlainLetters)
{
    SelectLocation(kEuropean);
    Basic().GetEdits()[0]->SetWindowText("M\xFC" "ller Pr\xFC" "fung");
    StartBasic();
    ASSERT_TRUE(WaitForEnd());
    std::vector<Received> received = ReceivedQueries();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].raw, "(txt%20%3D%20Muller%20and%20txt%20%3D%20Prufung)%20and%20pn%3DEP");
    EXPECT_EQ(Numbers(), std::vector<CString>{"EP2700000A1"});
    // The query shown keeps what was typed.
    EXPECT_EQ(WindowText(m_pane->GetResultsPage().GetQueryCaption().m_hWnd),
              "Query: txt = M\xFC" "ller and txt = Pr\xFC" "fung");
    PrintReceived("Basic Search");

    FixtureReset();
    m_pane->GetSheet().SetActivePage(1);
    AdvancedEdit(kEuropean, "PA")->SetWindowText("M\xFC" "ller Pr\xFC" "fung");
    EXPECT_TRUE(StartAdvanced().empty());
    ASSERT_TRUE(WaitForEnd());
    received = ReceivedQueries();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].raw, "((pa%3D%22Muller%20Prufung%22))%20and%20pn%3DEP");
    EXPECT_EQ(Numbers(), std::vector<CString>{"EP2700000A1"});
    EXPECT_EQ(List().GetItemText(0, 3), "MONITORING THE OPERATION OF A WIND TURBINE");
    PrintReceived("Advanced Search, Applicant");
}

// ---------------------------------------------------------------- a page read again

// Each results page is read twice, its first part and then whole. A token that the service
// stops accepting between the two reads, or throttling (403) on the second read, is met as on
// the first read: the token renewed, the wait waited out, the page asked again. A European
// Basic search of the recorded real results (230 of them, three pages) lists every row.
TEST_F(ShippedPaneTest, APageWhoseSecondReadIsRefusedForAMomentIsAskedAgainAndEveryRowIsListed)
{
    const char kSearchPath[] = "/ops/3.2/rest-services/published-data/search/biblio";
    const struct
    {
        const char* what;
        std::function<void()> prepare;
        std::vector<CString> ranges;  // the ranges asked, in order
        size_t tokenRequests;
    } cases[] = {
        {"a token that lives three requests, spent between the two reads of pages 2 and 3",
         [] { FixtureTokensLive(3); },
         {"1-100", "1-100", "101-200", "101-200", "101-200", "101-200", "201-300", "201-300", "201-300", "201-300"},
         2},
        {"throttling (403) on the second read of page 2",
         [&] {
             FixturePlan(kSearchPath, "", 3);
             FixturePlan(kSearchPath, "opsfault=403", 1);
         },
         {"1-100", "1-100", "101-200", "101-200", "101-200", "101-200", "201-300", "201-300"},
         0},
    };
    SelectLocation(kEuropean);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixtureReset();
        FixtureSeries(230);
        c.prepare();
        g_balloons.clear();
        Basic().GetEdits()[0]->SetWindowText("siemens");
        StartBasic();
        ASSERT_TRUE(WaitForEnd());
        EXPECT_TRUE(g_balloons.empty()) << (g_balloons.empty() ? "" : g_balloons[0].GetString());
        EXPECT_EQ(m_pane->GetResultsPage().GetStatusLabel().GetText(), "");
        const std::vector<CString> numbers = Numbers();
        ASSERT_EQ(numbers.size(), 230u);
        for (size_t i = 0; i < numbers.size(); ++i) {
            CString expected;
            expected.Format("EP%dA1", 3900001 + static_cast<int>(i));
            ASSERT_EQ(numbers[i], expected) << i;
        }
        std::vector<CString> ranges;
        for (const LoggedRequest& r : FixtureLog(kSearchPath))
            ranges.push_back(r.target.Mid(r.target.Find("Range=") + 6));
        EXPECT_EQ(ranges, c.ranges);
        EXPECT_EQ(FixtureLog("/auth/accesstoken").size(), c.tokenRequests);
    }
}

} // namespace
