// The Preferences dialog on the options of the test program's config2.cfg and a project
// pane with a small library: every control shown from its option and written back by OK,
// Cancel reading the file back (also after Select), the folder and sound pickers driven
// through their windows, the refusals of bad counts and of a download folder that cannot be
// made, and Move with its question and balloon. Also the painted background of the dialogs,
// and screenshots of Preferences and Save Files To.
#include "PaneFixture.h"

#include "BalloonHelp.h"
#include "DataFileNotices.h"
#include "DialogBackground.h"
#include "LibraryMove.h"
#include "PatentThread.h"
#include "Preferences.h"
#include "SaveFilesTo.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

using namespace workspacetest;
using namespace testsupport;

namespace {

// The dialog with its controls open to the test, its message boxes and balloons recorded.
class CTestPreferences : public CPreferences
{
public:
    using CPreferences::m_checkAllDownloadsSound;
    using CPreferences::m_checkEachDownloadSound;
    using CPreferences::m_checkErrorSound;
    using CPreferences::m_checkRetry;
    using CPreferences::m_checkSearchSession;
    using CPreferences::m_labelHeading;
    using CPreferences::m_labelMove;
    using CPreferences::m_labelWait;
    using CPreferences::m_radioNotifyEach;
    using CPreferences::m_radioNotifyLast;
    using CPreferences::m_radioNotifyNever;

    std::vector<std::string> boxes;    // "caption|text"
    std::vector<std::string> balloons; // "caption|text"
    std::vector<CPoint> anchors;
    std::vector<CWnd*> balloonParents;
    std::vector<CWnd*> boxOwners;
    int answer = IDYES;
    std::function<void()> onQuestion; // runs while the move's question shows

protected:
    int ShowMessageBox(CWnd* pOwner, const CString& strText, const char* caption, UINT /*nType*/) override
    {
        boxOwners.push_back(pOwner);
        boxes.push_back(std::string(caption) + "|" + strText.GetString());
        if (onQuestion && std::string(caption) == "Are you sure..?")
            onQuestion();
        return answer;
    }
    void ShowBalloon(const char* caption, const CString& strText, const CPoint& ptAnchor, CWnd* pParent) override
    {
        balloons.push_back(std::string(caption) + "|" + strText.GetString());
        anchors.push_back(ptAnchor);
        balloonParents.push_back(pParent);

    }
};

CString Text(HWND hDlg, int nID)
{
    return WindowText(::GetDlgItem(hDlg, nID));
}

void Click(HWND hDlg, int nID)
{
    ::SendDlgItemMessageA(hDlg, nID, BM_CLICK, 0, 0);
}

CString LongPath(const CString& path)
{
    char buffer[MAX_PATH] = {};
    return ::GetLongPathNameA(path, buffer, MAX_PATH) ? CString(buffer) : path;
}

class PreferencesTest : public PaneFixture
{
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        if (HasFatalFailure())
            return;
        Store({{"SavePath", Downloads()}});
    }

    CString Downloads() const { return m_downloads.Path() + "\\"; }

    // Two documents with their files in the download folder, and a saved report.
    CString ProjectText() override
    {
        const char* names[] = {"US2000001", "US2000002"};
        std::string xml = "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders>"
                          "<Folder UID=\"1\" Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/></Folders><Shorts/><Documents>";
        for (const char* name : names) {
            const CString pdf = Downloads() + name + "\\" + name + ".pdf";
            ::CreateDirectoryA(Downloads() + name, nullptr);
            EXPECT_TRUE(WriteBytes(pdf, std::string("%PDF ") + name));
            xml += std::string("<Document Name=\"") + name + "\" ParentUID=\"1\" DocumentTitle=\"T\" UID=\"DOCUID" +
                   name + "\" DownloadDate=\"90000000\" FirstPage=\"0\" Wrapper=\"0\"><XMLCatalog><CatalogItem " +
                   "Title=\"\" FilePath=\"" + pdf.GetString() + "\" FileType=\"PDF\"/></XMLCatalog></Document>";
        }
        ::CreateDirectoryA(Downloads() + "Reports", nullptr);
        EXPECT_TRUE(WriteBytes(Downloads() + "Reports\\Report one.pdf", "%PDF report"));
        return CString((xml + "</Documents></Project>").c_str());
    }

    // Writes the options into the store and the file.
    void Store(const std::vector<std::pair<const char*, CString>>& options)
    {
        for (const auto& o : options)
            ASSERT_EQ(1, m_pOptions->SetOptionValue(o.first, o.second)) << o.first;
        m_pOptions->Save();
    }

    // Runs the dialog modally on the test's options and pane; during(hDlg) runs once it
    // shows and must end it. A dialog still open after 30 s is ended with -2.
    INT_PTR Run(CTestPreferences& dlg, std::function<void(HWND)> during)
    {
        dlg.m_pOptions = m_pOptions;
        dlg.m_pProjectManager = m_pPane;
        WhenDialogShows(std::move(during), "Preferences");
        UINT_PTR safety = AfterDelay(30000, [&dlg] { dlg.EndDialog(-2); });
        const INT_PTR result = dlg.DoModal();
        ::KillTimer(nullptr, safety);
        return result;
    }

    TempDir m_downloads;
};

// The options of the dialog, as a fresh store reads them from the file.
std::map<std::string, std::string> StoredOptions()
{
    CProgramOptions options;
    std::map<std::string, std::string> values;
    for (const char* key : {"SavePath", "SoundAfterDownloadPath", "SoundAfterAllDownloadsPath", "SoundAfterErrorPath",
                            "PlaySoundAfterDownload", "PlaySoundAfterAllDownloads", "PlaySoundAfterError",
                            "NotifyOfFinishedDownloadWhen", "RetryFailedDownloads", "NumberOfAttemptsBeforeFailure",
                            "WaitTimeBetweenAttempts", "Showsearchsessiondialog", "OpsConsumerKey",
                            "OpsConsumerSecret"})
        values[key] = options.GetOptionValue(key).GetString();
    return values;
}

} // namespace

TEST_F(PreferencesTest, EveryControlShowsItsOptionAndOKWritesItBack)
{
    Store({{"SoundAfterDownloadPath", "C:\\Sounds\\each.wav"},
           {"SoundAfterAllDownloadsPath", "C:\\Sounds\\all.wav"},
           {"SoundAfterErrorPath", "C:\\Sounds\\error.wav"},
           {"PlaySoundAfterDownload", "1"},
           {"PlaySoundAfterAllDownloads", "0"},
           {"PlaySoundAfterError", " 1\r\n"},
           {"NotifyOfFinishedDownloadWhen", "2"},
           {"RetryFailedDownloads", "1"},
           {"NumberOfAttemptsBeforeFailure", "3"},
           {"WaitTimeBetweenAttempts", "30"},
           {"Showsearchsessiondialog", "1 "},
           {"OpsConsumerKey", "old-key"},
           {"OpsConsumerSecret", ""}});
    const CString newFolder = m_downloads.Path() + "\\New Library\\2024";
    CTestPreferences dlg;
    std::map<std::string, std::string> shown;
    ASSERT_EQ(IDOK, Run(dlg, [&](HWND h) {
        shown["path"] = Text(h, IDC_PREF_SAVE_PATH).GetString();
        shown["each"] = Text(h, IDC_PREF_SOUND_EACH).GetString();
        shown["all"] = Text(h, IDC_PREF_SOUND_ALL).GetString();
        shown["error"] = Text(h, IDC_PREF_SOUND_ERROR).GetString();
        shown["attempts"] = Text(h, IDC_PREF_ATTEMPTS).GetString();
        shown["wait"] = Text(h, IDC_PREF_WAIT).GetString();
        shown["ops"] = std::string(Text(h, IDC_PREF_OPS_KEY).GetString()) + "|" + Text(h, IDC_PREF_OPS_SECRET).GetString();
        shown["masked"] = (::GetWindowLongPtrA(::GetDlgItem(h, IDC_PREF_OPS_SECRET), GWL_STYLE) & ES_PASSWORD) ? "yes" : "no";
        shown["checks"] = std::to_string(dlg.m_checkEachDownloadSound.GetCheck()) +
                          std::to_string(dlg.m_checkAllDownloadsSound.GetCheck()) +
                          std::to_string(dlg.m_checkErrorSound.GetCheck()) +
                          std::to_string(dlg.m_checkRetry.GetCheck()) +
                          std::to_string(dlg.m_checkSearchSession.GetCheck());
        shown["radios"] = std::to_string(dlg.m_radioNotifyEach.GetCheck()) +
                          std::to_string(dlg.m_radioNotifyLast.GetCheck()) +
                          std::to_string(dlg.m_radioNotifyNever.GetCheck());
        shown["heading"] = dlg.m_labelHeading.GetText().GetString();
        shown["wait label"] = dlg.m_labelWait.GetText().GetString();

        ::SetDlgItemTextA(h, IDC_PREF_SOUND_EACH, "D:\\other\\ding.wav");
        ::SetDlgItemTextA(h, IDC_PREF_SOUND_ALL, "");
        ::SetDlgItemTextA(h, IDC_PREF_SOUND_ERROR, "E:\\error sound.wav");
        for (int id : {IDC_PREF_PLAY_EACH, IDC_PREF_PLAY_ALL, IDC_PREF_PLAY_ERROR, IDC_PREF_RETRY,
                       IDC_PREF_SESSION_DIALOG})
            Click(h, id);
        Click(h, IDC_PREF_NOTIFY_NEVER);
        ::SetDlgItemTextA(h, IDC_PREF_ATTEMPTS, " 7 ");
        ::SetDlgItemTextA(h, IDC_PREF_WAIT, "45");
        ::SetDlgItemTextA(h, IDC_PREF_SAVE_PATH, newFolder);
        ::SetDlgItemTextA(h, IDC_PREF_OPS_KEY, " Kq7XmW2vT9 ");
        ::SetDlgItemTextA(h, IDC_PREF_OPS_SECRET, "s3cr3t\t");
        Click(h, IDOK);
    }));
    EXPECT_EQ(Downloads().GetString(), shown["path"]);
    EXPECT_EQ("C:\\Sounds\\each.wav", shown["each"]);
    EXPECT_EQ("C:\\Sounds\\all.wav", shown["all"]);
    EXPECT_EQ("C:\\Sounds\\error.wav", shown["error"]);
    EXPECT_EQ("3", shown["attempts"]);
    EXPECT_EQ("30", shown["wait"]);
    EXPECT_EQ("old-key|", shown["ops"]);
    EXPECT_EQ("yes", shown["masked"]);
    EXPECT_EQ("10110", shown["checks"]); // the session box reads "1 " as not set
    EXPECT_EQ("010", shown["radios"]);
    EXPECT_EQ("Here you can adjust specific Zentrova settings. Adjust how and when Zentrova will notify you of "
              "successful or failed downloads, and much more!",
              shown["heading"]);
    EXPECT_EQ("Wait time between attempts (sec)", shown["wait label"]);
    EXPECT_TRUE(dlg.boxes.empty());

    const std::map<std::string, std::string> expected = {
        {"SavePath", (newFolder + "\\").GetString()},
        {"SoundAfterDownloadPath", "D:\\other\\ding.wav"},
        {"SoundAfterAllDownloadsPath", ""},
        {"SoundAfterErrorPath", "E:\\error sound.wav"},
        {"PlaySoundAfterDownload", "0"},
        {"PlaySoundAfterAllDownloads", "1"},
        {"PlaySoundAfterError", "0"},
        {"NotifyOfFinishedDownloadWhen", "3"},
        {"RetryFailedDownloads", "0"},
        {"NumberOfAttemptsBeforeFailure", "7"},
        {"WaitTimeBetweenAttempts", "45"},
        {"Showsearchsessiondialog", "1"},
        {"OpsConsumerKey", "Kq7XmW2vT9"},
        {"OpsConsumerSecret", "s3cr3t"},
    };
    EXPECT_EQ(expected, StoredOptions());
    // The new download folder was made, every level of it.
    const DWORD attributes = ::GetFileAttributesA(newFolder);
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(PreferencesTest, TheNotificationChoiceIsOneOfThreeOrNone)
{
    struct Case
    {
        const char* stored;
        const char* radios;     // each, last, never as shown
        const char* afterClick; // after clicking Last, then Each
        const char* saved;      // by OK
    };
    // An absurd choice reads as the default, notify after each download.
    const Case cases[] = {{"1", "100", "100", "1"}, {"3", "001", "100", "3"}, {"0", "000", "100", "0"},
                          {"", "000", "100", ""},   {"4", "100", "100", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Store({{"NotifyOfFinishedDownloadWhen", c.stored}});
        CTestPreferences dlg;
        std::string radios;
        ASSERT_EQ(IDOK, Run(dlg, [&](HWND h) {
            radios = std::to_string(dlg.m_radioNotifyEach.GetCheck()) +
                     std::to_string(dlg.m_radioNotifyLast.GetCheck()) +
                     std::to_string(dlg.m_radioNotifyNever.GetCheck());
            Click(h, IDOK);
        }));
        EXPECT_EQ(c.radios, radios);
        // With no radio checked OK leaves the option as it was.
        EXPECT_EQ(c.saved, StoredOptions()["NotifyOfFinishedDownloadWhen"]);

        CTestPreferences again;
        ASSERT_EQ(IDCANCEL, Run(again, [&](HWND h) {
            Click(h, IDC_PREF_NOTIFY_LAST);
            Click(h, IDC_PREF_NOTIFY_EACH);
            radios = std::to_string(again.m_radioNotifyEach.GetCheck()) +
                     std::to_string(again.m_radioNotifyLast.GetCheck()) +
                     std::to_string(again.m_radioNotifyNever.GetCheck());
            Click(h, IDCANCEL);
        }));
        EXPECT_EQ(c.afterClick, radios);
    }
}

TEST_F(PreferencesTest, CancelReadsTheFileBackAlsoAfterSelect)
{
    TempDir picked;
    const std::string before = RawBytes(AppFile("config2.cfg"));
    CTestPreferences dlg;
    CString shownAfterPick, heldAfterPick, shownAfterRoot;
    ASSERT_EQ(IDCANCEL, Run(dlg, [&](HWND h) {
        PickInFolderBrowser(picked.Path(), h);
        Click(h, IDC_PREF_SELECT_PATH);
        shownAfterPick = Text(h, IDC_PREF_SAVE_PATH);
        heldAfterPick = m_pOptions->GetOptionValue("SavePath");
        // A drive root keeps its one backslash.
        PickInFolderBrowser("C:\\", h);
        Click(h, IDC_PREF_SELECT_PATH);
        shownAfterRoot = Text(h, IDC_PREF_SAVE_PATH);
        // A cancelled picker changes nothing.
        WhenDialogShows([](HWND hPicker) { ::PostMessageA(hPicker, WM_COMMAND, IDCANCEL, 0); }, nullptr, h);
        Click(h, IDC_PREF_SELECT_PATH);
        EXPECT_EQ(shownAfterRoot, Text(h, IDC_PREF_SAVE_PATH));
        Click(h, IDC_PREF_RETRY);
        ::SetDlgItemTextA(h, IDC_PREF_WAIT, "12");
        Click(h, IDCANCEL);
    }));
    EXPECT_EQ(0, LongPath(picked.Path() + "\\").CompareNoCase(LongPath(shownAfterPick))) << shownAfterPick.GetString();
    EXPECT_EQ(shownAfterPick, heldAfterPick); // in the options, not yet in the file
    EXPECT_EQ(CString("C:\\"), shownAfterRoot);
    EXPECT_EQ(Downloads(), m_pOptions->GetOptionValue("SavePath"));
    EXPECT_EQ(before, RawBytes(AppFile("config2.cfg")));
}

TEST_F(PreferencesTest, FindPutsTheChosenSoundIntoItsField)
{
    TempDir sounds;
    const CString wav = sounds.File("ding.wav");
    ASSERT_TRUE(WriteBytes(wav, "RIFF"));
    struct Case
    {
        int button;
        int field;
    };
    const Case cases[] = {{IDC_PREF_FIND_SOUND_EACH, IDC_PREF_SOUND_EACH},
                          {IDC_PREF_FIND_SOUND_ALL, IDC_PREF_SOUND_ALL},
                          {IDC_PREF_FIND_SOUND_ERROR, IDC_PREF_SOUND_ERROR}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CTestPreferences dlg;
        CString afterCancel, afterPick, title;
        ASSERT_EQ(IDCANCEL, Run(dlg, [&](HWND h) {
            ::SetDlgItemTextA(h, c.field, "C:\\before.wav");
            WhenDialogShows([](HWND hOpen) { ::PostMessageA(hOpen, WM_COMMAND, IDCANCEL, 0); }, nullptr, h);
            Click(h, c.button);
            afterCancel = Text(h, c.field);
            WhenDialogShows(
                [&](HWND hOpen) {
                    title = WindowText(hOpen);
                    ChooseInFileDialog(hOpen, wav);
                },
                nullptr, h);
            Click(h, c.button);
            afterPick = Text(h, c.field);
            Click(h, IDCANCEL);
        }));
        EXPECT_EQ(CString("C:\\before.wav"), afterCancel);
        EXPECT_EQ(0, LongPath(wav).CompareNoCase(LongPath(afterPick))) << afterPick.GetString();
    }
}

TEST_F(PreferencesTest, OKRefusesBadCountsAndAFolderThatCannotBeMade)
{
    TempDir work;
    ASSERT_TRUE(WriteBytes(work.File("a file"), "x"));
    const char* attempts = "The number of attempts before failure must be a whole number from 1 to 99999.";
    const char* wait = "The wait time between attempts must be a whole number of seconds from 1 to 99999.";
    const char* empty = "Please enter the folder where new documents will be saved.";
    const CString underFile = work.File("a file") + "\\Downloads";
    const std::string cannot =
        std::string("The folder \"") + underFile.GetString() +
        "\" cannot be created. Please choose a folder where new documents can be saved.";
    struct Case
    {
        const char* attempts;
        const char* wait;
        CString path;
        std::string message;
    };
    const Case cases[] = {
        {"abc", "30", Downloads(), attempts},   {"0", "30", Downloads(), attempts},
        {"-3", "30", Downloads(), attempts},    {"", "30", Downloads(), attempts},
        {"5 sec", "30", Downloads(), attempts}, {"100000", "30", Downloads(), attempts},
        {"3", "0", Downloads(), wait},          {"3", "2.5", Downloads(), wait},
        {"3", "+4", Downloads(), wait},         {"3", "30", "  ", empty},
        {"3", "30", underFile, cannot},
        {"3", "30", "relative\\Downloads",
         "The folder \"relative\\Downloads\" cannot be created. Please choose a folder where new documents can be "
         "saved."},
    };
    const std::string before = RawBytes(AppFile("config2.cfg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attempts) + " / " + c.wait + " / " + c.path.GetString());
        CTestPreferences dlg;
        bool bStillOpen = false;
        ASSERT_EQ(IDCANCEL, Run(dlg, [&](HWND h) {
            ::SetDlgItemTextA(h, IDC_PREF_ATTEMPTS, c.attempts);
            ::SetDlgItemTextA(h, IDC_PREF_WAIT, c.wait);
            ::SetDlgItemTextA(h, IDC_PREF_SAVE_PATH, c.path);
            Click(h, IDOK);
            bStillOpen = ::IsWindowVisible(h) != FALSE;
            Click(h, IDCANCEL);
        }));
        EXPECT_TRUE(bStillOpen);
        ASSERT_EQ(1u, dlg.boxes.size());
        EXPECT_EQ("Preferences|" + c.message, dlg.boxes[0]);
        EXPECT_EQ(before, RawBytes(AppFile("config2.cfg")));
    }
    EXPECT_FALSE(FileExists(underFile));

    int value = 0;
    for (const char* good : {"1", " 12 ", "99999", "007"})
        EXPECT_TRUE(CPreferences::ParseCount(good, value)) << good;
    EXPECT_EQ(7, value);
}

TEST_F(PreferencesTest, MoveAsksThenMovesTheLibraryAndSaysHowItWent)
{
    TempDir targets;
    const CString target = targets.Path() + "\\Moved\\Library";
    const CString oldPdf = Downloads() + "US2000001\\US2000001.pdf";
    const CString newPdf = target + "\\US2000001\\US2000001.pdf";

    CTestPreferences dlg;
    dlg.answer = IDNO;
    std::vector<std::string> afterNo;
    CPoint expectedAnchor;
    ASSERT_EQ(IDCANCEL, Run(dlg, [&](HWND h) {
        ::SetDlgItemTextA(h, IDC_PREF_SAVE_PATH, target);
        Click(h, IDC_PREF_MOVE);
        afterNo = dlg.boxes;
        afterNo.push_back(FileExists(oldPdf) ? "kept" : "moved");
        // Yes moves everything and says so at the pointer's place over the main window.
        dlg.answer = IDYES;
        ::SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
        CPoint point(30, 40);
        ::ClientToScreen(h, &point);
        m_host.ScreenToClient(&point);
        expectedAnchor = point;
        Click(h, IDC_PREF_MOVE);
        // Cancel keeps the move.
        Click(h, IDCANCEL);
    }));
    ASSERT_EQ(2u, afterNo.size());
    EXPECT_EQ(std::string("Are you sure..?|This will move all documents to the target directory\r\n '") +
                  target.GetString() + "'.\r\n\r\nAre you sure you want to do this?",
              afterNo[0]);
    EXPECT_EQ("kept", afterNo[1]);
    ASSERT_EQ(2u, dlg.boxOwners.size());
    EXPECT_EQ(static_cast<CWnd*>(&dlg), dlg.boxOwners[0]) << "the question stands over the dialog";
    ASSERT_EQ(1u, dlg.balloons.size());
    EXPECT_EQ("Move Documents...|Your documents were moved successfully!", dlg.balloons[0]);
    EXPECT_EQ(expectedAnchor, dlg.anchors[0]);
    EXPECT_EQ(&m_host, dlg.balloonParents[0]);
    EXPECT_FALSE(FileExists(oldPdf));
    EXPECT_EQ("%PDF US2000001", RawBytes(newPdf));
    EXPECT_EQ("%PDF report", RawBytes(target + "\\Reports\\Report one.pdf"));
    // The store was written with the new paths; the download folder option is unchanged.
    EXPECT_EQ(newPdf, Attribute(StoredProject()->selectSingleNode(
                                    L"/Project/Documents/Document[@Name='US2000001']/XMLCatalog/CatalogItem"),
                                "FilePath"));
    EXPECT_EQ(Downloads(), CProgramOptions().GetOptionValue("SavePath"));
}

// Downloads not finished, or a report being made, write into the download folder in use when
// they end: Move says so once the user said Yes, moves nothing and shows the folder in use
// again, so that OK keeps it; so does a Project.cfg taken by another program while the question
// showed. A download that comes while the question shows waits for the move, which it does
// not hold up, and begins where the library lies once it has moved.
TEST_F(PreferencesTest, MoveWaitsForTheWorkThatWritesIntoTheLibrary)
{
    TempDir targets;
    const CString target = targets.Path() + "\\Moved";
    const CString oldPdf = Downloads() + "US2000001\\US2000001.pdf";
    struct Refusal
    {
        int nDownloads;
        bool bReport;
        bool bProjectHeld; // another program takes Project.cfg while the question shows
        const char* what;
    };
    const Refusal refusals[] = {
        {7, false, false, "Move Documents...|Nothing was moved: 7 downloads are not finished."},
        {1, true, false, "Move Documents...|Nothing was moved: 1 download is not finished, and a search report is "
                         "being made."},
        {0, true, false, "Move Documents...|Nothing was moved: a search report is being made."},
        {0, false, true, "Change Not Kept|"},
    };
    CTestPreferences dlg;
    const Refusal* pRefusal = nullptr;
    dlg.m_fnLibraryBusy = [&] { return pRefusal ? LibraryBusyText(pRefusal->nDownloads, pRefusal->bReport) : CString(); };
    std::unique_ptr<LockedFile> held;
    std::function<void()> whileAsked;
    dlg.onQuestion = [&] {
        if (pRefusal && pRefusal->bProjectHeld)
            held.reset(new LockedFile(AppFile("Project.cfg")));
        if (whileAsked)
            whileAsked();
    };
    CDownloadManager& queue = m_pPane->GetDownloadManager();
    std::vector<std::string> refused, pathAfter, whileBusy;
    CString waitingRow, writtenInto, requestFolder;
    int waiting = 0;
    ASSERT_EQ(IDCANCEL, Run(dlg, [&](HWND h) {
        for (const Refusal& r : refusals) {
            pRefusal = &r;
            ::SetDlgItemTextA(h, IDC_PREF_SAVE_PATH, target);
            Click(h, IDC_PREF_MOVE);
            held.reset();
            const std::vector<std::string>& told = r.bProjectHeld ? m_pPane->messageBoxes : dlg.boxes;
            refused.push_back(told.empty() ? std::string() : told.back());
            pathAfter.push_back(Text(h, IDC_PREF_SAVE_PATH).GetString());
            whileBusy.push_back(std::string(FileExists(oldPdf) ? "kept" : "moved") +
                                (FileExists(target) ? ", the new folder made" : ""));
        }
        pRefusal = nullptr;
        // A browser toolbar asks for a document while the question shows.
        m_pPane->realDownloads = true;
        whileAsked = [&] {
            m_pPane->DownloadRequestedDocument("US3000001", -1);
            waitingRow = queue.GetList().GetItemCount() == 1 ? queue.GetList().GetItemText(0, 1) : CString();
            waiting = queue.CountWaitingStarts();
        };
        ::SetDlgItemTextA(h, IDC_PREF_SAVE_PATH, target);
        Click(h, IDC_PREF_MOVE);
        writtenInto = queue.SaveFolder();
        const int id = static_cast<int>(queue.GetList().GetItemData(0));
        const CPatentThread* thread = queue.GetThread(id);
        requestFolder = thread ? thread->m_strTempFolderSlash : CString();
        queue.CancelDownload(id); // there is no recipe to download it with
        Click(h, IDCANCEL);
    }));
    for (size_t i = 0; i < std::size(refusals); ++i) {
        SCOPED_TRACE(refusals[i].what);
        EXPECT_EQ(0u, refused[i].find(refusals[i].what)) << refused[i];
        EXPECT_EQ(std::string(Downloads().GetString()), pathAfter[i]) << "the folder in use, which OK keeps";
        EXPECT_EQ("kept", whileBusy[i]);
    }
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(std::string::npos, refused[i].find("a move now would leave them behind")) << refused[i];
    // The question, then the refusal, three times; the question of the held Project.cfg, whose
    // refusal is the pane's; the last question.
    ASSERT_EQ(8u, dlg.boxes.size());
    for (size_t i : {0, 2, 4, 6, 7})
        EXPECT_EQ(0u, dlg.boxes[i].find("Are you sure..?|")) << dlg.boxes[i];
    EXPECT_EQ("Waiting -- Documents Are Being Moved", waitingRow);
    EXPECT_EQ(1, waiting);
    ASSERT_EQ(1u, dlg.balloons.size());
    EXPECT_EQ("Move Documents...|Your documents were moved successfully!", dlg.balloons[0]);
    EXPECT_EQ(target + "\\", writtenInto) << "a download that begins now goes where the library lies";
    EXPECT_EQ(target + "\\US3000001\\", requestFolder) << "the request that waited too";
    EXPECT_EQ(Downloads(), CProgramOptions().GetOptionValue("SavePath"));
}

// ---------------------------------------------------------------- moving the library, case by case

namespace {

const DWORD kKilledExitCode = 77;
const char kChildVariable[] = "ZENTROVA_MOVE_CHILD";

// The file operations of a move with what a case puts in: a move across volumes, a disk
// that takes so many bytes more, something to look at after each rename and each write,
// and the program ended at once (TerminateProcess) after a rename.
class CMoveFiles : public CLibraryFiles
{
public:
    bool bAcrossVolumes = false;
    ULONGLONG nRoom = ~0ULL;
    int nKillAfterRename = 0;
    int nRenames = 0;
    // Renames from this one on (counted from 1) are refused, as by a folder that cannot be
    // written; 0: none is.
    int nDeniedFrom = 0;
    int nAsked = 0;
    std::function<void()> onRename, onWrite;

    DWORD Rename(const CString& from, const CString& to) override
    {
        if (nDeniedFrom && ++nAsked >= nDeniedFrom)
            return ERROR_ACCESS_DENIED;
        if (bAcrossVolumes && from.Right(8) != ".~moving")
            return ERROR_NOT_SAME_DEVICE;
        const DWORD error = CLibraryFiles::Rename(from, to);
        if (++nRenames == nKillAfterRename)
            ::TerminateProcess(::GetCurrentProcess(), kKilledExitCode);
        if (onRename)
            onRename();
        return error;
    }
    BOOL Write(HANDLE hFile, const void* data, DWORD nBytes, DWORD* pWritten) override
    {
        if (onWrite)
            onWrite();
        const DWORD fits = static_cast<DWORD>(std::min<ULONGLONG>(nBytes, nRoom));
        nRoom -= fits;
        BOOL ok = CLibraryFiles::Write(hFile, data, fits, pWritten);
        if (ok && fits < nBytes) {
            SetLastError(ERROR_DISK_FULL);
            ok = FALSE;
        }
        return ok;
    }
};

// Puts the file operations in place while it lives.
struct FilesInPlace
{
    explicit FilesInPlace(CLibraryFiles* pFiles) : pPrevious(SetLibraryFiles(pFiles)) {}
    ~FilesInPlace() { SetLibraryFiles(pPrevious); }
    CLibraryFiles* pPrevious;
};

class MoveTest : public PreferencesTest
{
public:
    // The library of a case in folders of its own: four documents (US2000001 with its PDF
    // and HTML page, US2000002, US2000003, and a user's notes.doc imported from a folder of
    // its own) and a saved report, every file holding bytes of its own; the download folder
    // stored, the pane showing the library.
    void Fresh()
    {
        ClosePane();
        m_old.reset(new TempDir);
        m_new.reset(new TempDir);
        m_user.reset(new TempDir);
        m_files = CMoveFiles();
        ::DeleteFileA(LibraryMoveNotePath());
        ::DeleteFileA(CMoveJournal::Path());
        std::string xml = "<?xml version=\"1.0\"?>\r\n<Project Name=\"Project Folders\"><Folders><Folder UID=\"1\" "
                          "Name=\"NEW DOWNLOADS\" ParentUID=\"ROOT\"/></Folders><Shorts/><Documents>";
        const struct
        {
            const char* name;
            CString folder;
            std::vector<const char*> types;
        } records[] = {
            {"US2000001", Old() + "US2000001\\", {"PDF", "HTML"}},
            {"US2000002", Old() + "US2000002\\", {"PDF"}},
            {"US2000003", Old() + "US2000003\\", {"PDF"}},
            {"notes.doc", User() + "Papers\\", {"OTHER"}},
        };
        for (const auto& r : records) {
            ::CreateDirectoryA(r.folder, nullptr);
            // Import File To Folder gives its records identifiers of their own ("AOF1").
            const CString uid = std::strchr(r.name, '.') ? CString("AOF1") : CString("DOCUID") + r.name;
            xml += std::string("<Document Name=\"") + r.name + "\" ParentUID=\"1\" DocumentTitle=\"T\" UID=\"" +
                   uid.GetString() + "\" DownloadDate=\"90000000\"><XMLCatalog>";
            for (const char* type : r.types) {
                const CString file = r.folder + (CString(type) == "OTHER" ? CString(r.name)
                                                                          : CString(r.name) + (CString(type) == "PDF"
                                                                                                   ? ".pdf"
                                                                                                   : ".html"));
                ASSERT_TRUE(WriteBytes(file, std::string(r.name) + "|" + type));
                xml += std::string("<CatalogItem Title=\"\" FilePath=\"") + file.GetString() + "\" FileType=\"" + type +
                       "\"/>";
            }
            xml += "</XMLCatalog></Document>";
        }
        ::CreateDirectoryA(Old() + "Reports", nullptr);
        ASSERT_TRUE(WriteBytes(Old() + "Reports\\Report one.pdf", "%PDF report"));
        WriteEnciphered(AppFile("Project.cfg"), CString((xml + "</Documents></Project>").c_str()));
        Store({{"SavePath", Old()}});
        OpenPane();
    }
    CString Old() const { return m_old->Path() + "\\"; }
    CString New() const { return m_new->Path() + "\\"; }
    CString User() const { return m_user->Path() + "\\"; }
    CString Words(const char* text) const
    {
        CString words = text;
        words.Replace("{old}", Old());
        words.Replace("{new}", New());
        return words;
    }

    // Move into the new folder through the dialog as the user does, Yes to the question,
    // then OK or Cancel: the balloon's text.
    std::string MoveThroughDialog(bool bOK)
    {
        CTestPreferences dlg;
        const INT_PTR result = Run(dlg, [&](HWND h) {
            ::SetDlgItemTextA(h, IDC_PREF_SAVE_PATH, m_new->Path());
            Click(h, IDC_PREF_MOVE);
            Click(h, bOK ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(bOK ? IDOK : IDCANCEL, result);
        EXPECT_EQ(1u, dlg.balloons.size());
        return dlg.balloons.empty() ? std::string() : dlg.balloons.back();
    }

    // The same move in a child process (this test program, run again) that is ended at once
    // after its nth rename, as a user ends a program that seems to hang.
    void MoveKilledInChildAfterRename(int n)
    {
        ClosePane();
        char exe[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
        CString move;
        move.Format("%s|%s|%d", Old().GetString(), New().GetString(), n);
        ::SetEnvironmentVariableA(kChildVariable, move);
        CString command = CString("\"") + exe + "\" --gtest_also_run_disabled_tests "
                                               "--gtest_filter=MoveChildTest.DISABLED_MovesUntilKilled";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        const BOOL started = ::CreateProcessA(exe, command.GetBuffer(), nullptr, nullptr, TRUE, 0, nullptr,
                                              nullptr, &si, &pi);
        command.ReleaseBuffer();
        ::SetEnvironmentVariableA(kChildVariable, nullptr);
        ASSERT_TRUE(started);
        EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pi.hProcess, 120000));
        DWORD code = 0;
        ::GetExitCodeProcess(pi.hProcess, &code);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        EXPECT_EQ(kKilledExitCode, code) << "the child was ended at the rename";
    }

    // The program started again: the pane loads Project.cfg. What it told the user.
    std::vector<std::string> Restart()
    {
        DataFileNotices notices;
        ClosePane();
        OpenPane();
        return notices.Texts();
    }

    // Every record of Project.cfg names a file that holds its own bytes; how many lie in the
    // new folder.
    int RecordsInNewFolder()
    {
        IXMLDOMDocument2Ptr stored = StoredProject();
        int inNew = 0;
        for (IXMLDOMNodePtr record : SelectNodes(stored, L"/Project/Documents/Document")) {
            bool bAll = true;
            for (IXMLDOMNodePtr item : SelectNodes(record, L"XMLCatalog/CatalogItem")) {
                const CString path = Attribute(item, "FilePath");
                EXPECT_EQ(std::string(Attribute(record, "Name").GetString()) + "|" +
                              Attribute(item, "FileType").GetString(),
                          RawBytes(path))
                    << path.GetString();
                bAll = bAll && path.Left(New().GetLength()).CompareNoCase(New()) == 0;
            }
            inNew += bAll ? 1 : 0;
        }
        return inNew;
    }

    std::unique_ptr<TempDir> m_old, m_new, m_user;
    CMoveFiles m_files;
};

// The other half of the kill: run as a child process by MoveKilledInChildAfterRename, on the
// program folder's Project.cfg. The environment names the download folder, the new folder
// and the rename after which the process ends.
class MoveChildTest : public PaneFixture
{
protected:
    CString ProjectText() override { return ReadDeciphered(AppFile("Project.cfg")); }
};

} // namespace

TEST_F(MoveChildTest, DISABLED_MovesUntilKilled)
{
    char move[MAX_PATH * 3] = {};
    ASSERT_NE(0u, ::GetEnvironmentVariableA(kChildVariable, move, sizeof move));
    const CString text = move;
    const int bar = text.Find('|'), last = text.ReverseFind('|');
    ASSERT_TRUE(m_pOptions->SetOptionValue("SavePath", text.Left(bar)));
    m_pOptions->Save();
    CMoveFiles files;
    files.nKillAfterRename = atoi(text.Mid(last + 1));
    FilesInPlace inPlace(&files);
    m_pPane->MoveAllDocuments(text.Mid(bar + 1, last - bar - 1));
    ADD_FAILURE() << "the move ended without being killed";
}

// Each case as the user meets it: the words after each step, and after a restart every
// record names a file that holds its own bytes, the new folder holding what moved and
// nothing of a file that did not.
TEST_F(MoveTest, EachMoveSaysWhatBecameOfItAndEveryRecordNamesItsFileAfterARestart)
{
    const char* kFailure = "An error occured attempting to move your files.\r\n\r\n";
    const char* kSuccess = "Your documents were moved successfully!";
    const char* kRest = "\r\nOnce the cause is removed, Move again moves the rest.";
    std::unique_ptr<LockedFile> held;
    enum Act { MoveCancel, MoveOK, Killed };
    struct Step
    {
        std::function<void(MoveTest&)> before;
        Act act;
        std::string words; // the balloon, {old} and {new} standing for the folders
        std::string notice; // what the restart told
        int inNew;
        std::function<void(MoveTest&)> after; // before the restart
    };
    const auto nothing = [](MoveTest&) {};
    const auto counts = [](int inNew) {
        return std::to_string(inNew) + " of 4 documents are in {new} now; " + std::to_string(4 - inNew) +
               " stay where they were.";
    };
    const struct Case
    {
        const char* name;
        std::function<void(MoveTest&)> cause;
        std::vector<Step> steps;
    } cases[] = {
        {"ordinary", nothing, {{nothing, MoveCancel, kSuccess, "", 4, nothing}}},
        {"a file of the same name already there, removed, and Move again",
         [](MoveTest& t) {
             ::CreateDirectoryA(t.New() + "US2000003", nullptr);
             ASSERT_TRUE(WriteBytes(t.New() + "US2000003\\US2000003.pdf", "theirs"));
         },
         {{nothing, MoveOK,
           std::string(kFailure) + "US2000003 was not moved: a file of the same name is already in the new "
                                   "folder:\r\n{new}US2000003\\US2000003.pdf\r\n\r\n" + counts(2) + kRest,
           "", 2, [](MoveTest& t) { EXPECT_EQ("theirs", RawBytes(t.New() + "US2000003\\US2000003.pdf")); }},
          {[](MoveTest& t) { ::DeleteFileA(t.New() + "US2000003\\US2000003.pdf"); }, MoveOK, kSuccess, "", 4,
           nothing}}},
        {"a file held open",
         [&](MoveTest& t) { held.reset(new LockedFile(t.Old() + "US2000002\\US2000002.pdf")); },
         {{nothing, MoveCancel,
           std::string(kFailure) + "US2000002 was not moved: its file\r\n{old}US2000002\\US2000002.pdf\r\nis open in "
                                   "another program.\r\n\r\n" + counts(1) + kRest,
           "", 1,
           [&](MoveTest& t) {
               EXPECT_FALSE(FileExists(t.New() + "US2000002")) << "nothing of it in the new folder";
               held.reset();
           }},
          {nothing, MoveCancel, kSuccess, "", 4, nothing}}},
        {"a file missing",
         [](MoveTest& t) { ::MoveFileA(t.Old() + "US2000002\\US2000002.pdf", t.User() + "aside.pdf"); },
         {{nothing, MoveCancel,
           std::string(kFailure) + "US2000002 was not moved: its file\r\n{old}US2000002\\US2000002.pdf\r\nis "
                                   "missing.\r\n\r\n" + counts(1) + kRest,
           "", 1,
           [](MoveTest& t) { ::MoveFileA(t.User() + "aside.pdf", t.Old() + "US2000002\\US2000002.pdf"); }},
          {nothing, MoveCancel, kSuccess, "", 4, nothing}}},
        {"a full disk",
         [](MoveTest& t) {
             t.m_files.bAcrossVolumes = true;
             t.m_files.nRoom = 11 + 13 + 14 + 5; // the report, US2000001's two files and 5 bytes
         },
         {{nothing, MoveOK,
           std::string(kFailure) + "US2000002 was not moved: the disk of {new} is full.\r\n\r\n" + counts(1) + kRest,
           "", 1,
           [](MoveTest& t) {
               EXPECT_FALSE(FileExists(t.New() + "US2000002")) << "nothing of it in the new folder";
               t.m_files.nRoom = ~0ULL;
           }},
          {nothing, MoveOK, kSuccess, "", 4, nothing}}},
        {"the program killed half way",
         nothing,
         {{nothing, Killed, "",
           "Move Documents...|Zentrova was ended while it moved your documents into\r\n{new}\r\n\r\nThe files of "
           "these documents were found there, and their records now name them there: US2000001.\r\n\r\n" +
               counts(1) + "\r\nMove in Preferences moves the rest.",
           1, nothing},
          {nothing, MoveCancel, kSuccess, "", 4, nothing}}},
    };
    FilesInPlace inPlace(&m_files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.cause(*this);
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            step.before(*this);
            std::string words;
            if (step.act == Killed)
                MoveKilledInChildAfterRename(3); // the report, then US2000001's PDF and HTML page
            else
                words = MoveThroughDialog(step.act == MoveOK);
            EXPECT_EQ(std::string(Words(step.words.empty() ? "" : ("Move Documents...|" + step.words).c_str())),
                      words);
            step.after(*this);
            const std::vector<std::string> told = Restart();
            std::vector<std::string> notice;
            if (!step.notice.empty())
                notice.push_back(Words(step.notice.c_str()).GetString());
            EXPECT_EQ(notice, told);
            EXPECT_EQ(step.inNew, RecordsInNewFolder());
            EXPECT_EQ(step.act == MoveOK ? New() : Old(), CProgramOptions().GetOptionValue("SavePath"))
                << "the download folder changes on OK only";
        }
        EXPECT_EQ("%PDF report", RawBytes(New() + "Reports\\Report one.pdf"));
        EXPECT_FALSE(FileExists(Old() + "Reports\\Report one.pdf"));
        EXPECT_FALSE(FileExists(LibraryMoveNotePath()));
    }
}

// A Move that moved nothing (it stopped at its first file) leaves the download folder where the
// library is: the Document Path shows the folder in use again (after a complete Move of the same
// dialog, the folder the library went to), so that OK keeps it, and no mark, note or journal of
// the move stays, nor the new folder it made. Why it stopped is told in front of the dialog as
// well as in the balloon, in one box with the files left outside their documents' folders, never
// with the files it did not get to. A move that moved part of the library, and Move again after
// it, leave the Document Path as typed and the move's journal in place.
TEST_F(MoveTest, AMoveThatMovedNothingLeavesTheDownloadFolderWhereTheLibraryIs)
{
    TempDir third;
    struct Move
    {
        std::function<CString(MoveTest&)> folder;
        int nDeniedFrom;     // CMoveFiles::nDeniedFrom
        int nErrorAfter = 0; // an error in the program (no memory) after this rename
    };
    // A new folder two levels deep, which the dialog makes.
    const auto toNew = [](MoveTest& t) { return t.New() + "Made\\Library\\"; };
    const struct Case
    {
        const char* name;
        bool bBlind; // the file system cannot tell the download folder from its documents' folders
        std::vector<Move> moves;
        std::function<CString(MoveTest&)> folderAfter; // the Document Path after the last move, OK keeps it
        bool bNothingMoved;                              // by the last move, nor by an earlier run of it
        const char* why = " was not moved: its file";    // what the box says of the file it stopped at
        bool bReport = true;                             // the library has its saved report
    } cases[] = {
        {"a new folder where nothing can be written", false, {{toNew, 1}}, [](MoveTest& t) { return t.Old(); }, true},
        {"after a complete move of the same dialog", false,
         {{toNew, 0}, {[&](MoveTest&) { return third.Path() + "\\"; }, 1}}, toNew, true},
        {"a move that moved part, then Move again that moves nothing more", false, {{toNew, 3}, {toNew, 1}}, toNew,
         false},
        {"a download folder that cannot be told from its documents' folders", true, {{toNew, 1}},
         [](MoveTest& t) { return t.Old(); }, true},
        {"the same without saved reports", true, {{toNew, 0}}, [](MoveTest& t) { return t.Old(); }, true,
         " was not moved: Zentrova could not tell whether its folder", false},
        // The saved report moved, then the move stopped at its first document: the report goes
        // back. Where it cannot (nothing can be written any more), it stays in the new folder,
        // the box says where, and the move counts as one that moved part.
        {"an error at the first document, after the saved report", false, {{toNew, 0, 1}},
         [](MoveTest& t) { return t.Old(); }, true, "The move stopped at an error in Zentrova (out of memory)."},
        {"its first document refused, after the saved report, which cannot go back", false, {{toNew, 2}}, toNew,
         false, "A saved report it had moved could not be put back into"},
    };
    FilesInPlace inPlace(&m_files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (!c.bReport) {
            ASSERT_TRUE(::DeleteFileA(Old() + "Reports\\Report one.pdf"));
        }
        // The download folder, and every path in it.
        const CString old = Old().Left(Old().GetLength() - 1);
        const IdentityBlind previous = SetIdentityBlind(
            [&](const CString& full) { return c.bBlind && full.Left(old.GetLength()).CompareNoCase(old) == 0; });
        CTestPreferences dlg;
        CString pathAfter;
        ASSERT_EQ(IDOK, Run(dlg, [&](HWND h) {
            for (const Move& move : c.moves) {
                m_files = CMoveFiles();
                m_files.nDeniedFrom = move.nDeniedFrom;
                if (move.nErrorAfter)
                    m_files.onRename = [this, move] {
                        if (m_files.nRenames == move.nErrorAfter)
                            throw std::bad_alloc();
                    };
                ::SetDlgItemTextA(h, IDC_PREF_SAVE_PATH, move.folder(*this));
                Click(h, IDC_PREF_MOVE);
            }
            pathAfter = Text(h, IDC_PREF_SAVE_PATH);
            Click(h, IDOK);
        }));
        SetIdentityBlind(previous);
        const CString folderAfter = c.folderAfter(*this);
        EXPECT_EQ(folderAfter, pathAfter);
        ASSERT_FALSE(dlg.boxes.empty());
        const std::string box = dlg.boxes.back();
        EXPECT_EQ(static_cast<CWnd*>(&dlg), dlg.boxOwners.back()) << "in front of the dialog";
        EXPECT_EQ(0u, box.find("Move Documents...|An error occured attempting to move your files.\r\n\r\n")) << box;
        EXPECT_NE(std::string::npos, box.find(c.why)) << box;
        EXPECT_EQ(std::string::npos, box.find("These files lie outside")) << box;
        const std::string inUse = std::string("\r\n\r\nDocument Path shows the download folder in use again:\r\n") +
                                  folderAfter.GetString();
        EXPECT_EQ(c.bNothingMoved, box.size() > inUse.size() && box.substr(box.size() - inUse.size()) == inUse)
            << box;
        ASSERT_FALSE(dlg.balloons.empty());
        EXPECT_EQ(box, dlg.balloons.back() + (c.bNothingMoved ? inUse : std::string())) << "the balloon says the same";

        EXPECT_EQ(std::vector<std::string>(), Restart());
        EXPECT_EQ(folderAfter, CProgramOptions().GetOptionValue("SavePath"));
        EXPECT_EQ(c.bReport ? "%PDF report" : "", RawBytes(folderAfter + "Reports\\Report one.pdf"))
            << "with its saved reports";
        // The new folder the dialog made goes with a move that left nothing in it; one that
        // was there before stays.
        EXPECT_EQ(folderAfter != Old(), FileExists(New() + "Made"));
        EXPECT_TRUE(FileExists(New()));
        EXPECT_TRUE(FileExists(third.Path()));
        LibraryMoveMark mark;
        EXPECT_EQ(!c.bNothingMoved, ReadLibraryMoveMark(StoredProject(), mark));
        EXPECT_EQ(!c.bNothingMoved, FileExists(LibraryMoveNotePath()));
        EXPECT_EQ(!c.bNothingMoved, FileExists(CMoveJournal::Path()));
    }
}

// An error in the program in the middle of the move (no memory): the dialog takes input again,
// the balloon says the move stopped, every record names its file after a restart, and Move
// again finishes the move.
TEST_F(MoveTest, AnErrorInTheMiddleOfTheMoveIsToldAndTheDialogTakesInputAgain)
{
    Fresh();
    int renames = 0;
    m_files.onRename = [&renames] {
        if (++renames == 2) // the report, then US2000001's PDF
            throw std::bad_alloc();
    };
    FilesInPlace inPlace(&m_files);
    CTestPreferences dlg;
    bool bEnabled = false;
    std::string label;
    ASSERT_EQ(IDOK, Run(dlg, [&](HWND h) {
        ::SetDlgItemTextA(h, IDC_PREF_SAVE_PATH, m_new->Path());
        Click(h, IDC_PREF_MOVE);
        bEnabled = ::IsWindowEnabled(h) != FALSE;
        label = dlg.m_labelMove.GetText().GetString();
        Click(h, IDOK);
    }));
    EXPECT_TRUE(bEnabled);
    EXPECT_EQ("Move all documents to this location", label);
    ASSERT_EQ(1u, dlg.balloons.size());
    EXPECT_EQ(std::string("Move Documents...|An error occured attempting to move your files.\r\n\r\nThe move stopped "
                          "at an error in Zentrova (out of memory). Every record names its files where they "
                          "lie.\r\n\r\n0 of 4 documents are in ") +
                  New().GetString() + " now; 4 stay where they were.\r\nOnce the cause is removed, Move again moves "
                                      "the rest.",
              dlg.balloons[0]);
    // The balloon as the user sees it, over the main window once the dialog is closed.
    CBalloonHelp::LaunchBalloon("Move Documents...", dlg.balloons[0].substr(dlg.balloons[0].find('|') + 1).c_str(),
                                CPoint(20, 20), IDI_APPLICATION, 0, &m_host, "", 30000);
    PumpMessages(500);
    CString why;
    if (!SaveScreenshot(ScreenshotPath("move-stopped-by-an-error.png"), &why))
        std::printf("no screenshot: %s\n", why.GetString());
    EXPECT_EQ(std::vector<std::string>(), Restart());
    EXPECT_EQ(0, RecordsInNewFolder());
    EXPECT_EQ("US2000001|PDF", RawBytes(New() + "US2000001\\US2000001.pdf"));
    m_files.onRename = nullptr;
    EXPECT_EQ("Move Documents...|Your documents were moved successfully!", MoveThroughDialog(true));
    Restart();
    EXPECT_EQ(4, RecordsInNewFolder());
}

// A drive of its own: files are copied, checked and only then taken from the old place; a
// read-only file goes too and stays read-only.
TEST_F(MoveTest, AReadOnlyFileMovesToAnotherVolumeAndStaysReadOnly)
{
    // Under Wine the drive Z: is the root of the Linux file system; /dev/shm is a file system of
    // its own, so a rename into it fails as between two Windows drives.
    const CString shm = "Z:\\dev\\shm";
    if (::GetFileAttributesA(shm) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no file system of its own at /dev/shm for a move across volumes";
    Fresh();
    CString folder;
    folder.Format("%s\\zentrova-move-%lu", shm.GetString(), ::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryA(folder, nullptr));
    ::SetFileAttributesA(Old() + "US2000001\\US2000001.pdf", FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(ERROR_NOT_SAME_DEVICE, CLibraryFiles().Rename(Old() + "US2000002\\US2000002.pdf",
                                                            folder + "\\probe.pdf"));
    m_new.reset(); // the test's own folder is the one on /dev/shm
    LibraryMoveOutcome outcome;
    const int moved = m_pPane->MoveAllDocuments(folder, &outcome);
    const CString to = folder + "\\";
    EXPECT_EQ(1, moved) << LibraryMoveStopText(outcome).GetString();
    EXPECT_EQ("US2000001|PDF", RawBytes(to + "US2000001\\US2000001.pdf"));
    EXPECT_TRUE(::GetFileAttributesA(to + "US2000001\\US2000001.pdf") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(FileExists(Old() + "US2000001"));
    EXPECT_EQ("%PDF report", RawBytes(to + "Reports\\Report one.pdf"));
    EXPECT_EQ(4, outcome.nInFolder);
    ::SetFileAttributesA(to + "US2000001\\US2000001.pdf", FILE_ATTRIBUTE_NORMAL);
    ::SHFILEOPSTRUCTA op{};
    const CString from = folder + CString('\0');
    op.wFunc = FO_DELETE;
    op.pFrom = from.GetString();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    ::SHFileOperationA(&op);
}

// A large move: the dialog says how far it is and takes no input meanwhile, and the
// program's windows go on handling their messages between documents and during a long copy.
TEST_F(MoveTest, ALargeMoveShowsHowFarItIsAndTheWindowsGoOnAnswering)
{
    Fresh();
    // 26 documents more, one of them 3 MB, all across volumes.
    ClosePane();
    IXMLDOMDocument2Ptr doc = StoredProject();
    IXMLDOMNodePtr documents = doc->selectSingleNode(L"/Project/Documents");
    for (int i = 0; i < 26; ++i) {
        CString name;
        name.Format("EP%07d", 1000 + i);
        ::CreateDirectoryA(Old() + name, nullptr);
        const CString file = Old() + name + "\\" + name + ".pdf";
        ASSERT_TRUE(WriteBytes(file, i == 13 ? std::string(3 << 20, 'x') : std::string(name.GetString()) + "|PDF"));
        IXMLDOMDocument2Ptr record = CreateDomDocument();
        record->loadXML(_bstr_t("<Document Name=\"" + name + "\" ParentUID=\"1\" UID=\"DOCUID" + name +
                                "\"><XMLCatalog><CatalogItem FilePath=\"" + file +
                                "\" FileType=\"PDF\"/></XMLCatalog></Document>"));
        documents->appendChild(record->GetdocumentElement());
    }
    WriteEnciphered(AppFile("Project.cfg"), ToAnsi(doc->Getxml()));
    OpenPane();

    // A window of the test's own counts the messages posted to it that were handled.
    static int s_handled = 0;
    s_handled = 0;
    HWND hProbe = CreateMessageWindow(
        "MoveProbe", [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            if (m == WM_APP)
                ++s_handled;
            return DefWindowProcA(h, m, w, l);
        },
        nullptr);
    ASSERT_NE(nullptr, hProbe);
    int posted = 0, unanswered = 0;
    const auto probe = [&] {
        if (s_handled < posted)
            ++unanswered; // the message posted at the last look is still waiting
        ::PostMessageA(hProbe, WM_APP, 0, 0);
        ++posted;
    };
    std::vector<std::string> labels;
    int whileEnabled = 0;
    CTestPreferences dlg;
    HWND hDialog = nullptr;
    m_files.bAcrossVolumes = true;
    m_files.onRename = [&] {
        ::Sleep(120); // a slow disk: the dialog draws its count at most every 100 ms
        probe();
        const std::string label = dlg.m_labelMove.GetText().GetString();
        if (labels.empty() || labels.back() != label)
            labels.push_back(label);
        if (::IsWindowEnabled(hDialog))
            ++whileEnabled;
    };
    int writes = 0;
    m_files.onWrite = [&] {
        ++writes;
        probe();
    };
    FilesInPlace inPlace(&m_files);
    std::string afterLabel;
    bool bEnabledAfter = false;
    ASSERT_EQ(IDCANCEL, Run(dlg, [&](HWND h) {
        hDialog = h;
        ::SetDlgItemTextA(h, IDC_PREF_SAVE_PATH, m_new->Path());
        Click(h, IDC_PREF_MOVE);
        afterLabel = dlg.m_labelMove.GetText().GetString();
        bEnabledAfter = ::IsWindowEnabled(h) != FALSE;
        Click(h, IDCANCEL);
    }));
    ::DestroyWindow(hProbe);
    ASSERT_EQ(1u, dlg.balloons.size());
    EXPECT_EQ("Move Documents...|Your documents were moved successfully!", dlg.balloons[0]);
    IXMLDOMDocument2Ptr stored = StoredProject();
    long inNew = 0;
    for (IXMLDOMNodePtr item : SelectNodes(stored, L"/Project/Documents/Document/XMLCatalog/CatalogItem")) {
        const CString path = Attribute(item, "FilePath");
        inNew += path.Left(New().GetLength()).CompareNoCase(New()) == 0 && FileExists(path) ? 1 : 0;
    }
    EXPECT_EQ(31, inNew) << "every file of the 30 documents";
    EXPECT_EQ(std::string(3 << 20, 'x'), RawBytes(New() + "EP0001013\\EP0001013.pdf"));
    EXPECT_GE(writes, 3 + 30) << "the large file is copied in pieces";
    EXPECT_EQ(0, unanswered) << "every posted message was handled before the next piece of work";
    EXPECT_EQ(0, whileEnabled) << "the dialog takes no input while the files move";
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ("Moving documents: 0 of 30", labels.front());
    EXPECT_EQ("Moving documents: 29 of 30", labels.back());
    int last = -1;
    for (const std::string& label : labels) {
        int done = -1, total = -1;
        EXPECT_EQ(2, std::sscanf(label.c_str(), "Moving documents: %d of %d", &done, &total)) << label;
        EXPECT_EQ(30, total);
        EXPECT_GT(done, last) << label;
        last = done;
    }
    EXPECT_EQ(30u, labels.size()) << "the count follows the move";
    EXPECT_EQ("Move all documents to this location", afterLabel);
    EXPECT_TRUE(bEnabledAfter);
}

TEST_F(PreferencesTest, TheMainWindowsCommandAppliesTheOptionsAfterOKAndAfterCancel)
{
    Store({{"RetryFailedDownloads", "0"},
           {"NumberOfAttemptsBeforeFailure", "3"},
           {"WaitTimeBetweenAttempts", "30"},
           {"NotifyOfFinishedDownloadWhen", "1"},
           {"PlaySoundAfterError", "0"}});
    ClosePane();
    m_host.ShowWindow(SW_HIDE);
    CTestMainDlg dlg;
    std::vector<std::string> applied;
    EXPECT_EQ(IDOK, RunMainWindow(dlg, [&] {
        CDownloadManager& queue = dlg.GetProjectPane().GetDownloadManager();
        const auto note = [&] {
            applied.push_back(std::to_string(queue.m_nRetryFailed) + " " + std::to_string(queue.m_nAttemptLimit) +
                              " " + std::to_string(queue.m_nWaitBetweenAttempts) + " " +
                              std::to_string(dlg.GetProjectPane().m_nNotifyMode) + " " +
                              (dlg.GetProjectPane().m_bPlaySoundAfterError ? "sound" : "quiet"));
        };
        note();
        WhenDialogShows(
            [](HWND h) {
                Click(h, IDC_PREF_RETRY);
                Click(h, IDC_PREF_PLAY_ERROR);
                Click(h, IDC_PREF_NOTIFY_LAST);
                ::SetDlgItemTextA(h, IDC_PREF_ATTEMPTS, "9");
                ::SetDlgItemTextA(h, IDC_PREF_WAIT, "12");
                Click(h, IDOK);
            },
            "Preferences");
        dlg.SendMessage(WM_COMMAND, ID_TOOLS_PREFERENCES, 0);
        note();
        // Cancel puts the file's values back, and the panes get them again.
        WhenDialogShows(
            [](HWND h) {
                ::SetDlgItemTextA(h, IDC_PREF_ATTEMPTS, "5");
                Click(h, IDCANCEL);
            },
            "Preferences");
        dlg.SendMessage(WM_COMMAND, ID_TOOLS_PREFERENCES, 0);
        note();
        dlg.SendMessage(WM_COMMAND, ID_FILE_EXIT, 0);
    }));
    const std::vector<std::string> expected = {"0 3 30000 1 quiet", "1 9 12000 2 sound", "1 9 12000 2 sound"};
    EXPECT_EQ(expected, applied);
    EXPECT_EQ("9", StoredOptions()["NumberOfAttemptsBeforeFailure"]);
}

// ---------------------------------------------------------------- the painted background

TEST_F(PreferencesTest, TheBackgroundFramesEveryGroupBoxEvenHidden)
{
    CSaveFilesTo dialog;
    ASSERT_TRUE(dialog.Create(IDD_SAVE_FILES_TO));
    CRect client;
    dialog.GetClientRect(&client);
    // The first group box, hidden as the template has it, its caption emptied.
    HWND hGroup = nullptr;
    for (HWND h = ::GetWindow(dialog.m_hWnd, GW_CHILD); h && !hGroup; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if ((::GetWindowLongPtrA(h, GWL_STYLE) & 0xF) == BS_GROUPBOX)
            hGroup = h;
    }
    ASSERT_NE(nullptr, hGroup);
    ASSERT_FALSE(::IsWindowVisible(hGroup));
    ::SetWindowTextA(hGroup, "");
    CRect group;
    ::GetWindowRect(hGroup, &group);
    dialog.ScreenToClient(&group);

    CClientDC screen(&dialog);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height()));
    CBitmap* pOld = dc.SelectObject(&bitmap);
    EXPECT_TRUE(PaintDialogBackground(&dc, dialog, client, kSaveFilesToInsets));

    const COLORREF ground = RGB(220, 215, 185), panel = RGB(236, 233, 216), frame = RGB(196, 185, 128);
    struct Point
    {
        const char* what;
        int x, y;
        COLORREF colour;
    };
    const int y = group.top + 5;
    const Point points[] = {
        {"the ground", 2, 2, ground},
        {"the panel's light edge", 5, 20, RGB(255, 255, 255)},
        {"the panel's dark edge", client.Width() - 6, 20, frame},
        {"the panel", client.Width() / 2, client.Height() - 8, panel},
        {"the frame's top left", group.left + 10, y, frame},
        {"the gap of an empty caption", group.left + 20, y, panel},
        {"the frame's top right", group.left + 30, y, frame},
        {"the frame's right side", group.right, group.top + 20, frame},
        {"the frame's bottom", group.left + 30, group.bottom, frame},
        {"inside the frame", group.left + 60, group.top + 20, panel},
    };
    for (const Point& p : points)
        EXPECT_EQ(p.colour, dc.GetPixel(p.x, p.y)) << p.what << " at " << p.x << "," << p.y;
    dc.SelectObject(pOld);
    dialog.DestroyWindow();
}

// ---------------------------------------------------------------- screenshots

TEST_F(PreferencesTest, ScreenshotsOfPreferencesAndSaveFilesTo)
{
    Store({{"SoundAfterDownloadPath", "C:\\Program Files\\Zentrova\\SingleDownload.wav"},
           {"SoundAfterAllDownloadsPath", "C:\\Program Files\\Zentrova\\AllDone.wav"},
           {"SoundAfterErrorPath", "C:\\Program Files\\Zentrova\\Error.wav"},
           {"PlaySoundAfterDownload", "1"},
           {"PlaySoundAfterError", "1"},
           {"NotifyOfFinishedDownloadWhen", "2"},
           {"RetryFailedDownloads", "1"},
           {"NumberOfAttemptsBeforeFailure", "3"},
           {"WaitTimeBetweenAttempts", "30"},
           {"Showsearchsessiondialog", "1"},
           {"OpsConsumerKey", "Kq7XmW2vT9"},
           {"OpsConsumerSecret", "s3cr3t"}});
    m_host.ShowWindow(SW_HIDE);
    CString why;
    bool saved = false;
    CTestPreferences dlg;
    ASSERT_EQ(IDCANCEL, Run(dlg, [&](HWND h) {
        ::SetWindowPos(h, HWND_TOP, 30, 30, 0, 0, SWP_NOSIZE);
        PumpMessages(300);
        saved = SaveScreenshot(ScreenshotPath("preferences.png"), &why);
        Click(h, IDCANCEL);
    }));
    CSaveFilesTo save;
    bool savedToo = false;
    WhenDialogShows(
        [&](HWND h) {
            ::SetWindowPos(h, HWND_TOP, 30, 30, 0, 0, SWP_NOSIZE);
            ::SetDlgItemTextA(h, IDC_SAVE_PATH, "C:\\Client files\\Acme");
            Click(h, IDC_SAVE_ONLY_PDF);
            Click(h, IDC_SAVE_OVERWRITE);
            PumpMessages(300);
            savedToo = SaveScreenshot(ScreenshotPath("save-files-to.png"), &why);
            Click(h, IDCANCEL);
        },
        "Save Files To...");
    EXPECT_EQ(IDCANCEL, save.DoModal());
    if (!saved || !savedToo)
        GTEST_SKIP() << "no screenshot: " << why.GetString();
}
