// Driving the real program from a test as the user drives it (its controls found, numbers
// typed, list cells read across the process boundary), and the base of the tests that let it
// download into a save folder of their own, with the Linux-side check of its merged PDFs.
#pragma once

#include "FixtureServer.h"
#include "Msxml.h"
#include "ProgramFolder.h"

#include <vector>

namespace workspacetest {

// A file of the build folder (build/RELATIVE), as a Windows path.
CString BuildFile(const char* relative);

// A window of the program: a descendant of the main window with that control id and class
// (for the quick-download box, the edit beside the "download now" button).
HWND ProgramControl(HWND hMain, int id, const char* className);
int RowCount(HWND hList);
// The text of a cell of a list view of another process.
CString ListItemText(HWND hList, int row, int column);
// Selects one row of a list view of another process, the others no longer selected.
void SelectListRow(HWND hList, int row);
// Double-clicks a cell of a list view of another process, at x pixels from the cell's left
// (its middle for -1); the list tells its owner NM_DBLCLK. False when the cell is not there.
bool DoubleClickListCell(HWND hList, int row, int column, int x = -1);
// Selects the item of that label in a tree view of another process (at any depth, the first
// found); false when there is none.
bool SelectTreeFolder(HWND hTree, const char* label);
// Sends a message whose lParam points to a text, copied into the window's process for it.
LRESULT SendWithText(HWND hWnd, UINT message, WPARAM wParam, const CString& text);
// Selects the folder in the program's folder picker, once the picker's tree shows it selected
// (at the latest after the time-out), and presses OK; false when it never showed selected.
bool ChooseFolderInPicker(HWND hPicker, const CString& folder, DWORD timeoutMs = 30000);
// The row of the list whose cell in that column holds the text; -1 when none does.
int FindListRow(HWND hList, int column, const CString& text);
// The page of the search pane that holds a control of that id and class.
HWND PageOf(HWND hMain, int id, const char* className);
// Clicks the tab of the search pane's sheet that shows the page, as the user does: along the
// row of tabs until the page shows.
bool ClickTabOf(HWND hPage);
// Types a number into the quick-download box as the user does and presses Enter.
void TypeNumber(HWND hBox, const char* number);
// True when a balloon of the program with that title shows.
bool BalloonShows(DWORD pid, const char* title);
// The balloons of the program with that title that show.
std::vector<HWND> ProgramBalloons(DWORD pid, const char* title);
// A shown top-level window with that caption, of the process (of any process for pid 0), once
// there is one; null after the time-out.
HWND ShownWindow(DWORD pid, const char* caption, DWORD timeoutMs);
// The text of a window of another process, and of a control of another process's dialog.
CString WindowText(HWND hWnd);
CString ControlText(HWND hDlg, int id);
// What an edit of another process's dialog holds (which GetWindowText does not read).
CString EditText(HWND hDlg, int id);
// Presses a button of another program's dialog as the user does.
void PressButton(HWND hDlg, int id);
// A message box the program shows (a visible dialog with a message text and no menu); null
// when none shows.
HWND ProgramMessageBox(DWORD pid);
// Any dialog the program shows (a message box, a picker, a dialog of its own; no menu); null
// when none shows.
HWND ProgramDialog(DWORD pid);
// The system's message box of the program with that caption (not a balloon of that title), once
// one shows; null after the time-out.
HWND SystemBox(DWORD pid, const char* caption, DWORD timeoutMs);
// The system's message box of the program under that caption, once it shows: its text, after a
// screenshot of it under that name (when one is given), and the box closed with OK. Empty when
// none shows.
CString TakeSystemBox(DWORD pid, const char* caption, DWORD timeoutMs, const char* screenshot = nullptr);
// Saves a screenshot under that name once the windows have painted; a screen that cannot be
// saved is printed, not failed.
void SaveShot(const char* name);
// The id of the text in the program's own message box.
const int kProgramMessageText = 1150;
// The program's message box of that caption, once it shows: its text, after a screenshot of it
// under that name (when one is given), and the box closed with OK. Empty when none shows.
CString TakeMessageBox(DWORD pid, const char* caption, DWORD timeoutMs, const char* screenshot = nullptr);

// The folder whose PDFs the Linux-side check reads (the environment's ZENTROVA_PDF_CHECK),
// created; empty when none is set.
CString PdfCheckFolder();
// Copies the PDF into that folder under the name and lists it with its expected pages
// ("WxH,DARK,LIGHT;..." as tests/download/pdf_check.py reads them). Nothing without a folder.
void ListForPdfCheck(const CString& pdf, const CString& copyName, const CString& pages);

// Tests that start the real program against their fixture server and let it download into a
// save folder of their own: the page judge, the file-wrapper library and the replacement
// page beside the program, the first-run defaults done, no sounds, a balloon per download.
class ProgramDownloadTest : public testsupport::FixtureTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The download queue's test recipe with the fixture server's address, as the program's
    // Download.cfg; a failed download is not tried again.
    void InstallQueueRecipe();
    // Starts the program and finds its main window, its quick-download box, its document list,
    // its folder tree and the quick-download box's list of downloads.
    void StartProgram(Started& run);
    // Starts the program as StartProgram does, to be held at one point of it (the variable of
    // services/TestHold.h that names the point) where the path is ("*": any); the restarts
    // after it are held nowhere. WaitsHeld then answers, once the program waits there (within
    // the time), the path it holds at; empty when it did not come there.
    void StartHeldProgram(Started& run, const char* variable, const CString& path);
    CString WaitsHeld(DWORD ms) const;
    // The same, held only until LetGo: the program then goes on from that point.
    void StartHeldUntilLetGo(Started& run, const char* variable, const CString& path);
    void LetGo() const;

    IXMLDOMDocument2Ptr Project() const;
    // The record of that name in NEW DOWNLOADS; null when there is none.
    IXMLDOMNodePtr Record(const char* name) const;
    long Records() const;
    bool WaitForRecord(const char* name, DWORD ms = 60000) const;
    // The record of that name, wherever it is filed.
    IXMLDOMNodePtr AnyRecord(const char* name) const;
    // Whether the record of that name, wherever it is filed, comes to hold its whole document
    // within a minute.
    bool WaitForWhole(const char* name) const;
    CString RecordAttribute(const char* name, const char* attribute) const;
    // The path of the record's merged PDF, checked to lie in the save folder, to be named
    // PDFNAME.pdf (the record's name when none is given) and to exist; empty (and a failure)
    // when not.
    CString FiledPdf(const char* name, const char* pdfName = nullptr) const;

    // The rows of the document list once the folder of that label is selected: number and
    // title.
    std::vector<CString> FolderRows(const char* folder);
    // A screenshot under that name; when the program is named, once the balloons of finished
    // downloads have gone.
    void Shot(const char* name, DWORD pid = 0);
    // File > Import File To Folder with the path and title typed into its dialog, and OK; false
    // when the dialog never shows.
    bool ImportFileToFolder(DWORD pid, const CString& path, const char* title);
    // File > Recover Database with the folder chosen in its picker: the text of the box it
    // ends with, after a screenshot of the box; empty (and a failure) when either never shows.
    CString RecoverDatabase(DWORD pid, const CString& folder, const char* screenshot);
    // Search, and the Saved Reports page shown by its tab: the names of the reports it lists,
    // in its order, into listed.
    void ListSavedReports(std::vector<CString>& listed);

    testsupport::TempDir m_save;
    testsupport::TempDir m_held;  // the file a held program writes where it waits
    ProgramFolder m_folder;
    HWND m_hMain = nullptr;
    HWND m_hBox = nullptr;
    HWND m_hList = nullptr;
    HWND m_hTree = nullptr;
    HWND m_hQueue = nullptr;
};

// The same on the shipped recipe, with OPS keys that the fixture server knows.
class ShippedRecipeDownloadTest : public ProgramDownloadTest
{
protected:
    void SetUp() override;
};

} // namespace workspacetest
