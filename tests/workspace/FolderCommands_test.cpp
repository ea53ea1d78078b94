// The folder tree's moves of whole folders (by calls, and by mouse messages on the real
// tree in the main window), the records it files from files (Import File To Folder with its
// dialog, Recover Database over old download folders made by the test), and the main
// window's commands that start them and the import wizard.
#include "PaneFixture.h"

#include "AddOtherFile.h"
#include "ImportedRecords.h"
#include "TextHelpers.h"

#include <functional>
#include <set>
#include <vector>

using namespace workspacetest;

namespace {

// The store outline expected after Clients/Acme is dropped onto Target. Acme, Acme Archive and Old
// Letters come last in store order, under Target, and still hold their documents and shortcuts 500
// and 501. Target keeps 502. The Loop entries begin with "?/" because their ParentUID chains never
// reach ROOT.
const char kMovedOntoTarget[] =
    "NEW DOWNLOADS: US5000005 |\n"
    "Clients: |\n"
    "Clients/Beta: US5000004 |\n"
    "Target: | 502\n"
    "Folded: |\n"
    "Folded/Inside Folded: US5000006 |\n"
    "?/Loop (hidden): |\n"
    "Loop: |\n"
    "?/Loop Inner: |\n"
    "Target/Acme: US5000001 | 500\n"
    "Target/Acme/Acme Archive: US5000002 |\n"
    "Target/Acme/Acme Archive/Old Letters: US5000003 | 501\n";

// The tree that Describe() should give after the same move: Acme's whole branch now hangs below
// Target, and Clients keeps only Beta.
const char kTreeAfterMoveOntoTarget[] =
    "Project Folders [3/3]\n"
    "  NEW DOWNLOADS [2/3]\n"
    "  Clients [2/3]\n"
    "    Beta [2/3]\n"
    "  Target [2/3]\n"
    "    Acme [2/3]\n"
    "      Acme Archive [2/3]\n"
    "        Old Letters [2/3]\n"
    "  Folded [2/3]\n"
    "    Inside Folded [2/3]\n"
    "  Loop [2/3]\n"
    "    Loop Inner [2/3]\n";

// The store's folders in store order, each as the path of names from the root ("?/" where
// the ParentUID chain does not reach the root), with the names of its documents and the
// UIDs of its shortcuts.
std::string StoreOutline(IXMLDOMDocument2Ptr doc)
{
    // One line per folder. Each line is the folder's path, a colon, the names of the documents
    // filed under its UID, " |", then the UIDs of its shortcuts. A folder with neither gives
    // "Name: |".
    std::string out;
    for (const IXMLDOMNodePtr& folder : SelectNodes(doc, L"/Project/Folders/Folder")) {
        CString path = Attribute(folder, "Name");
        CString parent = Attribute(folder, "ParentUID");
        // Walks up ParentUID links and prepends each ancestor's name until the link reads ROOT.
        // For example, Old Letters, Acme Archive, Acme and Target give "Target/Acme/Acme
        // Archive/Old Letters".
        for (int step = 0; parent != "ROOT"; ++step) {
            IXMLDOMNodePtr above = StoredFolder(doc, parent);
            // A UID that no folder has, or a 22nd step up, ends the walk. Without the step limit,
            // a circular chain such as Loop Inner's would loop forever. The path then drops every
            // prefix gathered so far and becomes "?/" plus the folder's own name.
            if (!above || step > 20) {
                path = "?/" + Attribute(folder, "Name");
                break;
            }
            path = Attribute(above, "Name") + "/" + path;
            parent = Attribute(above, "ParentUID");
        }
        // XPathLiteral turns the UID into a quoted XPath literal, so it can go inside the
        // predicates below.
        const CString uid = XPathLiteral(Attribute(folder, "UID"));
        CString line = path + ":";
        for (const IXMLDOMNodePtr& d : SelectNodes(doc, _bstr_t("/Project/Documents/Document[@ParentUID=" + uid + "]")))
            line += " " + Attribute(d, "Name");
        line += " |";
        for (const IXMLDOMNodePtr& s : SelectNodes(doc, _bstr_t("/Project/Shorts/Short[@ParentUID=" + uid + "]")))
            line += " " + Attribute(s, "UID");
        out += std::string(line.GetString()) + "\n";
    }
    return out;
}

IXMLDOMNodePtr StoredDocument(IXMLDOMDocument2Ptr doc, const CString& name)
{
    // Only the first document with that Name. The result is null when the store has none, which
    // callers test with ASSERT_NE.
    return doc->selectSingleNode(_bstr_t("/Project/Documents/Document[@Name=" + XPathLiteral(name) + "]"));
}

// The middle of an item's label in the tree's client coordinates.
CPoint LabelCentre(CTreeCtrl& tree, HTREEITEM hItem)
{
    // With TRUE, GetItemRect measures only the label text. It returns FALSE for an item that is
    // scrolled out of view or inside a closed parent, so the expectation fails there instead of
    // clicking somewhere wrong.
    CRect label;
    EXPECT_TRUE(tree.GetItemRect(hItem, &label, TRUE));
    return label.CenterPoint();
}

LPARAM Point(CPoint p)
{
    // Packs x into the low word and y into the high word, the layout that mouse messages carry in
    // lParam.
    return MAKELPARAM(p.x, p.y);
}

// A point of one window in the client coordinates of another.
CPoint Between(CWnd& from, CPoint p, CWnd& to)
{
    // Goes through screen coordinates. The item rectangles belong to the inner tree control, but
    // once a drag starts the messages are posted to the pane that holds the capture.
    from.ClientToScreen(&p);
    to.ScreenToClient(&p);
    return p;
}

bool Expanded(CTreeCtrl& tree, HTREEITEM hItem)
{
    // GetItemState returns only the bits asked for in the mask, so the AND leaves just the
    // expanded flag.
    return (tree.GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The item below the parent with the label (null when none).
HTREEITEM ChildLabelled(CTreeCtrl& tree, HTREEITEM hParent, const char* label)
{
    // Only the direct children of hParent are searched, and the first one whose text matches wins.
    for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h)) {
        if (tree.GetItemText(h) == label)
            return h;
    }
    return nullptr;
}

HTREEITEM Path(CTreeCtrl& tree, std::initializer_list<const char*> labels)
{
    // Starts at the root item ("Project Folders"), so an empty list returns the root itself. Each
    // label then descends one level, and a missing label anywhere gives null.
    HTREEITEM h = tree.GetRootItem();
    for (const char* label : labels) {
        if (!h)
            return nullptr;
        h = ChildLabelled(tree, h, label);
    }
    return h;
}

// Closes every "Error" box that shows within the next second, noting its text.
void CloseErrorBoxes(std::vector<CString>& texts, int tries = 20)
{
    // Every 50 ms, looks for a dialog captioned "Error" on this thread. Each miss schedules
    // another look with one try fewer, so tries 20 down to 0 make 21 looks, about a second. The
    // first box found is recorded and closed with OK, and that ends the chain. The vector is
    // captured by reference, so the caller must keep it alive and pump messages until the chain
    // has run out.
    testsupport::AfterDelay(50, [&texts, tries] {
        if (HWND h = testsupport::FindThreadDialog("Error")) {
            texts.push_back(testsupport::MessageBoxText(h));
            testsupport::PressDialogButton(h, IDOK);
        } else if (tries > 0) {
            CloseErrorBoxes(texts, tries - 1);
        }
    });
}

CString SpanText(const CTimeSpan& span)
{
    CString text;
    // Whole seconds only, as plain decimal. The records hold their DownloadDate and the number in
    // "AOF" UIDs in this form.
    text.Format("%d", static_cast<int>(span.GetTotalSeconds()));
    return text;
}

} // namespace

// ---------------------------------------------------------------- moving folders

class FolderMoveTest : public PaneFixture
{
protected:
    CString ProjectText() override { return FixtureText("folders/Project.xml"); }

    // The item's tree key, mapped to the UID of the folder it shows.
    CString UidOf(HTREEITEM hItem) { return Tree().UidOfKey(Tree().KeyOfItem(hItem)); }

    // Each case starts from the same store: closing the pane first lets the rewritten Project.cfg
    // be read fresh when the pane opens again.
    void Reopen()
    {
        ClosePane();
        WriteEnciphered(AppFile("Project.cfg"), ProjectText());
        OpenPane();
    }

    // A drop as the mouse handlers make it: the dragged item, the target, the window.
    void Drop(HTREEITEM hDragged, HTREEITEM hTarget, CWnd* pWindow = nullptr)
    {
        ASSERT_NE(nullptr, hDragged);
        ASSERT_NE(nullptr, hTarget);
        // Sets the same two fields that the mouse handlers leave behind: the item pressed at the
        // drag's start, and the item under the cursor at release. DropFolder then acts on them.
        Control().m_hLastClickedItem = hDragged;
        Tree().m_hDropItem = hTarget;
        // The window argument is the one the drop landed on. Passing anything other than the tree
        // control makes DropFolder refuse the move, as the refused-drop cases check.
        Tree().DropFolder(pWindow ? pWindow : &Control());
        // Lets any work that the drop posted finish before the test reads the store and the tree.
        testsupport::PumpMessages();
    }
};

TEST_F(FolderMoveTest, AMovedFolderTakesItsSubfoldersDocumentsAndShortcutsAlong)
{
    Drop(Item({"Clients", "Acme"}), Item({"Target"}));
    IXMLDOMDocument2Ptr stored = StoredProject();
    EXPECT_EQ(kMovedOntoTarget, StoreOutline(stored));
    // A moved folder is stored again under new UIDs. The old UIDs 11, 12 and 13 must all be
    // absent.
    EXPECT_EQ(0, Count(stored, "/Project/Folders/Folder[@UID='11' or @UID='12' or @UID='13']"))
        << "the old folders are gone; the new ones have new UIDs";
    // Old Letters (13) is deleted before Acme Archive (12), and Acme Archive before Acme (11), so
    // no deleted folder still has a child when it goes.
    EXPECT_EQ((std::vector<CString>{"13", "12", "11"}), m_pPane->deleteRequests) << "deepest first";
    EXPECT_EQ(kTreeAfterMoveOntoTarget, Describe());
    // The keys of the new items name the new folders; the list's sort of the folder moves too.
    IXMLDOMNodePtr acme = StoredFolder(stored, UidOf(Item({"Target", "Acme"})));
    EXPECT_EQ(CString("Acme"), Attribute(acme, "Name"));
    EXPECT_EQ(CString("20"), Attribute(acme, "ParentUID"));
    EXPECT_EQ(CString("1"), Attribute(acme, "SortDir"));
    EXPECT_EQ(CString("2"), Attribute(acme, "SortCol"));
    EXPECT_EQ(CString("(none)"), Attribute(StoredFolder(stored, UidOf(Item({"Target", "Acme", "Acme Archive"}))), "SortDir"));

    struct Case
    {
        const char* what;
        std::vector<const char*> dragged;
        std::vector<const char*> target; // empty: the root
        const char* movedName;
        const char* newParentUid;
        const char* tree;
    };
    const Case cases[] = {
        {"onto its own parent: again at the end of its children", {"Clients", "Beta"}, {"Clients"}, "Beta", "10",
         "Project Folders [3/3]\n  NEW DOWNLOADS [2/3]\n  Clients [2/3]\n    Acme [2/3]\n      Acme Archive [2/3]\n"
         "        Old Letters [2/3]\n    Beta [2/3]\n  Target [2/3]\n  Folded [2/3]\n    Inside Folded [2/3]\n"
         "  Loop [2/3]\n    Loop Inner [2/3]\n"},
        {"onto the root: to the top level", {"Folded", "Inside Folded"}, {}, "Inside Folded", "ROOT",
         "Project Folders [3/3]\n  NEW DOWNLOADS [2/3]\n  Clients [2/3]\n    Acme [2/3]\n      Acme Archive [2/3]\n"
         "        Old Letters [2/3]\n    Beta [2/3]\n  Target [2/3]\n  Folded [0/1]\n  Loop [2/3]\n"
         "    Loop Inner [2/3]\n  Inside Folded [2/3]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        // The UID is read before the drop, because the drop replaces the item and its folder
        // record.
        const CString oldUid = UidOf(Path(Control(), {c.dragged[0], c.dragged[1]}));
        HTREEITEM hTarget = Control().GetRootItem();
        for (const char* label : c.target)
            hTarget = ChildLabelled(Control(), hTarget, label);
        Drop(Path(Control(), {c.dragged[0], c.dragged[1]}), hTarget);
        EXPECT_EQ(c.tree, Describe());
        stored = StoredProject();
        // Looks the moved folder up by its name, because its UID is new.
        IXMLDOMNodePtr moved =
            stored->selectSingleNode(_bstr_t(CString("/Project/Folders/Folder[@Name='") + c.movedName + "']"));
        EXPECT_EQ(CString(c.newParentUid), Attribute(moved, "ParentUID"));
        EXPECT_NE(oldUid, Attribute(moved, "UID"));
        EXPECT_EQ(0, Count(stored, "/Project/Folders/Folder[@UID=" + XPathLiteral(oldUid) + "]"));
        // Exactly one document is filed under the moved folder's new UID, so its document came
        // along and was not copied.
        EXPECT_EQ(1, Count(stored, "/Project/Documents/Document[@ParentUID=" + XPathLiteral(Attribute(moved, "UID")) +
                                       "]"));
    }
}

TEST_F(FolderMoveTest, RefusedDropsChangeNothing)
{
    struct Case
    {
        const char* what;
        // The cases are lambdas so that each item is looked up only when its case runs, against
        // the tree as it stands then.
        std::function<HTREEITEM()> dragged;
        std::function<HTREEITEM()> target;
        bool otherWindow;
    };
    const Case cases[] = {
        {"a folder onto itself", [&] { return Item({"Target"}); }, [&] { return Item({"Target"}); }, false},
        {"NEW DOWNLOADS", [&] { return Item({"NEW DOWNLOADS"}); }, [&] { return Item({"Target"}); }, false},
        {"the root", [&] { return Control().GetRootItem(); }, [&] { return Item({"Target"}); }, false},
        {"a drop that lands on another window", [&] { return Item({"Target"}); }, [&] { return Item({"Folded"}); },
         true},
        {"a folder onto one below it", [&] { return Item({"Clients"}); },
         [&] { return Item({"Clients", "Acme", "Acme Archive", "Old Letters"}); }, false},
    };
    // Both the stored bytes and the drawn tree are taken once. Every refused drop must leave both
    // exactly as they were.
    const std::string before = RawBytes(AppFile("Project.cfg"));
    const std::string tree = Describe();
    std::vector<CString> boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Armed for every case. Only one of the five cases may produce a box, and a box left open
        // would block the pumped messages.
        CloseErrorBoxes(boxes);
        // For the other-window case, the drop lands on the document list rather than on the tree
        // control.
        Drop(c.dragged(), c.target(), c.otherWindow ? &m_pPane->GetPatentManager().GetList() : nullptr);
        EXPECT_EQ(before, RawBytes(AppFile("Project.cfg")));
        EXPECT_EQ(tree, Describe());
        EXPECT_TRUE(m_pPane->deleteRequests.empty());
        // A refused drop must also clear the drop highlight it showed.
        EXPECT_EQ(nullptr, Control().GetDropHilightItem());
    }
    // Waits longer than one box watch lasts (21 looks, 50 ms apart), so every watch has finished
    // before boxes is read and before it leaves scope.
    testsupport::PumpMessages(1100); // the last box watch ends
    EXPECT_EQ(std::vector<CString>{"Cannot drop Parent folder on Child folder"}, boxes)
        << "only the drop below the dragged folder says why";
}

TEST_F(FolderMoveTest, AStoreWhoseParentChainRunsInACircleDoesNotHang)
{
    // "Loop Inner" names as its parent the UID 40, whose first folder in the store names
    // "Loop Inner" again: the chain from it never ends at the root.
    HTREEITEM hInner = Item({"Loop", "Loop Inner"});
    // IsDescendantFolder stops on the circular chain. It reports Loop Inner as not below Target,
    // and as below Loop, which is how the tree draws it.
    EXPECT_EQ(0, Tree().IsDescendantFolder(Item({"Target"}), hInner));
    EXPECT_EQ(1, Tree().IsDescendantFolder(Item({"Loop"}), hInner)) << "the tree shows it below";
    // The drop onto a folder with a circular chain must still finish. Target then sits below Loop
    // Inner in the tree.
    Drop(Item({"Target"}), hInner);
    EXPECT_NE(nullptr, Item({"Loop", "Loop Inner", "Target"}));
    IXMLDOMDocument2Ptr stored = StoredProject();
    // In the store, Target now names Loop Inner's UID 41 as its parent, and its old record with
    // UID 20 is removed.
    EXPECT_EQ(CString("41"),
              Attribute(stored->selectSingleNode(L"/Project/Folders/Folder[@Name='Target']"), "ParentUID"));
    EXPECT_EQ(0, Count(stored, "/Project/Folders/Folder[@UID='20']"));
}

TEST_F(FolderMoveTest, ClosingThePaneWhileAFolderWaitsToOpenIsSafe)
{
    // Beta only has a label rectangle to click once Clients is expanded.
    Control().Expand(Item({"Clients"}), TVE_EXPAND);
    const CPoint start = LabelCentre(Control(), Item({"Clients", "Beta"}));
    // Posts the press first, then a move 25 by 10 pixels away, which is enough to start a folder
    // drag. The check below confirms the drag began.
    Control().PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(start));
    Control().PostMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(start + CPoint(25, 10)));
    testsupport::PumpMessages(100);
    ASSERT_TRUE(Tree().IsDragging());
    // Hovering over Folded, a closed folder, starts the wait after which it would open.
    Tree().SendMessage(WM_MOUSEMOVE, MK_LBUTTON,
                       Point(Between(Control(), LabelCentre(Control(), Item({"Folded"})), Tree())));
    // The pane is torn down while the open is still pending. The pumping afterwards lets the
    // pending open come due with no tree left to act on.
    ClosePane(); // within the wait
    testsupport::PumpMessages(300);
    // Reaching this point without a crash or hang is the test's only check.
    SUCCEED() << "the waiting thread ended without the tree";
}

// ---------------------------------------------------------------- the records of files

namespace {

// Runs the tree's Import File To Folder and answers its dialog with the path and title.
void ImportThroughDialog(CProjectTree& tree, const CString& path, const CString& title)
{
    // The answer is registered before the command is sent. SendMessage runs the modal dialog
    // inside its own message loop and returns only after the dialog closes.
    testsupport::WhenDialogShows(
        [path, title](HWND h) {
            ::SetDlgItemTextA(h, IDC_ADD_FILE_PATH, path);
            ::SetDlgItemTextA(h, IDC_ADD_FILE_TITLE, title);
            testsupport::PressDialogButton(h, IDOK);
        },
        "Add File To Folder");
    tree.SendMessage(WM_COMMAND, ID_FILE_IMPORT_FILE_TO_FOLDER, 0);
    testsupport::PumpMessages();
}

} // namespace

TEST(ImportedRecords, EveryValueReadsBackAsItWasGiven)
{
    IXMLDOMDocument2Ptr doc;
    // MSXML needs COM on this thread. The inner scope releases every node pointer before
    // CoUninitialize, and doc is set to null explicitly because it is declared outside that scope.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        // Each value holds &, <, >, and quote characters, so the record builder must escape them
        // for the XML to load and read back unchanged.
        const CString name = "A&B <1> \"q\".pdf", folder = "3\"&<", title = "x & <y> 'z'",
                      path = "C:\\a&b\\<c>\"d\".pdf";
        doc = CreateDomDocument();
        // A negative download date must be written as plain "-5".
        ASSERT_TRUE(doc->loadXML(_bstr_t(ImportedFileRecord(name, folder, title, -5, "AOF&1", path))));
        IXMLDOMNodePtr d = doc->selectSingleNode(L"/Document");
        EXPECT_EQ(name, Attribute(d, "Name"));
        EXPECT_EQ(folder, Attribute(d, "ParentUID"));
        EXPECT_EQ(title, Attribute(d, "DocumentTitle"));
        EXPECT_EQ(CString("-5"), Attribute(d, "DownloadDate"));
        EXPECT_EQ(CString("AOF&1"), Attribute(d, "UID"));
        IXMLDOMNodePtr item = doc->selectSingleNode(L"/Document/XMLCatalog/CatalogItem");
        EXPECT_EQ(path, Attribute(item, "FilePath"));

        // The second file is default-constructed. Only the PDF produces a CatalogItem, so an empty
        // RecoveredFile adds nothing.
        RecoveredFile pdf{"C:\\D\\A&B\\A&B.pdf", 12}, none;
        doc = CreateDomDocument();
        ASSERT_TRUE(doc->loadXML(
            _bstr_t(RecoveredDocumentRecord("A&B", "T<1>", "Ann \"Al\" Smith", "Smith & Jones", 7, "DOCUIDA&B", pdf, none))));
        d = doc->selectSingleNode(L"/Document");
        EXPECT_EQ(CString("T<1>"), Attribute(d, "DocumentTitle"));
        EXPECT_EQ(CString("Ann \"Al\" Smith"), Attribute(d, "DocumentInventor"));
        EXPECT_EQ(CString("Smith & Jones"), Attribute(d, "DocumentAssignee"));
        EXPECT_EQ(1, doc->selectNodes(L"/Document/XMLCatalog/CatalogItem")->Getlength());
        EXPECT_EQ(pdf.path, Attribute(doc->selectSingleNode(L"//CatalogItem[@FileType='PDF']"), "FilePath"));
        doc = nullptr;
    }
    CoUninitialize();

    // The record as the store's readers know it.
    EXPECT_EQ(CString("<?xml version=\"1.0\" ?>\r\n\t<Document Name=\"n.txt\" ParentUID=\"1\" DocumentTitle=\"t\" "
                      "DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"42\" TotalSize=\"\" UID=\"AOF43\">\r\n"
                      "<XMLCatalog>\r\n\t\t\t<CatalogItem Title=\"DoesNotMatter\" FilePath=\"C:\\n.txt\" "
                      "DownloadSourceName=\"DoesNotMatter\" FileSize=\"0\" FileType=\"OTHER\"/></XMLCatalog></Document>"),
              ImportedFileRecord("n.txt", "1", "t", 42, "AOF43", "C:\\n.txt"));
}

TEST(ImportedRecords, OldDocumentPagesGiveTheirTitleAssigneeAndInventors)
{
    struct Case
    {
        const char* what;
        const char* page;
        const char* title;
        const char* inventors;
        const char* assignee;
    };
    const Case cases[] = {
        {"a whole page",
         "<html><font size=\"+1\">Folding &amp; stacking\r\n   ladder</font><TABLE>"
         "<TR><TD>Inventors:</TD><TD><B>Ann Smith</B>, Oslo (NO); <B>Bo Lee</B></TD></TR>"
         "<TR><TD>Assignee:</TD><TD><B>Smith & Jones <I>Ltd</I></B>\n</TD></TR></TABLE>",
         "Folding & stacking ladder", "Ann Smith, Oslo (NO); Bo Lee", "Smith & Jones Ltd"},
        {"no title marker", "<html><b>Folding ladder</b> Assignee: <B>Acme</B></TD>", "N/A", "N/A", "N/A"},
        {"no assignee: the inventors are not looked for",
         "<font size=\"+1\">Hinge</font> Inventors: <B>Cy Doe</B></TD>", "Hinge", "N/A", "N/A"},
        {"no inventors", "<font size=\"+1\">Hinge</font> Assignee: <B>Acme</B></TD>", "Hinge", "N/A", "Acme"},
        {"entities as text", "<font size=\"+1\">&lt;b&gt; &#65;&#x42;&nbsp;&foo; R&D</font>", "<b> AB &foo; R&D", "N/A",
         "N/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString title, inventors, assignee;
        ParseOldDocumentText(c.page, title, inventors, assignee);
        EXPECT_EQ(CString(c.title), title);
        EXPECT_EQ(CString(c.inventors), inventors);
        EXPECT_EQ(CString(c.assignee), assignee);
    }
    CString title, inventors, assignee;
    // A page that cannot be read gives "N/A" for all three fields, not empty strings.
    ParseOldDocumentPage("C:\\no\\such\\page.html", title, inventors, assignee);
    EXPECT_EQ(CString("N/A"), title);
    EXPECT_EQ(CString("N/A"), inventors);
    EXPECT_EQ(CString("N/A"), assignee);

    for (const auto& c : std::vector<std::pair<const char*, const char*>>{
             {"a<b>c</b>d", "acd"}, {"a<b", "a<b"}, {"a>b<c>d", "a>bd"}, {"<<x>>", ">"}, {"", ""}})
        EXPECT_EQ(CString(c.second), StripTags(c.first)) << c.first;

    const struct
    {
        const char* pdf;
        const char* html;
        const char* name;
    } names[] = {
        {"C:\\old\\US1234567\\US1234567.pdf", "C:\\old\\US1234567\\US1234567.html", "US1234567"},
        {"", "C:\\old\\US7\\US7.html", "US7"},
        {"US9.pdf", "", "US9"},
        {"C:\\a\\WO.12345678901234567890123456789.pdf", "", "WO56789.pdf"},
    };
    // The name is the PDF's file name without its extension. With no PDF, the HTML's name is used,
    // and a bare file name with no folder works too.
    for (const auto& n : names)
        EXPECT_EQ(CString(n.name), RecoveredDocumentName(n.pdf, n.html)) << n.pdf << n.html;
}

using ImportFileTest = FolderMoveTest;

TEST_F(ImportFileTest, AFileIsFiledWhereItLiesInTheSelectedFolder)
{
    testsupport::TempDir files;
    const CString path = files.File("Letter & Notes.txt");
    ASSERT_TRUE(testsupport::WriteBytes(path, "Dear Sir"));
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path, status));
    // The record's DownloadDate must equal the file's creation time, in seconds since the project
    // epoch.
    const CString created = SpanText(SinceProjectEpoch(status.m_ctime));

    struct Case
    {
        const char* what;
        std::vector<const char*> folder; // empty: nothing selected
        const char* uid;
    };
    const Case cases[] = {{"a selected folder", {"Clients"}, "10"}, {"no selection: NEW DOWNLOADS", {}, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        if (c.folder.empty())
            Control().Select(nullptr, TVGN_CARET);
        else
            Select(Item({c.folder[0]}));
        // The times just before and after the import bracket the second that the "AOF" UID is
        // taken from. If the clock ticks during the import, either value is accepted.
        const CString before = SpanText(SinceProjectEpoch());
        ImportThroughDialog(Tree(), path, "Smith & Jones <draft> \"final\"");
        const CString after = SpanText(SinceProjectEpoch());

        IXMLDOMNodePtr record = StoredDocument(StoredProject(), "Letter & Notes.txt");
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(CString(c.uid), Attribute(record, "ParentUID"));
        // Double quotes are dropped from the title, while &, < and > are kept.
        EXPECT_EQ(CString("Smith & Jones <draft> final"), Attribute(record, "DocumentTitle"));
        EXPECT_EQ(CString(""), Attribute(record, "DocumentInventor"));
        EXPECT_EQ(CString(""), Attribute(record, "DocumentAssignee"));
        EXPECT_EQ(created, Attribute(record, "DownloadDate")) << "the file's creation";
        const CString uid = Attribute(record, "UID");
        EXPECT_TRUE(uid == "AOF" + before || uid == "AOF" + after) << uid.GetString();
        EXPECT_EQ(CString("(none)"), Attribute(record, "FirstPage"));
        IXMLDOMNodePtr item = record->selectSingleNode(L"XMLCatalog/CatalogItem");
        EXPECT_EQ(path, Attribute(item, "FilePath"));
        EXPECT_EQ(CString("OTHER"), Attribute(item, "FileType"));
        // FileSize reads 0 even though the file holds 8 bytes.
        EXPECT_EQ(CString("0"), Attribute(item, "FileSize"));
        EXPECT_EQ(CString("DoesNotMatter"), Attribute(item, "Title"));
        EXPECT_EQ(CString("DoesNotMatter"), Attribute(item, "DownloadSourceName"));
        // After filing, the document list shows the folder that received the record.
        EXPECT_EQ(CString(c.uid), m_pPane->GetPatentManager().m_strFolderUID) << "the list shows the folder";
        // Reopen resets the store for each case, so exactly one record per case shows the import
        // was filed once.
        EXPECT_EQ(1, Count(StoredProject(), "/Project/Documents/Document[@Name='Letter & Notes.txt']"));
    }
    std::string bytes;
    ASSERT_TRUE(testsupport::ReadBytes(path, bytes));
    EXPECT_EQ("Dear Sir", bytes) << "the file stays as it is";

    // Cancelled, nothing is filed.
    const std::string stored = RawBytes(AppFile("Project.cfg"));
    // With Cancel pressed, SendMessage returns once the dialog closes and Project.cfg must be byte
    // for byte as before.
    testsupport::WhenDialogShows([](HWND h) { testsupport::PressDialogButton(h, IDCANCEL); }, "Add File To Folder");
    Tree().SendMessage(WM_COMMAND, ID_FILE_IMPORT_FILE_TO_FOLDER, 0);
    EXPECT_EQ(stored, RawBytes(AppFile("Project.cfg")));
}

TEST_F(ImportFileTest, ImportsWithinOneSecondGetUidsNoOtherRecordHas)
{
    testsupport::TempDir files;
    const CString path = files.File("memo.txt");
    ASSERT_TRUE(testsupport::WriteBytes(path, "memo"));
    // The store already holds records whose UIDs are those of the time of the imports, and
    // of the seconds around it.
    std::set<CString> taken;
    // Adds records directly to the pane's in-memory document, under UIDs "AOF" plus each second
    // from one before now to nine after (eleven UIDs), so the seconds-based UID of both imports
    // collides unless it is moved past these.
    IXMLDOMDocument2Ptr doc = m_pPane->GetDocument();
    IXMLDOMNodePtr documents = doc->selectSingleNode(L"/Project/Documents");
    const int now = static_cast<int>(SinceProjectEpoch().GetTotalSeconds());
    for (int s = now - 1; s <= now + 9; ++s) {
        CString uid;
        uid.Format("AOF%d", s);
        IXMLDOMNodePtr d = doc->createElement(L"Document");
        SetXmlAttribute(d, "Name", "earlier " + uid);
        SetXmlAttribute(d, "ParentUID", "10");
        SetXmlAttribute(d, "UID", uid);
        documents->appendChild(d);
        taken.insert(uid);
    }
    Select(Item({"Clients"}));
    // Two imports of the same file within about a second. Each must get a UID distinct from the
    // other's and from all eleven placed above.
    ImportThroughDialog(Tree(), path, "first");
    ImportThroughDialog(Tree(), path, "second");

    IXMLDOMNodeListPtr records = StoredProject()->selectNodes(L"/Project/Documents/Document[@Name='memo.txt']");
    ASSERT_EQ(2, records->Getlength());
    for (long i = 0; i < records->Getlength(); ++i) {
        const CString uid = Attribute(records->Getitem(i), "UID");
        EXPECT_EQ(CString("AOF"), uid.Left(3));
        // insert reports false for a UID already in the set, whether it came from the placed
        // records or from the other import.
        EXPECT_TRUE(taken.insert(uid).second) << uid.GetString() << " is another record's";
    }
}

TEST_F(ImportFileTest, TheDialogTakesAChosenOrTypedFileAndNothingElse)
{
    testsupport::TempDir files;
    const CString path = files.File("drawing.dwg");
    ASSERT_TRUE(testsupport::WriteBytes(path, "DWG"));
    CString typedPath = path;
    typedPath.Replace('\\', '/');

    // The dialog runs on its own through DoModal, without the tree's command, so its chosen path,
    // name and title can be read afterwards.
    CAddOtherFile dialog(&Tree());
    std::vector<CString> boxes;
    bool stayedOpen = true;
    CString afterFind;
    CString shotWhy;
    bool shot = false;
    testsupport::WhenDialogShows([&](HWND h) {
        ::SetDlgItemTextA(h, IDC_ADD_FILE_TITLE, "Drawing of the hinge");
        testsupport::PumpMessages(300);
        shot = testsupport::SaveScreenshot(ScreenshotPath("add-file-to-folder.png"), &shotWhy);
        ::SetDlgItemTextA(h, IDC_ADD_FILE_TITLE, "");
        // Each invalid OK must raise an "ERROR : No File!" box, which is answered and recorded.
        // Its handler is registered before OK is pressed, because the box is modal inside the
        // press. The dialog must still be visible afterwards.
        auto pressOkExpectingBox = [&] {
            testsupport::WhenDialogShows(
                [&](HWND box) {
                    boxes.push_back(testsupport::MessageBoxText(box));
                    testsupport::PressDialogButton(box, IDOK);
                },
                "ERROR : No File!");
            testsupport::PressDialogButton(h, IDOK);
            stayedOpen = stayedOpen && ::IsWindowVisible(h);
        };
        pressOkExpectingBox(); // nothing chosen
        ::SetDlgItemTextA(h, IDC_ADD_FILE_PATH, files.File("missing.dwg"));
        pressOkExpectingBox(); // a typed path that names no file
        ::SetDlgItemTextA(h, IDC_ADD_FILE_PATH, files.Path());
        pressOkExpectingBox(); // a folder

        // Find, cancelled, leaves the field as it is.
        ::SetDlgItemTextA(h, IDC_ADD_FILE_PATH, typedPath);
        testsupport::WhenDialogShows([](HWND open) { testsupport::PressDialogButton(open, IDCANCEL); }, "Open");
        testsupport::PressDialogButton(h, IDC_ADD_FILE_FIND);
        char text[MAX_PATH] = {};
        ::GetDlgItemTextA(h, IDC_ADD_FILE_PATH, text, sizeof text);
        afterFind = text;
        // The typed path is accepted, and the chosen path comes back in backslash form, equal to
        // path.
        testsupport::PressDialogButton(h, IDOK); // the typed path names the file; no title
    }, "Add File To Folder");
    EXPECT_EQ(IDOK, dialog.DoModal());
    // All three rejected cases give the same message: an empty field, a missing file and a folder.
    EXPECT_EQ(std::vector<CString>(3, "Please select a file."), boxes);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(typedPath, afterFind);
    EXPECT_EQ(path, dialog.m_strChosenPath);
    EXPECT_EQ(CString("drawing.dwg"), dialog.m_strChosenFileName);
    EXPECT_EQ(CString(""), dialog.m_strTitle);
    // The screenshot is optional. The test is skipped only after every other check has run.
    if (!shot)
        GTEST_SKIP() << shotWhy.GetString();
}

// ---------------------------------------------------------------- the main window

namespace {

// The main window, with the folder that Recover Database's picker answers.
class CRecoveringDlg : public CTestMainDlg
{
public:
    CString chosenFolder;
    int pickerShown = 0;
    std::vector<std::string> notices; // "caption|text"

protected:
    // Returns the folder the test set, instead of showing a folder picker. An empty value is how
    // the command sees a cancelled picker.
    CString BrowseForRecoverFolder() override
    {
        ++pickerShown;
        return chosenFolder;
    }
    void ShowNotice(const CString& caption, const CString& text) override
    {
        // Records notices as "caption|text" instead of showing a box, so a run needs no answer
        // from anyone.
        notices.push_back(std::string(caption.GetString()) + "|" + text.GetString());
    }
};

// An old document page with the markers the recovery reads.
std::string OldPage(const char* title, const char* inventors, const char* assignee)
{
    // The caller's inventors and assignee text follows an opening <B>, so a caller may close and
    // reopen bold tags inside it, as the recovery test does.
    return std::string("<html><body><font size=\"+1\">") + title + "</font><TABLE><TR><TD>Inventors:</TD><TD><B>" +
           inventors + "</TD></TR><TR><TD>Assignee:</TD><TD><B>" + assignee + "</TD></TR></TABLE></body></html>";
}

} // namespace

class MainWindowFolderTest : public FolderMoveTest
{
protected:
    void SetUp() override
    {
        // The main-window tests build their own window, so the pane the fixture opened is closed
        // and its host hidden.
        FolderMoveTest::SetUp();
        ClosePane();
        m_host.ShowWindow(SW_HIDE);
        m_pOptions->SetOptionValue("MainDisplaySize", "0,1,-1,-1,-1,-1,40,30,1000,680");
        // Recovered copies are written below this folder, so the trailing backslash makes the
        // expected paths "downloads\name\name.ext". The options are saved so the main window reads
        // them when it starts.
        m_pOptions->SetOptionValue("SavePath", m_downloads.Path() + "\\");
        m_pOptions->Save();
    }

    testsupport::TempDir m_downloads;
};

TEST_F(MainWindowFolderTest, AMouseDragOnTheTreeMovesTheFolderAndShowsWhereItGoes)
{
    CTestMainDlg dlg;
    bool highlightLeft = true;
    bool dragStarted = false, openedOnRest = false, restCancelled = false, listDropChangedNothing = false;
    HTREEITEM highlighted = nullptr, target = nullptr;
    CString shotWhy;
    bool shot = false;
    EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
        // Everything runs inside the main window's loop. Results go to outer variables and are
        // checked after RunMainWindow returns.
        CProjectTree& folders = dlg.GetProjectPane().GetProjectTree();
        CMyTreeCtrl& control = folders.GetTree();
        CMyListCtrl& list = dlg.GetProjectPane().GetPatentManager().GetList();
        control.Expand(Path(control, {"Clients"}), TVE_EXPAND);
        testsupport::PumpMessages(100);
        // Maps an item's label centre to the pane's coordinates, where the drag's mouse messages
        // must go once it holds the capture.
        auto at = [&](std::initializer_list<const char*> labels) {
            return Point(Between(control, LabelCentre(control, Path(control, labels)), folders));
        };
        auto beginDrag = [&] {
            const CPoint start = LabelCentre(control, Path(control, {"Clients", "Acme"}));
            control.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(start));
            control.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(start + CPoint(25, 10)));
            testsupport::PumpMessages(100);
            // A drag has begun only when the pane reports it and has also taken the mouse capture.
            return folders.IsDragging() && ::GetCapture() == folders.m_hWnd;
        };
        dragStarted = beginDrag();

        // Resting on a closed folder opens it.
        HTREEITEM hFolded = Path(control, {"Folded"});
        folders.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, at({"Folded"}));
        // Resting on a closed folder opens it after a delay, so the test waits up to 2 s for the
        // expanded state.
        openedOnRest = testsupport::PumpUntil([&] { return Expanded(control, hFolded); }, 2000);
        // Leaving the tree at once withdraws the opening of the next one.
        HTREEITEM hLoop = Path(control, {"Loop"});
        CRect listRect;
        list.GetClientRect(&listRect);
        folders.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, at({"Loop"}));
        // Moving off the tree right after reaching Loop must withdraw its pending open and clear
        // the drop highlight.
        folders.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(Between(list, listRect.CenterPoint(), folders)));
        testsupport::PumpMessages(300);
        restCancelled = !Expanded(control, hLoop) && control.GetDropHilightItem() == nullptr;
        // Released over the document list, nothing is moved.
        const std::string stored = RawBytes(AppFile("Project.cfg"));
        // Releasing over the document list must end the drag, leave Project.cfg unchanged and keep
        // Acme under Clients.
        folders.PostMessage(WM_LBUTTONUP, 0, Point(Between(list, listRect.CenterPoint(), folders)));
        testsupport::PumpMessages(100);
        listDropChangedNothing = !folders.IsDragging() && stored == RawBytes(AppFile("Project.cfg")) &&
                                 Path(control, {"Clients", "Acme"}) != nullptr;

        // Again, onto "Target".
        dragStarted = dragStarted && beginDrag();
        target = Path(control, {"Target"});
        folders.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, at({"Target"}));
        testsupport::PumpMessages(200);
        // While hovering over Target during the second drag, the drop highlight must be on Target.
        highlighted = control.GetDropHilightItem();
        shot = testsupport::SaveScreenshot(ScreenshotPath("folder-drag.png"), &shotWhy);
        folders.PostMessage(WM_LBUTTONUP, 0, at({"Target"}));
        testsupport::PumpMessages(200);
        // After the release, no drop highlight may remain.
        highlightLeft = control.GetDropHilightItem() != nullptr;
        // Closes the main window, so RunMainWindow returns IDOK.
        dlg.OnExit();
    }));
    EXPECT_TRUE(dragStarted);
    EXPECT_TRUE(openedOnRest);
    EXPECT_TRUE(restCancelled);
    EXPECT_TRUE(listDropChangedNothing);
    EXPECT_EQ(target, highlighted);
    EXPECT_FALSE(highlightLeft);
    EXPECT_EQ(kMovedOntoTarget, StoreOutline(StoredProject())) << "the same store as a move by calls";
    if (!shot)
        GTEST_SKIP() << shotWhy.GetString();
}

TEST_F(MainWindowFolderTest, ADragNearTheTreesEdgesScrollsItOneLinePerMove)
{
    CTestMainDlg dlg;
    std::vector<int> firstRows;
    EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
        CProjectTree& folders = dlg.GetProjectPane().GetProjectTree();
        CMyTreeCtrl& control = folders.GetTree();
        // Expanding three folders and adding 30 filler items at the root makes the tree taller
        // than its window, so it can scroll both ways.
        for (const char* label : {"Clients", "Folded", "Loop"})
            control.Expand(Path(control, {label}), TVE_EXPAND);
        for (int i = 0; i < 30; ++i)
            folders.InsertFolderItem("Filler", "9000", control, control.GetRootItem(), 0);
        CRect client;
        control.GetClientRect(&client);
        // The index of the first visible row, counted from the root through the visible items.
        auto firstRow = [&] {
            int row = 0;
            for (HTREEITEM h = control.GetRootItem(); h && h != control.GetFirstVisibleItem();
                 h = control.GetNextVisibleItem(h))
                ++row;
            return row;
        };
        const CPoint start = LabelCentre(control, Path(control, {"Target"}));
        control.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, Point(start));
        control.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(start + CPoint(25, 10)));
        testsupport::PumpMessages(100);
        firstRows.push_back(firstRow());
        // Three pixels above the bottom scrolls one line, and four above scrolls another. The
        // middle does not scroll, and two below the top scrolls back one line. That gives rows 0,
        // 1, 2, 2, 1.
        for (int y : {client.bottom - 3, client.bottom - 4, client.bottom / 2, client.top + 2}) {
            folders.PostMessage(WM_MOUSEMOVE, MK_LBUTTON, Point(Between(control, CPoint(40, y), folders)));
            testsupport::PumpMessages(50);
            firstRows.push_back(firstRow());
        }
        // Released outside the program: nothing happens.
        folders.PostMessage(WM_LBUTTONUP, 0, Point(Between(control, CPoint(-2000, -2000), folders)));
        testsupport::PumpMessages(100);
        dlg.OnExit();
    }));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 2, 1}), firstRows);
    EXPECT_EQ(1, Count(StoredProject(), "/Project/Folders/Folder[@Name='Target' and @ParentUID='ROOT']"));
}

TEST_F(MainWindowFolderTest, RecoverDatabaseRefilesTheDocumentsTheProjectLacks)
{
    testsupport::TempDir old;
    // Each folder is created under the old tree and returned with a trailing backslash for
    // appending file names.
    auto folder = [&](const char* name) {
        const CString path = old.File(name);
        EXPECT_TRUE(::CreateDirectoryA(path, nullptr));
        return path + "\\";
    };
    // The folders hold, in turn: PDF and page, page only, PDF only, a name the fixture already
    // files, and no PDF or page at all.
    const CString both = folder("US1234567"), htmlOnly = folder("US7654321"), pdfOnly = folder("EP0000009"),
                  filed = folder("US5000001"), nothing = folder("Notes");
    const std::string pdf = "%PDF-1.4\n% an old document\n";
    const std::string page = OldPage("Folding &amp; stacking ladder", "Ann Smith</B>; <B>Bo Lee", "Smith & Jones <I>Ltd</I>");
    ASSERT_TRUE(testsupport::WriteBytes(both + "US1234567.pdf", pdf));
    ASSERT_TRUE(testsupport::WriteBytes(both + "US1234567.html", page));
    const std::string hingePage = "<html><font size=\"+1\">Hinge</font></html>";
    ASSERT_TRUE(testsupport::WriteBytes(htmlOnly + "US7654321.html", hingePage));
    // One extra byte makes this PDF's size different, so its FileSize shows the copy was made from
    // this file.
    ASSERT_TRUE(testsupport::WriteBytes(pdfOnly + "EP0000009.pdf", pdf + "x"));
    ASSERT_TRUE(testsupport::WriteBytes(filed + "US5000001.pdf", pdf));
    ASSERT_TRUE(testsupport::WriteBytes(nothing + "readme.txt", "notes"));
    // A PDF lying directly in the chosen folder, outside any document folder, must not be filed.
    ASSERT_TRUE(testsupport::WriteBytes(old.File("stray.pdf"), pdf));

    CRecoveringDlg dlg;
    dlg.chosenFolder = old.Path();
    std::string firstRun, secondRun;
    CString shown;
    EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
        // First run: three documents recovered, US5000001 already filed, and Notes passed over.
        dlg.SendMessage(WM_COMMAND, ID_FILE_RECOVER_DATABASE, 0);
        testsupport::PumpMessages();
        firstRun = RawBytes(AppFile("Project.cfg"));
        shown = dlg.GetProjectPane().GetPatentManager().m_strFolderUID;
        // A second run over the same folder finds every name in the project. Its notice counts all
        // four as already there, and the stored bytes must not change.
        dlg.SendMessage(WM_COMMAND, ID_FILE_RECOVER_DATABASE, 0);
        testsupport::PumpMessages();
        secondRun = RawBytes(AppFile("Project.cfg"));
        dlg.chosenFolder.Empty(); // the picker cancelled
        // With the picker cancelled, the command returns without a notice. The picker is still
        // counted, making three.
        dlg.SendMessage(WM_COMMAND, ID_FILE_RECOVER_DATABASE, 0);
        dlg.OnExit();
    }));
    EXPECT_EQ(3, dlg.pickerShown);
    EXPECT_EQ(firstRun, secondRun) << "a second run finds every name in the project";
    EXPECT_EQ((std::vector<std::string>{
                  "Recover Database|3 documents recovered, 1 already in the library; 1 folder without a PDF or "
                  "HTML page was passed over.",
                  "Recover Database|0 documents recovered, 4 already in the library; 1 folder without a PDF or "
                  "HTML page was passed over."}),
              dlg.notices)
        << "said at the end of each run; nothing when the picker is cancelled";
    // After a recovery, the document list shows NEW DOWNLOADS, UID 1.
    EXPECT_EQ(CString("1"), shown);

    IXMLDOMDocument2Ptr stored = StoredProject();
    EXPECT_EQ(9, Count(stored, "/Project/Documents/Document")) << "six of the fixture and three recovered";
    const CString downloads = m_downloads.Path() + "\\";
    struct Expected
    {
        const char* name;
        const char* title;
        const char* inventors;
        const char* assignee;
        std::vector<std::pair<const char*, int>> files; // type and size
    };
    const Expected expected[] = {
        {"US1234567", "Folding & stacking ladder", "Ann Smith; Bo Lee", "Smith & Jones Ltd",
         {{"PDF", static_cast<int>(pdf.size())}, {"HTML", static_cast<int>(page.size())}}},
        {"US7654321", "Hinge", "N/A", "N/A", {{"HTML", static_cast<int>(hingePage.size())}}},
        {"EP0000009", "N/A", "N/A", "N/A", {{"PDF", static_cast<int>(pdf.size()) + 1}}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        IXMLDOMNodePtr record = StoredDocument(stored, e.name);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(CString("1"), Attribute(record, "ParentUID"));
        EXPECT_EQ(CString(e.title), Attribute(record, "DocumentTitle"));
        EXPECT_EQ(CString(e.inventors), Attribute(record, "DocumentInventor"));
        EXPECT_EQ(CString(e.assignee), Attribute(record, "DocumentAssignee"));
        // The UID must begin with "DOCUID" followed by the document name.
        EXPECT_EQ(0, Attribute(record, "UID").Find(CString("DOCUID") + e.name));
        const std::vector<IXMLDOMNodePtr> items = SelectNodes(record, L"XMLCatalog/CatalogItem");
        // Items come PDF first, then the page. Each is a copy in the downloads folder under the
        // document's name, and carries the source file's size in bytes.
        ASSERT_EQ(e.files.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            const CString type = e.files[i].first;
            const CString copy = downloads + e.name + "\\" + e.name + (type == "PDF" ? ".pdf" : ".html");
            EXPECT_EQ(type, Attribute(items[i], "FileType"));
            EXPECT_EQ(copy, Attribute(items[i], "FilePath"));
            EXPECT_EQ(CString(std::to_string(e.files[i].second).c_str()), Attribute(items[i], "FileSize"));
            EXPECT_EQ(CString(""), Attribute(items[i], "Title"));
            EXPECT_EQ(CString("DoesNotMatter"), Attribute(items[i], "DownloadSourceName"));
            EXPECT_TRUE(testsupport::FileExists(copy)) << copy.GetString();
        }
    }
    EXPECT_EQ(1, Count(stored, "/Project/Documents/Document[@Name='US5000001']")) << "a filed name is skipped";
    EXPECT_EQ(0, Count(stored, "/Project/Documents/Document[@Name='stray' or @Name='Notes' or @Name='readme']"));
}

TEST_F(MainWindowFolderTest, RecoverDatabasePassesOverFilesThatNameNoDocument)
{
    testsupport::TempDir old;
    for (const char* name : {"Dots", "US2222222"})
        ASSERT_TRUE(::CreateDirectoryA(old.File(name), nullptr));
    const CString dots = old.File("Dots\\"), half = old.File("US2222222\\");
    // Files named only ".pdf" or ".html" have an empty base name. They name no document, so Dots
    // becomes the one folder passed over.
    ASSERT_TRUE(testsupport::WriteBytes(dots + ".pdf", "%PDF-1.4\n"));
    ASSERT_TRUE(testsupport::WriteBytes(dots + ".html", "<html></html>"));
    ASSERT_TRUE(testsupport::WriteBytes(half + ".pdf", "%PDF-1.4\n"));
    // In the same folder, the unnamed PDF is passed over, while the named page still brings back
    // US2222222 with one catalog item.
    ASSERT_TRUE(testsupport::WriteBytes(half + "US2222222.html", "<html><font size=\"+1\">Pump</font></html>"));

    CRecoveringDlg dlg;
    dlg.chosenFolder = old.Path();
    EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
        dlg.SendMessage(WM_COMMAND, ID_FILE_RECOVER_DATABASE, 0);
        testsupport::PumpMessages();
        dlg.OnExit();
    }));
    EXPECT_EQ(std::vector<std::string>{"Recover Database|1 document recovered, 0 already in the library; 1 folder "
                                       "without a PDF or HTML page was passed over."},
              dlg.notices);
    IXMLDOMDocument2Ptr stored = StoredProject();
    EXPECT_EQ(7, Count(stored, "/Project/Documents/Document")) << "six of the fixture and one recovered";
    EXPECT_EQ(0, Count(stored, "/Project/Documents/Document[@Name='']"));
    // The unnamed files must not have been copied into the downloads folder.
    EXPECT_FALSE(testsupport::FileExists(m_downloads.File(".pdf")));
    EXPECT_FALSE(testsupport::FileExists(m_downloads.File(".html")));
    // The folder's other file still brings its document back.
    IXMLDOMNodePtr record = StoredDocument(stored, "US2222222");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(CString("Pump"), Attribute(record, "DocumentTitle"));
    EXPECT_EQ(1u, SelectNodes(record, L"XMLCatalog/CatalogItem").size());
    const std::string log = LogText();
    // Every file passed over is written to the log with its full path.
    for (const CString& file : {dots + ".pdf", dots + ".html", half + ".pdf"})
        EXPECT_NE(std::string::npos,
                  log.find(std::string("CZentrovaDlg::RecoverDatabaseFrom-") + file.GetString() +
                           " names no document; the file was passed over"))
            << file.GetString();
}

TEST_F(MainWindowFolderTest, RecoverDatabaseNeverFilesADocumentOfTheLibraryAgain)
{
    // The library downloaded EP2400812A1 into its folder, which holds the merged PDF named
    // without the kind; US5000007 lies elsewhere under its own name; a search report was saved.
    const CString downloads = m_downloads.Path() + "\\";
    const CString own = downloads + "EP2400812A1\\", moved = downloads + "Moved\\";
    const std::string pdf = "%PDF-1.4\n% a document\n";
    ASSERT_TRUE(::CreateDirectoryA(own, nullptr) && ::CreateDirectoryA(moved, nullptr));
    ASSERT_TRUE(testsupport::WriteBytes(own + "EP2400812.pdf", pdf));
    ASSERT_TRUE(testsupport::WriteBytes(own + "EP2400812A1.html", "<html></html>"));
    ASSERT_TRUE(testsupport::WriteBytes(moved + "US5000007.pdf", pdf));
    ASSERT_TRUE(::CreateDirectoryA(downloads + "Reports", nullptr));
    ASSERT_TRUE(testsupport::WriteBytes(downloads + "Reports\\Search report.pdf", pdf)); // a saved report
    CString store = ProjectText();
    // Two records are appended to the fixture's documents, and the store is written before the
    // main window starts. EP2400812A1's PDF lies in its own folder under the name without the
    // kind, and US5000007 lies in Moved.
    store.Replace("</Documents>",
                  "<Document Name=\"EP2400812A1\" ParentUID=\"1\" DocumentTitle=\"BLUETOOTH NETWORKING\" "
                  "UID=\"DOCUIDEP2400812A1\" FirstPage=\"0\"><XMLCatalog><CatalogItem FilePath=\"" + own +
                      "EP2400812.pdf\" FileType=\"PDF\"/></XMLCatalog></Document>"
                      "<Document Name=\"US5000007\" ParentUID=\"1\" UID=\"DOCUIDUS5000007\"><XMLCatalog>"
                      "<CatalogItem FilePath=\"" + moved + "US5000007.pdf\" FileType=\"PDF\"/></XMLCatalog></Document>"
                      "</Documents>");
    WriteEnciphered(AppFile("Project.cfg"), store);

    // An old download folder: the library's document again, by its folder's name with and
    // without the kind, and one document the library lacks.
    testsupport::TempDir old;
    for (const char* folder : {"EP2400812A1", "ep2400812", "EP3100004B1"}) {
        ASSERT_TRUE(::CreateDirectoryA(old.File(folder), nullptr));
        // Each folder holds a PDF named from the first nine characters of the folder's name, so
        // the kind is dropped. The folder "ep2400812" repeats the library's document in lowercase.
        ASSERT_TRUE(testsupport::WriteBytes(old.File(folder) + "\\" + CString(folder).Left(9) + ".pdf", pdf));
    }

    CRecoveringDlg dlg;
    std::vector<long> records;
    EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
        // The downloads folder is recovered once, then the old folder twice.
        for (const CString& folder : {m_downloads.Path(), old.Path(), old.Path()}) {
            dlg.chosenFolder = folder;
            dlg.SendMessage(WM_COMMAND, ID_FILE_RECOVER_DATABASE, 0);
            testsupport::PumpMessages();
            records.push_back(Count(StoredProject(), "/Project/Documents/Document"));
        }
        dlg.OnExit();
    }));
    // From its own downloads folder, nothing is added (8 = 6 + 2). EP3100004 is added once (9),
    // and the repeat adds nothing.
    EXPECT_EQ((std::vector<long>{8, 9, 9}), records) << "nothing of its own folder; the lacking one once";
    EXPECT_EQ((std::vector<std::string>{"Recover Database|0 documents recovered, 2 already in the library.",
                                        "Recover Database|1 document recovered, 2 already in the library.",
                                        "Recover Database|0 documents recovered, 3 already in the library."}),
              dlg.notices);
    IXMLDOMDocument2Ptr stored = StoredProject();
    // In XPath, "and" binds tighter than "or". No record may be named EP2400812, and no record
    // other than EP3100004 may have an "N/A" title.
    EXPECT_EQ(0, Count(stored, "/Project/Documents/Document[@Name='EP2400812' or @DocumentTitle='N/A' and "
                               "@Name!='EP3100004']"))
        << "no blank copy";
    EXPECT_EQ(1, Count(stored, "/Project/Documents/Document[@Name='EP3100004']"));
}

TEST_F(MainWindowFolderTest, ImportZentrovaFilesStartsTheWizardWithItsCommandLine)
{
    // The command line is the wizard's full path in quotes, then one argument made of a fixed word
    // joined to the folder with no space.
    EXPECT_EQ(CString("\"C:\\Apps\\Z3\\Skelvane.exe\" VORTEMAPC:\\Apps\\Z3"),
              CZentrovaDlg::ImportWizardCommandLine("C:\\Apps\\Z3"));

    const CString record = AppFile("wizard-command-line.txt");
    ::DeleteFileA(record);
    ASSERT_TRUE(testsupport::FileExists(AppFile("Skelvane.exe"))) << "the stand-in is built beside the test";
    CTestMainDlg dlg;
    bool imported = false, importEnabled = false;
    EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
        HMENU hFile = ::GetSubMenu(::GetMenu(dlg.m_hWnd), 0);
        // WM_INITMENUPOPUP lets the window enable or gray each item of the menu before the states
        // are read. File is the first top-level menu, and the folders menu is the second.
        dlg.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hFile), MAKELPARAM(0, FALSE));
        HMENU hFolders = ::GetSubMenu(::GetMenu(dlg.m_hWnd), 1);
        dlg.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hFolders), MAKELPARAM(1, FALSE));
        importEnabled = !(::GetMenuState(hFolders, ID_FILE_IMPORT_FILE_TO_FOLDER, MF_BYCOMMAND) & MF_GRAYED) &&
                        !(::GetMenuState(hFile, ID_FILE_IMPORT_OLD_VERSION, MF_BYCOMMAND) & MF_GRAYED);
        dlg.SendMessage(WM_COMMAND, ID_FILE_IMPORT_OLD_VERSION, 0);
        // The main window goes on at once; the wizard writes its line meanwhile.
        imported = testsupport::PumpUntil([&] { return testsupport::FileExists(record); }, 15000);
        dlg.OnExit();
    }));
    EXPECT_TRUE(importEnabled);
    ASSERT_TRUE(imported);
    std::string line;
    ASSERT_TRUE(testsupport::ReadBytes(record, line));
    // The program records the command line it was started with, which must equal the line built
    // for the application's folder.
    EXPECT_EQ(std::string(CZentrovaDlg::ImportWizardCommandLine(GetAppDirectory()).GetString()), line);
}

namespace {

// The main window whose notices are noted instead of shown, and whose import wizard lies in
// the folder the test names.
class CWizardFolderDlg : public CTestMainDlg
{
public:
    CString wizardFolder;
    std::vector<std::pair<CString, CString>> notices; // caption, text

protected:
    // Points the command at the test's folder, instead of the application's folder, when it looks
    // for the wizard.
    CString WizardFolder() override { return wizardFolder; }
    void ShowNotice(const CString& caption, const CString& text) override { notices.emplace_back(caption, text); }
};

} // namespace

// Installed in a folder with blanks in its name, beside a program at a shorter prefix of
// that folder (as C:\Program.exe lies beside C:\Program Files), the wizard is started by its
// own path: the planted program never runs, and a wizard that is not there is named to the
// user instead.
TEST_F(MainWindowFolderTest, TheWizardIsStartedByItsPathNeverByAProgramAtAShorterPrefix)
{
    testsupport::TempDir root;
    // A folder name with blanks whose first word, "Program", also names Program.exe in the same
    // parent. An unquoted command line could resolve to that program.
    const CString programs = root.File("Program Files (x86)");
    ASSERT_TRUE(::CreateDirectoryA(programs, nullptr));
    const CString standIn = AppFile("Skelvane.exe");
    ASSERT_TRUE(testsupport::FileExists(standIn)) << "the stand-in is built beside the test";
    // The planted program writes down its line beside itself, as the stand-in does.
    ASSERT_TRUE(::CopyFileA(standIn, root.File("Program.exe"), FALSE));
    const CString planted = root.File("wizard-command-line.txt");
    const struct
    {
        const char* folder;
        bool bWizardThere;
    } cases[] = {
        {"Zentrova Pr\xFC" "fung", true},
        {"Zentrova Leer", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const CString folder = programs + "\\" + c.folder;
        ASSERT_TRUE(::CreateDirectoryA(folder, nullptr));
        if (c.bWizardThere) {
            ASSERT_TRUE(::CopyFileA(standIn, folder + "\\Skelvane.exe", FALSE));
        }
        const CString record = folder + "\\wizard-command-line.txt";
        CWizardFolderDlg dlg;
        dlg.wizardFolder = folder;
        bool started = false, running = false;
        EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
            dlg.SendMessage(WM_COMMAND, ID_FILE_IMPORT_OLD_VERSION, 0);
            // Right after the command returns, the window must report a running wizard only when
            // the wizard's file exists.
            running = dlg.IsImportWizardRunning();
            // When no wizard is expected, a short 1.5 s wait is enough to show that nothing
            // started.
            started = testsupport::PumpUntil([&] { return testsupport::FileExists(record); }, c.bWizardThere ? 15000 : 1500);
            dlg.OnExit();
        }));
        EXPECT_FALSE(testsupport::FileExists(planted)) << "the planted program ran";
        EXPECT_EQ(c.bWizardThere, running);
        EXPECT_EQ(c.bWizardThere, started);
        if (c.bWizardThere) {
            std::string line;
            ASSERT_TRUE(testsupport::ReadBytes(record, line));
            EXPECT_EQ(line, "\"" + std::string(folder.GetString()) + "\\Skelvane.exe\" VORTEMAP" + folder.GetString());
            EXPECT_TRUE(dlg.notices.empty());
        } else {
            ASSERT_EQ(dlg.notices.size(), 1u);
            EXPECT_EQ(dlg.notices[0].first, "Import Zentrova 2.0 Files");
            // The notice names the missing wizard's full path and the system's text for file not
            // found.
            EXPECT_EQ(dlg.notices[0].second, "The import wizard could not be started:\n" + folder + "\\Skelvane.exe\n" +
                                                 SystemErrorText(ERROR_FILE_NOT_FOUND) +
                                                 "\n\nPlease install Zentrova again to restore it.");
        }
    }
}

namespace {

// The main window with an import wizard that runs until the test lets it end, and whose
// notices are noted instead of shown.
class CWatchingDlg : public CTestMainDlg
{
public:
    // A manual-reset event that starts unsignalled. It takes the place of the wizard process's
    // handle, so the wizard "runs" until the test signals it.
    CWatchingDlg() : hWizardEnd(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~CWatchingDlg() override { ::CloseHandle(hWizardEnd); }
    HANDLE hWizardEnd;
    std::vector<std::pair<CString, CString>> notices;

protected:
    HANDLE StartImportWizard(const CString&, const CString&, DWORD&) override
    {
        // A duplicate is returned, so the window can close its handle when the wait ends.
        // hWizardEnd stays open for SetEvent and for the destructor.
        HANDLE h = nullptr;
        ::DuplicateHandle(::GetCurrentProcess(), hWizardEnd, ::GetCurrentProcess(), &h, 0, FALSE,
                          DUPLICATE_SAME_ACCESS);
        return h;
    }
    void ShowNotice(const CString& caption, const CString& text) override { notices.emplace_back(caption, text); }
};

// A complete project with a different name and a single document. The window must take it up in
// place of the fixture's project.
const char kImportedProject[] =
    "<?xml version=\"1.0\"?>\r\n<Project Name=\"Imported Folders\"><Folders>"
    "<Folder UID=\"1\" Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/></Folders><Shorts/><Documents>"
    "<Document Name=\"US6000001\" ParentUID=\"1\" DocumentTitle=\"Old widget\" UID=\"DOCUIDUS6000001\">"
    "<XMLCatalog/></Document></Documents></Project>\r\n";

} // namespace

// The wizard's watch never takes a new Project.cfg up inside a message loop: a project the
// wizard puts in place while Delete asks its question is shown once the question is
// answered, and the deletion goes to the project it was asked about, which is kept beside
// the new file.
TEST_F(MainWindowFolderTest, TheWizardsProjectWaitsUntilAModalQuestionIsAnswered)
{
    testsupport::TempDir other;
    // Written enciphered into another folder. It is moved over Project.cfg later, and its raw
    // bytes must come out unchanged.
    WriteEnciphered(other.File("Project.cfg"), kImportedProject);
    const std::string theirs = RawBytes(other.File("Project.cfg"));
    CWatchingDlg dlg;
    CString labelWhileAsked, question;
    bool sameDocumentWhileAsked = false, shown = false;
    EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
        CProjectManagerContainer& pane = dlg.GetProjectPane();
        CMyTreeCtrl& control = pane.GetProjectTree().GetTree();
        CMyListCtrl& list = pane.GetPatentManager().GetList();
        control.Select(Path(control, {"NEW DOWNLOADS"}), TVGN_CARET);
        testsupport::PumpMessages(100);
        // NEW DOWNLOADS holds one document. That document is selected and is what Delete will ask
        // about.
        ASSERT_EQ(1, list.GetItemCount());
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        dlg.SendMessage(WM_COMMAND, ID_FILE_IMPORT_OLD_VERSION, 0);
        ASSERT_TRUE(dlg.IsImportWizardRunning());

        // Kept only for comparison. The pane must still hold this same document object while the
        // question is up.
        IXMLDOMDocument2* pBefore = pane.GetDocument().GetInterfacePtr();
        // While the question waits, the wizard puts its project in place and the watch looks
        // at it several times.
        testsupport::AfterDelay(300, [&] {
            ::MoveFileExA(other.File("Project.cfg"), AppFile("Project.cfg"), MOVEFILE_REPLACE_EXISTING);
        });
        // Runs inside the question box's modal loop. It records what the window shows at that
        // moment, then answers Yes.
        testsupport::AfterDelay(2000, [&] {
            HWND hBox = testsupport::FindThreadDialog("Delete Selected Documents?");
            labelWhileAsked = control.GetItemText(control.GetRootItem());
            sameDocumentWhileAsked = pane.GetDocument().GetInterfacePtr() == pBefore;
            if (hBox) {
                question = testsupport::MessageBoxText(hBox);
                testsupport::PressDialogButton(hBox, IDYES);
            }
        });
        // Blocks in the question's modal loop until the delayed callback answers it.
        dlg.SendMessage(WM_COMMAND, ID_PATENTS_DELETE, 0);
        // Once the question is answered, the imported project must be taken up within 3 s.
        shown = testsupport::PumpUntil(
            [&] { return control.GetItemText(control.GetRootItem()) == "Imported Folders"; }, 3000);
        ::SetEvent(dlg.hWizardEnd);
        testsupport::PumpMessages(700);
        dlg.OnExit();
    }));
    EXPECT_NE(question.Find("DELETE the selected documents"), -1) << "the question was asked";
    EXPECT_EQ(labelWhileAsked, "Project Folders") << "nothing was taken up while the question waited";
    EXPECT_TRUE(sameDocumentWhileAsked);
    EXPECT_TRUE(shown) << "taken up once it was answered";
    EXPECT_EQ(RawBytes(AppFile("Project.cfg")), theirs) << "the wizard's project, untouched";

    // The deletion went to the project it was asked about, kept beside the file.
    ASSERT_EQ(dlg.notices.size(), 1u);
    EXPECT_EQ(dlg.notices[0].first, "Project Replaced");
    const CString keptLine = "is kept as\n";
    const int at = dlg.notices[0].second.Find(keptLine);
    ASSERT_GE(at, 0) << dlg.notices[0].second.GetString();
    // The kept file's path is the text after "is kept as\n", up to the next line break.
    const CString kept = dlg.notices[0].second.Mid(at + keptLine.GetLength()).SpanExcluding("\n");
    IXMLDOMDocument2Ptr ours = CreateDomDocument();
    ASSERT_TRUE(ours->loadXML(_bstr_t(ReadDeciphered(kept))));
    EXPECT_EQ(CString("Project Folders"), Attribute(ours->selectSingleNode(L"/Project"), "Name"));
    EXPECT_EQ(0, Count(ours, "/Project/Documents/Document[@Name='US5000005']"));
    // The kept project is the fixture's own, with the asked-about document deleted: five of its
    // six documents remain.
    EXPECT_EQ(5, Count(ours, "/Project/Documents/Document"));
    // Removes the kept copy so it does not remain after the test.
    DeleteFileA(kept);
}
