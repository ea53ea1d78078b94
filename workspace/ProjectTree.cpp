/*
 * Shows a project's folders, read from an XML project document, in a tree control inside a dialog,
 * and turns tree actions into requests to the parent window. Each tree item stores an integer key
 * as its item data, and two maps translate between keys and folder UIDs; the root uses key -1 and
 * UID "ROOT". LoadProjectTree must run first, because every query goes through the document
 * pointer it stores. Renaming, inserting, deleting and copying a folder are each sent to the
 * parent as a message, and the tree changes only when the parent answers yes. A drag moves a
 * folder by copying its whole subtree under the target, re-parenting its documents and shortcuts,
 * and then deleting the old subtree.
 */
#include "ProjectTree.h"

#include "AddOtherFile.h"
#include "BalloonHelp.h"
#include "Bitmap.h"
#include "DataExchange.h"
#include "File.h"
#include "FolderKeeper.h"
#include "ImportedRecords.h"
#include "NewMenu.h"
#include "PickedFile.h"
#include "ProgressLog.h"
#include "ProjectIds.h"
#include "ProjectMessages.h"
#include "XmlHelpers.h"
#include "resource.h"

#include <algorithm>
#include <set>
#include <string>

IMPLEMENT_DYNAMIC(CProjectTree, CDialog)

BEGIN_MESSAGE_MAP(CProjectTree, CDialog)
    ON_WM_SIZE()
    ON_NOTIFY(TVN_SELCHANGED, IDC_FOLDER_TREE, &CProjectTree::OnSelChanged)
    ON_NOTIFY(TVN_ENDLABELEDIT, IDC_FOLDER_TREE, &CProjectTree::OnEndLabelEdit)
    ON_NOTIFY(NM_RCLICK, IDC_FOLDER_TREE, &CProjectTree::OnRightClick)
    ON_COMMAND(ID_TREE_RENAME_FOLDER, &CProjectTree::OnCmdRenameFolder)
    ON_COMMAND(ID_TREE_INSERT_FOLDER, &CProjectTree::OnCmdInsertFolder)
    ON_COMMAND(ID_TREE_DELETE_FOLDER, &CProjectTree::OnCmdDeleteFolder)
    ON_COMMAND(ID_TREE_PASTE_SHORTCUT, &CProjectTree::OnCmdPasteShortcut)
    ON_COMMAND(ID_FILE_IMPORT_FILE_TO_FOLDER, &CProjectTree::OnCmdImportFileToFolder)
    ON_NOTIFY(TVN_BEGINDRAG, IDC_FOLDER_TREE, &CProjectTree::OnBeginDrag)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

// The root item's data and its entries in both maps use this key; folder items take their keys
// from m_nNextKey instead.
const int kRootKey = -1;
// A folder whose ParentUID equals this value is placed directly under the root item, and
// FindItemByUid returns its start item for it.
const char kRootUid[] = "ROOT";
// SelectedFolderUid falls back to this UID when nothing is selected, and IsDescendantFolder stops
// its parent walk on reaching it.
const char kNewDownloadsUid[] = "1";
// Width and height in pixels of each picture in the folder strip: images 0/1 are an empty folder
// (normal/selected), 2/3 a folder holding something.
const int kImageSize = 17;
// Pure green pixels in the strip become transparent through the list's mask.
const COLORREF kImageMask = RGB(0, 255, 0);

// NEW DOWNLOADS and the root can be neither renamed nor deleted (nor moved).
bool IsFixedFolder(const CString& uid)
{
    return uid == kNewDownloadsUid || uid == kRootUid;
}

// The low 32 bits of a span's seconds, as records write it with "%d".
int SpanSeconds(const CTimeSpan& span)
{
    return static_cast<int>(span.GetTotalSeconds());
}

} // namespace

CProjectTree::CProjectTree(CWnd* pParent) : CDialog(IDD_PROJECT_TREE, pParent)
{
    CBitmap strip;
    // If creating the list or loading the strip fails, the list stays empty and items are drawn
    // without pictures.
    if (m_imageList.Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 9, 0) && strip.LoadBitmap(IDB_TREE_FOLDERS))
        m_imageList.Add(&strip, kImageMask);
}

CProjectTree::~CProjectTree()
{
    // A drag still under way when the dialog is destroyed is ended first; m_pDragImage is owned
    // here and freed last.
    if (m_bDragging) {
        DragImageLeave();
        CImageList::EndDrag();
    }
    delete m_pDragImage;
}

void CProjectTree::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds m_tree to the dialog's control; every later tree call goes through this binding.
    DDX_Control(pDX, IDC_FOLDER_TREE, m_tree);
}

BOOL CProjectTree::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SetImageList(&m_imageList, TVSIL_NORMAL);
    // OnSize can arrive before this point, so it moves the control only once this flag is set.
    m_bInitialized = 1;
    return TRUE;
}

void CProjectTree::OnOK()
{
    // Enter ends a label edit keeping the text; the tree itself never closes.
    m_tree.SendMessage(TVM_ENDEDITLABELNOW, 0);
}

void CProjectTree::OnCancel()
{
    // Escape passes 1, which throws away the edited text, instead of closing the dialog.
    m_tree.SendMessage(TVM_ENDEDITLABELNOW, 1);
}

void CProjectTree::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // The client rectangle is cached on every resize, and the tree is stretched to fill all of it.
    GetClientRect(&m_rcClient);
    if (m_bInitialized)
        m_tree.MoveWindow(&m_rcClient, TRUE);
}

// ---------------------------------------------------------------- keys and UIDs

CString CProjectTree::UidOfKey(int key) const
{
    CString uid;
    // Lookup leaves uid empty for an unknown key, so callers get an empty string rather than an
    // error.
    m_mapKeyToUid.Lookup(key, uid);
    return uid;
}

int CProjectTree::KeyOfItem(HTREEITEM hItem) const
{
    // A null item gives -1, which equals kRootKey, so code that goes by key treats a missing item
    // as the root.
    return hItem ? static_cast<int>(m_tree.GetItemData(hItem)) : -1;
}

CString CProjectTree::UidOfItem(HTREEITEM hItem) const
{
    // Unlike KeyOfItem, a null item yields an empty UID here rather than "ROOT".
    return hItem ? UidOfKey(KeyOfItem(hItem)) : CString();
}

// ---------------------------------------------------------------- filling

int CProjectTree::LoadProjectTree(IXMLDOMDocument2Ptr pDocument)
{
    // Keeps the document for all later queries, then rebuilds the tree from its Folders element.
    m_pDocument = pDocument;
    return FillTree(m_pDocument->selectSingleNode(L"/Project/Folders"));
}

int CProjectTree::FillTree(IXMLDOMNodePtr pFolders)
{
    // Only the control's items are removed; the key/UID maps keep their entries, and a UID
    // inserted again gets a fresh key.
    m_tree.DeleteAllItems();
    IXMLDOMNodePtr project = m_pDocument->selectSingleNode(L"/Project");
    if (!project)
        return 0;
    CString name;
    GetXmlAttribute(project, "Name", name);
    // The root shows the project's Name attribute, uses image 3 for both states and stores
    // kRootKey.
    HTREEITEM hRoot = m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, name, 3, 3, 0, 0,
                                        kRootKey, TVI_ROOT, TVI_LAST);
    m_mapKeyToUid[kRootKey] = kRootUid;
    m_mapUidToKey[kRootUid] = kRootKey;
    if (!pFolders) {
        // Without a Folders element only the root is shown and 0 is returned, the same result as a
        // missing Project element.
        CProgressLog().Write("CProjectTree::FillTree-The project has no Folders element; no folder is shown");
        return 0;
    }

    // Which folders hold anything, in one pass over the store rather than three queries
    // per folder.
    std::set<std::string> filled;
    // Collects the ParentUID attributes of folders, documents and shortcuts together; any UID in
    // the set is the parent of at least one record.
    IXMLDOMNodeListPtr parents = m_pDocument->selectNodes(
        L"/Project/Folders/Folder/@ParentUID | /Project/Documents/Document/@ParentUID | /Project/Shorts/Short/@ParentUID");
    for (long i = 0; i < parents->Getlength(); ++i)
        filled.insert(ToAnsi(parents->Getitem(i)->Gettext()).str());

    // Becomes 0 at the first folder lacking Name or UID; the loop stops there, so later folders
    // are not inserted.
    int result = 1;
    IXMLDOMNodeListPtr folders = pFolders->selectNodes(L"Folder");
    for (long i = 0; i < folders->Getlength(); ++i) {
        IXMLDOMNodePtr folder = folders->Getitem(i);
        CString folderName, uid, parentUid;
        if (!GetXmlAttribute(folder, "Name", folderName) || !GetXmlAttribute(folder, "UID", uid)) {
            result = 0;
            break;
        }
        GetXmlAttribute(folder, "ParentUID", parentUid);
        // A folder whose parent has no item yet (stored before it, or unknown) stays hidden.
        if (HTREEITEM hParent = FindItemByUid(parentUid, m_tree, hRoot))
            InsertFolderItem(folderName, uid, m_tree, hParent, filled.count(uid.str()) ? 1 : 0);
    }
    m_tree.Expand(hRoot, TVE_EXPAND);
    return result;
}

HTREEITEM CProjectTree::FindItemByUid(const CString& uid, CMyTreeCtrl& tree, HTREEITEM start)
{
    // "ROOT" matches the start item, whatever item the search began from.
    if (uid == kRootUid)
        return start;
    // Depth-first in sibling order; the first match found is returned.
    for (HTREEITEM hChild = tree.GetChildItem(start); hChild; hChild = tree.GetNextSiblingItem(hChild)) {
        CString childUid;
        // Items carry only keys, so each child's UID is read from the key map before comparing.
        if (m_mapKeyToUid.Lookup(static_cast<int>(tree.GetItemData(hChild)), childUid) && childUid == uid)
            return hChild;
        if (tree.ItemHasChildren(hChild)) {
            if (HTREEITEM hFound = FindItemByUid(uid, tree, hChild))
                return hFound;
        }
    }
    return nullptr;
}

HTREEITEM CProjectTree::InsertFolderItem(const CString& name, const CString& uid, CMyTreeCtrl& tree,
                                         HTREEITEM parent, int hasContent)
{
    // Keys only grow, so a UID inserted twice keeps the newer key in m_mapUidToKey.
    const int key = m_nNextKey++;
    m_mapKeyToUid[key] = uid;
    m_mapUidToKey[uid] = key;
    // hasContent 0 gives images 0 and 1, and 1 gives images 2 and 3.
    return tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, name, 2 * hasContent,
                           2 * hasContent + 1, 0, 0, key, parent, TVI_LAST);
}

// ---------------------------------------------------------------- content and icons

bool CProjectTree::Selects(const char* pattern, const CString& uid)
{
    CString query;
    // The pattern's %s receives the UID as an XPath literal; any matching node counts as true.
    query.Format(pattern, XPathLiteral(uid).GetString());
    return m_pDocument->selectSingleNode(_bstr_t(query)) != nullptr;
}

// The queries end in [1]: the search stops at the first match.
int CProjectTree::FolderHasContent(const CString& uid)
{
    // Subfolders are checked first, then documents and shortcuts; the result is 0 or 1.
    return Selects("/Project/Folders/Folder[@ParentUID=%s][1]", uid) || FolderHoldsDocuments(uid);
}

int CProjectTree::FolderHoldsDocuments(const CString& uid)
{
    return Selects("/Project/Documents/Document[@ParentUID=%s][1]", uid) ||
           Selects("/Project/Shorts/Short[@ParentUID=%s][1]", uid);
}

int CProjectTree::FolderKeyHoldsDocuments(int key)
{
    return FolderHoldsDocuments(UidOfKey(key));
}

bool CProjectTree::SubtreeHoldsDocuments(HTREEITEM hItem)
{
    // Looks at this folder's documents and shortcuts only, not its subfolders, which the loop
    // visits; the first hit ends the whole search.
    if (FolderKeyHoldsDocuments(KeyOfItem(hItem)))
        return true;
    for (HTREEITEM hChild = m_tree.GetChildItem(hItem); hChild; hChild = m_tree.GetNextSiblingItem(hChild)) {
        if (SubtreeHoldsDocuments(hChild))
            return true;
    }
    return false;
}

void CProjectTree::RefreshFolderIcon(const CString& uid)
{
    // The root keeps its own picture.
    if (uid == kRootUid)
        return;
    if (HTREEITEM hItem = FindItemByUid(uid, m_tree, m_tree.GetRootItem())) {
        const int has = FolderHasContent(uid);
        // Uses the same 0/1 versus 2/3 image rule as InsertFolderItem.
        m_tree.SetItemImage(hItem, 2 * has, 2 * has + 1);
    }
}

void CProjectTree::RefreshFolderIconByKey(int key)
{
    RefreshFolderIcon(UidOfKey(key));
}

// ---------------------------------------------------------------- the main window's view

CWnd* CProjectTree::GetMainWindow()
{
    return GetTopLevelParent();
}

void CProjectTree::SetFolderCommandsEnabled(int bEnable)
{
    m_bFolderCommandsEnabled = bEnable;
    CWnd* pMain = GetMainWindow();
    HMENU hBar = pMain ? ::GetMenu(pMain->m_hWnd) : nullptr;
    // Takes the second menu of the main window's menu bar by position; with no main window, no
    // menu bar or no such submenu, nothing changes.
    HMENU hFolders = hBar ? ::GetSubMenu(hBar, 1) : nullptr;
    if (!hFolders)
        return;
    // Rename and delete follow bEnable, while insert stays enabled because any selected folder,
    // fixed ones included, can take a subfolder.
    const UINT state = bEnable ? MF_ENABLED : (MF_GRAYED | MF_DISABLED);
    ::EnableMenuItem(hFolders, ID_TREE_RENAME_FOLDER, MF_BYCOMMAND | state);
    ::EnableMenuItem(hFolders, ID_TREE_DELETE_FOLDER, MF_BYCOMMAND | state);
    ::EnableMenuItem(hFolders, ID_TREE_INSERT_FOLDER, MF_BYCOMMAND | MF_ENABLED);
}

void CProjectTree::UpdateSelectionAnchor()
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    CRect rect;
    if (!hItem || !m_tree.GetItemRect(hItem, &rect, TRUE))
        return;
    m_tree.ClientToScreen(&rect);
    // Centre of the item's text rectangle in screen coordinates, e.g. left 100, right 160, top 20,
    // bottom 36 gives (130, 28).
    m_ptAnchor = CPoint(rect.left + (rect.right - rect.left) / 2, rect.bottom - (rect.bottom - rect.top) / 2);
}

bool CProjectTree::CanRenameOrDeleteSelection()
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    return hItem && !IsFixedFolder(UidOfItem(hItem));
}

// ---------------------------------------------------------------- notifications

void CProjectTree::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // lParam of the new item is its key; a null hItem comes when the selection is lost.
    const NMTREEVIEWA* pView = reinterpret_cast<const NMTREEVIEWA*>(pNMHDR);
    if (!pView->itemNew.hItem)
        return; // the tree was emptied: no folder is shown
    CString uid = UidOfKey(static_cast<int>(pView->itemNew.lParam));
    if (m_hListWnd)
        ::SendMessageA(m_hListWnd, UM_SHOW_FOLDER, 0, reinterpret_cast<LPARAM>(&uid));
    m_strSelectedUid = uid;
    CString placeholder("Folder");
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(UM_FOLDER_SELECTED, 0, reinterpret_cast<LPARAM>(&placeholder));
    if (HTREEITEM hCaret = m_tree.GetSelectedItem())
        SetFolderCommandsEnabled(IsFixedFolder(UidOfItem(hCaret)) ? 0 : 1);
}

void CProjectTree::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The control never applies the text itself: only a name the pane took is shown.
    *pResult = 0;
    const NMTVDISPINFOA* pInfo = reinterpret_cast<const NMTVDISPINFOA*>(pNMHDR);
    // pszText is null when the edit was cancelled; that case and an empty name both return with
    // *pResult 0, keeping the old label.
    CString name = pInfo->item.pszText ? pInfo->item.pszText : "";
    if (name.IsEmpty())
        return;
    CString uid = UidOfItem(pInfo->item.hItem);
    CWnd* pParent = GetParent();
    // The parent returns nonzero to accept the name for this UID; only then does the label change.
    if (pParent && pParent->SendMessage(UM_RENAME_FOLDER, reinterpret_cast<WPARAM>(&uid),
                                        reinterpret_cast<LPARAM>(&name)))
        m_tree.SetItemText(pInfo->item.hItem, name);
}

void CProjectTree::OnRightClick(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    CNewMenu menu;
    if (!menu.LoadMenu(IDR_CONTEXT_MENUS))
        return;
    CMenu* pPopup = menu.GetSubMenu(1);
    // The menu opens where the tree last saw the mouse, and m_ptAnchor is set before any check so
    // a later delete balloon points at the click.
    CPoint point(m_tree.m_nLastMouseX, m_tree.m_nLastMouseY);
    m_tree.ClientToScreen(&point);
    m_ptAnchor = point;
    HTREEITEM hItem = m_tree.GetSelectedItem();
    // A right click does not itself change the selection, so the menu acts on whatever item is
    // already selected.
    if (!pPopup || !hItem)
        return;
    if (IsFixedFolder(UidOfItem(hItem))) {
        pPopup->EnableMenuItem(ID_TREE_RENAME_FOLDER, MF_BYCOMMAND | MF_GRAYED);
        pPopup->EnableMenuItem(ID_TREE_DELETE_FOLDER, MF_BYCOMMAND | MF_GRAYED);
    }
    // Paste is offered only while a copied document UID is held.
    if (m_strCopiedDocUid.IsEmpty())
        pPopup->EnableMenuItem(ID_TREE_PASTE_SHORTCUT, MF_BYCOMMAND | MF_GRAYED);
    // The dialog owns the popup, so its commands reach the handlers in this map.
    pPopup->TrackPopupMenu(TPM_LEFTALIGN, point.x, point.y, this);
}

// ---------------------------------------------------------------- commands

void CProjectTree::OnCmdRenameFolder()
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (!hItem || IsFixedFolder(UidOfItem(hItem)))
        return;
    m_tree.SetFocus(); // the control opens a label edit only while it has the focus
    m_tree.EditLabel(hItem);
}

bool CProjectTree::MayChangeProject()
{
    CWnd* pParent = GetParent();
    // The parent answers nonzero to block a change; with no parent, changes are allowed.
    return !pParent || !pParent->SendMessage(UM_CHECK_PROJECT_CHANGE, 0, 0);
}

void CProjectTree::OnCmdInsertFolder()
{
    if (!MayChangeProject())
        return;
    HTREEITEM hParent = m_tree.GetSelectedItem();
    if (!hParent)
        return;
    CString uid;
    CWnd* pParent = GetParent();
    if (!pParent ||
        !pParent->SendMessage(UM_INSERT_FOLDER, static_cast<WPARAM>(KeyOfItem(hParent)), reinterpret_cast<LPARAM>(&uid)))
        return;
    // The new item starts with the empty pictures and is selected, which notifies the list and the
    // parent through OnSelChanged.
    HTREEITEM hItem = InsertFolderItem("New Folder", uid, m_tree, hParent, 0);
    m_tree.Select(hItem, TVGN_CARET);
    // The parent now holds a subfolder, so its picture is recomputed.
    RefreshFolderIconByKey(KeyOfItem(m_tree.GetParentItem(hItem)));
    // Opens the label edit at once; the real name goes through OnEndLabelEdit to the parent.
    OnCmdRenameFolder();
}

void CProjectTree::OnCmdDeleteFolder()
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (!hItem || IsFixedFolder(UidOfItem(hItem)))
        return;
    CWnd* pMain = GetMainWindow();
    CPoint point = m_ptAnchor;
    // The balloon is placed in the main window's client coordinates, converted from the
    // screen-based anchor.
    if (pMain)
        pMain->ScreenToClient(&point);
    // A document or shortcut anywhere below blocks the delete; a subtree of empty folders can be
    // deleted.
    if (SubtreeHoldsDocuments(hItem)) {
        CBalloonHelp::LaunchBalloon("Cannot Delete Folder!",
                                    "Please delete or move the current patent files before deleting folder.", point,
                                    IDI_EXCLAMATION, CBalloonHelp::ShowCloseButton | CBalloonHelp::ShowInnerShadow,
                                    pMain, "", 5000);
        return;
    }
    // Asked only after the content check, so a folder that cannot be deleted shows the balloon
    // without asking the parent.
    if (!MayChangeProject())
        return;
    DeleteFolderSubtree(hItem);
    // The parent handle is read before DeleteItem, since the deleted item's handle is no longer
    // usable.
    HTREEITEM hParent = m_tree.GetParentItem(hItem);
    m_tree.DeleteItem(hItem);
    RefreshFolderIcon(UidOfItem(hParent));
}

void CProjectTree::DeleteFolderSubtree(HTREEITEM hItem)
{
    // Children go first, so for A > B > C the parent hears C, then B, then A.
    for (HTREEITEM hChild = m_tree.GetChildItem(hItem); hChild; hChild = m_tree.GetNextSiblingItem(hChild))
        DeleteFolderSubtree(hChild);
    CString uid = UidOfItem(hItem);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(UM_DELETE_FOLDER, reinterpret_cast<WPARAM>(&uid), 0);
}

void CProjectTree::OnCmdPasteShortcut()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(UM_PASTE_SHORTCUT, 0, 0);
}

// ---------------------------------------------------------------- moving a folder by dragging

void CProjectTree::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // Any image left from an earlier drag is freed before a new one is made.
    delete m_pDragImage;
    m_pDragImage = nullptr;
    // The dragged item is the one the tree last recorded as clicked, not the item in the
    // notification.
    HTREEITEM hDragged = m_tree.m_hLastClickedItem;
    if (!hDragged)
        return;
    m_pDragImage = m_tree.CreateDragImage(hDragged);
    if (m_pDragImage && m_pDragImage->GetImageCount() == 0) {
        // Some tree controls answer with an empty list (Wine's does): no picture to drag.
        delete m_pDragImage;
        m_pDragImage = nullptr;
    }
    if (!m_pDragImage) {
        auto* pFallback = new CImageList;
        // The fallback strip has 32-pixel pictures, with white used as the mask colour.
        if (pFallback->Create(IDB_FOLDER_DRAG, 32, 0, RGB(255, 255, 255)))
            m_pDragImage = pFallback;
        else
            delete pFallback;
    }
    if (!m_pDragImage) {
        // With no picture at all, no drag starts and the clicked item is forgotten.
        m_bDragging = false;
        m_tree.m_hLastClickedItem = nullptr;
        return;
    }
    m_pDragImage->SetDragCursorImage(0, CPoint(0, 0));
    m_pDragImage->BeginDrag(0, CPoint(0, 0));
    CPoint start = reinterpret_cast<const NMTREEVIEWA*>(pNMHDR)->ptDrag;
    m_tree.ClientToScreen(&start);
    DragImageEnter(m_hWnd, start);
    m_bDragging = true;
    m_HoverExpand.BeginDrag();
    m_hDropItem = nullptr;
    m_hDropWnd = nullptr;
    // Capture makes mouse moves and the button release come to this dialog even outside the tree.
    SetCapture();
}

void CProjectTree::EndFolderDrag()
{
    // Runs even when no drag is on, before the flag check.
    m_HoverExpand.EndDrag();
    if (!m_bDragging)
        return;
    // The flag is cleared before ReleaseCapture, whose WM_CAPTURECHANGED calls this method again
    // and then returns at the check.
    m_bDragging = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    DragImageLeave();
    CImageList::EndDrag();
}

void CProjectTree::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // A failed image move ends the drag and forgets the dragged item, so no drop follows.
        if (!DragImageMove(screen)) {
            EndFolderDrag();
            m_tree.m_hLastClickedItem = nullptr;
            return;
        }
        // The image is hidden while drop highlights are redrawn below it, then shown again.
        CImageList::DragShowNolock(FALSE);
        HWND hWnd = ::WindowFromPoint(screen);
        // On entering another window, hovering is cancelled and the old window's drop highlight is
        // cleared.
        if (hWnd != m_hDropWnd) {
            m_HoverExpand.Cancel();
            if (m_hDropItem && m_hDropWnd && ::IsWindow(m_hDropWnd))
                ::SendMessageA(m_hDropWnd, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
            m_hDropItem = nullptr;
            m_hDropWnd = hWnd;
        }
        if (IsOwnTreeControl(hWnd)) {
            m_hDropItem = TrackTreeDropTarget(hWnd, screen);
            // Hovering over the dragged item itself is not reported to m_HoverExpand.
            if (m_hDropItem && m_hDropItem != m_tree.m_hLastClickedItem)
                m_HoverExpand.Hover(hWnd, m_hDropItem);
        }
        CImageList::DragShowNolock(TRUE);
    }
    m_ptLastMouse = point;
    CDialog::OnMouseMove(nFlags, point);
}

void CProjectTree::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        // The drag is ended and capture released before the drop, so message boxes in DropFolder
        // do not run during a drag.
        EndFolderDrag();
        CPoint screen = point;
        ClientToScreen(&screen);
        HWND hWnd = ::WindowFromPoint(screen);
        if (IsOwnTreeControl(hWnd))
            DropFolder(CWnd::FromHandle(hWnd));
    }
    CDialog::OnLButtonUp(nFlags, point);
}

void CProjectTree::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse (a menu, a box, a switch to another program): the drag
    // ends there, without a drop.
    if (m_bDragging) {
        EndFolderDrag();
        // Clears the drop highlight the drag left in its last window.
        if (m_hDropItem && m_hDropWnd && ::IsWindow(m_hDropWnd))
            ::SendMessageA(m_hDropWnd, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    }
    CDialog::OnCaptureChanged(pWnd);
}

void CProjectTree::DropFolder(CWnd* pTargetWnd)
{
    m_HoverExpand.Cancel();
    HTREEITEM hDragged = m_tree.m_hLastClickedItem;
    HTREEITEM hTarget = m_hDropItem;
    if (!hDragged || !hTarget)
        return;
    if (pTargetWnd)
        pTargetWnd->SendMessage(TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    // Only this tree's items stand for folders of the project.
    if (!pTargetWnd || pTargetWnd->m_hWnd != m_tree.m_hWnd)
        return;
    const CString draggedLabel = m_tree.GetItemText(hDragged);
    // The dragged folder is refused by its label as well as by its UID.
    if (hTarget == hDragged || draggedLabel == "NEW DOWNLOADS" || draggedLabel == "Project Folders" ||
        IsFixedFolder(UidOfItem(hDragged)))
        return;
    if (IsDescendantFolder(hDragged, hTarget)) {
        MessageBox("Cannot drop Parent folder on Child folder", "Error", MB_ICONERROR);
        return;
    }

    // The whole copy is made first; the old subtree is removed only after every folder was copied.
    HTREEITEM hNew = CopyFolderItem(hDragged, hTarget);
    if (!hNew || !CopySubtreeChildren(hDragged, hNew)) {
        // The old folders stay: whatever was moved lies in new folders that exist.
        CProgressLog().Write("CProjectTree::DropFolder-The project pane made no folder; the old folders were kept");
        return;
    }
    DeleteFolderSubtree(hDragged);
    HTREEITEM hOldParent = m_tree.GetParentItem(hDragged);
    // Read before DeleteItem, which moves the selection to another item.
    const bool bWasSelected = m_tree.GetSelectedItem() == hDragged;
    m_tree.DeleteItem(hDragged);
    // Both the target, which gained a subfolder, and the old parent, which may now be empty, get
    // new pictures.
    RefreshFolderIconByKey(KeyOfItem(hTarget));
    RefreshFolderIconByKey(KeyOfItem(hOldParent));
    m_tree.m_hLastClickedItem = nullptr;
    m_hDropItem = nullptr;
    // The moved folder stays the one shown, under its new UID.
    if (bWasSelected)
        m_tree.Select(hNew, TVGN_CARET);
}

HTREEITEM CProjectTree::CopyFolderItem(HTREEITEM hSource, HTREEITEM hNewParent)
{
    // The label is kept in m_strCopyName and becomes the new item's label.
    m_strCopyName = m_tree.GetItemText(hSource);
    CString uid;
    CWnd* pParent = GetParent();
    // The parent makes a folder under the target's key and fills uid with its UID; a zero answer
    // stops the copy.
    if (!pParent || !pParent->SendMessage(UM_COPY_CHILD_FOLDER, static_cast<WPARAM>(KeyOfItem(hNewParent)),
                                          reinterpret_cast<LPARAM>(&uid)))
        return nullptr;
    HTREEITEM hNew = InsertFolderItem(m_strCopyName, uid, m_tree, hNewParent, 0);
    RefreshFolderIconByKey(KeyOfItem(hNewParent));
    // The folder keeps the order its documents are listed in.
    IXMLDOMNodePtr oldFolder = FolderElement(UidOfItem(hSource));
    IXMLDOMNodePtr newFolder = FolderElement(uid);
    if (oldFolder && newFolder) {
        bool bCopied = false;
        // Each sort attribute present on the old element is copied; bCopied is true if at least
        // one write succeeded.
        for (const char* attribute : {"SortDir", "SortCol"}) {
            CString value;
            if (GetXmlAttribute(oldFolder, attribute, value))
                bCopied = SetXmlAttribute(newFolder, attribute, value) || bCopied;
        }
        if (bCopied && GetParent())
            GetParent()->SendMessage(UM_SAVE_PROJECT, reinterpret_cast<WPARAM>(static_cast<IXMLDOMNode*>(newFolder)), 0);
    }
    // Documents and shortcuts of the old UID are re-parented to the new UID in the document.
    MoveFolderDocuments(hSource, hNew);
    MoveFolderShortcuts(hSource, hNew);
    return hNew;
}

bool CProjectTree::CopySubtreeChildren(HTREEITEM hSource, HTREEITEM hNewParent)
{
    // Null handles count as success, so nothing is copied.
    if (!hSource || !hNewParent)
        return true;
    for (HTREEITEM hChild = m_tree.GetChildItem(hSource); hChild; hChild = m_tree.GetNextSiblingItem(hChild)) {
        HTREEITEM hNew = CopyFolderItem(hChild, hNewParent);
        // The first failure stops the walk and returns false; folders already copied stay in
        // place.
        if (!hNew || !CopySubtreeChildren(hChild, hNew))
            return false;
    }
    return true;
}

int CProjectTree::IsDescendantFolder(HTREEITEM hDragged, HTREEITEM hTarget)
{
    // The tree's own parent chain is checked first.
    for (HTREEITEM hAbove = m_tree.GetParentItem(hTarget); hAbove; hAbove = m_tree.GetParentItem(hAbove)) {
        if (hAbove == hDragged)
            return 1;
    }
    const CString draggedUid = UidOfItem(hDragged);
    CString uid = UidOfItem(hTarget);
    // The walk through ParentUID attributes takes at most as many steps as there are folders, so a
    // circular chain ends.
    const long steps = m_pDocument->selectNodes(L"/Project/Folders/Folder")->Getlength();
    for (long step = 0; step < steps; ++step) {
        IXMLDOMNodePtr folder = FolderElement(uid);
        if (!folder)
            return 0;
        CString parentUid;
        GetXmlAttribute(folder, "ParentUID", parentUid);
        // The chain ends at the root, at NEW DOWNLOADS or at a folder with no parent: the target
        // is not below the dragged folder.
        if (parentUid == kRootUid || parentUid == kNewDownloadsUid || parentUid.IsEmpty())
            return 0;
        if (parentUid == draggedUid)
            return 1;
        // E.g. target T with parent P whose parent is the dragged D: the first step reaches P and
        // the second returns 1.
        uid = parentUid;
    }
    return 0; // the chain runs in a circle without reaching the dragged folder
}

void CProjectTree::MoveFolderDocuments(HTREEITEM hOldItem, HTREEITEM hNewItem)
{
    ReparentRecords("/Project/Documents/Document", hOldItem, hNewItem);
}

void CProjectTree::MoveFolderShortcuts(HTREEITEM hOldItem, HTREEITEM hNewItem)
{
    ReparentRecords("/Project/Shorts/Short", hOldItem, hNewItem);
}

void CProjectTree::ReparentRecords(const char* path, HTREEITEM hOldItem, HTREEITEM hNewItem)
{
    const CString newUid = UidOfItem(hNewItem);
    const std::vector<IXMLDOMNodePtr> records =
        SelectNodes(m_pDocument, _bstr_t(CString(path) + "[@ParentUID=" + XPathLiteral(UidOfItem(hOldItem)) + "]"));
    for (const IXMLDOMNodePtr& record : records)
        SetXmlAttribute(record, "ParentUID", newUid);
    // With nothing moved, no picture changes and no save is requested.
    if (records.empty())
        return;
    RefreshFolderIcon(newUid);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(UM_SAVE_PROJECT, 0, 0);
}

IXMLDOMNodePtr CProjectTree::FolderElement(const CString& uid)
{
    return m_pDocument->selectSingleNode(_bstr_t("/Project/Folders/Folder[@UID=" + XPathLiteral(uid) + "]"));
}

// ---------------------------------------------------------------- records from files

CString CProjectTree::SelectedFolderUid() const
{
    HTREEITEM hItem = m_tree.GetSelectedItem();
    // With nothing selected, records go to NEW DOWNLOADS.
    return hItem ? UidOfItem(hItem) : CString(kNewDownloadsUid);
}

void CProjectTree::ShowFolderAfterAdding(const CString& uid)
{
    CString shown = uid;
    // A copy is sent, since the list window receives a pointer to a non-const string.
    if (m_hListWnd)
        ::SendMessageA(m_hListWnd, UM_SHOW_FOLDER, 0, reinterpret_cast<LPARAM>(&shown));
    RefreshFolderIcon(uid);
}

void CProjectTree::OnCmdImportFileToFolder()
{
    if (!MayChangeProject())
        return;
    // The time is taken before the dialog opens, and is used for the UID and as the fallback date.
    const CTimeSpan imported = SinceProjectEpoch();
    const CString folderUid = SelectedFolderUid();
    CAddOtherFile dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    // The file's folder is held while its record is made, so that no download acts in it
    // meanwhile; one that writes into it now would take the file for the user's and set it
    // aside, so the import is refused with a word until that download has ended. What is
    // imported is the file the user picked, where it lies now (PickedFile.h).
    const PickedImport decided = DecidePickedImport(dialog.m_picked);
    // An empty path means the import was refused; the text is logged and shown, with an error icon
    // only for the no-file caption.
    if (decided.strPath.IsEmpty()) {
        CProgressLog().Write("CProjectTree::OnCmdImportFileToFolder-" + decided.strText);
        MessageBox(decided.strText, decided.strCaption,
                   MB_OK | (decided.strCaption == "ERROR : No File!" ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
    // The UID carries the time of the import; a second import within the same second
    // takes the next number no record has.
    CString recordUid;
    // E.g. 1000 seconds gives AOF1000; if a document already has that UID, AOF1001 is tried, and
    // so on until one is free.
    for (unsigned n = static_cast<unsigned>(SpanSeconds(imported));; ++n) {
        recordUid.Format("AOF%d", static_cast<int>(n));
        if (!m_pDocument || !m_pDocument->selectSingleNode(
                                _bstr_t("/Project/Documents/Document[@UID=" + XPathLiteral(recordUid) + "]")))
            break;
    }
    // The record's date is the file's creation, when the file can be read.
    int dateSpan = SpanSeconds(imported);
    CFile file;
    // shareDenyNone lets the file be read while another program has it open.
    if (file.Open(decided.strPath, CFile::modeRead | CFile::shareDenyNone)) {
        CFileStatus status;
        if (file.GetStatus(status))
            dateSpan = SpanSeconds(SinceProjectEpoch(status.m_ctime));
        file.Close();
    }
    CString title = dialog.m_strTitle;
    // Double quotes are removed from the title before it goes into the record text.
    title.Remove('"');
    const CString record = ImportedFileRecord(decided.strName, folderUid, title, dateSpan, recordUid, decided.strPath);
    if (m_hPaneWnd)
        ::SendMessageA(m_hPaneWnd, UM_ADD_DOCUMENT, reinterpret_cast<WPARAM>(record.GetString()), 0);
    ShowFolderAfterAdding(folderUid);
}

std::vector<RecoveredCopy> CProjectTree::RecoverDocument(CString pdfPath, CString htmlPath, CString destFolder)
{
    // These stay "N/A" when there is no page or when parsing leaves them unchanged.
    CString title = "N/A", inventors = "N/A", assignee = "N/A";
    if (!htmlPath.IsEmpty())
        ParseOldDocumentPage(htmlPath, title, inventors, assignee);
    const CString name = RecoveredDocumentName(pdfPath, htmlPath);
    // One time value is used for both the record's UID and its date.
    const CTimeSpan now = SinceProjectEpoch();
    const CString selectedUid = SelectedFolderUid();
    const CString recordUid = FormatDocumentUID(name, now);
    title.Remove('"');

    // The files are copied into the document's own folder, beside any file of the user's that
    // has their name there (RecoveredFiles.h).
    const RecoveredDocumentFiles files = CopyRecoveredDocument(name, pdfPath, htmlPath, destFolder);
    const CString record = RecoveredDocumentRecord(name, title, inventors, assignee, SpanSeconds(now), recordUid,
                                                   files.pdf, files.html);
    if (m_hPaneWnd)
        ::SendMessageA(m_hPaneWnd, UM_ADD_RECOVERED_DOCUMENT, reinterpret_cast<WPARAM>(record.GetString()), 0);
    ShowFolderAfterAdding(selectedUid);
    // The copies made are returned so the caller can report or use them.
    return files.copies;
}
