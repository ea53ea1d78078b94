/*
 * Gives CPaneSpy its message handlers and overrides: each one logs what the pane asked for into
 * the spy's public vectors as flat strings or HandOver records, then either hands the call to the
 * base pane or answers it the way the test set up. The two message spies record before forwarding,
 * so the log holds every request even when the base handler fails.
 */
#include "PaneFixture.h"

#include <cstdio>

namespace workspacetest {

BEGIN_MESSAGE_MAP(CPaneSpy, CProjectManagerContainer)
    ON_MESSAGE(UM_DELETE_FOLDER, &CPaneSpy::OnDeleteFolderSpy)
    ON_MESSAGE(UM_SAVE_PROJECT, &CPaneSpy::OnSaveProjectSpy)
END_MESSAGE_MAP()

LRESULT CPaneSpy::OnSaveProjectSpy(WPARAM wParam, LPARAM lParam)
{
    ++saveRequests;
    return OnSaveProject(wParam, lParam);
}

int CPaneSpy::ShowMessageBox(CWnd* /*pOwner*/, const CString& strText, const char* caption, UINT nType)
{
    char type[16];
    // The type is logged in hex, so MB_YESNO | MB_ICONQUESTION (0x4 | 0x20) shows as "24".
    std::snprintf(type, sizeof type, "%x", nType);
    messageBoxes.push_back(std::string(caption) + "|" + strText.GetString() + "|" + type);
    return messageAnswer;
}

LRESULT CPaneSpy::OnDeleteFolderSpy(WPARAM wParam, LPARAM lParam)
{
    // wParam is taken as a pointer to a CString, and that string is copied before the base handler
    // runs.
    deleteRequests.push_back(*reinterpret_cast<const CString*>(wParam));
    return OnDeleteFolder(wParam, lParam);
}

int CPaneSpy::QueueDownload(const CString& number)
{
    CDownloadManager& queue = GetDownloadManager();
    // The queue's fields are captured before the flag below is set and before any AddDownload.
    handOvers.push_back(HandOver{number, queue.m_bFirstPageOnly, queue.m_nPageLimit, queue.m_nFileWrapperMode,
                                 queue.m_dwMainWindow});
    // The hand-over clears the second file-wrapper flag afterwards.
    queue.m_bShowWrapperDialog = 1;
    // realDownloads comes first, then the test's own answers. After that, a number the project
    // holds goes to the real queue, and any other number gets 1 without reaching the queue.
    if (realDownloads)
        return queue.AddDownload(number);
    auto it = answers.find(number);
    if (it != answers.end())
        return it->second;
    if (queue.HeldDocumentName(number).IsEmpty())
        return 1;
    return queue.AddDownload(number);
}

void CPaneSpy::ShowBalloon(const char* title, const CString& text, const char* icon, const CPoint& anchor,
                           unsigned options, const CString& strLink)
{
    // The icon is matched by identity with the IDI_ constants, and anything else is logged as
    // "other".
    const char* iconName = icon == IDI_APPLICATION ? "application"
                           : icon == IDI_QUESTION  ? "question"
                           : icon == IDI_EXCLAMATION ? "exclamation"
                                                     : "other";
    balloons.push_back(std::string(title) + "|" + text.GetString() + "|" + iconName + "|" + strLink.GetString());
    char place[64];
    // For example, an anchor of (30,40) with options 0x10 gives "30,40,10".
    std::snprintf(place, sizeof place, "%ld,%ld,%x", anchor.x, anchor.y, options);
    balloonPlaces.push_back(place);
    if (realBalloons)
        CProjectManagerContainer::ShowBalloon(title, text, icon, anchor, options, strLink);
}

} // namespace workspacetest
