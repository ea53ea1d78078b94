/*
 * The Advanced Search property page: it builds a two-column grid of labels, edits and combos from
 * XML field nodes and lays the grid out again on each resize. On Start Search it reads the
 * controls into AdvancedFieldInput records, runs BuildAdvancedQuery, and on success copies the
 * parameters and readable query into m_Parameters and m_strQueryText before messaging the owner
 * window. BuildField records each field's Name and Template in maps keyed by field index, and
 * OnStartSearch reads them back through each control's field id. Saved queries are loaded per
 * location into a combo whose index 0 is "None", and can be applied to the fields, appended or
 * deleted, with each change written back. Edit texts move between locations through the keys of
 * KeptFieldKey.
 */
#include "AdvancedSearch.h"

#include "DataExchange.h"
#include "DataFiles.h"
#include "HLinkDialog.h"
#include "NewMenu.h"
#include "NewQuery.h"
#include "SavedQueryBox.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <shellapi.h>

#include <cstdlib>

// Help text shown by the "Referenced By" label, which ApplyLabelHelp sets to help mode 1.
const char CAdvancedSearch::kReferencedByHelp[] =
    "Referenced By Field.\nThis is not an actual data field, but is a built-in retrievaltool (i.e. you cannot use "
    "this field with the other search fields).Searching in the Referenced By field will retrieve a list of "
    "otherpatents which contain this patent number in their full-text. This listwill include those other patents "
    "which cite the subject patent asprior art on their front pages.  Please note that you cannot use theother "
    "search fields when using this field.";
const char CAdvancedSearch::kApplicationSerialHelp[] =
    "Searching for Published Application Serial Numbers\nWhen searching for USPTO published patent applications by "
    "serial number, you must remove the first twodigits of the serial number and the slash. For example, if you are "
    "searching for the published applicationof U.S. Application Serial No. 10/096,340 you would only enter 096340 "
    "into the Application Serial Number field.";
const char CAdvancedSearch::kPatentSerialHelp[] =
    "Searching for Patent Application Serial Numbers\nWhen searching for USPTO patents by serial number, you must "
    "remove the first two digits of the serialnumber and the slash. For example, if you are searching for a patent "
    "having U.S. Application Serial No.10/137,527 you would only enter 137527 into the Application Serial Number "
    "field.";
// Help target of the "Current US Classification" and "International Classification" labels.
const char CAdvancedSearch::kClassificationAddress[] = "https://www.wipo.int/classifications/ipc/ipcpub/";
// Shown by OnSaveQuery when the current location index is outside 0 to 2.
const char CAdvancedSearch::kCannotSaveHere[] =
    "The queries of this search location cannot be saved: only those of USPTO Patents, USPTO Published "
    "Applications and European Patent Office are kept.";

namespace {

// The field grid: row pitch, control height, the gap between a label and its control.
const int kRowPitch = 25;
const int kControlHeight = 16;
const int kLabelGap = 4;
// Centres the 16-pixel control in the 25-pixel row: (25 - 16) / 2 = 4 in integer division, so 4
// pixels above and 5 below.
const int kControlOffset = (kRowPitch - kControlHeight) / 2;
const int kGridTop = 72; // the first row's distance below the Start Search button
// A CBS_DROPDOWNLIST combo is created with the height of its dropped list, so the combo's
// rectangle is stretched to this height.
const int kComboListHeight = 100;

const int kAdvQueryPopup = 6; // "AdvQuery" of menu 131

// The edit texts of location 2 at positions 1 to 9, kept for the whole run.
CString g_strEpoSlots[9];

// Loaded through ResolveDataFilePath, but WriteSavedQueries writes it to the application
// directory.
const char kSavedQueryFile[] = "advancedquery.xml";

} // namespace

IMPLEMENT_DYNAMIC(CAdvancedSearch, CMyPropertyPage)

BEGIN_MESSAGE_MAP(CAdvancedSearch, CMyPropertyPage)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_ADV_START_SEARCH, &CAdvancedSearch::OnStartSearch)
    ON_BN_CLICKED(IDC_ADV_HELP, &CAdvancedSearch::OnHelp)
    ON_BN_CLICKED(IDC_ADV_SAVE, &CAdvancedSearch::OnSaveQuery)
    ON_BN_CLICKED(IDC_ADV_CLEAR, &CAdvancedSearch::OnClear)
    ON_CBN_SELCHANGE(IDC_ADV_SAVED_QUERIES, &CAdvancedSearch::OnSelchangeSavedQuery)
    ON_COMMAND(ID_ADVQUERY_DELETE, &CAdvancedSearch::OnDeleteQuery)
    ON_MESSAGE(UM_FIELD_EDITED, &CAdvancedSearch::OnFieldChanged)
    ON_EN_CHANGE(IDC_ADV_FIELD, &CAdvancedSearch::OnFieldValueChanged)
    ON_CBN_SELCHANGE(IDC_ADV_FIELD, &CAdvancedSearch::OnFieldValueChanged)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CAdvancedSearch::CAdvancedSearch()
    : CMyPropertyPage(IDD_ADVANCED_SEARCH), m_savedQueries(AdvancedQueryFormat())
{
}

// The controls are owned by unique_ptrs; their windows are destroyed here before the vectors
// release them.
CAdvancedSearch::~CAdvancedSearch()
{
    DestroySearchFields();
}

void CAdvancedSearch::DoDataExchange(CDataExchange* pDX)
{
    CMyPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADV_START_SEARCH, m_buttonStartSearch);
    DDX_Control(pDX, IDC_ADV_NOTES, m_labelNotes);
    DDX_Control(pDX, IDC_ADV_HELP, m_buttonHelp);
    DDX_Control(pDX, IDC_ADV_SAVE, m_buttonSave);
    DDX_Control(pDX, IDC_ADV_SAVED_QUERIES, m_comboSavedQueries);
    DDX_Control(pDX, IDC_ADV_SAVED_LABEL, m_labelSavedQueries);
    DDX_Control(pDX, IDC_ADV_CLEAR, m_buttonClear);
    DDX_Control(pDX, IDC_ADV_QUERY_HELP, m_labelQueryHelp);
    DDX_Control(pDX, IDC_ADV_LOWER_LINE, m_lineLower);
    DDX_Control(pDX, IDC_ADV_UPPER_LINE, m_lineUpper);
}

BOOL CAdvancedSearch::OnInitDialog()
{
    CMyPropertyPage::OnInitDialog();

    m_buttonStartSearch.LoadBitmap(IDB_BASIC_START_SEARCH);
    // Kept in client coordinates because the field grid starts kGridTop below this button's bottom
    // edge.
    m_buttonStartSearch.GetWindowRect(&m_rectStartSearch);
    ScreenToClient(&m_rectStartSearch);

    m_labelNotes.SetText("");
    m_labelNotes.SetTextFormat(DT_WORDBREAK | DT_VCENTER);
    m_labelNotes.SetTransparent(TRUE);
    m_labelNotes.Initialize();

    m_labelQueryHelp.SetText("HOW TO CREATE SEARCH QUERIES");
    m_labelQueryHelp.SetTextFormat(DT_WORDBREAK | DT_VCENTER);
    m_labelQueryHelp.SetTransparent(TRUE);
    m_labelQueryHelp.Initialize();
    m_labelQueryHelp.SetLink(1);
    m_labelQueryHelp.SetHelpMode(0);
    m_labelQueryHelp.ModifyStyle(0, SS_NOTIFY);
    m_labelQueryHelp.SetHelpText(GetAppDirectory() + "\\HText.html");
    // The help labels show the query help page in the program's help window.
    if (!CMyStatic::s_pfnShowHelpPage)
        CMyStatic::s_pfnShowHelpPage = &CHLinkDialog::ShowHelpPage;

    m_buttonHelp.LoadBitmap(IDB_BASIC_HELP);
    m_buttonHelp.MoveWindow(5, 5, 54, 24);

    // "None" takes combo index 0, so saved query i of the current location sits at combo index i +
    // 1.
    m_comboSavedQueries.AddString("None");
    m_comboSavedQueries.SetCurSel(0);
    m_labelSavedQueries.SetText("Saved Queries:");
    m_labelSavedQueries.SetTransparent(TRUE);
    m_labelSavedQueries.Initialize();

    m_buttonSave.LoadBitmap(IDB_BASIC_SAVE);
    m_buttonClear.LoadBitmap(IDB_BASIC_CLEAR);

    // Loading also fills the saved-query combo for the current location.
    LoadSavedQueries();
    return TRUE;
}

// ---------------------------------------------------------------- fields

CString CAdvancedSearch::GetFieldTemplate(IXMLDOMNodePtr node)
{
    // Both a null node and a node without a Template child give an empty pattern.
    if (!node)
        return CString();
    IXMLDOMNodePtr pattern = node->selectSingleNode(L"Template");
    return pattern ? ToAnsi(pattern->Gettext()) : CString();
}

// The name and pattern maps and m_Parameters are cleared with the controls, so no stale field
// index survives a rebuild; only windows that were actually created are destroyed.
void CAdvancedSearch::DestroySearchFields()
{
    m_mapFieldNames.clear();
    m_Parameters.RemoveAll();
    m_mapFieldPatterns.clear();
    for (auto& label : m_labels)
        if (label->m_hWnd)
            label->DestroyWindow();
    for (auto& edit : m_edits)
        if (edit->m_hWnd)
            edit->DestroyWindow();
    for (auto& combo : m_combos)
        if (combo->m_hWnd)
            combo->DestroyWindow();
    m_labels.clear();
    m_edits.clear();
    m_combos.clear();
}

void CAdvancedSearch::BuildSearchFields(IXMLDOMNodeListPtr nodes)
{
    // A null node list gives an empty vector, and the rebuild then leaves the page with no fields.
    std::vector<IXMLDOMNodePtr> list;
    const long count = nodes ? nodes->Getlength() : 0;
    for (long i = 0; i < count; ++i)
        list.push_back(nodes->Getitem(i));
    BuildSearchFields(list);
}

void CAdvancedSearch::BuildSearchFields(const std::vector<IXMLDOMNodePtr>& nodes)
{
    // The scroll position is reset before the old controls go, so the new rectangles, computed
    // from m_rectStartSearch, are placed in unscrolled coordinates.
    if (m_ScrollBar.m_hWnd)
        m_ScrollBar.MoveThumb(-1, 0);
    ResetScroll();
    DestroySearchFields();

    CRect client;
    GetClientRect(&client);
    const int bottom = m_rectStartSearch.bottom;
    // Initial control width, e.g. a 680-pixel client gives (680 - 80) / 4 = 150; LayoutControls
    // later resizes every control to its own column width.
    const int firstWidth = (client.Width() - 80) / 4;
    const int L = m_nLabelWidth;
    // Fields beyond kMaxFields are ignored.
    const int count = static_cast<int>(nodes.size()) < kMaxFields ? static_cast<int>(nodes.size()) : kMaxFields;

    // The label fills the whole row and the control is inset 4 pixels down; in column 1 everything
    // shifts right by L + 20 + firstWidth, e.g. L = 100 and firstWidth = 150 give a label from 270
    // to 370 and a control from 374 to 524.
    const auto rowRects = [&](int row, int column, CRect& label, CRect& control) {
        const int top = bottom + kGridTop + kRowPitch * row;
        const int shift = column == 0 ? 0 : L + 20 + firstWidth;
        label.SetRect(shift, top, shift + L, top + kRowPitch);
        control.SetRect(shift + L + kLabelGap, top + kControlOffset, shift + L + kLabelGap + firstWidth,
                         top + kControlOffset + kControlHeight);
    };
    // Pass one: the even fields down the left column; pass two: the odd ones down the right.
    std::vector<int> odd;
    // Field i lands in row i / 2 of its column. With 5 fields, 0, 2 and 4 fill left rows 0 to 2
    // and 1 and 3 fill right rows 0 and 1, so the controls are created in the order 0, 2, 4, 1, 3;
    // positions in m_edits and m_combos follow this creation order, not the field index.
    int row = 0;
    for (int i = 0; i < count; ++i) {
        if (i % 2 != 0) {
            odd.push_back(i);
            continue;
        }
        CRect label, control;
        rowRects(row++, 0, label, control);
        BuildField(nodes[static_cast<size_t>(i)], i, 0, label, control);
    }
    row = 0;
    for (int i : odd) {
        CRect label, control;
        rowRects(row++, 1, label, control);
        BuildField(nodes[static_cast<size_t>(i)], i, 1, label, control);
    }

    // Leaves room for odd.size() + 1 rows. That equals the left column's row count when the number
    // of fields is odd (5 fields: 2 + 1 = 3 rows) and gives one spare row when it is even.
    const int contentHeight = bottom + kGridTop + kRowPitch + kRowPitch * static_cast<int>(odd.size());
    SetContentHeight(contentHeight);
    // m_nFieldsBottom positions the notes, the lower line and the query-help label, 55 pixels
    // below the grid's content height.
    m_nFieldsBottom = contentHeight + 55;
    LayoutControls();
}

// A Type of "Edit" or no Type gives an edit, and "ComboBox" gives a combo. Any other Type gets
// only a label, but its name and pattern are still recorded under the field index.
void CAdvancedSearch::BuildField(IXMLDOMNodePtr node, int nIndex, int nColumn, const CRect& rectLabel,
                                 const CRect& rectControl)
{
    CString label, name, type, forceDefault;
    if (node) {
        GetXmlAttribute(node, "Label", label);
        GetXmlAttribute(node, "Name", name);
        GetXmlAttribute(node, "Type", type);
        GetXmlAttribute(node, "ForceDefault", forceDefault);
    }
    const CString pattern = GetFieldTemplate(node);

    auto pLabel = std::make_unique<CMyStatic>();
    pLabel->Create(label, WS_VISIBLE | SS_NOTIFY, rectLabel, this, IDC_ADV_FIELD_LABEL);
    pLabel->SetTransparent(TRUE);
    pLabel->Initialize();
    pLabel->SetTextFormat(DT_RIGHT | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE);
    pLabel->SetText(label);
    pLabel->m_nColumn = nColumn;
    m_labels.push_back(std::move(pLabel));

    if (type == "Edit" || type.IsEmpty()) {
        auto pEdit = std::make_unique<CMyEdit>();
        pEdit->Create(WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rectControl, this, IDC_ADV_FIELD);
        pEdit->Initialize();
        // Only the edit of the field named REFBY gets m_bNotify set.
        pEdit->m_bNotify = name == "REFBY";
        pEdit->SetFieldId(nIndex);
        pEdit->m_nColumn = nColumn;
        m_edits.push_back(std::move(pEdit));
    } else if (type == "ComboBox") {
        auto pCombo = std::make_unique<CMyComboBox>();
        pCombo->m_nColumn = nColumn;
        CRect rectList = rectControl;
        rectList.bottom = rectList.top + kComboListHeight;
        pCombo->Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, rectList, this, IDC_ADV_FIELD);
        if (node) {
            IXMLDOMNodeListPtr options = node->selectNodes(L"Options/Option");
            const long count = options ? options->Getlength() : 0;
            for (long k = 0; k < count; ++k) {
                IXMLDOMNodePtr option = options->Getitem(k);
                CString value;
                GetXmlAttribute(option, "Value", value);
                // Each option is added with its Value attribute as the value and its element text
                // as the display text.
                pCombo->AddItem(value, ToAnsi(option->Gettext()));
            }
        }
        pCombo->SetFieldId(nIndex);
        // With ForceDefault "1" the first option starts selected; otherwise the combo starts with
        // no selection.
        if (forceDefault == "1")
            pCombo->SetCurSel(0);
        pCombo->Initialize();
        m_combos.push_back(std::move(pCombo));
    }
    // Keyed by the field index passed to SetFieldId, which is how OnStartSearch finds a control's
    // name and pattern.
    m_mapFieldNames[nIndex] = name;
    m_mapFieldPatterns[nIndex] = pattern;
}

// The label's help depends on its exact text and on the location. The Application Serial help
// exists only at locations 0 and 1: the published-application text at 1, the patent text at 0. The
// classification label's help mode follows its column.
void CAdvancedSearch::ApplyLabelHelp(CMyStatic& label, int nColumn) const
{
    const CString& text = label.GetText();
    if (text == "Current US Classification") {
        label.SetLink(1);
        label.SetHelpMode(nColumn == 0 ? 0 : 1);
        label.SetHelpText(kClassificationAddress);
    } else if (text == "Referenced By") {
        label.SetLink(1);
        label.SetHelpMode(1);
        label.SetHelpText(kReferencedByHelp);
    } else if (text == "Application Serial Number" && (m_nLocationIndex == 0 || m_nLocationIndex == 1)) {
        label.SetLink(1);
        label.SetHelpMode(1);
        label.SetHelpText(m_nLocationIndex == 1 ? kApplicationSerialHelp : kPatentSerialHelp);
    } else if (text == "International Classification") {
        label.SetLink(1);
        label.SetHelpMode(0);
        label.SetHelpText(kClassificationAddress);
    }
}

void CAdvancedSearch::LayoutControls()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int L = m_nLabelWidth;
    // Column width: e.g. W = 700 and L = 100 give C = (700 - 200 - 32) / 2 = 234. Column 0
    // controls start at 104, column 1 labels at 104 + 234 + 20 = 358 and column 1 controls at 462.
    const int C = (W - 2 * L - 32) / 2;

    if (IsPageInitialized() && m_buttonStartSearch.m_hWnd) {
        CRect rect;
        m_buttonStartSearch.GetWindowRect(&rect);
        ScreenToClient(&rect);
        // The button is pinned 10 pixels from the right edge, and m_rectStartSearch is refreshed
        // so the next BuildSearchFields measures from its new place.
        m_buttonStartSearch.MoveWindow(client.right - 10 - rect.Width(), 0, rect.Width(), rect.Height());
        m_buttonStartSearch.GetWindowRect(&m_rectStartSearch);
        ScreenToClient(&m_rectStartSearch);
    }
    const auto place = [&](CWnd& wnd, int x, int width) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        ScreenToClient(&rect);
        // Only x and width change; each control keeps the top and height that BuildSearchFields
        // gave it.
        wnd.MoveWindow(x, rect.top, width, rect.Height());
    };
    for (auto& edit : m_edits)
        place(*edit, edit->m_nColumn == 0 ? L + 4 : L + 4 + C + 20 + L + 4, C);
    for (auto& combo : m_combos)
        place(*combo, combo->m_nColumn == 0 ? L + 4 : L + 4 + C + 20 + L + 4, C);
    for (auto& label : m_labels) {
        place(*label, label->m_nColumn == 0 ? 0 : L + 4 + C + 20, L);
        // Help is set again on every layout because it depends on m_nLocationIndex, which can
        // change without a rebuild.
        ApplyLabelHelp(*label, label->m_nColumn);
    }

    if (m_labelQueryHelp.m_hWnd) {
        // The query-help label is hidden at location 2, the European one.
        if (m_nLocationIndex != 2) {
            CRect rect;
            m_labelQueryHelp.GetWindowRect(&rect);
            m_labelQueryHelp.MoveWindow(10, m_nFieldsBottom + 6, rect.Width(), rect.Height());
            m_labelQueryHelp.ShowWindow(SW_SHOW);
        } else {
            m_labelQueryHelp.ShowWindow(SW_HIDE);
        }
    }
    if (m_lineLower.m_hWnd)
        m_lineLower.MoveWindow(10, m_nFieldsBottom - 5, W - 20, 2);
    if (m_lineUpper.m_hWnd)
        m_lineUpper.MoveWindow(10, 80, W - 20, 2);
}

void CAdvancedSearch::OnSize(UINT nType, int cx, int cy)
{
    CMyPropertyPage::OnSize(nType, cx, cy);
    LayoutControls();
}

void CAdvancedSearch::SetNotes(IXMLDOMNodePtr node)
{
    // Without a notes node the notes are cleared and the scrollable height shrinks back to the
    // field grid.
    if (!node) {
        m_labelNotes.SetText("");
        SetContentHeight(m_nFieldsBottom);
        return;
    }
    CString text = ToAnsi(node->Gettext());
    // Turns the two-character sequence backslash-n in the XML text into real line breaks.
    text.Replace("\\n", "\n");
    CRect client;
    GetClientRect(&client);
    CRect measured(0, 0, client.Width(), 10);
    // Measured at the full client width so the label is tall enough for the wrapped text; the
    // content height grows by that amount.
    m_labelNotes.CalcTextHeight(text, measured);
    m_labelNotes.MoveWindow(0, m_nFieldsBottom - 33, client.Width(), measured.Height());
    m_labelNotes.SetText(text);
    SetContentHeight(m_nFieldsBottom + measured.Height());
}

void CAdvancedSearch::SetHelpLink(IXMLDOMNodePtr node)
{
    m_strHelpAddress.Empty();
    m_buttonHelp.ShowWindow(SW_HIDE);
    CString address;
    // The help button shows only when the node has a non-empty URL attribute.
    if (node && GetXmlAttribute(node, "URL", address) && !address.IsEmpty()) {
        m_strHelpAddress = address;
        m_buttonHelp.ShowWindow(SW_SHOW);
    }
}

void CAdvancedSearch::ApplySettings(IXMLDOMNodePtr node)
{
    CString width;
    // Only the leading digits count, e.g. "120px" gives 120 while "px120" gives an empty span and
    // thus 0. Without the attribute the width stays as it was; the new width takes effect at the
    // next build or layout.
    if (node && GetXmlAttribute(node, "LabelWidth", width))
        m_nLabelWidth = std::atoi(width.SpanIncluding("0123456789"));
}

void CAdvancedSearch::OnHelp()
{
    ::ShellExecuteA(m_hWnd, "open", m_strHelpAddress, nullptr, nullptr, SW_SHOWNORMAL);
}

// ---------------------------------------------------------------- keys and messages

BOOL CAdvancedSearch::PreTranslateMessage(MSG* pMsg)
{
    // Enter anywhere on the page starts the search. Returning TRUE keeps the key from reaching the
    // base class's handling.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        OnStartSearch();
        return TRUE;
    }
    return CMyPropertyPage::PreTranslateMessage(pMsg);
}

LRESULT CAdvancedSearch::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A right double-click carrying RequestContextMenu opens the saved-query menu. The coordinates
    // are cast through short so negative screen positions survive.
    if (message == WM_RBUTTONDBLCLK && wParam == CThatComboBox::RequestContextMenu) {
        CNewMenu menu;
        if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
            return 0;
        CMenu* pPopup = menu.GetSubMenu(kAdvQueryPopup);
        if (!pPopup)
            return 0;
        // The first item is greyed when "None" is selected or nothing is (GetCurSel gives CB_ERR,
        // which is negative).
        if (m_comboSavedQueries.GetCurSel() < 1)
            pPopup->EnableMenuItem(0, MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
        pPopup->TrackPopupMenu(0, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), this);
        return 0;
    }
    return CMyPropertyPage::WindowProc(message, wParam, lParam);
}

LRESULT CAdvancedSearch::OnFieldChanged(WPARAM wParam, LPARAM /*lParam*/)
{
    // wParam carries the edit that changed. Every other edit is cleared and every combo reset to
    // index 0; the other edits are locked while the source has text and unlocked once it is empty.
    const CMyEdit* pSource = reinterpret_cast<const CMyEdit*>(wParam);
    const bool empty = !pSource || pSource->GetWindowTextLength() == 0;
    for (auto& edit : m_edits) {
        if (edit.get() == pSource)
            continue;
        edit->SetWindowText("");
        edit->SetLocked(empty ? FALSE : TRUE);
    }
    for (auto& combo : m_combos)
        combo->SetCurSel(0);
    return 0;
}

BOOL CAdvancedSearch::OnEraseBkgnd(CDC* pDC)
{
    CMyPropertyPage::OnEraseBkgnd(pDC);
    return FALSE;
}

// ---------------------------------------------------------------- texts kept across locations

int CAdvancedSearch::KeptFieldKey(int nLocation, int nPosition)
{
    // Maps an edit position at a location to a key shared across locations, so the same field
    // keeps its text when the location changes. E.g. location 0 position 12 gives 12 + 4 = 16 and
    // location 1 position 10 gives 10 + 6 = 16, sharing a value. Location 2 positions 1 to 9 give
    // 100 to 108, slots into g_strEpoSlots; position 0 gives 0 everywhere; any other position
    // gives -1 and is not kept.
    if (nPosition < 0)
        return -1;
    switch (nLocation) {
    case 0:
        if (nPosition <= 3)
            return nPosition;
        if (nPosition <= 11)
            return nPosition + 1;
        if (nPosition <= 21)
            return nPosition + 4;
        return -1;
    case 1:
        if (nPosition <= 3)
            return nPosition;
        if (nPosition <= 6)
            return nPosition + 1;
        if (nPosition == 7)
            return 9;
        if (nPosition == 8)
            return 13;
        if (nPosition == 9)
            return 14;
        if (nPosition <= 17)
            return nPosition + 6;
        if (nPosition == 18)
            return 25;
        return -1;
    case 2:
        if (nPosition == 0)
            return 0;
        if (nPosition <= 9)
            return 100 + nPosition - 1;
        return -1;
    default:
        return -1;
    }
}

CString CAdvancedSearch::GetEditText(int nPosition) const
{
    CString text;
    // A position outside m_edits gives an empty text.
    if (nPosition >= 0 && nPosition < static_cast<int>(m_edits.size()))
        m_edits[static_cast<size_t>(nPosition)]->GetWindowText(text);
    return text;
}

void CAdvancedSearch::CollectFieldValues()
{
    // Keyed by the previous location because the edits still belong to that location when this
    // runs.
    for (int position = 0; position < static_cast<int>(m_edits.size()); ++position) {
        const int key = KeptFieldKey(m_nPreviousLocationIndex, position);
        if (key >= 100)
            g_strEpoSlots[key - 100] = GetEditText(position);
        else if (key >= 0)
            m_mapFieldValues[key] = GetEditText(position);
    }
}

void CAdvancedSearch::RestoreFieldValues()
{
    // A kept key with no stored value writes an empty text; positions without a key keep their
    // text.
    for (int position = 0; position < static_cast<int>(m_edits.size()); ++position) {
        const int key = KeptFieldKey(m_nLocationIndex, position);
        if (key < 0)
            continue;
        CString text;
        if (key >= 100) {
            text = g_strEpoSlots[key - 100];
        } else {
            auto kept = m_mapFieldValues.find(key);
            if (kept != m_mapFieldValues.end())
                text = kept->second;
        }
        m_edits[static_cast<size_t>(position)]->SetWindowText(text);
    }
}

// ---------------------------------------------------------------- the search

CString CAdvancedSearch::CheckQuery(const CString& pattern, const CString& text, BYTE check)
{
    // Returns the empty text after showing the checker's message when validation fails.
    CString error;
    CString value = CheckQueryText(pattern, text, check, m_nLocationIndex, &error);
    if (!error.IsEmpty())
        ShowMessage(error, MB_OK);
    return value;
}

void CAdvancedSearch::ShowMessage(const CString& text, UINT nType)
{
    ::MessageBoxA(m_hWnd, text, AfxGetAppName(), nType);
}

void CAdvancedSearch::OnStartSearch()
{
    // A field index missing from the map gives an empty name or pattern.
    const auto lookup = [](const std::map<int, CString>& map, int key) {
        auto found = map.find(key);
        return found != map.end() ? found->second : CString();
    };
    std::vector<AdvancedFieldInput> edits, combos;
    // Collected in m_edits order, so the index BuildAdvancedQuery returns for a failed field is a
    // valid m_edits position.
    for (auto& edit : m_edits) {
        AdvancedFieldInput input;
        input.name = lookup(m_mapFieldNames, edit->GetFieldId());
        input.pattern = lookup(m_mapFieldPatterns, edit->GetFieldId());
        edit->GetWindowText(input.text);
        edits.push_back(input);
    }
    for (auto& combo : m_combos) {
        AdvancedFieldInput input;
        input.name = lookup(m_mapFieldNames, combo->GetFieldId());
        input.pattern = lookup(m_mapFieldPatterns, combo->GetFieldId());
        // A combo contributes its selected value, not the text it displays.
        input.text = combo->GetSelectedValue();
        combos.push_back(input);
    }
    AdvancedQuery query;
    const int failed = BuildAdvancedQuery(edits, combos, m_nLocationIndex,
                                          [this](const CString& message) { ShowMessage(message, MB_OK); }, query);
    if (failed >= 0) {
        // The user has been told what is wrong with the field; nothing is searched.
        m_edits[static_cast<size_t>(failed)]->SetFocus();
        return;
    }
    // m_Parameters is replaced entirely, so no field of an earlier search survives.
    m_Parameters.RemoveAll();
    POSITION pos = query.params.GetStartPosition();
    while (pos) {
        CString key, value;
        query.params.GetNextAssoc(pos, key, value);
        m_Parameters.SetAt(key, value);
    }
    m_strQueryText = query.displayText;
    // SendMessage returns only after the owner has handled the message, so m_Parameters and
    // m_strQueryText hold this search's values while it runs.
    if (m_hOwner && ::IsWindow(m_hOwner))
        ::SendMessageA(m_hOwner, kRunSearchMessage, 0, 0);
}

// ---------------------------------------------------------------- saved queries

void CAdvancedSearch::LoadSavedQueries()
{
    m_savedQueries.Load(ResolveDataFilePath(kSavedQueryFile));
    FillSavedQueryCombo();
}

void CAdvancedSearch::RefillSavedQueryCombo()
{
    // Lists only the saved queries of the current location.
    FillSavedQueryBox(m_comboSavedQueries, m_savedQueries, m_nLocationIndex);
}

void CAdvancedSearch::OnFieldValueChanged()
{
    // The fields are no longer those of the query the combo names.
    if (!m_bApplyingQuery)
        m_comboSavedQueries.SetCurSel(0);
}

void CAdvancedSearch::FillSavedQueryCombo()
{
    RefillSavedQueryCombo();
    // Once any call has set m_bFirstFill, later calls first store the edits' texts under the
    // previous location's keys.
    if (m_bFirstFill)
        CollectFieldValues();
    m_bFirstFill = TRUE;
    m_comboSavedQueries.SetCurSel(0);
}

void CAdvancedSearch::OnSelchangeSavedQuery()
{
    const int selection = m_comboSavedQueries.GetCurSel();
    // "None" or no selection clears every field.
    if (selection < 1) {
        OnClear();
        return;
    }
    // Minus one for the "None" entry at index 0.
    ApplySavedQuery(m_nLocationIndex, selection - 1);
}

void CAdvancedSearch::ApplySavedQuery(int nSlot, int nIndex)
{
    const std::vector<SavedQuery>& list = m_savedQueries.List(nSlot);
    // An index outside the location's list is ignored.
    if (nIndex < 0 || nIndex >= static_cast<int>(list.size()))
        return;
    // Set while the fields are filled so that the EN_CHANGE raised by each SetWindowText does not
    // make OnFieldValueChanged reset the combo to "None".
    m_bApplyingQuery = TRUE;
    m_savedQueries.Apply(
        nSlot, list[static_cast<size_t>(nIndex)], m_edits.size(), m_combos.size(),
        [this](size_t edit, const CString& text) { m_edits[edit]->SetWindowText(text); },
        [this](size_t combo, int selection) { m_combos[combo]->SetCurSel(selection); });
    m_bApplyingQuery = FALSE;
}

void CAdvancedSearch::OnClear()
{
    for (auto& edit : m_edits)
        edit->SetWindowText("");
    for (auto& combo : m_combos)
        combo->SetCurSel(0);
    m_comboSavedQueries.SetCurSel(0);
}

void CAdvancedSearch::OnSaveQuery()
{
    if (m_nLocationIndex < 0 || m_nLocationIndex > 2) {
        // advancedquery.xml has a record kind for the first three locations only.
        ShowMessage(kCannotSaveHere, MB_OK | MB_ICONINFORMATION);
        return;
    }
    CNewQuery dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    // Taken before AddString, so it is the new entry's index when the combo appends at the end.
    const int index = m_comboSavedQueries.GetCount();
    std::vector<CString> edits;
    // The texts and selections are captured in creation order, the same order ApplySavedQuery uses
    // to put them back.
    for (size_t i = 0; i < m_edits.size(); ++i)
        edits.push_back(GetEditText(static_cast<int>(i)));
    std::vector<int> selections;
    for (auto& combo : m_combos)
        selections.push_back(combo->GetCurSel());
    m_savedQueries.Append(m_nLocationIndex,
                          m_savedQueries.Capture(m_nLocationIndex, dialog.m_strPlainTitle, edits, selections));
    m_comboSavedQueries.AddString(dialog.m_strPlainTitle);
    m_comboSavedQueries.SetCurSel(index);
    WriteSavedQueries();
}

void CAdvancedSearch::OnDeleteQuery()
{
    // After a deletion, the combo's new selection is applied as if the user had chosen it, and
    // then the file is rewritten.
    if (!DeleteChosenSavedQuery(m_comboSavedQueries, m_savedQueries, m_nLocationIndex))
        return;
    OnSelchangeSavedQuery();
    WriteSavedQueries();
}

void CAdvancedSearch::WriteSavedQueries()
{
    CString error;
    // A message is shown only when Write fails and supplies error text.
    if (!m_savedQueries.Write(GetAppDirectory() + "\\" + kSavedQueryFile, &error) && !error.IsEmpty())
        ShowMessage(error, MB_OK | MB_ICONWARNING);
}
