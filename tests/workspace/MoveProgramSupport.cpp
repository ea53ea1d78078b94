/*
 * Sets up the tests that move the program's library. ShowPreferences opens the Preferences dialog,
 * and AskToMove uses its handle to reach the move's question. NewMoveBalloonShows compares the
 * balloons shown now with those listed before the move began. ShmFolder makes and removes a folder
 * under Z:\dev\shm, and WriteLibrary writes the document files and the enciphered Project.cfg that
 * lists them.
 */
#include "MoveProgramSupport.h"

#include "ProgramDownloadTest.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <string>

namespace workspacetest {

HWND ShowPreferences(HWND hMain, DWORD pid)
{
    // Posted rather than sent, so this thread does not wait on the command's handler.
    PostMessageA(hMain, WM_COMMAND, ID_TOOLS_PREFERENCES, 0);
    return ShownWindow(pid, "Preferences", 10000);
}

HWND AskToMove(HWND hPreferences, DWORD pid, const CString& folder)
{
    // Sent, so the folder is in the edit before the posted click is handled.
    SendMessageA(GetDlgItem(hPreferences, IDC_PREF_SAVE_PATH), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(folder.GetString()));
    PostMessageA(GetDlgItem(hPreferences, IDC_PREF_MOVE), BM_CLICK, 0, 0);
    return ShownWindow(pid, "Are you sure..?", 10000);
}

bool NewMoveBalloonShows(DWORD pid, const std::vector<HWND>& earlier)
{
    for (HWND hBalloon : ProgramBalloons(pid, kMoveCaption))
        if (std::find(earlier.begin(), earlier.end(), hBalloon) == earlier.end())
            return true;
    return false;
}

ShmFolder::ShmFolder(const char* name)
{
    // Without Z:\dev\shm the path stays empty, and the destructor then deletes nothing.
    if (GetFileAttributesA("Z:\\dev\\shm") == INVALID_FILE_ATTRIBUTES)
        return;
    // The process id keeps concurrent runs apart. For example, "large" in process 4242 gives
    // Z:\dev\shm\zentrova-large-4242.
    m_path.Format("Z:\\dev\\shm\\zentrova-%s-%lu", name, GetCurrentProcessId());
    if (!CreateDirectoryA(m_path, nullptr))
        m_path.Empty();
}

ShmFolder::~ShmFolder()
{
    if (m_path.IsEmpty())
        return;
    // pFrom must end in two nulls: the appended '\0' plus CString's own terminator.
    const CString from = m_path + CString('\0');
    SHFILEOPSTRUCTA op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.GetString();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    SHFileOperationA(&op);
}

void WriteLibrary(const ProgramFolder& folder, const CString& save, int n, CString (*name)(int), size_t fileSize)
{
    std::string xml = "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders><Folder UID=\"1\" "
                      "Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/></Folders><Shorts></Shorts><Documents>";
    for (int i = 0; i < n; ++i) {
        const CString document = name(i);
        const CString documentFolder = save + document;
        ASSERT_TRUE(CreateDirectoryA(documentFolder, nullptr));
        std::string bytes = std::string(document.GetString()) + "|PDF";
        // The name and "|PDF" in "US3000001|PDF" take 13 bytes, so fileSize 2<<20 adds 2097139
        // dots. Any fileSize of 13 or less adds none.
        if (bytes.size() < fileSize)
            bytes.resize(fileSize, '.');
        ASSERT_TRUE(testsupport::WriteBytes(documentFolder + "\\" + document + ".pdf", bytes));
        xml += std::string("<Document Name=\"") + document.GetString() + "\" ParentUID=\"1\" DocumentTitle=\"Gear " +
               std::to_string(i + 1) + "\" DocumentInventor=\"\" DocumentAssignee=\"\" DownloadDate=\"" +
               std::to_string(690000000 + i) + "\" TotalSize=\"\" UID=\"DOCUID" + document.GetString() +
               "\" FirstPage=\"0\" Wrapper=\"0\"><XMLCatalog><CatalogItem Title=\"\" FilePath=\"" +
               (documentFolder + "\\" + document + ".pdf").GetString() +
               "\" DownloadSourceName=\"x\" FileSize=\"1\" FileType=\"PDF\"/></XMLCatalog></Document>";
    }
    // A failed ASSERT in the loop returns early, so Project.cfg is then never written.
    WriteEnciphered(folder.File("Project.cfg"), CString((xml + "</Documents></Project>").c_str()));
}

} // namespace workspacetest
