/*
 * Builds and runs the Basic Search page from the recipe's Field nodes. BuildSearchFields throws
 * away the old rows and creates a label plus an optional edit or drop-down for each node,
 * alternating left and right columns. It records each row's name, template and starting selection
 * by row index, which is also the field id set on the control. LayoutControls then sets every
 * horizontal position for the current width. Terms move between locations through
 * CollectFieldValues and RestoreFieldValues, saved queries are rewritten whole after each save or
 * delete, and OnStartSearch composes the query and hands it to the owner with a synchronous
 * SendMessage.
 */
#include "BasicSearch.h"

#include "BasicQuery.h"
#include "DataFiles.h"
#include "NewQuery.h"
#include "NewMenu.h"
#include "SavedQueryBox.h"
#include "SearchPaneMessages.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <shellapi.h>

IMPLEMENT_DYNAMIC(CBasicSearch, CMyPropertyPage)

BEGIN_MESSAGE_MAP(CBasicSearch, CMyPropertyPage)
    ON_WM_SIZE()
    ON_BN_CLICKED(IDC_BASIC_START_SEARCH, &CBasicSearch::OnStartSearch)
    ON_BN_CLICKED(IDC_BASIC_HELP, &CBasicSearch::OnHelp)
    ON_BN_CLICKED(IDC_BASIC_CLEAR, &CBasicSearch::OnClear)
    ON_BN_CLICKED(IDC_BASIC_SAVE, &CBasicSearch::OnSaveQuery)
    ON_CBN_SELCHANGE(IDC_BASIC_SAVED_QUERIES, &CBasicSearch::OnSelchangeSavedQuery)
    ON_COMMAND(ID_QUERY_DELETE, &CBasicSearch::OnDeleteQuery)
END_MESSAGE_MAP()

CBasicSearch::ShellExecuteFn CBasicSearch::s_pfnShellExecute = &::ShellExecuteA;

namespace {

const int kRowPitch = 25;
const int kControlHeight = 16;
// Centres a 16-pixel control in a 25-pixel row: (25 - 16) / 2 = 4 by integer division.
const int kControlInset = (kRowPitch - kControlHeight) / 2;
const int kLabelGap = 4;
const int kComboDropHeight = 100;
const UINT kLabelFormat = DT_RIGHT | DT_VCENTER | DT_WORDBREAK | DT_SINGLELINE;
// Position of the saved-query popup within IDR_CONTEXT_MENUS, used by WindowProc.
const int kQueryMenuPopup = 5;

// The text of the field's Template child; empty without one.
CString FieldTemplate(IXMLDOMNodePtr field)
{
    IXMLDOMNodePtr node = field->selectSingleNode(L"Template");
    return node ? ToAnsi(node->Gettext()) : CString();
}

// The control rectangle of a row, from its label rectangle.
CRect ControlRect(const CRect& label, int nLabelWidth, int nWidth)
{
    // Example with label left 0 and label width 150: the control spans x 154 to 154 + nWidth and
    // starts 4 pixels below the label's top.
    const int left = label.left + nLabelWidth + kLabelGap;
    return CRect(left, label.top + kControlInset, left + nWidth, label.top + kControlInset + kControlHeight);
}

} // namespace

CBasicSearch::CBasicSearch() : CMyPropertyPage(IDD_BASIC_SEARCH), m_savedQueries(BasicQueryFormat()) {}

CBasicSearch::~CBasicSearch()
{
    // The row vectors hold owning raw pointers, so the windows must be destroyed and deleted here.
    DestroySearchFields();
}

void CBasicSearch::DoDataExchange(CDataExchange* pDX)
{
    CMyPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BASIC_NOTES, m_labelNotes);
    DDX_Control(pDX, IDC_BASIC_START_SEARCH, m_buttonStart);
    DDX_Control(pDX, IDC_BASIC_HELP, m_buttonHelp);
    DDX_Control(pDX, IDC_BASIC_SAVED_QUERIES, m_comboSavedQueries);
    DDX_Control(pDX, IDC_BASIC_SAVED_LABEL, m_labelSavedQueries);
    DDX_Control(pDX, IDC_BASIC_SAVE, m_buttonSave);
    DDX_Control(pDX, IDC_BASIC_CLEAR, m_buttonClear);
    DDX_Control(pDX, IDC_BASIC_QUERIES_LINK, m_linkQueries);
}

BOOL CBasicSearch::OnInitDialog()
{
    CMyPropertyPage::OnInitDialog();
    // BuildSearchFields, SetNotes and LayoutControls all size from m_rectClient, so it is read
    // before anything is placed.
    GetClientRect(&m_rectClient);

    m_labelNotes.SetText("");
    m_labelNotes.SetTextFormat(DT_WORDBREAK | DT_VCENTER);
    m_labelNotes.SetTransparent(TRUE);
    m_labelNotes.Initialize();

    m_linkQueries.SetText("HOW TO CREATE SEARCH QUERIES");
    m_linkQueries.SetTextFormat(DT_WORDBREAK | DT_VCENTER);
    m_linkQueries.SetTransparent(TRUE);
    m_linkQueries.Initialize();
    m_linkQueries.SetLink(1);
    m_linkQueries.SetHelpMode(0);
    m_linkQueries.SetHelpText(GetAppDirectory() + "\\HText.html");
    // SS_NOTIFY makes the static control report clicks to its parent.
    m_linkQueries.ModifyStyle(0, SS_NOTIFY);

    m_buttonStart.LoadBitmap(IDB_BASIC_START_SEARCH);
    // Kept in client coordinates: the first row is placed 71 pixels below this button's bottom,
    // and LayoutControls pins the button to the right edge at the same size.
    m_buttonStart.GetWindowRect(&m_rectStartSearch);
    ScreenToClient(&m_rectStartSearch);

    m_buttonHelp.LoadBitmap(IDB_BASIC_HELP);
    m_buttonHelp.MoveWindow(5, 5, 54, 24);

    // "None" holds index 0, so combo entry k (k >= 1) stands for entry k - 1 of the location's
    // saved list.
    m_comboSavedQueries.AddString("None");
    m_comboSavedQueries.SetCurSel(0);

    m_labelSavedQueries.SetText("Saved Queries:");
    m_labelSavedQueries.SetTransparent(TRUE);
    m_labelSavedQueries.Initialize();

    m_buttonSave.LoadBitmap(IDB_BASIC_SAVE);
    m_buttonClear.LoadBitmap(IDB_BASIC_CLEAR);
    LoadSavedQueries();
    return TRUE;
}

// ---------------------------------------------------------------- the rows

void CBasicSearch::ApplySettings(IXMLDOMNodePtr settings)
{
    CString width;
    if (settings && GetXmlAttribute(settings, "LabelWidth", width))
        m_nLabelWidth = std::atoi(width.SpanIncluding("0123456789"));
}

void CBasicSearch::DestroySearchFields()
{
    // These maps are keyed by row index of the old form, so they must go with the rows.
    m_RowNames.clear();
    m_RowTemplates.clear();
    m_StartSelections.clear();
    m_Parameters.RemoveAll();
    for (CMyStatic* p : m_arrLabels) {
        p->DestroyWindow();
        delete p;
    }
    for (CMyEdit* p : m_arrEdits) {
        p->DestroyWindow();
        delete p;
    }
    for (CMyComboBox* p : m_arrCombos) {
        p->DestroyWindow();
        delete p;
    }
    // Cleared after deletion so no dangling pointer survives.
    m_arrLabels.clear();
    m_arrEdits.clear();
    m_arrCombos.clear();
}

void CBasicSearch::BuildSearchFields(IXMLDOMNodeListPtr fields)
{
    GetScrollBar().MoveThumb(-1, 0);
    ResetScroll();
    DestroySearchFields();

    // Provisional geometry: LayoutControls, called at the end, resets every x and width and keeps
    // only the tops. Example: width 680 and label width 150 give nWidth 150 and nShift 320.
    const int nWidth = (m_rectClient.Width() - 80) / 4;
    const int nShift = m_nLabelWidth + 20 + nWidth;
    const int base = m_rectStartSearch.bottom + 71;
    CRect label(0, base + 1, m_nLabelWidth, base + 26);
    CRect control = ControlRect(label, m_nLabelWidth, nWidth);

    CString strLabel, strName, strForceDefault;
    CWnd* pPrevious = nullptr;
    const long count = fields ? fields->Getlength() : 0;
    for (long i = 0; i < count; ++i) {
        IXMLDOMNodePtr field = fields->Getitem(i);
        // Odd fields go to the right column of the same row. Even fields after the first move back
        // left and down one pitch. So fields 0 and 1 share row 0, and field 2 starts 25 pixels
        // lower.
        if (i % 2 == 1) {
            label.OffsetRect(nShift, 0);
            control.OffsetRect(nShift, 0);
        } else if (i != 0) {
            label.OffsetRect(-nShift, kRowPitch);
            control = ControlRect(label, m_nLabelWidth, nWidth);
        }
        CString strType;
        GetXmlAttribute(field, "Label", strLabel);
        GetXmlAttribute(field, "Name", strName);
        GetXmlAttribute(field, "Type", strType);
        GetXmlAttribute(field, "ForceDefault", strForceDefault);
        const CString strTemplate = FieldTemplate(field);
        // Stored on every control so LayoutControls knows which column formula applies.
        const int nColumn = static_cast<int>(i % 2);

        CMyStatic* pLabel = new CMyStatic;
        pLabel->Create(strLabel, WS_CHILD | WS_VISIBLE, label, this, 0xFFFF);
        pLabel->SetTransparent(TRUE);
        pLabel->Initialize();
        pLabel->SetTextFormat(kLabelFormat);
        pLabel->SetText(strLabel);
        pLabel->m_nColumn = nColumn;
        m_arrLabels.push_back(pLabel);

        CWnd* pControl = nullptr;
        // No Type gives an edit and "ComboBox" gives a drop-down. Any other type gets only a
        // label, but its name and template are still recorded below.
        if (strType.IsEmpty()) {
            CMyEdit* pEdit = new CMyEdit;
            pEdit->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, control, this, 1);
            pEdit->Initialize();
            // The field id is the row index. It ties the edit to m_RowNames and m_RowTemplates and
            // lets GetKindCombo find the combo at id + 1.
            pEdit->SetFieldId(static_cast<int>(i));
            pEdit->m_nColumn = nColumn;
            m_arrEdits.push_back(pEdit);
            pControl = pEdit;
        } else if (strType == "ComboBox") {
            CRect drop = control;
            // A drop-down list's window height includes its list, so the rectangle is stretched to
            // 100 pixels.
            drop.bottom = drop.top + kComboDropHeight;
            CMyComboBox* pCombo = new CMyComboBox;
            pCombo->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, drop, this, 1);
            pCombo->m_nColumn = nColumn;
            for (IXMLDOMNodePtr option : SelectNodes(field, L"Options/Option")) {
                CString value;
                GetXmlAttribute(option, "Value", value);
                pCombo->AddItem(value, ToAnsi(option->Gettext()));
            }
            pCombo->SetFieldId(static_cast<int>(i));
            if (strForceDefault == "1")
                pCombo->SetCurSel(0);
            // The starting selection is recorded so GetChosenKind can ignore a kind the user never
            // changed.
            m_StartSelections[static_cast<int>(i)] = pCombo->GetCurSel();
            pCombo->Initialize();
            m_arrCombos.push_back(pCombo);
            pControl = pCombo;
        }
        m_RowNames[static_cast<int>(i)] = strName;
        m_RowTemplates[static_cast<int>(i)] = strTemplate;
        if (pControl) {
            // Chaining each control after the previous one in z-order makes tab order follow
            // creation order: row by row, left then right.
            pControl->SetWindowPos(pPrevious ? pPrevious : &CWnd::wndTop, 0, 0, 0, 0,
                                   SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
            pPrevious = pControl;
        }
    }
    // With 3 fields the last label is in row 1, so the rows end at base + 51. With none the bottom
    // is base + 26, the same as one row.
    m_nRowsBottom = count > 0 ? label.bottom : base + 26;
    SetContentHeight(m_nRowsBottom);
    LayoutControls();
}

void CBasicSearch::LayoutControls()
{
    const int W = m_rectClient.Width();
    const int LW = m_nLabelWidth;
    // Example: width 680 and label width 150 give F = 149. Left edits start at x 150 and right
    // edits at 517, ending at 666. Right labels start at 353.
    const int F = (W - 50 - 2 * LW - 32) / 2;

    // OnSize can arrive before the button is subclassed, so the button is moved only once both
    // exist. It sits 10 pixels from the right edge at the top.
    if (IsPageInitialized() && m_buttonStart.m_hWnd) {
        const int w = m_rectStartSearch.Width();
        const int h = m_rectStartSearch.Height();
        m_rectStartSearch.SetRect(W - 10 - w, 0, W - 10, h);
        m_buttonStart.MoveWindow(&m_rectStartSearch);
    }
    // Only x and width change: each window keeps the top and height it was given in client
    // coordinates.
    auto place = [](CWnd* pWnd, int x, int width) {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        pWnd->GetParent()->ScreenToClient(&rect);
        pWnd->MoveWindow(x, rect.top, width, rect.Height());
    };
    for (CMyEdit* p : m_arrEdits)
        place(p, p->m_nColumn == 0 ? 150 : 2 * LW + F + 68, F);
    for (CMyComboBox* p : m_arrCombos)
        place(p, p->m_nColumn == 0 ? 150 : 2 * LW + F + 68, F);
    for (CMyStatic* p : m_arrLabels)
        place(p, p->m_nColumn == 0 ? 20 : LW + F + 54, p->m_nColumn == 0 ? LW + 30 : LW);

    if (CWnd* pRule = GetDlgItem(IDC_BASIC_RULE_BOTTOM))
        pRule->MoveWindow(10, m_nRowsBottom + 45, W - 20, 2);
    if (CWnd* pRule = GetDlgItem(IDC_BASIC_RULE_TOP))
        pRule->MoveWindow(10, 80, W - 20, 2);
    if (m_linkQueries.m_hWnd) {
        // Location 2 never shows the query-help link. Elsewhere the link sits 61 pixels below the
        // rows.
        if (m_nLocationIndex == 2) {
            m_linkQueries.ShowWindow(SW_HIDE);
        } else {
            CRect rect;
            m_linkQueries.GetWindowRect(&rect);
            m_linkQueries.MoveWindow(10, m_nRowsBottom + 61, rect.Width(), rect.Height());
            m_linkQueries.ShowWindow(SW_SHOW);
        }
    }
}

void CBasicSearch::OnSize(UINT nType, int cx, int cy)
{
    CMyPropertyPage::OnSize(nType, cx, cy);
    GetClientRect(&m_rectClient);
    LayoutControls();
}

void CBasicSearch::SetNotes(IXMLDOMNodePtr notes)
{
    if (!notes) {
        m_labelNotes.SetText("");
        SetContentHeight(m_nRowsBottom);
        return;
    }
    CString text = ToAnsi(notes->Gettext());
    // The recipe writes a line break as the two characters backslash and n.
    text.Replace("\\n", "\n");
    CRect rect(0, 0, m_rectClient.Width(), 10);
    // CalcTextHeight fits the rectangle's height to the text at the full client width. The content
    // height then grows by that height.
    m_labelNotes.CalcTextHeight(text, rect);
    const int h = rect.Height();
    m_labelNotes.MoveWindow(0, m_nRowsBottom + 22, m_rectClient.Width(), h);
    m_labelNotes.SetText(text);
    SetContentHeight(m_nRowsBottom + h);
}

void CBasicSearch::SetHelpLink(IXMLDOMNodePtr helpLink)
{
    // Reset first, so a location without a link hides the Help button left by the previous one.
    m_strHelpLink.Empty();
    m_bHasHelpLink = 0;
    m_buttonHelp.ShowWindow(SW_HIDE);
    CString url;
    if (helpLink && GetXmlAttribute(helpLink, "URL", url) && !url.IsEmpty()) {
        m_strHelpLink = url;
        m_bHasHelpLink = 1;
        m_buttonHelp.ShowWindow(SW_SHOW);
    }
}

void CBasicSearch::OnHelp()
{
    s_pfnShellExecute(m_hWnd, "open", m_strHelpLink, nullptr, nullptr, SW_SHOWNORMAL);
}

// ---------------------------------------------------------------- terms kept between locations

CString CBasicSearch::GetEditText(int nIndex) const
{
    CString text;
    // Positions outside the edit list give empty text, so callers may ask for edits a form lacks.
    if (nIndex >= 0 && nIndex < static_cast<int>(m_arrEdits.size()))
        m_arrEdits[nIndex]->GetWindowText(text);
    return text;
}

CMyComboBox* CBasicSearch::GetKindCombo(int nIndex) const
{
    // nIndex is a position in the edit list, not a row index. Only an edit in an even row (left
    // column) has a kind combo, the one whose field id is the next row. An edit in row 2 pairs
    // with the combo of row 3, and an edit in row 1 pairs with none.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrEdits.size()))
        return nullptr;
    const int row = m_arrEdits[static_cast<size_t>(nIndex)]->GetFieldId();
    if (row % 2 != 0)
        return nullptr;
    for (CMyComboBox* p : m_arrCombos)
        if (p->GetFieldId() == row + 1)
            return p;
    return nullptr;
}

CString CBasicSearch::GetChosenKind(int nIndex) const
{
    const CMyComboBox* pKind = GetKindCombo(nIndex);
    if (!pKind)
        return CString();
    auto start = m_StartSelections.find(pKind->GetFieldId());
    // A combo still showing its starting option counts as no choice. RestoreTerm then writes the
    // text without touching the new combo.
    if (start != m_StartSelections.end() && start->second == pKind->GetCurSel())
        return CString();
    return pKind->GetSelectedValue();
}

void CBasicSearch::KeepTerm(int nSlot, int nEdit)
{
    m_KeptTexts[nSlot] = GetEditText(nEdit);
    m_KeptKinds[nSlot] = GetChosenKind(nEdit);
}

void CBasicSearch::CollectFieldValues()
{
    const int nEdits = static_cast<int>(m_arrEdits.size());
    // Locations 0 and 1 keep the first two terms and location 2 keeps the first. Other locations
    // keep nothing, and the maps are never cleared, so the earlier kept terms stay.
    if (m_nPreviousLocationIndex == 0 || m_nPreviousLocationIndex == 1) {
        if (nEdits > 0)
            KeepTerm(0, 0);
        if (nEdits > 1)
            KeepTerm(1, 1);
    } else if (m_nPreviousLocationIndex == 2) {
        if (nEdits > 0)
            KeepTerm(0, 0);
    }
}

void CBasicSearch::RestoreTerm(int nSlot, int nEdit)
{
    const CString& kind = m_KeptKinds[nSlot];
    // With a kept kind, the new edit's combo must offer that value. Otherwise the edit is emptied
    // and the term is dropped.
    if (!kind.IsEmpty()) {
        CMyComboBox* pKind = GetKindCombo(nEdit);
        const int option = pKind ? pKind->FindValue(kind) : -1;
        if (option < 0) {
            m_arrEdits[static_cast<size_t>(nEdit)]->SetWindowText("");
            return;
        }
        pKind->SetCurSel(option);
    }
    m_arrEdits[static_cast<size_t>(nEdit)]->SetWindowText(m_KeptTexts[nSlot]);
}

void CBasicSearch::RestoreFieldValues()
{
    if (m_KeptTexts.empty())
        return;
    if (m_KeptTexts.count(0) && !m_arrEdits.empty())
        RestoreTerm(0, 0);
    // Slot 1 is restored only into locations 0 and 1.
    if ((m_nLocationIndex == 0 || m_nLocationIndex == 1) && m_KeptTexts.count(1) && m_arrEdits.size() > 1)
        RestoreTerm(1, 1);
}

void CBasicSearch::RefillSavedQueryCombo()
{
    FillSavedQueryBox(m_comboSavedQueries, m_savedQueries, m_nLocationIndex);
}

void CBasicSearch::FillSavedQueryCombo()
{
    // Terms are collected only when the current location is 1 or 2, and CollectFieldValues reads
    // them according to the previous location.
    if (m_nLocationIndex == 1 || m_nLocationIndex == 2)
        CollectFieldValues();
    if (m_comboSavedQueries.m_hWnd)
        RefillSavedQueryCombo();
}

// ---------------------------------------------------------------- saved queries

void CBasicSearch::LoadSavedQueries()
{
    m_savedQueries.Load(ResolveDataFilePath(BasicQueryFormat().fileName));
    FillSavedQueryCombo();
}

void CBasicSearch::WriteSavedQueries()
{
    CString error;
    // Always writes to the application directory. A failure is shown only when Write supplies a
    // message.
    if (!m_savedQueries.Write(GetAppDirectory() + "\\" + BasicQueryFormat().fileName, &error) && !error.IsEmpty())
        ::MessageBoxA(m_hWnd, error, AfxGetAppName(), MB_OK | MB_ICONWARNING);
}

void CBasicSearch::ApplySavedQuery(int nSlot, int nIndex)
{
    const std::vector<SavedQuery>& list = m_savedQueries.List(nSlot);
    if (nIndex < 0 || nIndex >= static_cast<int>(list.size()))
        return;
    // Apply gets the current edit and combo counts and writes through these setters by list
    // position.
    m_savedQueries.Apply(
        nSlot, list[static_cast<size_t>(nIndex)], m_arrEdits.size(), m_arrCombos.size(),
        [this](size_t edit, const CString& text) { m_arrEdits[edit]->SetWindowText(text); },
        [this](size_t combo, int selection) { m_arrCombos[combo]->SetCurSel(selection); });
}

void CBasicSearch::OnSelchangeSavedQuery()
{
    const int selection = m_comboSavedQueries.GetCurSel();
    // "None" (0) or no selection (-1) clears the form. Any other entry is applied from the
    // location's list.
    if (selection < 1)
        OnClear();
    else
        ApplySavedQuery(m_nLocationIndex, selection - 1);
}

void CBasicSearch::OnSaveQuery()
{
    CNewQuery dialog(this);
    if (dialog.DoModal() == IDCANCEL)
        return;
    const int index = m_comboSavedQueries.GetCount();
    // Only locations 0 to 2 have a stored list. The record captures every edit text and combo
    // selection in list order.
    if (m_nLocationIndex >= 0 && m_nLocationIndex <= 2) {
        std::vector<CString> edits;
        for (size_t i = 0; i < m_arrEdits.size(); ++i)
            edits.push_back(GetEditText(static_cast<int>(i)));
        std::vector<int> selections;
        for (CMyComboBox* p : m_arrCombos)
            selections.push_back(p->GetCurSel());
        m_savedQueries.Append(m_nLocationIndex,
                              m_savedQueries.Capture(m_nLocationIndex, dialog.m_strPlainTitle, edits, selections));
    }
    // Other locations keep the title in the box for this visit only.
    m_comboSavedQueries.AddString(dialog.m_strPlainTitle);
    m_comboSavedQueries.SetCurSel(index);
    WriteSavedQueries();
}

void CBasicSearch::OnDeleteQuery()
{
    if (!DeleteChosenSavedQuery(m_comboSavedQueries, m_savedQueries, m_nLocationIndex))
        return;
    // Applies whatever the combo shows after the deletion, and clears the form when that is
    // "None".
    OnSelchangeSavedQuery();
    WriteSavedQueries();
}

// ---------------------------------------------------------------- running the query

void CBasicSearch::OnStartSearch()
{
    BasicQueryInput input;
    input.nLocationIndex = m_nLocationIndex;
    // Each value carries its field id, so ComposeBasicQuery can match it to the row name and
    // template of the same row index. Combos contribute their selected value, not their text.
    input.names = m_RowNames;
    input.templates = m_RowTemplates;
    for (CMyEdit* p : m_arrEdits) {
        BasicQueryValue value;
        value.nFieldId = p->GetFieldId();
        p->GetWindowText(value.strValue);
        input.edits.push_back(value);
    }
    for (CMyComboBox* p : m_arrCombos) {
        BasicQueryValue value;
        value.nFieldId = p->GetFieldId();
        value.strValue = p->GetSelectedValue();
        input.combos.push_back(value);
    }
    ComposeBasicQuery(input, m_Parameters, m_strDisplayQuery);
    // SendMessage returns only after the owner has handled it, and the owner reads m_Parameters
    // and the display query during the call. Without an owner the query is composed but not run.
    if (m_hOwner)
        ::SendMessageA(m_hOwner, UM_RUN_BASIC_SEARCH, 0, 0);
}

void CBasicSearch::OnClear()
{
    for (CMyEdit* p : m_arrEdits)
        p->SetWindowText("");
    // Combos go back to their first option, which need not be the selection they started with.
    for (CMyComboBox* p : m_arrCombos)
        p->SetCurSel(0);
    m_comboSavedQueries.SetCurSel(0);
}

BOOL CBasicSearch::PreTranslateMessage(MSG* pMsg)
{
    // Enter in the page or any child window, the saved-query combo included, starts the search.
    // Returning TRUE keeps the dialog from also handling the key.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        OnStartSearch();
        return TRUE;
    }
    return CMyPropertyPage::PreTranslateMessage(pMsg);
}

LRESULT CBasicSearch::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For mouse messages wParam holds the key-state flags, so this matches only when those flags
    // are exactly MK_LBUTTON (1).
    if (message == WM_RBUTTONDBLCLK && wParam == 1) {
        CNewMenu menu;
        if (menu.LoadMenu(IDR_CONTEXT_MENUS)) {
            if (CMenu* pPopup = menu.GetSubMenu(kQueryMenuPopup)) {
                // Delete, the popup's first item, is greyed while "None" or nothing is selected.
                if (m_comboSavedQueries.GetCurSel() <= 0)
                    pPopup->EnableMenuItem(0, MF_BYPOSITION | MF_GRAYED | MF_DISABLED);
                pPopup->TrackPopupMenu(0, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                                       this);
            }
        }
        // The message is consumed here and is not passed on to the base page.
        return 0;
    }
    return CMyPropertyPage::WindowProc(message, wParam, lParam);
}
