// The box that tells of files of the user's that downloads set aside: its words for one
// file and a few stay as they were, and for many it names the first of them and leaves the
// rest to the progress log, so that the box fits the screen.
#include "KeptFilesNotice.h"

#include "DocumentFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kLibrary[] = "C:\\Patent Downloads\\";

// n files of the document's folder, set aside: "EP3100150.pdf", "EP3100150 2.pdf", ...
std::vector<KeptFile> Kept(const CString& document, int n)
{
    std::vector<KeptFile> kept;
    for (int i = 1; i <= n; ++i) {
        CString name;
        name.Format(i == 1 ? "%s.pdf" : "%s %d.pdf", document.GetString(), i);
        kept.push_back({kLibrary + document + "\\" + name, KeptFileName(name, 1)});
    }
    return kept;
}

// Attempts left in so many folders, each with files set aside; every other one filed its
// document before the user read of them.
std::vector<LeftAttempt> Left(int folders, int filesEach)
{
    std::vector<LeftAttempt> attempts;
    for (int i = 0; i < folders; ++i) {
        CString document;
        document.Format("EP31%05d", i);
        LeftAttempt attempt;
        attempt.strFolder = kLibrary + document;
        if (i % 2)
            attempt.strDocument = document;
        attempt.stillKept = Kept(document, filesEach);
        attempts.push_back(attempt);
    }
    return attempts;
}

int Lines(const CString& text)
{
    return static_cast<int>(std::count(text.GetString(), text.GetString() + text.GetLength(), '\n')) + 1;
}

// Every file the text names by its name as set aside.
int Named(const CString& text, const std::vector<KeptFile>& kept)
{
    int named = 0;
    for (const KeptFile& file : kept)
        named += text.Find("is now \"" + file.strKeptName + "\"") >= 0 ? 1 : 0;
    return named;
}

int Occurrences(const CString& text, const CString& part)
{
    int n = 0;
    for (int at = text.Find(part); at >= 0; at = text.Find(part, at + 1))
        ++n;
    return n;
}

std::vector<KeptFile> AllOf(const std::vector<LeftAttempt>& attempts)
{
    std::vector<KeptFile> all;
    for (const LeftAttempt& attempt : attempts)
        all.insert(all.end(), attempt.stillKept.begin(), attempt.stillKept.end());
    return all;
}

TEST(KeptFilesNotice, ABoxNamesFewFilesAllAndManyUpToItsBoundTheProgressLogNamingEveryOne)
{
    const struct
    {
        const char* what;
        int folders;
        int filesEach;
        int named;       // files the box names
        const char* more;  // the line for the rest; null: none
    } cases[] = {
        {"one file", 1, 1, 1, nullptr},
        {"a few files of one download", 1, 3, 3, nullptr},
        {"a few downloads", 3, 2, 6, nullptr},
        {"a download with many files", 1, 20, kMaxKeptFilesNamed, "and 8 more, named in ProgressLog.txt.\n"},
        {"four downloads, a file each", 4, 1, 4, nullptr},
        {"thirty downloads", 30, 2, kMaxKeptFilesNamed, "and 48 more, named in ProgressLog.txt.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<LeftAttempt> attempts = Left(c.folders, c.filesEach);
        const std::vector<KeptFile> all = AllOf(attempts);
        const CString text = LeftKeptFilesText(attempts);
        EXPECT_EQ(c.named, Named(text, all));
        EXPECT_EQ(c.more != nullptr, text.Find("ProgressLog.txt") >= 0);
        if (c.more) {
            EXPECT_EQ(CString(c.more), text.Right(static_cast<int>(std::strlen(c.more))));
        }
        // A box of that many lines, each of a folder's length at most, fits a screen of 768
        // pixels with its title and OK button.
        EXPECT_LE(Lines(text), 32) << text.GetString();
        EXPECT_LE(text.GetLength(), 2500);
        const std::vector<CString> log = KeptFilesLogLines(attempts);
        if (c.more) {
            ASSERT_EQ(all.size(), log.size());
            EXPECT_EQ(all.back().strPath + " is now \"" + all.back().strKeptName + "\"", log.back());
        } else {
            EXPECT_TRUE(log.empty()) << "the box names them all";
        }
        if (c.folders > kMaxKeptAttemptsTold) {
            CString lead;
            lead.Format("Downloads that were under way when Zentrova last ended had set aside %d files of yours in %d "
                        "folders that had the names of their files. Yours keep other names where they lie:\n\n"
                        "In C:\\Patent Downloads\\EP3100000\\\n    EP3100000.pdf is now \"EP3100000 (kept).pdf\"\n",
                        static_cast<int>(all.size()), c.folders);
            EXPECT_EQ(0, text.Find(lead));
        }
    }
    // Two attempts left in one folder: it is one folder, named once.
    std::vector<LeftAttempt> twice = Left(5, 1);
    twice[1].strFolder = twice[0].strFolder;
    const CString once = LeftKeptFilesText(twice);
    EXPECT_EQ(0, once.Find("Downloads that were under way when Zentrova last ended had set aside 5 files of yours in 4 "
                           "folders"));
    EXPECT_EQ(1, Occurrences(once, "In C:\\Patent Downloads\\EP3100000\\\n"));
    EXPECT_EQ(5, Named(once, AllOf(twice)));

    // Of a download's own box, the same bounds.
    const std::vector<KeptFile> many = Kept("EP3100150", 20);
    const CString text = KeptFilesText("EP3100150", many);
    EXPECT_EQ(0, text.Find("The download of EP3100150 did not write over 20 files of yours in "
                           "C:\\Patent Downloads\\EP3100150\\ that had the names of its files."));
    EXPECT_EQ(kMaxKeptFilesNamed, Named(text, many));
    const CString more = "and 8 more, named in ProgressLog.txt.\n";
    EXPECT_EQ(more, text.Right(more.GetLength()));
    EXPECT_EQ(many.size(), KeptFilesLogLines(many).size());
    EXPECT_TRUE(KeptFilesLogLines(Kept("EP3100150", kMaxKeptFilesNamed)).empty());
}

// The words for a few left attempts are each attempt's own, as they were.
TEST(KeptFilesNotice, AFewLeftAttemptsAreToldEachInItsOwnWords)
{
    const std::vector<LeftAttempt> attempts = Left(2, 1);
    EXPECT_EQ(CString("A download that was under way when Zentrova last ended had set aside a file of yours in "
                      "C:\\Patent Downloads\\EP3100000\\ that had the name of one of its files. That name is taken "
                      "now, so yours keeps another name in the same folder:\n\n"
                      "EP3100000.pdf is now \"EP3100000 (kept).pdf\"\n\n") +
                  KeptFilesText("EP3100001", attempts[1].stillKept),
              LeftKeptFilesText(attempts));
}

} // namespace
