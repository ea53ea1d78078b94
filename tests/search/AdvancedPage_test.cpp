// The Advanced Search page in a sheet of its own, built from test locations the way the
// search pane builds it: the field grid, the REFBY lock, Enter, the checker's boxes, the
// texts kept across locations, the label help, the saved queries with restarts, and the
// query-title dialog.
#include "AdvancedSearch.h"

#include "DataFileNotices.h"
#include "NewQuery.h"
#include "SheetHost.h"
#include "TestSupport.h"
#include "TextHelpers.h"
#include "WindowBench.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::PumpMessages;
using testsupport::WindowText;

// The search pane's side of a run: what the page handed on when it sent its message.
class CRunTarget : public CWnd
{
public:
    // Set by Open so that OnRun can read the page's query text and parameters at the moment of the
    // run.
    CAdvancedSearch* pPage = nullptr;
    // Count of run messages: tests expect 0 when the checker refuses a field, and 1 after a start
    // that succeeds.
    int runs = 0;
    CString searchString;
    CString queryText;
    // A copy of the page's m_Parameters taken during the run, so later changes on the page do not
    // alter what the test checks.
    CMapStringToString params;

protected:
    // Handles the page's run message. It copies the query text and every parameter, then picks out
    // SEARCHSTRING, which stays empty if the page set none.
    afx_msg LRESULT OnRun(WPARAM, LPARAM)
    {
        ++runs;
        queryText = pPage->GetQueryText();
        // Cleared first so that a second run does not keep keys from the first.
        params.RemoveAll();
        POSITION pos = pPage->m_Parameters.GetStartPosition();
        while (pos) {
            CString key, value;
            pPage->m_Parameters.GetNextAssoc(pos, key, value);
            params.SetAt(key, value);
        }
        // Emptied beforehand because Lookup leaves its output untouched when the key is missing.
        searchString.Empty();
        params.Lookup("SEARCHSTRING", searchString);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRunTarget, CWnd)
    ON_MESSAGE(CAdvancedSearch::kRunSearchMessage, &CRunTarget::OnRun)
END_MESSAGE_MAP()

// One field of a test location.
struct FieldSpec
{
    // One field of a test location; an empty string leaves out the matching attribute or element
    // in LocationXml.
    std::string label, name, type, pattern, options, forceDefault;
};

// Escapes labels and templates with the program's own EscapeXml, since they may hold quotes,
// ampersands or angle brackets.
std::string Escape(const std::string& text)
{
    return std::string(EscapeXml(CString(text.c_str())).GetString());
}

// Builds a SearchLocation document in the shape ShowLocation reads: optional Settings, Notes and
// HelpLink under Advanced, then one Field per spec. The label is escaped inside double quotes.
// Name, type, default and options go in unescaped, so options must already be XML.
std::string LocationXml(const std::vector<FieldSpec>& fields, const char* notes = nullptr, const char* help = nullptr,
                        const char* labelWidth = nullptr)
{
    std::string xml = "<SearchLocation UID='T'><Advanced>";
    if (labelWidth)
        xml += std::string("<Settings LabelWidth='") + labelWidth + "'/>";
    if (notes)
        xml += std::string("<Notes>") + notes + "</Notes>";
    if (help)
        xml += std::string("<HelpLink URL='") + help + "'/>";
    xml += "<SearchFields>";
    for (const FieldSpec& f : fields) {
        xml += "<Field Label=\"" + Escape(f.label) + "\" Name='" + f.name + "'";
        if (!f.type.empty())
            xml += " Type='" + f.type + "'";
        if (!f.forceDefault.empty())
            xml += " ForceDefault='" + f.forceDefault + "'";
        xml += ">";
        if (!f.pattern.empty())
            xml += "<Template>" + Escape(f.pattern) + "</Template>";
        if (!f.options.empty())
            xml += "<Options>" + f.options + "</Options>";
        xml += "</Field>";
    }
    xml += "</SearchFields></Advanced></SearchLocation>";
    return xml;
}

// n edit fields named F0, F1, ... with the pattern "Fi=[FIELDDATA]".
std::vector<FieldSpec> EditFields(int n)
{
    std::vector<FieldSpec> fields;
    for (int i = 0; i < n; ++i) {
        const std::string name = "F" + std::to_string(i);
        // Example for i = 2: label "Label 2", name F2, type Edit, template F2=[FIELDDATA], no
        // options and no default.
        fields.push_back({"Label " + std::to_string(i), name, "Edit", name + "=[FIELDDATA]", "", ""});
    }
    return fields;
}

// Two options. With ForceDefault 1 a combo built from them selects the first option; with 0 it
// selects nothing.
const char kKindOptions[] = "<Option Value='A1'>Application</Option><Option Value='B1'>Grant</Option>";

// Each test starts with no saved-query file and a page in a fresh sheet; COM is initialised for
// the XML documents the tests load.
class AdvancedPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ::DeleteFileA(QueryFile());
        ASSERT_TRUE(Open());
    }
    void TearDown() override
    {
        Close();
        ::DeleteFileA(QueryFile());
        CoUninitialize();
    }

    // The saved queries live in advancedquery.xml beside the test executable. It is deleted before
    // and after each test so that every run starts with none.
    static CString QueryFile() { return GetAppDirectoryForTest() + "\\advancedquery.xml"; }
    static CString GetAppDirectoryForTest()
    {
        char path[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        CString folder(path);
        return folder.Left(folder.ReverseFind('\\'));
    }

    // A fresh page object in a fresh sheet: a restart of the page.
    bool Open()
    {
        // Host, sheet and run target are rebuilt on each call. Only what outlives these objects,
        // such as the saved-query file, carries over a restart.
        host = std::make_unique<CTestHost>();
        sheet = std::make_unique<CMyPropertySheet>();
        target = std::make_unique<CRunTarget>();
        if (!host->CreateHost("Advanced Search", 0, 0, 760, 560))
            return false;
        CRect client;
        host->GetClientRect(&client);
        if (!sheet->Create(IDD_PROPERTY_SHEET, host.get()))
            return false;
        sheet->MoveWindow(&client);
        page = std::make_unique<CAdvancedSearch>();
        // The page is created as a child of the sheet before AddPage; InitSheet then lays the
        // sheet out with the page in it.
        if (!page->Create(IDD_ADVANCED_SEARCH, sheet.get()))
            return false;
        sheet->AddPage("Advanced Search", page.get(), 0, look::kPanelBackground, look::kPanelBackground);
        sheet->InitSheet();
        // CreateEx attaches this CWnd to a 1x1 popup, so its message map routes the page's run
        // message to OnRun.
        target->CreateEx(0, "STATIC", "target", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
        target->pPage = page.get();
        // The page sends its run message to m_hOwner, which now names the target in place of a
        // search pane.
        page->m_hOwner = target->m_hWnd;
        PumpMessages();
        return true;
    }
    // Windows are destroyed from the page outward: page, target, sheet, host. The page object is
    // freed right after its window, the others only once all windows are gone.
    void Close()
    {
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        if (target && target->m_hWnd)
            target->DestroyWindow();
        if (sheet && sheet->m_hWnd)
            sheet->DestroyWindow();
        if (host && host->m_hWnd)
            host->DestroyWindow();
        target.reset();
        sheet.reset();
        host.reset();
    }
    void Restart()
    {
        Close();
        ASSERT_TRUE(Open());
    }

    // What the pane does on a change of location, in its order.
    void ShowLocation(int index, const std::string& xml)
    {
        // Every loaded document stays in docs until the fixture is destroyed, so the nodes passed
        // to the page outlive this call.
        docs.push_back(CreateDomDocument());
        IXMLDOMDocument2Ptr doc = docs.back();
        ASSERT_EQ(doc->loadXML(_bstr_t(xml.c_str())), VARIANT_TRUE) << xml;
        // The previous index is taken from the current one before it changes; the kept-texts test
        // relies on this pair to move texts between locations.
        page->m_nPreviousLocationIndex = page->m_nLocationIndex;
        page->m_nLocationIndex = index;
        // The saved-query list depends on the location index, which is why it is filled after the
        // index is set: locations 0 and 2 list different queries.
        page->FillSavedQueryCombo();
        // Settings come before the fields because the label width they set decides where each
        // field goes.
        page->ApplySettings(doc->selectSingleNode(L"/SearchLocation/Advanced/Settings"));
        page->BuildSearchFields(doc->selectNodes(L"/SearchLocation/Advanced/SearchFields/Field"));
        page->RestoreFieldValues();
        page->SetNotes(doc->selectSingleNode(L"/SearchLocation/Advanced/Notes"));
        page->SetHelpLink(doc->selectSingleNode(L"/SearchLocation/Advanced/HelpLink"));
        PumpMessages();
    }

    // Edits and Combos are in creation order, which follows the columns rather than the field
    // order.
    CMyEdit& Edit(size_t i) { return *page->Edits()[i]; }
    CMyComboBox& Combo(size_t i) { return *page->Combos()[i]; }
    // Window rectangle in the page's client coordinates, so it can be compared with the layout
    // numbers.
    CRect RectOf(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        page->ScreenToClient(&rect);
        return rect;
    }
    // SetCurSel sends no notification, so CBN_SELCHANGE is sent by hand with the combo's handle,
    // as the page would get it from a user's choice.
    void ChooseSavedQuery(int index)
    {
        page->SavedQueryCombo().SetCurSel(index);
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_SAVED_QUERIES, CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(page->SavedQueryCombo().m_hWnd));
    }
    CString SavedQueryItem(int index)
    {
        CString text;
        page->SavedQueryCombo().GetLBText(index, text);
        return text;
    }
    // Save with the title typed into the query-title dialog; then is run on the next dialog
    // that shows (a message box after the save), when given.
    void SaveAs(const char* title, std::function<void(HWND)> then = nullptr)
    {
        // Armed before the click because the title dialog is modal and the click's SendMessage
        // does not return until it closes. The hook for then is armed before OK so that it catches
        // any box the save shows.
        testsupport::WhenDialogShows(
            [title, then](HWND hDialog) {
                ::SetDlgItemTextA(hDialog, IDC_QUERY_TITLE, title);
                if (then)
                    testsupport::WhenDialogShows(then, nullptr, hDialog);
                testsupport::PressDialogButton(hDialog, IDOK);
            },
            "Search Query");
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_SAVE, BN_CLICKED), 0);
    }

    std::unique_ptr<CTestHost> host;
    std::unique_ptr<CMyPropertySheet> sheet;
    std::unique_ptr<CAdvancedSearch> page;
    std::unique_ptr<CRunTarget> target;
    std::vector<IXMLDOMDocument2Ptr> docs;
};

TEST_F(AdvancedPageTest, FieldsInTwoColumnsWithTheirGeometry)
{
    std::vector<FieldSpec> fields = EditFields(5);
    ShowLocation(0, LocationXml(fields));
    // Every row position is measured from Start Search's bottom. With five fields the right column
    // holds fields 1 and 3, so its last row is row 1 and the grid ends one row later, at bottom +
    // 97 + 2 * 25.
    const int bottom = page->GetStartSearchRect().bottom;
    ASSERT_EQ(page->Edits().size(), 5u);
    // Creation (and tab) order: the left column top down, then the right column.
    const int order[] = {0, 2, 4, 1, 3};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Edit(i).GetFieldId(), order[i]);
    // The grid ends with the row after the last right-column row; without notes the
    // scrollable content ends at the fields-bottom mark, 55 pixels below.
    EXPECT_EQ(page->GetFieldsBottom(), bottom + 97 + 50 + 55);
    EXPECT_EQ(page->GetContentRect().bottom, page->GetFieldsBottom());

    CRect client;
    page->GetClientRect(&client);
    const int L = page->GetLabelWidth();
    // Column width is the client width less two label widths and 32 pixels of gaps, halved.
    // Example: a 740-pixel client with L = 100 gives C = (740 - 200 - 32) / 2 = 254.
    const int C = (client.Width() - 2 * L - 32) / 2;
    // Rows are 25 pixels apart and edits 16 high. Edit(2) is field 4, left row 2, at bottom + 76 +
    // 2 * 25 = bottom + 126; Edit(4) is field 3, right row 1, at bottom + 101.
    EXPECT_EQ(RectOf(Edit(0)), CRect(L + 4, bottom + 76, L + 4 + C, bottom + 92));
    EXPECT_EQ(RectOf(Edit(2)), CRect(L + 4, bottom + 126, L + 4 + C, bottom + 142));
    EXPECT_EQ(RectOf(Edit(3)).left, L + 4 + C + 20 + L + 4);
    EXPECT_EQ(RectOf(Edit(4)).top, bottom + 101);
    // Labels()[3] is field 1, first row of the right column. Its label starts 4 pixels above its
    // edit, is 25 high and L wide.
    EXPECT_EQ(RectOf(*page->Labels()[3]), CRect(L + 4 + C + 20, bottom + 72, L + 4 + C + 20 + L, bottom + 97));
    // Start Search at the top right corner.
    EXPECT_EQ(page->GetStartSearchRect().right, client.right - 10);
    EXPECT_EQ(page->GetStartSearchRect().top, 0);

    ShowLocation(0, LocationXml(EditFields(4), nullptr, nullptr, "120px"));
    EXPECT_EQ(page->GetLabelWidth(), 120);
    // Four fields still leave the right column two rows deep (fields 1 and 3), so the bottom
    // matches the five-field grid.
    EXPECT_EQ(page->GetFieldsBottom(), bottom + 97 + 50 + 55);
    EXPECT_EQ(RectOf(*page->Labels()[0]).Width(), 120);
}

TEST_F(AdvancedPageTest, ComboOptionsTheirDefaultAndOtherTypes)
{
    // An empty Type gives an edit, and Picture gives only a label, which makes 4 labels for 2
    // combos and 1 edit. ForceDefault 1 selects the first option; 0 leaves none selected and an
    // empty value.
    ShowLocation(2, LocationXml({{"Kind", "KD", "ComboBox", "kind=[FIELDDATA]", kKindOptions, "1"},
                                 {"Other kind", "KX", "ComboBox", "", kKindOptions, "0"},
                                 {"Just a label", "NONE", "Picture", "", "", ""},
                                 {"Number", "PN", "", "pn=[FIELDDATA]", "", ""}}));
    ASSERT_EQ(page->Combos().size(), 2u);
    ASSERT_EQ(page->Edits().size(), 1u);
    EXPECT_EQ(page->Labels().size(), 4u);
    EXPECT_EQ(Combo(0).GetCurSel(), 0);
    EXPECT_EQ(Combo(0).GetSelectedValue(), "A1");
    EXPECT_EQ(Combo(1).GetCurSel(), -1);
    EXPECT_EQ(Combo(1).GetSelectedValue(), "");
    EXPECT_EQ(Combo(1).GetCount(), 2);
}

TEST_F(AdvancedPageTest, ReferencedByLocksTheOtherEdits)
{
    std::vector<FieldSpec> fields = EditFields(3);
    fields[1] = {"Referenced By", "REFBY", "Edit", "REF/[FIELDDATA]", "", ""};
    fields.push_back({"Kind", "KD", "ComboBox", "[FIELDDATA]", kKindOptions, ""});
    ShowLocation(0, LocationXml(fields));
    // Found by field id: creation order puts field 1, in the right column, after field 2, so it is
    // not Edits()[1].
    CMyEdit* refby = nullptr;
    for (auto& edit : page->Edits())
        if (edit->GetFieldId() == 1)
            refby = edit.get();
    ASSERT_NE(refby, nullptr);
    // Text in another edit and a combo moved off its first item, to show what a keystroke in REFBY
    // resets.
    Edit(0).SetWindowText("kept?");
    Combo(0).SetCurSel(1);
    // The first character in REFBY empties the other edits and puts every combo back on its first
    // item, even one without ForceDefault.
    refby->SendMessage(WM_CHAR, '5', 0);
    EXPECT_EQ(WindowText(refby->m_hWnd), "5");
    EXPECT_EQ(WindowText(Edit(0).m_hWnd), "");
    EXPECT_EQ(Combo(0).GetCurSel(), 0);
    // While REFBY holds text, the other edits take no typed characters.
    Edit(0).SendMessage(WM_CHAR, 'x', 0);
    EXPECT_EQ(WindowText(Edit(0).m_hWnd), "");
    // Backspace empties REFBY, and from then on the other edits accept typing again.
    refby->SendMessage(WM_CHAR, VK_BACK, 0);
    EXPECT_EQ(WindowText(refby->m_hWnd), "");
    Edit(0).SendMessage(WM_CHAR, 'x', 0);
    EXPECT_EQ(WindowText(Edit(0).m_hWnd), "x");
}

TEST_F(AdvancedPageTest, EnterStartsTheSearchFromAnyEdit)
{
    std::vector<FieldSpec> fields = {{"Title", "TTL", "Edit", "TTL/([FIELDDATA])", "", ""},
                                     {"Number", "PN", "Edit", "PN/[FIELDDATA]", "", ""},
                                     {"Combine", "OP", "ComboBox", "[FIELDDATA]",
                                      "<Option Value=' AND '>All</Option><Option Value=' OR '>Any</Option>", "1"}};
    ShowLocation(0, LocationXml(fields));
    Edit(0).SetWindowText("Solar Cell");
    Edit(1).SetWindowText("6000000");
    Combo(0).SetCurSel(1);
    Edit(1).SetFocus();
    // Posted, so it arrives only when PumpMessages runs the loop, the way a key press would.
    Edit(1).PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    PumpMessages(100);
    ASSERT_EQ(target->runs, 1);
    EXPECT_EQ(WindowText(Edit(1).m_hWnd), "6000000");
    // At location 0 the words of "Solar Cell" are lower-cased, quoted and joined by "and" inside
    // the TTL template. The templates are joined end to end, so the combine value " OR " comes
    // last. The query text instead puts that operator between the filled fields.
    EXPECT_EQ(target->searchString, "TTL/(\"solar\" and \"cell\")PN/6000000 OR ");
    EXPECT_EQ(target->queryText, "TTL/(\"solar\" and \"cell\") OR PN/6000000");
    std::printf("QUERY checking path: %s\n", target->searchString.GetString());
}

TEST_F(AdvancedPageTest, AFieldTheCheckerRefusesIsToldAndNothingRuns)
{
    // One refusal case: the location, the two texts typed, the boxes expected in order, and the
    // edit that should get focus.
    const struct
    {
        int location;
        const char* title;
        const char* abstract;
        std::vector<CString> boxes;
        size_t focus; // the edit the first message is about
    } cases[] = {
        {1, "(solar", "wind", {"Bad bracket combination"}, 0},
        {0, "\"relay node", "wind", {"Bad quotation combination"}, 0},
        // The European location writes its texts as typed, after the same two checks.
        {2, "(mesh or relay network", "wind", {"Bad bracket combination"}, 0},
        {2, "mesh", "\"relay node", {"Bad quotation combination"}, 1},
        {2, "(mesh", "\"relay node", {"Bad bracket combination", "Bad quotation combination"}, 0},
    };
    for (const auto& c : cases) {
        ShowLocation(c.location, LocationXml({{"Title", "TTL", "Edit", "TTL/\"[FIELDDATA]\"", "", ""},
                                              {"Abstract", "ABST", "Edit", "ABST/\"[FIELDDATA]\"", "", ""}}));
        Edit(0).SetWindowText(c.title);
        Edit(1).SetWindowText(c.abstract);
        Edit(1).SetFocus();
        std::vector<CString> boxes;
        // Records each box's text, presses OK, and re-arms itself until the expected number of
        // boxes has been seen.
        const std::function<void(HWND)> answer = [&](HWND hBox) {
            boxes.push_back(testsupport::MessageBoxText(hBox));
            testsupport::PressDialogButton(hBox, IDOK);
            if (boxes.size() < c.boxes.size())
                testsupport::WhenDialogShows(answer, nullptr, hBox);
        };
        testsupport::WhenDialogShows(answer);
        // With two faulty fields there are two boxes, the bracket one first, and focus goes to the
        // field of the first box.
        page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_START_SEARCH, BN_CLICKED), 0);
        EXPECT_EQ(boxes, c.boxes) << c.location << " " << c.title;
        // Nothing is searched, and the field the first message is about has the focus.
        EXPECT_EQ(target->runs, 0) << c.location << " " << c.title;
        EXPECT_EQ(::GetFocus(), Edit(c.focus).m_hWnd) << c.location << " " << c.title;
    }
    // Once the field is mended, the search runs.
    Edit(0).SetWindowText("(mesh)");
    Edit(1).SetWindowText("\"relay node\"");
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_START_SEARCH, BN_CLICKED), 0);
    ASSERT_EQ(target->runs, 1);
    // At location 2 the texts go into the templates as typed. "(mesh)" sits inside TTL's quotes,
    // and the abstract's own quotes add to the template's, giving the doubled quotes.
    EXPECT_EQ(target->searchString, "TTL/\"(mesh)\"ABST/\"\"relay node\"\"");
    // The texts of location 2 are kept for the whole run of the program: none is left behind.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_CLEAR, BN_CLICKED), 0);
    // Leaving location 2 after Clear makes the page store its now empty texts.
    ShowLocation(0, LocationXml(EditFields(2)));
}

TEST_F(AdvancedPageTest, TheOperatorPathAtTheEuropeanLocation)
{
    ShowLocation(2, LocationXml({{"Title", "TTL", "Edit", "ti=\"[FIELDDATA]\"", "", ""},
                                 {"Applicant", "PA", "Edit", "+pa=[FIELDDATA]", "", ""}}));
    Edit(0).SetWindowText("solar and wind");
    Edit(1).SetWindowText("acme or globex");
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_START_SEARCH, BN_CLICKED), 0);
    ASSERT_EQ(target->runs, 1);
    // The lower-case "and" inside the quoted title becomes AND, with the template's quotes closed
    // before it and reopened after. In the unquoted applicant template only the operator is put in
    // capitals.
    EXPECT_EQ(target->searchString, "ti=\"solar\" AND \"wind\"+pa=acme OR globex");
    std::printf("QUERY operator path: %s\n", target->searchString.GetString());
}

TEST_F(AdvancedPageTest, TextsKeptAcrossLocations)
{
    // Location 0 gets 22 edits holding p0 to p21 in position order.
    ShowLocation(0, LocationXml(EditFields(22)));
    for (int i = 0; i < 22; ++i) {
        CString text;
        text.Format("p%d", i);
        page->Edits()[static_cast<size_t>(i)]->SetWindowText(text);
    }
    // Leaving location 0 stores its texts by key; location 1's 19 edits are then filled from the
    // keys at their positions, so shared keys bring texts across and others stay empty.
    ShowLocation(1, LocationXml(EditFields(19)));
    // Location 1 shares keys 0-3, 5-7, 9, 16-23 and 25 with location 0.
    EXPECT_EQ(page->GetEditText(0), "p0");
    EXPECT_EQ(page->GetEditText(4), "p4");   // key 5
    EXPECT_EQ(page->GetEditText(7), "p8");   // key 9 = location 0 position 8
    EXPECT_EQ(page->GetEditText(8), "");     // key 13, never stored
    EXPECT_EQ(page->GetEditText(10), "p12"); // key 16
    EXPECT_EQ(page->GetEditText(18), "p21"); // key 25
    // Back at location 0, positions whose keys location 1 does not share still hold location 0's
    // own texts.
    ShowLocation(0, LocationXml(EditFields(22)));
    EXPECT_EQ(page->GetEditText(7), "p7");   // key 8, untouched by location 1
    EXPECT_EQ(page->GetEditText(12), "p12");
    ShowLocation(2, LocationXml(EditFields(10)));
    // At location 2 the first position shares its key with the stored texts and the second does
    // not.
    EXPECT_EQ(page->GetEditText(0), "p0");
    EXPECT_EQ(page->GetEditText(1), "");
    page->Edits()[1]->SetWindowText("epo slot");
    ShowLocation(0, LocationXml(EditFields(3)));
    ShowLocation(2, LocationXml(EditFields(10)));
    // A text typed at location 2 survives a visit to a location with only three fields.
    EXPECT_EQ(page->GetEditText(1), "epo slot");
}

TEST_F(AdvancedPageTest, LabelHelpNotesAndHelpButton)
{
    ShowLocation(0, LocationXml({{"Referenced By", "REFBY", "Edit", "", "", ""},
                                 {"Current US Classification", "CCL", "Edit", "", "", ""},
                                 {"Application Serial Number", "APN", "Edit", "", "", ""},
                                 {"Title", "TTL", "Edit", "", "", ""},
                                 {"Current US Classification", "CCL", "Edit", "", "", ""}},
                                "First line\\nsecond line", "http://help.example/adv"));
    const auto& labels = page->Labels();
    // Creation order: fields 0, 2, 4 on the left, then 1, 3 on the right.
    EXPECT_EQ(labels[0]->GetHelpMode(), 1);
    EXPECT_EQ(labels[0]->GetHelpText(), CAdvancedSearch::kReferencedByHelp);
    // At location 0 the application serial label shows the patent serial help; at location 1 the
    // same label shows the application serial help, and at location 2 it is no link at all.
    EXPECT_EQ(labels[1]->GetHelpText(), CAdvancedSearch::kPatentSerialHelp);
    // Classification appears twice so that both columns are checked: the left copy links to an
    // address, the right one shows a box.
    EXPECT_EQ(labels[2]->GetHelpMode(), 0); // left column: a link
    EXPECT_EQ(labels[2]->GetHelpText(), CAdvancedSearch::kClassificationAddress);
    EXPECT_EQ(labels[3]->GetHelpMode(), 1); // right column: a box
    EXPECT_FALSE(labels[4]->IsLink());
    EXPECT_EQ(page->GetHelpAddress(), "http://help.example/adv");
    // The Help button shows only when the location has a HelpLink; at location 1, which has none,
    // it is hidden.
    EXPECT_TRUE(page->GetDlgItem(IDC_ADV_HELP)->IsWindowVisible());
    CMyStatic* notes = static_cast<CMyStatic*>(page->GetDlgItem(IDC_ADV_NOTES));
    // The XML holds a backslash and an n; the page turns that pair into a line break.
    EXPECT_EQ(notes->GetText(), "First line\nsecond line");
    EXPECT_TRUE(page->GetDlgItem(IDC_ADV_QUERY_HELP)->IsWindowVisible());

    ShowLocation(1, LocationXml({{"Application Serial Number", "APN", "Edit", "", "", ""}}));
    EXPECT_EQ(page->Labels()[0]->GetHelpText(), CAdvancedSearch::kApplicationSerialHelp);
    EXPECT_FALSE(page->GetDlgItem(IDC_ADV_HELP)->IsWindowVisible());
    ShowLocation(2, LocationXml({{"Application Serial Number", "APN", "Edit", "", "", ""}}));
    EXPECT_FALSE(page->Labels()[0]->IsLink());
    EXPECT_FALSE(page->GetDlgItem(IDC_ADV_QUERY_HELP)->IsWindowVisible());
}

TEST_F(AdvancedPageTest, MoreFieldsThanThePageHoldsAreIgnored)
{
    ShowLocation(3, LocationXml(EditFields(60)));
    EXPECT_EQ(page->Edits().size(), static_cast<size_t>(CAdvancedSearch::kMaxFields));
    // Only kMaxFields of the 60 edits are made. The expected bottom puts the row after the right
    // column's last at row 25, 97 + 25 * 25 pixels below Start Search.
    EXPECT_EQ(page->GetFieldsBottom(), page->GetStartSearchRect().bottom + 97 + 25 * 25 + 55);
}

// The patent location's form: 21 edits and 2 combos in the saved query's positions.
std::string PatentForm()
{
    // 21 edits plus 2 combos give the 23 fields of a patent record.
    std::vector<FieldSpec> fields = EditFields(21);
    // The combine combo is field 1 with three options. With the application type as field 22, it
    // is the only combo in the right column.
    fields.insert(fields.begin() + 1, {"Combine", "CO", "ComboBox", "", kKindOptions + std::string("<Option Value='X'>X</Option>"), "1"});
    fields.push_back({"Application type", "APT", "ComboBox", "", kKindOptions, "1"});
    return LocationXml(fields);
}

TEST_F(AdvancedPageTest, SavedQueriesSurviveRestartsAndDeleteKeepsTheComboInStep)
{
    // A title with an ampersand, angle brackets and quotes, to check escaping on both the write
    // and the read.
    const char* title = "Pumps & <valves> \"new\"";
    ShowLocation(0, PatentForm());
    ASSERT_EQ(page->Edits().size(), 21u);
    ASSERT_EQ(page->Combos().size(), 2u);
    Edit(0).SetWindowText("a < b & \"c\"");
    Edit(20).SetWindowText("last");
    // Combo 0 is the left column's application type, combo 1 the right column's combine.
    Combo(0).SetCurSel(1);
    Combo(1).SetCurSel(2);
    // The new title is added after the combo's blank first item and selected.
    SaveAs(title);
    EXPECT_EQ(page->SavedQueryCombo().GetCount(), 2);
    EXPECT_EQ(page->SavedQueryCombo().GetCurSel(), 1);
    EXPECT_EQ(SavedQueryItem(1), title);
    ASSERT_TRUE(testsupport::FileExists(QueryFile()));

    // Each pass restarts, reloads the file and saves "Second" again, so the list grows by one per
    // pass: 2 items, then 3, and 4 after the loop.
    for (int restart = 0; restart < 2; ++restart) {
        Restart();
        ShowLocation(0, PatentForm());
        ASSERT_EQ(page->SavedQueryCombo().GetCount(), 2 + restart);
        EXPECT_EQ(SavedQueryItem(1), title);
        ChooseSavedQuery(1);
        EXPECT_EQ(page->GetEditText(0), "a < b & \"c\"");
        EXPECT_EQ(page->GetEditText(20), "last");
        // Combo(1) on item 2, the third option, shows that a selection index beyond the shared
        // options is restored too.
        EXPECT_EQ(Combo(0).GetCurSel(), 1);
        EXPECT_EQ(Combo(1).GetCurSel(), 2);
        SaveAs("Second");
    }
    // Saved twice under "Second": one delete removes both, and the combo follows the list.
    ASSERT_EQ(page->SavedQueryCombo().GetCount(), 4);
    ChooseSavedQuery(2);
    page->SendMessage(WM_COMMAND, ID_ADVQUERY_DELETE, 0);
    ASSERT_EQ(page->SavedQueryCombo().GetCount(), 2);
    EXPECT_EQ(SavedQueryItem(1), title);
    // After the delete only the blank item and the title remain, the selection returns to item 0,
    // and the fields are emptied.
    EXPECT_EQ(page->SavedQueryCombo().GetCurSel(), 0);
    EXPECT_EQ(page->GetEditText(0), "");
    ChooseSavedQuery(1);
    EXPECT_EQ(page->GetEditText(20), "last");
    Restart();
    ShowLocation(0, PatentForm());
    EXPECT_EQ(page->SavedQueryCombo().GetCount(), 2);

    // An item without a record goes too: the fields are cleared and the file is written.
    page->SavedQueryCombo().AddString("Stray");
    // The file is removed first to show that a delete writes it anew: it exists again afterwards.
    ASSERT_TRUE(::DeleteFileA(QueryFile()));
    Edit(0).SetWindowText("typed");
    ChooseSavedQuery(2);
    page->SendMessage(WM_COMMAND, ID_ADVQUERY_DELETE, 0);
    ASSERT_EQ(page->SavedQueryCombo().GetCount(), 2);
    EXPECT_EQ(SavedQueryItem(1), title);
    EXPECT_EQ(page->SavedQueryCombo().GetCurSel(), 0);
    EXPECT_EQ(page->GetEditText(0), "");
    EXPECT_TRUE(testsupport::FileExists(QueryFile()));
    Restart();
    ShowLocation(0, PatentForm());
    EXPECT_EQ(page->SavedQueryCombo().GetCount(), 2);

    // Clear empties every edit and puts every combo and the saved-query combo first.
    ChooseSavedQuery(1);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_CLEAR, BN_CLICKED), 0);
    EXPECT_EQ(page->GetEditText(0), "");
    // Combos go back to their first item whatever their ForceDefault.
    EXPECT_EQ(Combo(0).GetCurSel(), 0);
    EXPECT_EQ(page->SavedQueryCombo().GetCurSel(), 0);
}

// An advancedquery.xml as the program has always written it: a patent query (its 23 fields),
// and a European query that a hand or another version left with its title field alone.
const char kWrittenBefore[] =
    "<?xml version=\"1.0\" ?>\r\n<saved>\r\n<advances>\r\n"
    "<location name=\"USPTO Patents\">\r\n"
    "<advanced name=\"Pumps\">\r\n"
    "<field name=\"title\" type=\"edit\">pump</field>\r\n"
    "<field name=\"combine\" type=\"combobox\">1</field>\r\n"
    "<field name=\"description\" type=\"edit\"></field>\r\n<field name=\"inventorname\" type=\"edit\"></field>\r\n"
    "<field name=\"abstract\" type=\"edit\"></field>\r\n<field name=\"inventorcity\" type=\"edit\"></field>\r\n"
    "<field name=\"claims\" type=\"edit\"></field>\r\n<field name=\"inventorstate\" type=\"edit\"></field>\r\n"
    "<field name=\"currentusclassification\" type=\"edit\"></field>\r\n<field name=\"inventorcountry\" type=\"edit\"></field>\r\n"
    "<field name=\"internationalclassification\" type=\"edit\"></field>\r\n<field name=\"assigneename\" type=\"edit\">Acme &amp; Co</field>\r\n"
    "<field name=\"applicationtype\" type=\"combobox\">0</field>\r\n<field name=\"assigneecity\" type=\"edit\"></field>\r\n"
    "<field name=\"filingdate\" type=\"edit\"></field>\r\n<field name=\"assigneestate\" type=\"edit\"></field>\r\n"
    "<field name=\"issuedate\" type=\"edit\"></field>\r\n<field name=\"assigneecountry\" type=\"edit\"></field>\r\n"
    "<field name=\"applicationserialnumber\" type=\"edit\"></field>\r\n<field name=\"attorneyagent\" type=\"edit\"></field>\r\n"
    "<field name=\"relatedusappdata\" type=\"edit\"></field>\r\n<field name=\"governmentinterest\" type=\"edit\"></field>\r\n"
    "<field name=\"referencedby\" type=\"edit\"></field>\r\n"
    "</advanced>\r\n</location>\r\n"
    "<location name=\"USPTO Published Applications\">\r\n</location>\r\n"
    "<location name=\"European Patent Office\">\r\n"
    "<advanced name=\"Ep one\">\r\n<field name=\"title\" type=\"edit\">wind</field>\r\n</advanced>\r\n"
    "</location>\r\n</advances>\r\n</saved>\r\n";

// The European record of Ep one as the program writes it back: all ten fields, in member order.
const char kEpOneWritten[] =
    "<advanced name=\"Ep one\">\r\n<field name=\"title\" type=\"edit\">wind</field>\r\n"
    "<field name=\"inventor\" type=\"edit\"></field>\r\n<field name=\"titleorabstract\" type=\"edit\"></field>\r\n"
    "<field name=\"applicant\" type=\"edit\"></field>\r\n<field name=\"applicationnumber\" type=\"edit\"></field>\r\n"
    "<field name=\"prioritynumber\" type=\"edit\"></field>\r\n<field name=\"publicationnumber\" type=\"edit\"></field>\r\n"
    "<field name=\"ipcclassification\" type=\"edit\"></field>\r\n<field name=\"publicationdate\" type=\"edit\"></field>\r\n"
    "<field name=\"ecclassification\" type=\"edit\"></field>\r\n</advanced>\r\n";

TEST_F(AdvancedPageTest, EuropeanQueriesAreSavedListedAndApplied)
{
    // An older file is written and a restart follows, so the page reads it fresh.
    ASSERT_TRUE(testsupport::WriteBytes(QueryFile(), kWrittenBefore));
    Restart();
    ShowLocation(0, PatentForm());
    ASSERT_EQ(page->SavedQueryCombo().GetCount(), 2);
    ChooseSavedQuery(1);
    EXPECT_EQ(page->GetEditText(0), "pump");
    // The stored &amp; comes back as a plain ampersand.
    EXPECT_EQ(page->GetEditText(10), "Acme & Co");
    EXPECT_EQ(Combo(0).GetCurSel(), 1); // the record's first combo field, combine

    // At location 2 the list holds only the European records: the blank item and Ep one.
    ShowLocation(2, LocationXml(EditFields(10)));
    ASSERT_EQ(page->SavedQueryCombo().GetCount(), 2);
    EXPECT_EQ(SavedQueryItem(1), "Ep one");
    Edit(3).SetWindowText("typed");
    // Choosing a record sets every field from it; fields the record lacks are emptied, so the text
    // typed at position 3 goes.
    ChooseSavedQuery(1);
    EXPECT_EQ(page->GetEditText(0), "wind");
    EXPECT_EQ(page->GetEditText(3), "");
    EXPECT_EQ(page->SavedQueryCombo().GetCurSel(), 1);
    // Once a field changes, the fields are no longer the query's.
    Edit(3).SetWindowText("typed");
    EXPECT_EQ(page->SavedQueryCombo().GetCurSel(), 0);

    // Save stores the ten fields as the location's record, in the file's member order.
    const char* texts[] = {"mesh relay", "Berg", "wireless", "M\xFC" "ller & S\xF6hne", "EP20100001",
                           "DE102009", "EP2400812", "H04W84/18", "20100101 20121231", "H04W 84/18"};
    for (size_t i = 0; i < 10; ++i)
        Edit(i).SetWindowText(texts[i]);
    // The title's angle brackets come out escaped in the name attribute.
    SaveAs("Mesh <relays>");
    EXPECT_EQ(page->SavedQueryCombo().GetCount(), 3);
    EXPECT_EQ(page->SavedQueryCombo().GetCurSel(), 2);
    std::string written;
    ASSERT_TRUE(testsupport::ReadBytes(QueryFile(), written));
    const char* names[] = {"title", "inventor", "titleorabstract", "applicant", "applicationnumber",
                           "prioritynumber", "publicationnumber", "ipcclassification", "publicationdate",
                           "ecclassification"};
    // The expected values show ampersands as &amp; and the non-ASCII letters as numeric character
    // references.
    const char* values[] = {"mesh relay", "Berg", "wireless", "M&#252;ller &amp; S&#246;hne", "EP20100001",
                            "DE102009", "EP2400812", "H04W84/18", "20100101 20121231", "H04W 84/18"};
    std::string record = "<advanced name=\"Mesh &lt;relays&gt;\">\r\n";
    for (size_t i = 0; i < 10; ++i)
        record += std::string("<field name=\"") + names[i] + "\" type=\"edit\">" + values[i] + "</field>\r\n";
    record += "</advanced>\r\n";
    // What was there before stays as it was written (Ep one now with its ten fields).
    std::string expected = kWrittenBefore;
    const std::string oldEp = "<advanced name=\"Ep one\">\r\n<field name=\"title\" type=\"edit\">wind</field>\r\n</advanced>\r\n";
    // The new record is placed after Ep one inside the European location, and Ep one is written
    // back with all ten fields. The rest of the file, the empty location and CRLF line ends
    // included, must stay byte for byte as it was.
    expected.replace(expected.find(oldEp), oldEp.size(), std::string(kEpOneWritten) + record);
    EXPECT_EQ(written, expected);

    // After a restart the query is listed and brings every field back.
    Restart();
    // After the restart the record is read back from the file, since the page objects are new.
    ShowLocation(2, LocationXml(EditFields(10)));
    ASSERT_EQ(page->SavedQueryCombo().GetCount(), 3);
    EXPECT_EQ(SavedQueryItem(2), "Mesh <relays>");
    ChooseSavedQuery(2);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(page->GetEditText(static_cast<int>(i)), texts[i]) << i;
    EXPECT_EQ(page->SavedQueryCombo().GetCurSel(), 2);
}

TEST_F(AdvancedPageTest, SaveAtALocationWithoutARecordKindSaysWhy)
{
    // Location 3 has no kind of saved-query record, so Save only shows a box.
    ShowLocation(3, LocationXml(EditFields(2)));
    Edit(0).SetWindowText("kept?");
    std::vector<CString> boxes;
    testsupport::WhenDialogShows([&](HWND hBox) {
        boxes.push_back(testsupport::WindowText(hBox) + "|" + testsupport::MessageBoxText(hBox));
        testsupport::PressDialogButton(hBox, IDOK);
    });
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADV_SAVE, BN_CLICKED), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // The box title is the application name and its text is kCannotSaveHere. The combo keeps only
    // its blank item and no file is created.
    EXPECT_EQ(boxes[0], CString(AfxGetAppName()) + "|" + CAdvancedSearch::kCannotSaveHere);
    EXPECT_EQ(page->SavedQueryCombo().GetCount(), 1);
    EXPECT_FALSE(testsupport::FileExists(QueryFile()));
}

TEST_F(AdvancedPageTest, AFailedWriteIsToldAndKeepsTheFile)
{
    // The first save, at location 1, creates the file whose bytes must survive the failed second
    // save.
    ShowLocation(1, LocationXml(EditFields(19)));
    SaveAs("First");
    std::string before;
    ASSERT_TRUE(testsupport::ReadBytes(QueryFile(), before));
    // Collects the notices the page gives about its data file, in place of showing them.
    testsupport::DataFileNotices notices;
    {
        // The file held open without sharing: the new text cannot take its place.
        testsupport::LockedFile lock(QueryFile());
        ASSERT_TRUE(lock.IsHeld());
        SaveAs("Second");
    }
    ASSERT_EQ(notices.Count(), 1u);
    // The notice begins with the fixed sentence, a line break and the file's path.
    EXPECT_EQ(notices.All()[0].text.Find("The saved Advanced Search queries could not be saved to\n" + QueryFile()), 0)
        << notices.All()[0].text.GetString();
    std::string after;
    ASSERT_TRUE(testsupport::ReadBytes(QueryFile(), after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(page->SavedQueryCombo().GetCount(), 3); // kept for this visit
}

TEST_F(AdvancedPageTest, DeleteQueryIsGreyedWhileNoneIsSelected)
{
    ShowLocation(0, PatentForm());
    UINT state = 0xFFFF;
    bool seen = false;
    // Runs while the context menu's modal loop is active. It reads the state of the menu's first
    // item and ends the menu, so the SendMessage below can return.
    testsupport::AfterDelay(300, [&]() {
        HWND hMenu = testsupport::OwnMenuWindow();
        if (hMenu) {
            // MN_GETHMENU returns the HMENU shown by the popup menu window.
            HMENU hPopup = reinterpret_cast<HMENU>(::SendMessageA(hMenu, MN_GETHMENU, 0, 0));
            state = ::GetMenuState(hPopup, 0, MF_BYPOSITION);
            seen = true;
        }
        ::EndMenu();
    });
    CRect rect;
    page->SavedQueryCombo().GetWindowRect(&rect);
    // A right double-click carrying the combo's request code asks the page for the context menu,
    // at a screen point inside the combo.
    page->SendMessage(WM_RBUTTONDBLCLK, CThatComboBox::RequestContextMenu, MAKELPARAM(rect.left + 5, rect.top + 5));
    ASSERT_TRUE(seen);
    EXPECT_TRUE(state & MF_GRAYED);
}

TEST_F(AdvancedPageTest, ScreenshotWithASavedQueryApplied)
{
    std::vector<FieldSpec> fields = {
        {"Title", "TTL", "Edit", "TTL/([FIELDDATA])", "", ""},
        {"Combine", "CO", "ComboBox", "[FIELDDATA]", "<Option Value=' AND '>AND</Option><Option Value=' OR '>OR</Option>", "1"},
        {"Description", "SPEC", "Edit", "", "", ""},
        {"Inventor Name", "IN", "Edit", "", "", ""},
        {"Abstract", "ABST", "Edit", "", "", ""},
        {"Inventor City", "IC", "Edit", "", "", ""},
        {"Claims", "ACLM", "Edit", "", "", ""},
        {"Inventor State", "IS", "Edit", "", "", ""},
        {"Current US Classification", "CCL", "Edit", "", "", ""},
        {"Inventor Country", "ICN", "Edit", "", "", ""},
        {"International Classification", "ICL", "Edit", "", "", ""},
        {"Assignee Name", "AN", "Edit", "", "", ""},
        {"Application Type", "APT", "ComboBox", "", "<Option Value='1'>Utility</Option><Option Value='4'>Design</Option>", "1"},
        {"Referenced By", "REFBY", "Edit", "", "", ""},
    };
    // Notes hold a literal backslash-n, so the screenshot shows two lines.
    ShowLocation(0, LocationXml(fields, "Fields are joined as the Combine box says.\\nDates as YYYYMMDD.",
                                "http://help.example/"));
    Edit(0).SetWindowText("solar cell");
    Edit(2).SetWindowText("(wind OR water) turbine");
    Edit(6).SetWindowText("Smith");
    Combo(0).SetCurSel(1);
    // The query is saved, then applied after a restart, so the screenshot shows what is read back
    // from the file.
    SaveAs("Turbines & panels");
    Restart();
    ShowLocation(0, LocationXml(fields, "Fields are joined as the Combine box says.\\nDates as YYYYMMDD.",
                                "http://help.example/"));
    ChooseSavedQuery(1);
    host->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    // Setting the HOLD environment variable keeps the window up for 8 s to look at; otherwise 400
    // ms is enough to paint.
    PumpMessages(std::getenv("HOLD") ? 8000 : 400);
    const char* build = std::getenv("ZENTROVA_BUILD");
    const CString path = CString(build ? build : "/tmp") + "/screenshots/advanced-search-saved-query.png";
    CString why;
    // A screenshot that cannot be saved skips the test rather than failing it.
    if (!testsupport::SaveScreenshot(path, &why))
        GTEST_SKIP() << "no screenshot: " << why.GetString();
    std::printf("screenshot: %s\n", path.GetString());
}

// ---------------------------------------------------------------- the query-title dialog

TEST(NewQueryDialog, RefusesBlanksEscapesTheTitleAndCancels)
{
    testsupport::InitControls();
    CNewQuery dialog;
    std::vector<CString> refusals;
    // First OK with a blank title brings the "Missing query" box. Its handler closes it, types a
    // title with spaces around it, and presses OK again from a timer 50 ms later.
    testsupport::WhenDialogShows(
        [&](HWND hDialog) {
            ::SetDlgItemTextA(hDialog, IDC_QUERY_TITLE, "   ");
            testsupport::WhenDialogShows(
                [&, hDialog](HWND hBox) {
                    refusals.push_back(testsupport::WindowText(hBox) + "|" + testsupport::MessageBoxText(hBox));
                    testsupport::PressDialogButton(hBox, IDOK);
                    ::SetDlgItemTextA(hDialog, IDC_QUERY_TITLE, "  a<b & \"c\" ");
                    testsupport::AfterDelay(50, [hDialog]() { testsupport::PressDialogButton(hDialog, IDOK); });
                },
                "Missing query", hDialog);
            testsupport::PressDialogButton(hDialog, IDOK);
        },
        "Search Query");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "Missing query|Please enter a title for your query");
    // m_strTitle is trimmed and XML-escaped; m_strPlainTitle is trimmed only.
    EXPECT_EQ(dialog.m_strTitle, "a&lt;b &amp; &quot;c&quot;");
    EXPECT_EQ(dialog.m_strPlainTitle, "a<b & \"c\"");

    CNewQuery cancelled;
    testsupport::WhenDialogShows([](HWND hDialog) { testsupport::PressDialogButton(hDialog, IDCANCEL); },
                                 "Search Query");
    // Cancel ends the dialog with IDCANCEL.
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST(NewQueryDialog, Screenshot)
{
    testsupport::InitControls();
    CNewQuery dialog;
    CString why;
    bool saved = false;
    const char* build = std::getenv("ZENTROVA_BUILD");
    const CString path = CString(build ? build : "/tmp") + "/screenshots/new-query-dialog.png";
    testsupport::WhenDialogShows(
        [&](HWND hDialog) {
            ::SetDlgItemTextA(hDialog, IDC_QUERY_TITLE, "Solar turbines");
            ::RedrawWindow(hDialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            // Pumped so the title and the redraw are painted before the capture.
            PumpMessages(300);
            saved = testsupport::SaveScreenshot(path, &why);
            testsupport::PressDialogButton(hDialog, IDCANCEL);
        },
        "Search Query");
    // The result is not checked; the hook presses Cancel once the screenshot is taken.
    dialog.DoModal();
    if (!saved)
        GTEST_SKIP() << "no screenshot: " << why.GetString();
    std::printf("screenshot: %s\n", path.GetString());
}

} // namespace
