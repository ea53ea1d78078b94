/*
 * CMyComboBox stores one value string per item, indexed by a running number kept in each item's
 * data rather than by its position. GetSelectedValue and FindValue go from a list position to that
 * number and then to the value.
 */
#include "MyComboBox.h"

#include "Look.h"

void CMyComboBox::Initialize()
{
    look::CreateLookFont(m_font);
    // The font object is a member, so it lives as long as the control that uses it.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject), TRUE);
}

void CMyComboBox::AddItem(const CString& strValue, const CString& strText)
{
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT | CBEIF_LPARAM;
    // The item goes at the end, and its lParam is the running number under which AddItem stores
    // the value.
    item.iItem = GetCount();
    item.pszText = const_cast<char*>(strText.GetString());
    item.lParam = m_nItemCount;
    InsertItem(&item);
    m_arrValues.SetAtGrow(m_nItemCount, strValue);
    ++m_nItemCount;
}

CString CMyComboBox::GetSelectedValue() const
{
    int nSel = GetCurSel();
    if (nSel == CB_ERR)
        return CString();
    INT_PTR nIndex = static_cast<INT_PTR>(GetItemData(nSel));
    // Item data that does not index the value array yields an empty value, as for no selection.
    if (nIndex < 0 || nIndex >= m_arrValues.GetSize())
        return CString();
    return m_arrValues.GetAt(nIndex);
}

// Returns the list position, not the running number, for the first item whose stored value equals
// the argument.
int CMyComboBox::FindValue(const CString& strValue) const
{
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const INT_PTR nIndex = static_cast<INT_PTR>(GetItemData(i));
        if (nIndex >= 0 && nIndex < m_arrValues.GetSize() && m_arrValues.GetAt(nIndex) == strValue)
            return i;
    }
    return -1;
}
