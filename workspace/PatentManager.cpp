/*
 * Shows one folder of an XML project store as rows of a report list control, and carries out the
 * commands of the rows' context menu. Deletes, saves, downloads and store changes go to the parent
 * pane by message. SetProjectDocument must hand over the store before anything is shown.
 * RefreshView then clears the list, reads the folder's Document records into Row values with
 * MakeRow, orders them by the folder's stored sort and inserts them, keeping m_rowKeys and
 * m_mapRowToUID in step with the list rows so that ShowAddedDocument can place one new document
 * without a refill. The menu checks leave the selected row and its file paths in members that the
 * open and print handlers read afterwards, so a check has to run before its command.
 */
#include "PatentManager.h"

#include "BalloonHelp.h"
#include "Bitmap.h"
#include "DataExchange.h"
#include "NewMenuHook.h"
#include "NewMenu.h"
#include "ProgramOptions.h"
#include "ProgressLog.h"
#include "ProjectMessages.h"
#include "ProjectIds.h"
#include "ProjectStore.h"
#include "SortClass.h"
#include "StageClock.h"
#include "TextConversion.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

// Clicks, keys and activations of IDC_DOCUMENT_LIST come through this map; the three change
// notices all go to OnListChanged, which only answers zero.
IMPLEMENT_DYNAMIC(CPatentManager, CDialog)

BEGIN_MESSAGE_MAP(CPatentManager, CDialog)
    ON_WM_SIZE()
    ON_MESSAGE(UM_SHOW_FOLDER, &CPatentManager::OnShowFolder)
    ON_MESSAGE(UM_DOCUMENTS_DROPPED, &CPatentManager::OnDocumentsDropped)
    ON_MESSAGE(UM_SORT_COLUMN, &CPatentManager::OnSortColumn)
    ON_COMMAND(ID_LIST_SELECT_ALL, &CPatentManager::OnSelectAll)
    ON_NOTIFY(NM_RCLICK, IDC_DOCUMENT_LIST, &CPatentManager::OnRClickList)
    ON_NOTIFY(NM_CLICK, IDC_DOCUMENT_LIST, &CPatentManager::OnClickList)
    ON_NOTIFY(NM_DBLCLK, IDC_DOCUMENT_LIST, &CPatentManager::OnDblClickList)
    ON_NOTIFY(LVN_KEYDOWN, IDC_DOCUMENT_LIST, &CPatentManager::OnKeyDownList)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_DOCUMENT_LIST, &CPatentManager::OnListChanged)
    ON_NOTIFY(LVN_ODSTATECHANGED, IDC_DOCUMENT_LIST, &CPatentManager::OnListChanged)
    ON_NOTIFY(HDN_ITEMCHANGEDA, 0, &CPatentManager::OnListChanged)
    ON_COMMAND(ID_LIST_OPEN_HTML, &CPatentManager::OnOpenHtml)
    ON_COMMAND(ID_LIST_OPEN_PDF, &CPatentManager::OnOpenPdf)
    ON_COMMAND(ID_LIST_OPEN_FILE, &CPatentManager::OnOpenFile)
    ON_COMMAND(ID_LIST_PRINT_HTML, &CPatentManager::OnPrintHtml)
    ON_COMMAND(ID_LIST_PRINT_PDF, &CPatentManager::OnPrintPdf)
    ON_COMMAND(ID_LIST_PRINT_FILE, &CPatentManager::OnPrintFile)
    ON_COMMAND(ID_LIST_MARK_READ, &CPatentManager::OnMarkRead)
    ON_COMMAND(ID_LIST_MARK_UNREAD, &CPatentManager::OnMarkUnread)
    ON_COMMAND(ID_LIST_DELETE, &CPatentManager::OnDeleteDocuments)
    ON_COMMAND(ID_LIST_UNLINK, &CPatentManager::OnUnlinkDocuments)
    ON_COMMAND(ID_LIST_DOWNLOAD_ENTIRE, &CPatentManager::OnDownloadEntireDocument)
    ON_COMMAND(ID_LIST_COPY_SHORTCUT, &CPatentManager::OnCopyShortcut)
    ON_COMMAND(ID_FILE_EMAIL_DOCUMENTS, &CPatentManager::OnEmailDocuments)
    ON_COMMAND(ID_FILE_SAVE_FILES_TO, &CPatentManager::OnSaveFilesTo)
END_MESSAGE_MAP()

CPatentManager::ShellExecuteFn CPatentManager::s_pfnShellExecute = &::ShellExecuteA;
// ShellOpen and ShellPrint call through the shell-execute pointer above, and ShowErrorBalloon
// calls through this one, so assigning either pointer changes every such call of this class.
CPatentManager::LaunchBalloonFn CPatentManager::s_pfnLaunchBalloon = &CBalloonHelp::LaunchBalloon;

namespace {

// Indexes of the list's columns, 0 to 7; the last two are hidden and carry a shortcut row's mark
// and the shortcut's own UID.
enum Column { colFiles, colDocument, colTitle, colInventor, colAssignee, colDate, colShortcut, colShortcutUid };

// Heading and starting width of one column.
struct ColumnSpec
{
    const char* heading;
    int width;
};
// OnInitDialog inserts entry i as column i, so this table must follow the Column enum's order; the
// two zero widths keep the shortcut columns out of sight.
const ColumnSpec kColumns[] = {{"Files", 100}, {"Document", 100}, {"Title", 100}, {"Inventor", 100},
                               {"Assignee", 100}, {"Date", 100}, {"", 0}, {"", 0}};

// Text colour of the columns of a document whose FirstPage is "1".
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);
// Text colour of every cell of a row whose shortcut names no document.
const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kDefault = static_cast<COLORREF>(-1);
// Text put in the hidden colShortcut column; IsShortcutRow recognises a shortcut row only by this
// text.
const char kShortcutMark[] = "SHORTCUT";
// What the row of a shortcut whose document is gone shows in its number and title columns.
const char kMissingDocument[] = "Missing";
const char kMissingDocumentTitle[] = "Document no longer in the library";

// The attribute that orders the documents for a sort column; empty for a column without one.
const char* SortVerb(int nColumn)
{
    switch (nColumn) {
    case colDocument:
        return "@Name";
    case colTitle:
        return "@DocumentTitle";
    case colInventor:
        return "@DocumentInventor";
    case colAssignee:
        return "@DocumentAssignee";
    case colDate:
        return "@DownloadDate";
    // colFiles and the hidden columns give an empty verb, and with it OrderBefore leaves the store
    // order unchanged.
    default:
        return "";
    }
}

// The attribute's text as GetXmlAttribute leaves it in a fresh CString.
CString Attribute(IXMLDOMNodePtr node, const char* name)
{
    CString value;
    GetXmlAttribute(node, name, value);
    return value;
}

// Two texts in the order of their characters' code points (the store's sort compares the
// attributes so): UTF-16 units in that order, surrogates above the units they precede.
int CompareCodePoints(const std::wstring& a, const std::wstring& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        auto rank = [](wchar_t u) {
            const unsigned v = static_cast<unsigned>(u);
            // Surrogates 0xD800 to 0xDFFF move up by 0x2000, to 0xF800 to 0xFFFF, and 0xE000 to
            // 0xFFFF move down by 0x800, to 0xD800 to 0xF7FF; so U+E000 ranks 0xD800 and sorts
            // before a pair starting with 0xD83D, which ranks 0xF83D, as the code points they
            // stand for do.
            return v >= 0xD800 && v <= 0xDFFF ? v + 0x2000 : v >= 0xE000 ? v - 0x800 : v;
        };
        return rank(a[i]) < rank(b[i]) ? -1 : 1;
    }
    // With one text a prefix of the other, the shorter comes first: "ab" before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// An element's attribute: true when it has one of that name, its text then in value (8-bit)
// and, when asked, in wide (as stored); value and wide are emptied when it has none.
bool ReadAttribute(IXMLDOMElement* element, const _bstr_t& name, CString& value, std::wstring* wide = nullptr)
{
    VARIANT v;
    ::VariantInit(&v);
    const HRESULT hr = element->getAttribute(name, &v);
    // Only a string value counts as found; a missing attribute comes back from getAttribute as
    // VT_NULL and is treated like an absent one.
    const bool found = SUCCEEDED(hr) && v.vt == VT_BSTR;
    if (found) {
        const int n = static_cast<int>(::SysStringLen(v.bstrVal));
        // An empty string yields an empty CString without running the conversion.
        value = n ? Utf16ToAnsi(v.bstrVal, n) : CString();
        if (wide)
            wide->assign(v.bstrVal, static_cast<size_t>(n));
    } else {
        value.Empty();
        if (wide)
            wide->clear();
    }
    ::VariantClear(&v);
    // A failing call still empties the outputs first, then throws a _com_error; RefillList and
    // RefreshView catch it.
    if (FAILED(hr))
        _com_issue_error(hr);
    return found;
}

// An error of the store while the list is filled: into the progress log, and shown in a box
// without owner.
void ReportStoreError(const _com_error& e)
{
    CString text;
    text.Format("Description: %s Message: %s", ToAnsi(e.Description()).GetString(),
                ToAnsi(_bstr_t(e.ErrorMessage())).GetString());
    CProgressLog().Write("CPatentManager::RefreshView-" + text);
    ::MessageBoxA(nullptr, text, nullptr, MB_ICONEXCLAMATION);
}

// "%m/%d/%Y" of the project epoch plus the seconds of the text, after two blanks.
CString FormatDownloadDate(const CString& seconds)
{
    // The text is read as a count of seconds: "86400" gives the date one day after the epoch's.
    const CTime when = ProjectEpoch() + CTimeSpan(static_cast<__time64_t>(CSortClass::ParseInteger(seconds)));
    return "  " + when.Format("%m/%d/%Y");
}

} // namespace

CPatentManager::CPatentManager(CWnd* pParent) : CDialog(IDD_PATENT_MANAGER, pParent)
{
}

CPatentManager::~CPatentManager() = default;

// Attaches m_listDocuments to the IDC_DOCUMENT_LIST control; no list call works before this has
// run.
void CPatentManager::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DOCUMENT_LIST, m_listDocuments);
}

BOOL CPatentManager::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the list control; every list call below
    // depends on it coming first.
    CDialog::OnInitDialog();
    // PreTranslateMessage skips the accelerators when this fails and leaves m_hAccel null.
    m_hAccel = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_PATENT_ACCEL));
    CBitmap icons, mask;
    // A strip of 32 by 16 pixel row icons, added only when the dialog can create the image list
    // and both the bitmap and its mask load; RowImage's indexes 0 to 4 pick from it.
    if (m_imageList.Create(32, 16, ILC_COLOR32 | ILC_MASK, 4, 0) && icons.LoadBitmap(IDB_ROW_ICONS) &&
        mask.LoadBitmap(IDB_ROW_ICONS_MASK))
        m_imageList.Add(&icons, &mask);
    GetClientRect(&m_rcClient);
    m_listDocuments.SetImageList(&m_imageList, LVSIL_SMALL);
    for (int i = 0; i < static_cast<int>(sizeof kColumns / sizeof kColumns[0]); ++i)
        m_listDocuments.InsertColumn(i, kColumns[i].heading, LVCFMT_LEFT, kColumns[i].width);
    m_listDocuments.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // The program options give a first sort; each refill replaces it with the sort stored for the
    // folder.
    if (m_pOptions) {
        m_listDocuments.SetSortAscending(m_pOptions->GetIntOption("PatentDisplaySortDirection"));
        m_listDocuments.SetSortColumn(m_pOptions->GetIntOption("PatentDisplaySortColumn"));
    }
    // OnSize moves the list only once this is set, since WM_SIZE can arrive before the list
    // control is attached.
    m_bInitialized = 1;
    return TRUE;
}

BOOL CPatentManager::PreTranslateMessage(MSG* pMsg)
{
    // Accelerator keys turn into commands before the dialog's own key handling can consume them.
    if (m_hAccel && ::TranslateAcceleratorA(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CPatentManager::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // The list always fills the whole client area.
    GetClientRect(&m_rcClient);
    if (m_bInitialized)
        m_listDocuments.MoveWindow(&m_rcClient, TRUE);
}

LRESULT CPatentManager::OnShowFolder(WPARAM /*wParam*/, LPARAM lParam)
{
    // lParam points to the sender's CString holding the folder UID; it is read during this
    // synchronous call only, and null shows the folder with an empty UID.
    const CString* pUid = reinterpret_cast<const CString*>(lParam);
    RefreshView(pUid ? *pUid : CString());
    return 1;
}

LRESULT CPatentManager::OnDocumentsDropped(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(UM_DOCUMENTS_DROPPED, 0, 0);
    return 1;
}

LRESULT CPatentManager::OnSortColumn(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The new sort goes into the folder record first, because RefillList reads the sort back from
    // the store; refreshing first would restore the old one.
    SaveFolderSortSettings(m_strFolderUID);
    RefreshView(m_strFolderUID);
    return 1;
}

void CPatentManager::OnSelectAll()
{
    const int count = m_listDocuments.GetItemCount();
    for (int i = 0; i < count; ++i)
        m_listDocuments.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
}

// ---------------------------------------------------------------- the store's documents

bool CPatentManager::SetProjectDocument(IXMLDOMDocument2Ptr pDocument)
{
    // The Name-to-UID map is rebuilt from the new store; the result only tells whether a store is
    // now set.
    m_spProjectDoc = pDocument;
    BuildNameMap();
    return m_spProjectDoc != nullptr;
}

void CPatentManager::BuildNameMap()
{
    // Without a map from outside or a store there is nothing to fill.
    if (!m_pNameToUID || !m_spProjectDoc)
        return;
    static const _bstr_t kName(L"Name"), kUid(L"UID");
    IXMLDOMNodeListPtr documents = m_spProjectDoc->selectNodes(L"/Project/Documents/Document");
    const long count = documents->Getlength();
    // The map never grows its table by itself: one bucket per document or so keeps a lookup
    // short in a large library.
    const UINT buckets = static_cast<UINT>(count + count / 2) | 1;
    if (m_pNameToUID->GetHashTableSize() < buckets)
        m_pNameToUID->InitHashTable(buckets);
    CString name, uid;
    for (long i = 0; i < count; ++i) {
        IXMLDOMElementPtr document = documents->Getitem(i);
        if (!document)
            continue;
        ReadAttribute(document, kName, name);
        ReadAttribute(document, kUid, uid);
        // A later document with the same Name replaces the earlier's UID; a document without a
        // Name is entered under an empty name.
        m_pNameToUID->SetAt(name, uid);
    }
}

CString CPatentManager::UidOfRowData(DWORD_PTR dwData) const
{
    CString uid;
    // A data word that is not in the map gives an empty UID, as does the row of a shortcut whose
    // document is gone, which was stored with an empty one.
    m_mapRowToUID.Lookup(static_cast<int>(dwData), uid);
    return uid;
}

int CPatentManager::GetDocumentFileKinds(IXMLDOMNodePtr pDocument)
{
    // The CatalogItem children of the XMLCatalog children, in document order.
    static const _bstr_t kFileType(L"FileType"), kWrapper(L"Wrapper");
    // Bits: 1 for an HTML item, 2 for PDF, 4 for OTHER.
    int kinds = 0;
    CString type, wrapper;
    for (IXMLDOMNodePtr catalog = pDocument->GetfirstChild(); catalog; catalog = catalog->GetnextSibling()) {
        if (catalog->GetnodeType() != NODE_ELEMENT || catalog->GetnodeName() != _bstr_t(L"XMLCatalog"))
            continue;
        for (IXMLDOMNodePtr node = catalog->GetfirstChild(); node; node = node->GetnextSibling()) {
            IXMLDOMElementPtr item = node;
            if (!item || node->GetnodeName() != _bstr_t(L"CatalogItem"))
                continue;
            ReadAttribute(item, kFileType, type);
            if (type == "HTML")
                kinds |= 1;
            else if (type == "PDF")
                kinds |= 2;
            else if (type == "OTHER")
                kinds |= 4;
            ReadAttribute(item, kWrapper, wrapper);
            // A Wrapper of "1" replaces the bits gathered so far with 5, HTML and OTHER; items
            // after it still add their own bits, so a PDF item that follows makes 7.
            if (wrapper == "1")
                kinds = 5;
        }
    }
    return kinds;
}

int CPatentManager::RowImage(int kinds, const CString& strWrapper)
{
    // Later tests overwrite earlier ones: kinds 3 gives 0, 1 gives 2, 2 gives 1 (4 with a wrapper
    // of "1"), and any value with bit 4, such as 5 or 7, gives 3; 0 gives -1, no image.
    int image = -1;
    if ((kinds & 1) && (kinds & 2))
        image = 0;
    if ((kinds & 1) && !(kinds & 2))
        image = 2;
    if ((kinds & 2) && !(kinds & 1))
        image = strWrapper == "1" ? 4 : 1;
    if (kinds & 4)
        image = 3;
    return image;
}

void CPatentManager::GetFolderSortSettings(const CString& strFolderUID, CString& strDirection, CString& strColumn)
{
    // Without a folder record the sort is "1" and column "5", colDate. The store must be set;
    // RefillList calls this only after checking that.
    strDirection = "1";
    strColumn = "5";
    IXMLDOMNodePtr folder =
        m_spProjectDoc->selectSingleNode(_bstr_t("/Project/Folders/Folder[@UID=" + XPathLiteral(strFolderUID) + "]"));
    if (!folder)
        return;
    GetXmlAttribute(folder, "SortDir", strDirection);
    GetXmlAttribute(folder, "SortCol", strColumn);
}

void CPatentManager::SaveFolderSortSettings(const CString& strFolderUID)
{
    if (!m_spProjectDoc)
        return;
    IXMLDOMNodePtr folder =
        m_spProjectDoc->selectSingleNode(_bstr_t("/Project/Folders/Folder[@UID=" + XPathLiteral(strFolderUID) + "]"));
    if (!folder)
        return;
    CString direction, column;
    // The list's own order and column numbers, written as decimal text into SortDir and SortCol.
    direction.Format("%d", m_listDocuments.GetSortOrder());
    column.Format("%d", m_listDocuments.GetSortColumn());
    SetXmlAttribute(folder, "SortDir", direction);
    SetXmlAttribute(folder, "SortCol", column);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(UM_SAVE_PROJECT, reinterpret_cast<WPARAM>(static_cast<IXMLDOMNode*>(folder)), 0);
}

// ---------------------------------------------------------------- filling the list

CPatentManager::Row CPatentManager::MakeRow(IXMLDOMNodePtr pDocument, const CString* pShortcutUid) const
{
    static const _bstr_t kName(L"Name"), kUid(L"UID"), kFirstPage(L"FirstPage"), kWrapper(L"Wrapper"),
        kTitle(L"DocumentTitle"), kDate(L"DownloadDate"), kRead(L"DocumentRead"), kInventor(L"DocumentInventor"),
        kAssignee(L"DocumentAssignee");
    IXMLDOMElementPtr element = pDocument;
    // A node that is not an element throws, and the folder's whole refill fails into its catch.
    if (!element)
        _com_issue_error(E_NOINTERFACE);
    Row row;
    CString name, firstPage, wrapper, title, date, read, inventor, assignee;
    ReadAttribute(element, kName, name);
    ReadAttribute(element, kUid, row.uid);
    ReadAttribute(element, kFirstPage, firstPage);
    ReadAttribute(element, kWrapper, wrapper);
    ReadAttribute(element, kTitle, title);
    const bool bDated = ReadAttribute(element, kDate, date);
    ReadAttribute(element, kRead, read);
    ReadAttribute(element, kInventor, inventor);
    ReadAttribute(element, kAssignee, assignee);
    // With a sort verb, the attribute it names ("@DocumentTitle" without its '@') is read as wide
    // text as the row's store-order key.
    if (*m_order.verb) {
        // The attribute that the sort key names ("@DocumentTitle"), as stored.
        CString unused;
        ReadAttribute(element, _bstr_t(m_order.verb + 1), unused, &row.orderKey);
    }

    const bool bFirstPageOnly = firstPage == "1";
    const bool bRead = read == "Yes";
    // Texts of colFiles to colDate; the inventor and assignee get the same two leading blanks as
    // the formatted date.
    row.texts = {"", name, title, "  " + inventor, "  " + assignee, date};
    row.cells.resize(colShortcutUid + 1);
    for (ListCellRecord& cell : row.cells) {
        cell.textColour = RGB(0, 0, 0);
        cell.backColour = kWhite;
    }
    // Columns colDocument to colDate are blue for a first-page-only document and bold while it is
    // unread; a DocumentRead of anything other than "Yes" counts as unread.
    for (int c = colDocument; c <= colDate; ++c) {
        if (bFirstPageOnly)
            row.cells[static_cast<size_t>(c)].textColour = kBlue;
        row.cells[static_cast<size_t>(c)].bold = bRead ? 0 : 1;
    }
    // Only a document with a DownloadDate attribute gets a files icon.
    if (bDated)
        row.cells[colFiles].imageIndex = RowImage(GetDocumentFileKinds(pDocument), wrapper);
    if (pShortcutUid)
        MarkShortcutRow(row, *pShortcutUid);
    // The list's sort compares the column's text as the row was made, the date as stored.
    if (m_order.column >= 0 && m_order.column < static_cast<int>(row.texts.size()))
        row.listKey = m_order.listSort.MakeItem(row.texts[static_cast<size_t>(m_order.column)]);
    // The date text is replaced only after the list key was taken from it, so that key holds the
    // stored seconds.
    row.texts[colDate] = FormatDownloadDate(date);
    return row;
}

void CPatentManager::MarkShortcutRow(Row& row, const CString& strShortcutUid) const
{
    // Marked in the hidden columns, in the list's background colour.
    row.shortcut = true;
    // The row has six texts at this point; the mark and the shortcut UID then become texts 6 and
    // 7.
    row.texts.resize(colShortcut);
    row.texts.push_back(kShortcutMark);
    row.texts.push_back(strShortcutUid);
    // Text and background both take the list's background colour, so the hidden cells stay blank
    // even if their column is widened.
    for (int c : {colShortcut, colShortcutUid})
        row.cells[static_cast<size_t>(c)].textColour = row.cells[static_cast<size_t>(c)].backColour =
            m_listDocuments.GetBkColor();
}

CPatentManager::Row CPatentManager::MakeMissingRow(const CString& strShortcutUid) const
{
    // It names no document (no command finds one through it); Delete takes the shortcut away.
    Row row;
    // Its uid and orderKey stay empty, so its data word maps to an empty UID and RowDocumentUid
    // finds no document for it.
    row.texts = {"", kMissingDocument, kMissingDocumentTitle, "", "", ""};
    row.cells.resize(colShortcutUid + 1);
    for (ListCellRecord& cell : row.cells) {
        cell.textColour = kGrey;
        cell.backColour = kWhite;
    }
    MarkShortcutRow(row, strShortcutUid);
    if (m_order.column >= 0 && m_order.column < static_cast<int>(row.texts.size()))
        row.listKey = m_order.listSort.MakeItem(row.texts[static_cast<size_t>(m_order.column)]);
    return row;
}

void CPatentManager::AddFolderShortcuts(const CString& strFolderUID, std::vector<Row>& rows) const
{
    IXMLDOMNodeListPtr shorts =
        m_spProjectDoc->selectNodes(_bstr_t("/Project/Shorts/Short[@ParentUID=" + XPathLiteral(strFolderUID) + "]"));
    // One query per shortcut looks up its document by ShortUID; the shortcuts come in store order.
    for (long i = 0; i < shorts->Getlength(); ++i) {
        IXMLDOMNodePtr shortcut = shorts->Getitem(i);
        IXMLDOMNodePtr document = m_spProjectDoc->selectSingleNode(
            _bstr_t("/Project/Documents/Document[@UID=" + XPathLiteral(Attribute(shortcut, "ShortUID")) + "]"));
        const CString shortcutUid = Attribute(shortcut, "UID");
        // A shortcut whose document is gone (an older version left such) says so in its row.
        rows.push_back(document ? MakeRow(document, &shortcutUid) : MakeMissingRow(shortcutUid));
    }
}

bool CPatentManager::ListBefore(const CSortClass::CSortItem& a, const CSortClass::CSortItem& b) const
{
    // Without a sort column every pair compares equal, so a stable sort or a binary search leaves
    // all rows where they stand.
    return m_order.column >= 0 && m_order.listSort.Before(a, b, !m_order.greatestFirst);
}

bool CPatentManager::OrderBefore(const std::wstring& a, const std::wstring& b) const
{
    // Without a sort verb all keys compare equal, keeping the store order.
    if (!*m_order.verb)
        return false;
    const int c = CompareCodePoints(a, b);
    // orderKeysUp comes from the folder's SortDir of "1": ascending by code points, otherwise
    // descending.
    return m_order.orderKeysUp ? c < 0 : c > 0;
}

void CPatentManager::InsertListRow(int nIndex, const Row& row, int nData)
{
    std::vector<ListCellRecord> cells = row.cells;
    // The data word rides in the first cell, and UidOfRowData turns it back into the document's
    // UID.
    cells[colFiles].rowData = static_cast<DWORD_PTR>(nData);
    const int nAt = m_listDocuments.InsertRow(nIndex, row.texts, cells);
    // A failed insert records neither a UID nor a key, so m_rowKeys keeps one entry per list row.
    if (nAt < 0)
        return;
    m_mapRowToUID[nData] = row.uid;
    RowKey key{row.listKey, row.orderKey, row.shortcut};
    // The key goes in at the index the list reports, clamped to the vector's end, so m_rowKeys
    // keeps the list's order, which the binary search in ShowAddedDocument needs.
    m_rowKeys.insert(m_rowKeys.begin() + std::min<size_t>(static_cast<size_t>(nAt), m_rowKeys.size()), key);
}

void CPatentManager::RefreshView(CString strFolderUID)
{
    // The list neither paints nor lays itself out while it is filled: each row would
    // otherwise cost a layout of the whole list. Full-row selection is off meanwhile: with
    // it, every cell text set asks the header for the column's place.
    struct Quiet
    {
        CListCtrl& list;
        DWORD dwExStyle;
        explicit Quiet(CListCtrl& l) : list(l), dwExStyle(l.GetExtendedStyle())
        {
            list.SendMessage(WM_SETREDRAW, FALSE);
            if (dwExStyle & LVS_EX_FULLROWSELECT)
                list.SetExtendedStyle(dwExStyle & ~LVS_EX_FULLROWSELECT);
        }
        ~Quiet()
        {
            if (dwExStyle & LVS_EX_FULLROWSELECT)
                list.SetExtendedStyle(dwExStyle);
            list.SendMessage(WM_SETREDRAW, TRUE);
            // Showing the list undoes the SW_HIDE in RefillList, also when the refill threw.
            list.ShowWindow(SW_SHOW);
            list.Invalidate();
        }
    } quiet(m_listDocuments);
    // A damaged store fails the refill where it is read; the list then shows what was filled.
    try {
        RefillList(strFolderUID);
    } catch (const _com_error& e) {
        ReportStoreError(e);
    }
}

void CPatentManager::RefillList(const CString& strFolderUID)
{
    CStageTimer timer("list messages");
    {
        // Thousands of messages to the list and its notices back, no menu: see
        // CMenuHookPause.
        CMenuHookPause pause;
        // Everything shown before is cleared, with the menu hook paused while the list answers its
        // notices.
        m_listDocuments.DeleteAllItems();
    }
    // The row state and the remembered folder are reset before the store check, so without a store
    // the list stays empty for that folder.
    m_mapRowToUID.RemoveAll();
    m_rowKeys.clear();
    m_nNextRowData = 0;
    m_strFolderUID = strFolderUID;
    if (!m_spProjectDoc)
        return; // no store loaded: nothing to show

    timer.Next("select documents");
    CString direction, column;
    GetFolderSortSettings(strFolderUID, direction, column);
    // The folder's stored sort wins over any set on the list before, including the one from the
    // program options.
    m_listDocuments.SetSortAscending(direction == "1" ? 1 : 0);
    m_listDocuments.SetSortColumn(CSortClass::ParseInteger(column));
    m_order = Order();
    m_order.column = m_listDocuments.GetSortColumn();
    // The sort object is built for the sort column and told whether it is the date column.
    m_order.listSort = CSortClass(m_order.column, m_order.column == colDate);
    // greatestFirst follows the order word the list reports, orderKeysUp the folder's text; both
    // feed separate comparisons.
    m_order.greatestFirst = m_listDocuments.GetSortOrder() == 1;
    m_order.orderKeysUp = direction == "1";
    m_order.verb = SortVerb(m_order.column);

    // The folder's documents in the store's sort: by the sort column's attribute as text,
    // equal keys (and every document, without a key) in store order.
    std::vector<Row> rows;
    try {
        // The folder's documents in store order; comparing each one's ParentUID here is
        // quicker than a query with that condition.
        static const _bstr_t kParentUid(L"ParentUID");
        IXMLDOMNodeListPtr documents = m_spProjectDoc->selectNodes(L"/Project/Documents/Document");
        const long count = documents->Getlength();
        std::vector<IXMLDOMNodePtr> filed;
        CString parent;
        for (long i = 0; i < count; ++i) {
            IXMLDOMElementPtr document = documents->Getitem(i);
            // A document without a ParentUID is never filed in a folder, not even in one whose UID
            // is empty.
            if (document && ReadAttribute(document, kParentUid, parent) && parent == strFolderUID)
                filed.push_back(document);
        }
        timer.Next("read records");
        rows.reserve(filed.size());
        for (const IXMLDOMNodePtr& document : filed)
            rows.push_back(MakeRow(document));
    } catch (const _com_error& e) {
        ReportStoreError(e);
        rows.clear();
    }
    timer.Next("order rows");
    std::stable_sort(rows.begin(), rows.end(),
                     [this](const Row& a, const Row& b) { return OrderBefore(a.orderKey, b.orderKey); });
    timer.Next("read records");
    // Shortcuts go after the store-ordered documents and keep the store's order among themselves.
    AddFolderShortcuts(strFolderUID, rows);

    // Each row went on top of the list, so they stood in the reverse order; the list's sort
    // then orders them all, shortcuts included, rows of equal keys keeping their places.
    timer.Next("order rows");
    std::vector<const Row*> order;
    order.reserve(rows.size());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        order.push_back(&*it);
    // Without a sort column the reversed order stays as it is.
    if (m_order.column >= 0)
        m_order.listSort.StableSort(order.begin(), order.end(), !m_order.greatestFirst,
                                    [](const Row* row) -> const CSortClass::CSortItem& { return row->listKey; });

    // Data words in the order the rows were made: the documents first, then the shortcuts.
    timer.Next("list messages");
    // The list is hidden while rows go in; the Quiet guard in RefreshView shows it again.
    if (!rows.empty())
        m_listDocuments.ShowWindow(SW_HIDE);
    m_rowKeys.reserve(rows.size());
    // 100 rows give 12 | 1 = 13 buckets for the data-word map.
    const UINT buckets = static_cast<UINT>(rows.size() / 8) | 1;
    if (m_mapRowToUID.GetHashTableSize() < buckets)
        m_mapRowToUID.InitHashTable(buckets);
    CMenuHookPause pause;
    for (size_t i = 0; i < order.size(); ++i)
        InsertListRow(static_cast<int>(i), *order[i], static_cast<int>(order[i] - rows.data()));
    // ShowAddedDocument continues numbering from here, so data words stay unique until the next
    // refill.
    m_nNextRowData = static_cast<int>(rows.size());
}

void CPatentManager::ShowAddedDocument(IXMLDOMNodePtr pDocument, const CString& strFolderUID)
{
    // A full refill takes over when there is no store or document, another folder is shown, or
    // m_rowKeys and the list have drifted apart, so that the search below runs only on keys that
    // match the rows.
    if (!m_spProjectDoc || !pDocument || m_strFolderUID != strFolderUID ||
        m_rowKeys.size() != static_cast<size_t>(m_listDocuments.GetItemCount())) {
        RefreshView(strFolderUID);
        return;
    }
    if (Attribute(pDocument, "ParentUID") != strFolderUID)
        return; // filed elsewhere: the rows shown stay as they are
    // A shortcut of this folder that names the new document's UID would show a second row.
    const CString uid = Attribute(pDocument, "UID");
    if (m_spProjectDoc->selectSingleNode(_bstr_t("/Project/Shorts/Short[@ParentUID=" + XPathLiteral(strFolderUID) +
                                                 "][@ShortUID=" + XPathLiteral(uid) + "]"))) {
        RefreshView(strFolderUID);
        return;
    }
    CStageTimer timer("read records");
    const Row row = MakeRow(pDocument);
    // Its place: among the rows of an equal key in the list's sort (all rows without a sort
    // column), after their shortcuts, and before the documents that the store's sort puts
    // before it, as it comes last in the store.
    timer.Next("order rows");
    // The run of rows whose list key equals the new row's; with no sort column ListBefore is
    // always false and the run is the whole list.
    auto first = std::lower_bound(m_rowKeys.begin(), m_rowKeys.end(), row, [this](const RowKey& k, const Row& r) {
        return ListBefore(k.listKey, r.listKey);
    });
    auto last = std::upper_bound(first, m_rowKeys.end(), row, [this](const Row& r, const RowKey& k) {
        return ListBefore(r.listKey, k.listKey);
    });
    auto at = first;
    // Within the run, shortcuts come first and then the documents in reverse store order; the walk
    // passes the shortcuts and every document the new row precedes in the store's sort. With keys
    // ascending and a run of "C", "B", "A", a new "B" passes "C" and goes in before the old "B",
    // as it comes after it in the store.
    while (at != last && (at->shortcut || OrderBefore(row.orderKey, at->orderKey)))
        ++at;
    timer.Next("list messages");
    InsertListRow(static_cast<int>(at - m_rowKeys.begin()), row, m_nNextRowData++);
    // An empty list showed its text across the whole width: that goes.
    if (m_rowKeys.size() == 1)
        m_listDocuments.Invalidate();
}

// ---------------------------------------------------------------- column widths

CString CPatentManager::GetColumnWidths()
{
    CString widths;
    const int count = m_listDocuments.GetColumnCount();
    for (int c = 0; c < count; ++c) {
        CString one;
        one.Format("%d,", m_listDocuments.GetColumnWidth(c));
        widths += one;
    }
    return widths;
}

// Only the six visible columns are set, and only when m_strColumnWidths holds at least six
// numbers; LOWORD keeps the low 16 bits of each.
void CPatentManager::ApplyColumnWidths()
{
    int w[6] = {};
    if (!m_strColumnWidths.IsEmpty() &&
        std::sscanf(m_strColumnWidths, "%d,%d,%d,%d,%d,%d,", &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]) == 6) {
        for (int c = 0; c < 6; ++c)
            m_listDocuments.SetColumnWidth(c, LOWORD(w[c]));
        return;
    }
    // Otherwise every visible column but the date gets 100 pixels, and the date column is sized to
    // its header and contents.
    for (int c = colFiles; c <= colAssignee; ++c)
        m_listDocuments.SetColumnWidth(c, 100);
    m_listDocuments.SetColumnWidth(colDate, LVSCW_AUTOSIZE_USEHEADER);
}

// ---------------------------------------------------------------- the selection

namespace {

// The kinds of file the checks tell apart.
const int kHtml = 1;
const int kPdf = 2;
const int kOther = 4;

// An unknown or empty type gives 0, which adds no kind.
int KindOfType(const CString& type)
{
    return type == "HTML" ? kHtml : type == "PDF" ? kPdf : type == "OTHER" ? kOther : 0;
}

bool FileExists(const CString& path)
{
    return !path.IsEmpty() && ::PathFileExistsA(path);
}

// XPath of one Document record; XPathLiteral quotes the UID for the predicate.
CString DocumentPath(const CString& uid)
{
    return "/Project/Documents/Document[@UID=" + XPathLiteral(uid) + "]";
}

// The items of the "PatentList" popup.
const UINT kSingleDocumentCommands[] = {ID_LIST_OPEN_HTML, ID_LIST_OPEN_PDF,  ID_LIST_PRINT_HTML,
                                        ID_LIST_PRINT_PDF, ID_LIST_OPEN_FILE, ID_LIST_PRINT_FILE,
                                        ID_LIST_COPY_SHORTCUT};
// Index of that popup among the submenus of IDR_CONTEXT_MENUS.
const int kPatentListPopup = 3;
const unsigned kErrorBalloonOptions =
    CBalloonHelp::ShowCloseButton | CBalloonHelp::ShowInnerShadow | CBalloonHelp::ShowTopmost;
const unsigned kErrorBalloonTimeout = 30000;
const char kNoDocument[] = "A document for this patent does not exist.";

void Grey(CMenu* pPopup, UINT nID)
{
    pPopup->EnableMenuItem(nID, MF_BYCOMMAND | MF_GRAYED);
}

} // namespace

std::vector<int> CPatentManager::GetSelectedRows() const
{
    std::vector<int> rows;
    // Before the list control exists the selection is empty.
    if (!m_listDocuments.m_hWnd)
        return rows;
    // Selected row indexes in ascending order.
    for (int row = m_listDocuments.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_listDocuments.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

CString CPatentManager::RowDocumentUid(int nRow) const
{
    // Out-of-range rows give an empty UID instead of asking the list.
    if (nRow < 0 || nRow >= m_listDocuments.GetItemCount())
        return CString();
    return UidOfRowData(m_listDocuments.GetItemData(nRow));
}

IXMLDOMNodePtr CPatentManager::RowDocument(int nRow)
{
    const CString uid = RowDocumentUid(nRow);
    // A row without a UID, such as a shortcut whose document is gone, finds no document; otherwise
    // the store is queried on each call.
    if (uid.IsEmpty() || !m_spProjectDoc)
        return nullptr;
    return m_spProjectDoc->selectSingleNode(_bstr_t(DocumentPath(uid)));
}

bool CPatentManager::IsShortcutRow(int nRow) const
{
    // A row counts as a shortcut only by the mark text in its hidden column.
    return m_listDocuments.GetItemText(nRow, colShortcut) == kShortcutMark;
}

CString CPatentManager::RowShortcutUid(int nRow) const
{
    return IsShortcutRow(nRow) ? m_listDocuments.GetItemText(nRow, colShortcutUid) : CString();
}

std::vector<IXMLDOMNodePtr> CPatentManager::SelectedCatalogItems()
{
    std::vector<IXMLDOMNodePtr> items;
    // The set drops duplicates, so a document selected both in its own row and through a shortcut
    // adds its items once.
    std::set<std::string> uids;
    for (int row : GetSelectedRows()) {
        const CString uid = RowDocumentUid(row);
        if (!uid.IsEmpty())
            uids.insert(uid.GetString());
    }
    if (uids.empty() || !m_spProjectDoc)
        return items;
    // One walk over the records: a query naming every selected document costs a pass over
    // the store per name.
    IXMLDOMNodeListPtr documents =
        uids.size() == 1 ? m_spProjectDoc->selectNodes(_bstr_t(DocumentPath(uids.begin()->c_str())))
                         : m_spProjectDoc->selectNodes(L"/Project/Documents/Document");
    for (long i = 0; i < documents->Getlength(); ++i) {
        IXMLDOMNodePtr document = documents->Getitem(i);
        if (!uids.count(Attribute(document, "UID").GetString()))
            continue;
        // The items come grouped by document, in store order.
        IXMLDOMNodeListPtr found = document->selectNodes(L"XMLCatalog/CatalogItem");
        for (long k = 0; k < found->Getlength(); ++k)
            items.push_back(found->Getitem(k));
    }
    return items;
}

CString CPatentManager::ResolveMovedFilePath(CString strPath, CString strBase)
{
    // A trailing backslash on the base is dropped so the joined path gets just one.
    if (strBase.Right(1) == "\\")
        strBase.Delete(strBase.GetLength() - 1);
    CString tail = strPath;
    for (;;) {
        const int slash = tail.Find('\\');
        if (slash < 0)
            return CString();
        // The leading part of the path is stripped one component at a time. With
        // "D:\old\lib\b.pdf" and base "C:\new\" the tries are "C:\new\old\lib\b.pdf",
        // "C:\new\lib\b.pdf" and "C:\new\b.pdf"; the first that exists as a file wins, and an
        // empty string comes back when none does.
        tail.Delete(0, slash + 1);
        const CString candidate = strBase + "\\" + tail;
        // A path ending in a backslash leaves an empty tail, which is passed over without asking
        // the file system.
        const DWORD attributes = tail.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(candidate);
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return candidate;
    }
}

bool CPatentManager::CheckCatalogFile(IXMLDOMNodePtr pItem, CString& strType, CString& strPath)
{
    // The outputs start empty, so an item without the attributes reports none.
    strType.Empty();
    strPath.Empty();
    GetXmlAttribute(pItem, "FileType", strType);
    GetXmlAttribute(pItem, "FilePath", strPath);
    if (strPath.IsEmpty())
        return false;
    if (FileExists(strPath))
        return true;
    const CString base = m_pOptions ? m_pOptions->GetOptionValue("SavePath") : CString();
    const CString moved = base.IsEmpty() ? CString() : ResolveMovedFilePath(strPath, base);
    // With no file at the saved path or under SavePath, the path is emptied but the type is kept,
    // and false comes back.
    if (moved.IsEmpty()) {
        strPath.Empty();
        return false;
    }
    // A file found under SavePath becomes the item's stored FilePath, and the pane is told that
    // the store changed.
    SetXmlAttribute(pItem, "FilePath", moved);
    SendToPane(UM_STORE_CHANGED);
    strPath = moved;
    return true;
}

// ---------------------------------------------------------------- checks

int CPatentManager::FindDocumentFiles(const CString& strUid)
{
    // The UID and the paths found are left in members for the open and print handlers; the store
    // must be set.
    m_strSelectedUID = strUid;
    m_strHtmlPath.Empty();
    m_strPdfPath.Empty();
    m_strOtherPath.Empty();
    int kinds = 0;
    IXMLDOMNodeListPtr items = m_spProjectDoc->selectNodes(_bstr_t(DocumentPath(strUid) + "/XMLCatalog/CatalogItem"));
    for (long i = 0; i < items->Getlength(); ++i) {
        CString type, path;
        if (!CheckCatalogFile(items->Getitem(i), type, path))
            continue;
        const int kind = KindOfType(type);
        kinds |= kind;
        // With two items of one kind, the path of the later one is kept.
        if (kind == kHtml)
            m_strHtmlPath = path;
        else if (kind == kPdf)
            m_strPdfPath = path;
        else if (kind == kOther)
            m_strOtherPath = path;
    }
    return kinds;
}

int CPatentManager::CheckSingleSelection()
{
    // Anything but exactly one selected row gives 0 without touching the cached paths.
    if (!m_listDocuments.m_hWnd || m_listDocuments.GetSelectedCount() != 1 || !m_spProjectDoc)
        return 0;
    // The row is remembered for RunShellCommand, which marks it read after an open.
    m_nSelectedItem = m_listDocuments.GetNextItem(-1, LVNI_SELECTED);
    const CString uid = RowDocumentUid(m_nSelectedItem);
    return uid.IsEmpty() ? 0 : FindDocumentFiles(uid);
}

bool CPatentManager::HasHtmlFile()
{
    // Each of these three checks searches the selected document's files afresh and refreshes the
    // cached paths.
    return (CheckSingleSelection() & kHtml) != 0;
}

bool CPatentManager::HasPdfFile()
{
    return (CheckSingleSelection() & kPdf) != 0;
}

bool CPatentManager::HasOtherFile()
{
    return (CheckSingleSelection() & kOther) != 0;
}

IXMLDOMNodePtr CPatentManager::SingleSelectedDocument()
{
    if (!m_listDocuments.m_hWnd || m_listDocuments.GetSelectedCount() != 1)
        return nullptr;
    // Remembered as the row the later commands work on.
    m_nSelectedItem = m_listDocuments.GetNextItem(-1, LVNI_SELECTED);
    return RowDocument(m_nSelectedItem);
}

bool CPatentManager::CanMarkRead()
{
    IXMLDOMNodePtr document = SingleSelectedDocument();
    return document && Attribute(document, "DocumentRead") != "Yes";
}

bool CPatentManager::CanMarkUnread()
{
    IXMLDOMNodePtr document = SingleSelectedDocument();
    return document && Attribute(document, "DocumentRead") == "Yes";
}

// True when any selected document has at least one OTHER catalog item.
bool CPatentManager::CanUnlinkSelection()
{
    for (IXMLDOMNodePtr item : SelectedCatalogItems()) {
        if (Attribute(item, "FileType") == "OTHER")
            return true;
    }
    return false;
}

bool CPatentManager::CanDownloadEntireDocument()
{
    if (!m_listDocuments.m_hWnd || m_listDocuments.GetSelectedCount() != 1)
        return false;
    IXMLDOMNodePtr document = RowDocument(m_listDocuments.GetNextItem(-1, LVNI_SELECTED));
    // Only a document whose FirstPage text is not "0" can be downloaded in full.
    return document && Attribute(document, "FirstPage") != "0";
}

void CPatentManager::UpdateDownloadEntireDocument(CCmdUI* pCmdUI)
{
    // Only ever disables; an item this does not disable keeps whatever state it had.
    if (!CanDownloadEntireDocument())
        pCmdUI->Enable(FALSE);
}

void CPatentManager::PrepareContextMenu(CMenu* pPopup)
{
    // The HTML and PDF paths are emptied before the selection is checked.
    m_strHtmlPath.Empty();
    m_strPdfPath.Empty();
    const int selected = static_cast<int>(m_listDocuments.GetSelectedCount());
    if (selected > 1) {
        for (UINT nID : kSingleDocumentCommands)
            Grey(pPopup, nID);
    }

    // Un-Link for a selection of linked files only, Delete for one without any; a shortcut
    // whose document is gone can be deleted.
    bool bLinked = false, bOthers = false;
    for (IXMLDOMNodePtr item : SelectedCatalogItems()) {
        if (Attribute(item, "FileType") == "OTHER")
            bLinked = true;
        else
            bOthers = true;
    }
    for (int row : GetSelectedRows()) {
        if (IsShortcutRow(row) && RowDocumentUid(row).IsEmpty())
            bOthers = true;
    }
    // Un-Link stays enabled only for linked files and nothing else, Delete only for a selection
    // without linked files: a document with one OTHER and one HTML item greys both.
    if (!bLinked || bOthers)
        Grey(pPopup, ID_LIST_UNLINK);
    if (!bOthers || bLinked)
        Grey(pPopup, ID_LIST_DELETE);

    // Full download takes exactly one selected row.
    if (selected != 1) {
        Grey(pPopup, ID_LIST_DOWNLOAD_ENTIRE);
        return;
    }
    m_nSelectedItem = m_listDocuments.GetNextItem(-1, LVNI_SELECTED);
    IXMLDOMNodePtr document = RowDocument(m_nSelectedItem);
    if (!document || Attribute(document, "FirstPage") == "0")
        Grey(pPopup, ID_LIST_DOWNLOAD_ENTIRE);
    const CString uid = RowDocumentUid(m_nSelectedItem);
    if (uid.IsEmpty()) {
        // A row that shows no document: nothing of one can be done.
        for (UINT nID : kSingleDocumentCommands)
            Grey(pPopup, nID);
        Grey(pPopup, ID_LIST_MARK_READ);
        Grey(pPopup, ID_LIST_MARK_UNREAD);
        return;
    }
    // Of the two mark commands, the one matching the current state is greyed.
    if (document)
        Grey(pPopup, Attribute(document, "DocumentRead") == "Yes" ? ID_LIST_MARK_READ : ID_LIST_MARK_UNREAD);
    // This search also leaves the paths that the open and print handlers use once the command
    // arrives.
    const int kinds = FindDocumentFiles(uid);
    if (!(kinds & kHtml)) {
        Grey(pPopup, ID_LIST_PRINT_HTML);
        Grey(pPopup, ID_LIST_OPEN_HTML);
    }
    if (!(kinds & kPdf)) {
        Grey(pPopup, ID_LIST_PRINT_PDF);
        Grey(pPopup, ID_LIST_OPEN_PDF);
    }
    if (!(kinds & kOther)) {
        Grey(pPopup, ID_LIST_OPEN_FILE);
        Grey(pPopup, ID_LIST_PRINT_FILE);
    }
}

void CPatentManager::OnRClickList(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    if (m_listDocuments.GetSelectedCount() == 0)
        return;
    CNewMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return;
    CMenu* pPopup = menu.GetSubMenu(kPatentListPopup);
    if (!pPopup)
        return;
    // The list's last mouse point, in its client coordinates, turned to screen coordinates; error
    // balloons appear at it later.
    m_ptContextMenu = m_listDocuments.m_ptLastMouse;
    m_listDocuments.ClientToScreen(&m_ptContextMenu);
    PrepareContextMenu(pPopup);
    // With this dialog as owner, the chosen command comes through its message map.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, m_ptContextMenu.x, m_ptContextMenu.y, this);
}

// ---------------------------------------------------------------- open, print, read marks

int CPatentManager::ShellOpen(const CString& strPath)
{
    // ShellExecute returns a value above 32 on success and an error code of 32 or less otherwise.
    return static_cast<int>(
        reinterpret_cast<INT_PTR>(s_pfnShellExecute(m_hWnd, "open", strPath, nullptr, nullptr, SW_SHOWNORMAL)));
}

int CPatentManager::ShellPrint(const CString& strPath)
{
    return static_cast<int>(
        reinterpret_cast<INT_PTR>(s_pfnShellExecute(m_hWnd, "print", strPath, nullptr, nullptr, SW_SHOWNORMAL)));
}

int CPatentManager::OpenDocumentFile(int nRow, int nKind)
{
    const CString uid = RowDocumentUid(nRow);
    if (uid.IsEmpty() || !m_spProjectDoc)
        return 0;
    IXMLDOMNodeListPtr items = m_spProjectDoc->selectNodes(_bstr_t(DocumentPath(uid) + "/XMLCatalog/CatalogItem"));
    for (long i = 0; i < items->Getlength(); ++i) {
        CString type, path;
        if (!CheckCatalogFile(items->Getitem(i), type, path))
            continue;
        // An OTHER item matches either kind; kind 1 takes HTML items, kind 2 PDF items, in store
        // order.
        const bool bMatch = type == "OTHER" || (nKind == 1 && type == "HTML") || (nKind == 2 && type == "PDF");
        if (!bMatch || !FileExists(path))
            continue;
        const int result = ShellOpen(path);
        // Positive on success and the error code negated on failure; 0 means no matching file, and
        // a failure with code 0 also returns 0.
        return result > 32 ? result : -result;
    }
    return 0;
}

void CPatentManager::ShowErrorBalloon(const CString& strText, CPoint ptScreen)
{
    CWnd* pMain = GetTopLevelParent();
    // The balloon is placed in the client coordinates of the top-level window.
    if (pMain)
        pMain->ScreenToClient(&ptScreen);
    s_pfnLaunchBalloon("Error", strText, ptScreen, IDI_APPLICATION, kErrorBalloonOptions, pMain, "",
                       kErrorBalloonTimeout);
}

void CPatentManager::RunShellCommand(const CString& strPath, bool bOpen, const char* pszMissing, bool bMarkRead)
{
    // Needs exactly one selected row; the path and m_nSelectedItem are the ones a menu check left.
    if (m_listDocuments.GetSelectedCount() != 1)
        return;
    const int result = bOpen ? ShellOpen(strPath) : ShellPrint(strPath);
    if (result > 32) {
        if (bMarkRead)
            MarkRead(m_nSelectedItem, true, false);
        return;
    }
    const CString text =
        pszMissing && !::PathFileExistsA(strPath) ? CString(pszMissing) : GetShellExecuteErrorText(result);
    ShowErrorBalloon(text, m_ptContextMenu);
}

void CPatentManager::OnOpenHtml()
{
    RunShellCommand(m_strHtmlPath, true, "An HTML document for this patent does not exist.", true);
}

void CPatentManager::OnOpenPdf()
{
    RunShellCommand(m_strPdfPath, true, "A PDF document for this patent does not exist.", true);
}

void CPatentManager::OnOpenFile()
{
    RunShellCommand(m_strOtherPath, true, kNoDocument, false);
}

void CPatentManager::OnPrintHtml()
{
    RunShellCommand(m_strHtmlPath, false, nullptr, false);
}

void CPatentManager::OnPrintPdf()
{
    RunShellCommand(m_strPdfPath, false, nullptr, false);
}

void CPatentManager::OnPrintFile()
{
    RunShellCommand(m_strOtherPath, false, nullptr, false);
}

void CPatentManager::MarkRead(int nRow, bool bRead, bool bNoSave)
{
    IXMLDOMNodePtr document = RowDocument(nRow);
    // Nothing changes on screen when the row has no document or the attribute cannot be set.
    if (!document || !SetXmlAttribute(document, "DocumentRead", bRead ? "Yes" : "No"))
        return;
    // With bNoSave the caller saves afterwards; otherwise the pane saves this document now.
    if (!bNoSave)
        SendToPane(UM_SAVE_PROJECT, reinterpret_cast<WPARAM>(static_cast<IXMLDOMNode*>(document)));
    // Bold again follows the read state on columns colDocument to colDate.
    for (int c = colDocument; c <= colDate; ++c)
        m_listDocuments.SetBold(nRow, c, bRead ? 0 : 1, 1);
    m_listDocuments.RedrawItems(nRow, nRow);
}

void CPatentManager::MarkSelection(bool bRead)
{
    const std::vector<int> rows = GetSelectedRows();
    for (int row : rows)
        MarkRead(row, bRead, true);
    // One save for the whole selection, with no node in wParam.
    if (!rows.empty())
        SendToPane(UM_SAVE_PROJECT);
}

void CPatentManager::OnMarkRead()
{
    MarkSelection(true);
}

void CPatentManager::OnMarkUnread()
{
    MarkSelection(false);
}

// ---------------------------------------------------------------- clicks and keys

void CPatentManager::OnListChanged(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
}

void CPatentManager::OnClickList(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    // Both flags hold 1 when any row is selected.
    m_bHasSelection1 = m_bHasSelection2 = m_listDocuments.GetSelectedCount() > 0 ? 1 : 0;
    // The main window decides the item again when its menu opens.
    CWnd* pMain = GetTopLevelParent();
    HMENU hBar = pMain ? ::GetMenu(pMain->m_hWnd) : nullptr;
    HMENU hFirst = hBar ? ::GetSubMenu(hBar, 0) : nullptr;
    if (hFirst)
        ::EnableMenuItem(hFirst, ID_FILE_EMAIL_DOCUMENTS, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

void CPatentManager::OnDblClickList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* pActivate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    const int row = pActivate->iItem;
    if (row < 0)
        return;
    int result = 0;
    if (pActivate->iSubItem == colFiles) {
        // In the files column a click at x of 16 or less, the left half of the 32-pixel icon,
        // opens the HTML file, and to the right of it the PDF.
        result = OpenDocumentFile(row, pActivate->ptAction.x <= 16 ? 1 : 2);
    } else {
        // Elsewhere the PDF is tried first, then the HTML.
        result = OpenDocumentFile(row, 2);
        if (result == 0)
            result = OpenDocumentFile(row, 1);
    }
    // An opened file marks the row read and saves; anything else, a failed open included, shows
    // the no-document balloon at the click.
    if (result > 0) {
        MarkRead(row, true, false);
        return;
    }
    CPoint point = pActivate->ptAction;
    m_listDocuments.ClientToScreen(&point);
    ShowErrorBalloon(kNoDocument, point);
}

void CPatentManager::OnKeyDownList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // Delete goes to the pane as if chosen from the menu.
    if (reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR)->wVKey == VK_DELETE)
        OnDeleteDocuments();
}

// ---------------------------------------------------------------- requests to the pane

LRESULT CPatentManager::SendToPane(UINT nMessage, WPARAM wParam)
{
    CWnd* pParent = GetParent();
    // Without a parent window nothing is sent, and the result is 0.
    return pParent ? pParent->SendMessage(nMessage, wParam, 0) : 0;
}

void CPatentManager::SendFirstRowRequest(UINT nMessage, const CString& strText)
{
    // The copy lives until the synchronous send returns; the pane reads wParam as a pointer to a
    // CString.
    CString text = strText;
    SendToPane(nMessage, reinterpret_cast<WPARAM>(&text));
}

void CPatentManager::OnDeleteDocuments()
{
    SendToPane(UM_DELETE_DOCUMENTS);
}

void CPatentManager::OnUnlinkDocuments()
{
    SendToPane(UM_UNLINK_DOCUMENTS);
}

void CPatentManager::OnDownloadEntireDocument()
{
    // Only the first selected row is used, and its document number text is sent.
    const int row = m_listDocuments.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        SendFirstRowRequest(UM_DOWNLOAD_DOCUMENT, m_listDocuments.GetItemText(row, colDocument));
}

void CPatentManager::OnCopyShortcut()
{
    const int row = m_listDocuments.GetNextItem(-1, LVNI_SELECTED);
    // The pane receives the document UID of the first selected row.
    if (row >= 0)
        SendFirstRowRequest(UM_COPY_SHORTCUT, RowDocumentUid(row));
}

// ---------------------------------------------------------------- shell error texts

CString GetShellExecuteErrorText(int nCode)
{
    // Texts for ShellExecute's failure codes; any other code gives an empty text.
    switch (nCode) {
    case 0:
        return "The operating system is out of memory or resources.";
    case SE_ERR_FNF:
        return "The specified file was not found.";
    case SE_ERR_PNF:
        return "The specified path was not found.";
    case SE_ERR_ACCESSDENIED:
        return "The operating system denied access to the specified file.";
    case SE_ERR_OOM:
        return "There was not enough memory to complete the operation. ";
    case ERROR_BAD_FORMAT:
        return "The .exe file is invalid (non-Win32\xAE .exe or error in .exe image).";
    case SE_ERR_SHARE:
        return "A sharing violation occurred.";
    case SE_ERR_ASSOCINCOMPLETE:
        return "The file name association is incomplete or invalid.";
    case SE_ERR_DDETIMEOUT:
        return "The DDE transaction could not be completed because the request timed out.";
    case SE_ERR_DDEFAIL:
        return "The DDE transaction failed.";
    case SE_ERR_DDEBUSY:
        return "The DDE transaction could not be completed because other DDE transactions were being processed.";
    case SE_ERR_NOASSOC:
        return "There is no application associated with the given file name extension. This error will also be "
               "returned if you attempt to print a file that is not printable. ";
    case SE_ERR_DLLNOTFOUND:
        return "The specified dynamic-link library was not found.  ";
    default:
        return CString();
    }
}
