#include "DataFileNotices.h"
#include "FileCrypt.h"
#include "Geometry.h"
#include "KilledSave.h"
#include "ProgramOptions.h"
#include "WorkspaceTest.h"
#include "XmlHelpers.h"

#include <utility>
#include <vector>

using namespace workspacetest;

namespace {

// Builds an options file holding the given options, in order.
CString OptionsText(const std::vector<std::pair<const char*, const char*>>& options)
{
    CString text = "<?xml version=\"1.0\"?>\r\n<Config>\r\n<ProgramOptions>\r\n";
    for (const auto& o : options)
        text.AppendFormat("<Option Name=\"%s\">%s</Option>\r\n", o.first, o.second);
    return text + "</ProgramOptions>\r\n</Config>\r\n";
}

class ProgramOptionsTest : public ComTest
{
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        DeleteFileA(AppFile("ProgressLog.txt"));
    }
    void TearDown() override
    {
        DeleteFileA(AppFile("config2.cfg"));
        ComTest::TearDown();
    }
    void Store(const std::vector<std::pair<const char*, const char*>>& options)
    {
        WriteEnciphered(AppFile("config2.cfg"), OptionsText(options));
    }
};

} // namespace

TEST_F(ProgramOptionsTest, ReadsFlagsNumbersAndRectangles)
{
    Store({{"SavePath", "c:\\Patent Downloads\\"},
           {"F1", "1"}, {"F2", "  1 "}, {"F3", "1\r\n"}, {"F4", "true"}, {"F5", "yes"},
           {"F6", "01"}, {"F7", ""},
           {"N1", ""}, {"N2", "5 sec"}, {"N3", "-3"}, {"N4", " +12x"},
           {"R1", "1,2,3"}, {"R2", ""}, {"R3", "10,20,30,40"}});
    CProgramOptions options;
    struct Flag { const char* key; bool value; };
    for (const Flag& f : {Flag{"F1", true}, Flag{"F2", true}, Flag{"F3", true}, Flag{"F4", false},
                          Flag{"F5", false}, Flag{"F6", false}, Flag{"F7", false},
                          Flag{"Missing", false}})
        EXPECT_EQ(options.GetBoolOption(f.key), f.value) << f.key;
    EXPECT_EQ(options.GetIntOption("N1"), 0);
    EXPECT_EQ(options.GetIntOption("N2"), 5);
    EXPECT_EQ(options.GetIntOption("N3"), -3);
    EXPECT_EQ(options.GetIntOption("N4"), 12);
    EXPECT_EQ(options.GetIntOption("Missing"), 0);

    RECT r = {7, 7, 7, 7};
    EXPECT_EQ(options.GetRectOption("R1", r), 0);
    EXPECT_EQ(options.GetRectOption("R2", r), 0);
    EXPECT_EQ(options.GetRectOption("Missing", r), 0);
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(options.GetRectOption("R3", r), 1);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(options.GetOption("F2"), "  1 ");
    EXPECT_EQ(options.GetOptionValue("Missing"), "");
}

TEST_F(ProgramOptionsTest, SetChangesOnlyExistingKeysAndOnlyThisObjectUntilSaved)
{
    Store({{"SavePath", "c:\\Patent Downloads\\"}, {"MainDisplaySize", "-1"}, {"R", ""}});
    {
        CProgramOptions options;
        EXPECT_EQ(options.SetOptionValue("Unknown", "x"), 0);
        EXPECT_EQ(options.SetOptionValue("MainDisplaySize", "1,2"), 1);
        options.SetRectOption("R", CRect(1, 2, 3, 4));
        options.SetRectOption("AlsoUnknown", CRect(1, 2, 3, 4));
        EXPECT_EQ(CProgramOptions().GetOptionValue("MainDisplaySize"), "-1");
        options.Save();
    }
    CProgramOptions reread;
    EXPECT_EQ(reread.GetOptionValue("MainDisplaySize"), "1,2");
    EXPECT_EQ(reread.GetOptionValue("R"), "1,2,3,4");
    CString text = ReadDeciphered(AppFile("config2.cfg"));
    EXPECT_EQ(text.Find("Unknown"), -1);
}

TEST_F(ProgramOptionsTest, AnEarlierVersionsFileTakesTheKeysAddedSince)
{
    Store({{"SavePath", "c:\\Patent Downloads\\"}, {"OpsConsumerSecret", "kept"}});
    {
        CProgramOptions options;
        EXPECT_EQ(options.GetOptionValue("OpsConsumerKey"), "");
        EXPECT_EQ(options.SetOptionValue("OpsConsumerKey", "user-key"), 1);
        EXPECT_EQ(options.SetOptionValue("SomethingElse", "x"), 0);
        options.Save();
    }
    CProgramOptions reread;
    EXPECT_EQ(reread.GetOptionValue("OpsConsumerKey"), "user-key");
    EXPECT_EQ(reread.GetOptionValue("OpsConsumerSecret"), "kept");
    const CString text = ReadDeciphered(AppFile("config2.cfg"));
    const int secret = text.Find("OpsConsumerSecret");
    EXPECT_EQ(text.Find("OpsConsumerSecret", secret + 1), -1) << "a key the file holds is not added again";
    EXPECT_EQ(text.Find("SomethingElse"), -1);
}

TEST_F(ProgramOptionsTest, FirstRunAppliesTheDefaultsAndSaves)
{
    Store({{"SetDefaults", " 1 "}, {"SavePath", "d:\\elsewhere\\"}, {"SoundAfterErrorPath", ""},
           {"SoundAfterDownloadPath", ""}, {"SoundAfterAllDownloadsPath", ""},
           {"Showsearchsessiondialog", "0"}, {"NumberOfAttemptsBeforeFailure", "4"}});
    CProgramOptions first;
    EXPECT_EQ(first.GetOptionValue("SavePath"), "c:\\Patent Downloads\\");
    EXPECT_NE(GetFileAttributesA("C:\\Patent Downloads"), INVALID_FILE_ATTRIBUTES);

    CProgramOptions later;  // reads what the first one saved
    EXPECT_EQ(later.GetOptionValue("SetDefaults"), "0");
    EXPECT_EQ(later.GetOptionValue("SavePath"), "c:\\Patent Downloads\\");
    EXPECT_EQ(later.GetOptionValue("SoundAfterErrorPath"), GetAppDirectory() + "\\Error.wav");
    EXPECT_EQ(later.GetOptionValue("SoundAfterDownloadPath"), GetAppDirectory() + "\\SingleDownload.wav");
    EXPECT_EQ(later.GetOptionValue("SoundAfterAllDownloadsPath"), GetAppDirectory() + "\\AllDone.wav");
    EXPECT_EQ(later.GetOptionValue("Showsearchsessiondialog"), "1");
    EXPECT_EQ(later.GetOptionValue("NumberOfAttemptsBeforeFailure"), "4");
}

TEST_F(ProgramOptionsTest, EmptyOrMissingSavePath)
{
    Store({{"SavePath", ""}});
    const std::string before = RawBytes(AppFile("config2.cfg"));
    EXPECT_EQ(CProgramOptions().GetOptionValue("SavePath"), "C:\\Patent Downloads\\");
    EXPECT_EQ(RawBytes(AppFile("config2.cfg")), before);

    Store({{"Other", "x"}});
    EXPECT_EQ(CProgramOptions().GetOptionValue("SavePath"), "");
}

// An options file as users find it damaged: kept beside itself whole and told once; the
// options as installed take its place and are saved, so that a change made then is read back.
TEST_F(ProgramOptionsTest, AnUnreadableFileIsKeptBesideAndTheInstalledOptionsTakeItsPlace)
{
    const std::string shipped = RawBytes(ShippedFile("config2.cfg"));
    std::string otherKind;
    {
        CFileCrypt crypt;
        CString cipher;
        ASSERT_TRUE(crypt.EncryptString("<Project><Folders/></Project>", cipher));
        otherKind.assign(cipher.GetString(), cipher.GetLength());
    }
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in half", shipped.substr(0, shipped.size() / 2)},
        {"emptied", ""},
        {"random bytes", testsupport::RandomBytes(4096, 4)},
        {"no whole number of cipher blocks", std::string(45, 'z')},
        {"a project in its place", otherKind},
    };
    const CString path = AppFile("config2.cfg"), aside = path + ".unreadable";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(aside);
        ASSERT_TRUE(testsupport::WriteBytes(path, c.bytes));
        testsupport::DataFileNotices notices;
        {
            CProgramOptions options;
            EXPECT_EQ(RawBytes(aside), c.bytes) << "kept whole";
            EXPECT_EQ(options.GetOptionValue("SavePath"), "c:\\Patent Downloads\\");
            EXPECT_EQ(options.GetIntOption("WaitTimeBetweenAttempts"), 30);
            ASSERT_EQ(options.SetOptionValue("OpsConsumerKey", "user-key"), 1);
            options.Save();
        }
        ASSERT_EQ(notices.Count(), 1u) << c.what;
        EXPECT_EQ(notices.All()[0].text.Find("The options in\n" + path + "\ncould not be read: the file is damaged"), 0);
        EXPECT_NE(notices.All()[0].text.Find("kept as\n" + aside + "\nZentrova starts with the options as installed"),
                  -1);
        EXPECT_EQ(CProgramOptions().GetOptionValue("OpsConsumerKey"), "user-key");
        EXPECT_EQ(notices.Count(), 1u);
        DeleteFileA(aside);
    }
}

// config2.cfg missing altogether at the start: the options as installed take its place, are
// saved at once and the user hears that it was not found, so that a change made then is read
// back. After the start a missing file stays missing.
TEST_F(ProgramOptionsTest, AFileMissingAtTheStartIsMadeAnewFromTheInstalledOptions)
{
    const CString path = AppFile("config2.cfg");
    DeleteFileA(path);
    testsupport::DataFileNotices notices;
    BeginDataFileStart();
    {
        CProgramOptions options;
        EXPECT_TRUE(testsupport::FileExists(path)) << "saved at once";
        EXPECT_EQ(options.GetOptionValue("SavePath"), "c:\\Patent Downloads\\");
        ASSERT_EQ(options.SetOptionValue("OpsConsumerKey", "user-key"), 1);
        options.Save();
    }
    EXPECT_EQ(CProgramOptions().GetOptionValue("OpsConsumerKey"), "user-key");
    EndDataFileStart();
    ASSERT_EQ(notices.Count(), 1u);
    EXPECT_NE(notices.All()[0].text.Find("The options in\n" + path +
                                         "\ncould not be read: the file was not found.\nZentrova starts with the "
                                         "options as installed."),
              -1);

    DeleteFileA(path);
    CProgramOptions later;
    EXPECT_EQ(later.SetOptionValue("OpsConsumerKey", "other-key"), 0);
    later.Save();
    EXPECT_FALSE(testsupport::FileExists(path));
    EXPECT_EQ(notices.Count(), 1u);
}

// A file another program holds open at the first look is waited for, told, and never written.
TEST_F(ProgramOptionsTest, AFileHeldOpenIsToldAndNeverWritten)
{
    Store({{"SavePath", "d:\\elsewhere\\"}, {"MainDisplaySize", "-1"}});
    const std::string before = RawBytes(AppFile("config2.cfg"));
    testsupport::DataFileNotices notices;
    testsupport::HeldWait wait(200);
    HANDLE holder = CreateFileA(AppFile("config2.cfg"), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    CProgramOptions options;
    CloseHandle(holder);
    EXPECT_EQ(options.SetOptionValue("MainDisplaySize", "changed"), 0);
    options.Save();
    EXPECT_EQ(RawBytes(AppFile("config2.cfg")), before);
    ASSERT_EQ(notices.Count(), 1u);
    EXPECT_EQ(notices.All()[0].text.Find("The options in\n" + AppFile("config2.cfg") +
                                         "\ncould not be read: another program holds the file open."),
              0);
    EXPECT_EQ(CProgramOptions().GetOptionValue("SavePath"), "d:\\elsewhere\\");
}

// A damaged options file that another program holds open so that it can be read but not
// renamed: every reader of the run meets it again (each download start reads the options).
// Its bytes are copied aside and told once, and every reader goes on with the options as
// installed; a file damaged anew is kept and told again.
TEST_F(ProgramOptionsTest, ADamagedFileHeldOpenIsKeptAsideAndToldOnceWhateverReadsIt)
{
    const CString path = AppFile("config2.cfg"), aside = path + ".unreadable";
    auto removeKept = [&] {
        DeleteFileA(aside);
        for (int n = 2; n <= 9; ++n) {
            CString numbered;
            numbered.Format("%s.%d", aside.GetString(), n);
            DeleteFileA(numbered);
        }
    };
    removeKept();
    const std::string damaged = testsupport::RandomBytes(4096, 61);
    ASSERT_TRUE(testsupport::WriteBytes(path, damaged));
    testsupport::DataFileNotices notices;
    testsupport::HeldWait wait(200);
    HANDLE holder = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    for (int reading = 1; reading <= 4; ++reading) {
        CProgramOptions options;
        EXPECT_EQ(options.GetOptionValue("SavePath"), "c:\\Patent Downloads\\") << reading;
    }
    CloseHandle(holder);
    EXPECT_EQ(RawBytes(aside), damaged) << "its bytes are kept whole";
    EXPECT_EQ(RawBytes(path), damaged) << "it could not be moved";
    EXPECT_FALSE(testsupport::FileExists(aside + ".2")) << "kept once";
    auto told = [&] {
        int n = 0;
        for (const auto& notice : notices.All())
            n += notice.caption == kNotReadCaption ? 1 : 0;
        return n;
    };
    EXPECT_EQ(told(), 1) << testing::PrintToString(notices.Texts());
    EXPECT_NE(notices.All()[0].text.Find("kept as\n" + aside + "\n"), -1);

    // Damaged anew by the other program: kept and told again.
    const std::string again = testsupport::RandomBytes(2048, 62);
    ASSERT_TRUE(testsupport::WriteBytes(path, again));
    holder = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    for (int reading = 1; reading <= 2; ++reading)
        CProgramOptions options;
    CloseHandle(holder);
    EXPECT_EQ(RawBytes(aside + ".2"), again);
    EXPECT_FALSE(testsupport::FileExists(aside + ".3"));
    EXPECT_EQ(told(), 2);
    removeKept();
}

// Flags and numbers the program relies on, stored with values of the wrong kind (letters,
// negative or absurd numbers), read as their installed defaults, and are saved so.
TEST_F(ProgramOptionsTest, ValuesOfTheWrongKindReadAsTheirDefaults)
{
    const struct
    {
        const char* key;
        const char* stored;
        int read; // as a number, or as a flag 0/1
        const char* saved;
    } cases[] = {
        {"NumberOfAttemptsBeforeFailure", "abc", 3, "3"},
        {"NumberOfAttemptsBeforeFailure", "", 3, "3"},
        {"NumberOfAttemptsBeforeFailure", "0", 3, "3"},
        {"NumberOfAttemptsBeforeFailure", " 12 ", 12, " 12 "},
        {"WaitTimeBetweenAttempts", "-5", 30, "30"},
        {"WaitTimeBetweenAttempts", "99999999999", 30, "30"},
        {"WaitTimeBetweenAttempts", "5 sec", 30, "30"},
        {"WaitTimeBetweenAttempts", "007", 7, "007"},
        {"NotifyOfFinishedDownloadWhen", "4", 1, "1"},
        {"NotifyOfFinishedDownloadWhen", "0", 0, "0"},
        {"PatentDisplaySortColumn", "-1", 0, "0"},
        {"RetryFailedDownloads", "yes", 1, "1"},
        {"PlaySoundAfterError", "0", 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.stored + "\"");
        Store({{"SavePath", "c:\\Patent Downloads\\"}, {c.key, c.stored}});
        {
            CProgramOptions options;
            const bool flag = CString(c.key) == "RetryFailedDownloads" || CString(c.key) == "PlaySoundAfterError";
            EXPECT_EQ(flag ? (options.GetBoolOption(c.key) ? 1 : 0) : options.GetIntOption(c.key), c.read);
            options.Save();
        }
        EXPECT_EQ(CProgramOptions().GetOptionValue(c.key), c.saved);
    }
}

TEST_F(ProgramOptionsTest, AFailedWriteKeepsTheOldFileIsToldOnceAndTheNextSaveWritesAll)
{
    Store({{"SavePath", "c:\\Patent Downloads\\"}, {"MainDisplaySize", "-1"}});
    const std::string before = RawBytes(AppFile("config2.cfg"));
    testsupport::DataFileNotices notices;
    CProgramOptions options;
    // Held open by another program, the file cannot be replaced: two saves fail.
    HANDLE holder = CreateFileA(AppFile("config2.cfg"), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    options.SetOptionValue("MainDisplaySize", "changed");
    options.Save();
    options.SetOptionValue("SavePath", "d:\\elsewhere\\");
    options.Save();
    CloseHandle(holder);
    EXPECT_EQ(RawBytes(AppFile("config2.cfg")), before);
    EXPECT_NE(LogText().find("Could not write config2.cfg"), std::string::npos);
    ASSERT_EQ(notices.Count(), 1u) << "told once, not at every save";
    EXPECT_EQ(notices.All()[0].path, AppFile("config2.cfg"));
    EXPECT_EQ(notices.All()[0].text.Find("The options could not be saved to\n" + AppFile("config2.cfg")), 0);

    // The next save that can writes both changes.
    options.Save();
    CProgramOptions reread;
    EXPECT_EQ(reread.GetOptionValue("MainDisplaySize"), "changed");
    EXPECT_EQ(reread.GetOptionValue("SavePath"), "d:\\elsewhere\\");
    EXPECT_FALSE(IsDataFileUnsaved(AppFile("config2.cfg")));
    EXPECT_EQ(notices.Count(), 1u);
}

TEST_F(ProgramOptionsTest, AKilledSaveLeavesThePreviousFileWhole)
{
    Store({{"SavePath", "c:\\Patent Downloads\\"}, {"MainDisplaySize", "-1"}});
    auto save = [](const char* value) {
        return [value] {
            CProgramOptions options;
            ASSERT_EQ(options.SetOptionValue("MainDisplaySize", value), 1);
            options.Save();
        };
    };
    testsupport::ExpectKilledSavesKeepTheFileWhole(AppFile("config2.cfg"), save("-1"), save("0,1,-1,-1,10,20,800,600"));
    EXPECT_EQ(CProgramOptions().GetOptionValue("MainDisplaySize"), "-1");
}

TEST_F(ProgramOptionsTest, TheShippedFileHoldsEveryKey)
{
    CString text = ReadDeciphered(ShippedFile("config2.cfg"));
    ASSERT_FALSE(text.IsEmpty());
    IXMLDOMDocument2Ptr doc;
    ASSERT_EQ(doc.CreateInstance(__uuidof(DOMDocument40), nullptr, CLSCTX_ALL), S_OK);
    ASSERT_EQ(doc->loadXML(_bstr_t(text)), VARIANT_TRUE);
    const char* keys[] = {
        "SetDefaults", "SavePath", "SoundAfterDownloadPath", "SoundAfterAllDownloadsPath",
        "SoundAfterErrorPath", "PlaySoundAfterDownload", "PlaySoundAfterAllDownloads",
        "PlaySoundAfterError", "NotifyOfFinishedDownloadWhen", "RetryFailedDownloads",
        "NumberOfAttemptsBeforeFailure", "WaitTimeBetweenAttempts", "Showsearchsessiondialog",
        "MainDisplaySize", "PatentManagerWidths", "DownloadManagerWidths", "SearchResultWidths",
        "PatentDisplaySortColumn", "PatentDisplaySortDirection", "m_rectNormalProjectRect",
        "m_rectNormalPatentRect", "m_rectNormalEditRect", "m_rectNormalStatusRect",
        "m_rectNormalDownloadButtonRect", "m_rectSquishedProjectRect", "m_rectSquishedPatentRect",
        "m_rectSquishedEditRect", "m_rectSquishedDownloadButtonRect", "m_rectResize1",
        "m_rectResize2", "m_rectResize3", "m_ResizeDrawConstraints", "m_rectbuttonQuickDownload",
        "OpsConsumerKey", "OpsConsumerSecret"};
    for (const char* key : keys) {
        CString query;
        query.Format("/Config/ProgramOptions/Option[@Name='%s']", key);
        EXPECT_EQ(doc->selectNodes(_bstr_t(query))->Getlength(), 1) << key;
    }
    IXMLDOMNodePtr flag = doc->selectSingleNode(L"/Config/ProgramOptions/Option[@Name='SetDefaults']");
    EXPECT_EQ(ToAnsi(flag->Gettext()), "1");
    // The user's own OPS keys are empty as shipped: the program's credentials are sent.
    for (const char* key : {"OpsConsumerKey", "OpsConsumerSecret"}) {
        CString query;
        query.Format("/Config/ProgramOptions/Option[@Name='%s']", key);
        EXPECT_EQ(ToAnsi(doc->selectSingleNode(_bstr_t(query))->Gettext()), "") << key;
    }
}
