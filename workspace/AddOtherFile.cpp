/*
 * Collects one file and a title: Find fills the path box from an open-file dialog, the path box
 * picks a typed path as soon as it names an existing file, and OK picks any typed path still
 * unpicked before it decides. m_picked is the state these three share, and OK copies its path and
 * name, with the title box's text, into the result fields before ending with IDOK. OnInitDialog
 * sets up labels, buttons and edits once the controls are bound, and records the rectangle the
 * background is painted in.
 */
#include "AddOtherFile.h"

#include "DataExchange.h"
#include "DialogBackground.h"
#include "FileDialog.h"
#include "FileIdentity.h"
#include "FolderKeeper.h"
#include "resource.h"

namespace {

const PanelInsets kAddOtherFileInsets = {5, 5, 5, 5};

} // namespace

BEGIN_MESSAGE_MAP(CAddOtherFile, CDialog)
    ON_WM_ERASEBKGND()
    ON_BN_CLICKED(IDC_ADD_FILE_FIND, &CAddOtherFile::OnFind)
    ON_EN_CHANGE(IDC_ADD_FILE_PATH, &CAddOtherFile::OnPathChanged)
END_MESSAGE_MAP()

CAddOtherFile::CAddOtherFile(CWnd* pParent) : CDialog(IDD_ADD_OTHER_FILE, pParent) {}

void CAddOtherFile::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds each member to its control; CDialog::OnInitDialog runs this exchange, so the calls on
    // these members in OnInitDialog come after that base call.
    DDX_Control(pDX, IDC_ADD_FILE_FIND, m_buttonFind);
    DDX_Control(pDX, IDCANCEL, m_buttonCancel);
    DDX_Control(pDX, IDOK, m_buttonOK);
    DDX_Control(pDX, IDC_ADD_FILE_PATH, m_editFile);
    DDX_Control(pDX, IDC_ADD_FILE_TITLE, m_editTitle);
    DDX_Control(pDX, IDC_ADD_FILE_PROMPT, m_labelPrompt);
    DDX_Control(pDX, IDC_ADD_FILE_PATH_LABEL, m_labelFile);
    DDX_Control(pDX, IDC_ADD_FILE_TITLE_LABEL, m_labelTitle);
}

BOOL CAddOtherFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_labelPrompt.SetText("Please select the file that you would like to add\nto the Zentrova directory.");
    m_labelFile.SetText("File");
    m_labelTitle.SetText("Title");
    for (CMyStatic* pLabel : {&m_labelPrompt, &m_labelFile, &m_labelTitle})
        pLabel->SetTransparent(TRUE);
    m_labelPrompt.SetTextFormat(0);
    m_labelFile.SetTextFormat(DT_RIGHT);
    m_labelTitle.SetTextFormat(DT_RIGHT);
    for (CMyStatic* pLabel : {&m_labelPrompt, &m_labelFile, &m_labelTitle})
        pLabel->Initialize();

    PlaceBitmapButton(m_buttonFind, IDB_FIND_BUTTON, 54);
    PlaceBitmapButton(m_buttonCancel, IDB_CANCEL_BUTTON, 54);
    PlaceBitmapButton(m_buttonOK, IDB_OK_BUTTON, 36);

    m_editFile.Initialize();
    m_editTitle.Initialize();
    GetClientRect(&m_rectClient);
    return TRUE;
}

BOOL CAddOtherFile::OnEraseBkgnd(CDC* pDC)
{
    return PaintDialogBackground(pDC, *this, m_rectClient, kAddOtherFileInsets);
}

void CAddOtherFile::OnFind()
{
    CFileDialog dialog(TRUE, "All Files", "*.*", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != IDOK)
        return;
    // Picked before SetWindowText: setting the text raises EN_CHANGE, and OnPathChanged then finds
    // that path's key already picked and leaves the pick as it is.
    m_picked.Pick(dialog.GetPathName());
    m_editFile.SetWindowText(dialog.GetPathName());
    m_strChosenFileName = dialog.GetFileName();
    m_strChosenPath = dialog.GetPathName();
}

void CAddOtherFile::OnPathChanged()
{
    // A typed path is picked the moment it names a file: what lies there then is the user's.
    if (!m_editFile.m_hWnd)
        return;
    CString typed;
    m_editFile.GetWindowText(typed);
    // Empty unless the text names an existing file that is not a folder; such a path is picked
    // when nothing is yet or when its PathKey differs from the pick's. Example: with
    // "C:\Docs\a.pdf" picked, typing "c:/docs/A.PDF" gives "c:\docs\A.PDF", whose key is the same,
    // so nothing is picked again.
    const CString path = ExistingFilePath(typed);
    if (!path.IsEmpty() && (!m_picked.IsPicked() || PathKey(path) != PathKey(m_picked.Path())))
        m_picked.Pick(path);
}

CString CAddOtherFile::ExistingFilePath(const CString& typed)
{
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(typed, sizeof full, full, nullptr);
    // GetFullPathNameA returns 0 on failure and, when the full path does not fit, the size it
    // needs, at least the buffer's; both, like an empty text, give empty.
    if (typed.IsEmpty() || length == 0 || length >= sizeof full)
        return CString();
    const DWORD attributes = ::GetFileAttributesA(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return CString();
    return CString(full);
}

void CAddOtherFile::OnOK()
{
    CString typed;
    m_editFile.GetWindowText(typed);
    if (!typed.IsEmpty()) {
        // A path typed (or changed) by hand and not picked yet is picked now.
        const CString full = MadeFullPath(typed);
        // A typed text that makes no full path, an empty picked path, or a path whose key differs
        // from the pick's is picked now; a typed path equal to the pick keeps the file picked
        // earlier.
        if (full.IsEmpty() || m_picked.Path().IsEmpty() || PathKey(full) != PathKey(m_picked.Path()))
            m_picked.Pick(full);
    }
    // While a download or other work holds the file's folder its word is told first, whatever
    // lies at the path this moment (a download may have just set the file aside).
    const bool bHeld = !typed.IsEmpty() && !m_picked.Folder().IsEmpty() &&
                       CFolderKeeper::Library().IsHeld(m_picked.Folder());
    // Refused when the box is empty, or when the folder is not held and nothing is picked; a held
    // folder lets OK end even with no picked file.
    if (typed.IsEmpty() || (!bHeld && !m_picked.IsPicked())) {
        CWnd* pOwner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : nullptr;
        ::MessageBoxA(pOwner ? pOwner->m_hWnd : m_hWnd, "Please select a file.", "ERROR : No File!",
                      MB_OK | MB_ICONERROR);
        return;
    }
    m_strChosenPath = m_picked.Path();
    m_strChosenFileName = m_picked.Name();
    m_editTitle.GetWindowText(m_strTitle);
    EndDialog(IDOK);
}
