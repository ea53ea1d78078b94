// The marked names read back: every name the program writes for a file set aside, a download
// written beside and a recovered copy gives back its word, number and the name it marks; any
// other name, a user's own "Report (final).pdf" among them, is no mark.
#include "MarkedNames.h"

#include "DocumentFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MarkedNames, EveryNameTheProgramWritesReadsBackToTheNameItMarks)
{
    const char* const names[] = {
        "EP3100191.pdf",        "EP3100191.html", "EP3100191",          ".profile",
        "a.b.c",                "notes.txt",      "ep3100191.PDF",      "Report (final).pdf",
        "EP3100191 (kept).pdf", "x (",            "EP 3100191 B1.pdf",  "EP3100191 (downloaded 3)",
    };
    const FileMark marks[] = {FileMark::Kept, FileMark::Downloaded, FileMark::Recovered};
    for (const char* name : names) {
        for (FileMark mark : marks) {
            for (int n : {1, 2, 12}) {
                const CString written = MarkedFileName(name, MarkWord(mark), n);
                SCOPED_TRACE(written.GetString());
                const MarkedName read = ReadMarkedFileName(written);
                EXPECT_EQ(mark, read.mark);
                EXPECT_EQ(n, read.n);
                EXPECT_EQ(CString(name), read.strName);
            }
        }
    }
    // The download's own writers use the same words.
    EXPECT_EQ(FileMark::Kept, ReadMarkedFileName(KeptFileName("EP3100191.pdf", 2)).mark);
    EXPECT_EQ(FileMark::Downloaded, ReadMarkedFileName(BesideFileName("EP3100191.pdf", 1)).mark);
    EXPECT_EQ(CString("EP3100191.html"), ReadMarkedFileName(BesideFileName("EP3100191.html", 12)).strName);
}

TEST(MarkedNames, NamesTheProgramNeverWritesAreNoMark)
{
    const char* const names[] = {
        "EP3100191.pdf",
        "Report (final).pdf",
        "Report (final)",
        "EP3100191 (Kept).pdf",      // the word in other letters
        "EP3100191 (KEPT).pdf",
        "EP3100191 (kept 1).pdf",    // the first is written without a number
        "EP3100191 (kept 0).pdf",
        "EP3100191 (kept 02).pdf",
        "EP3100191 (kept -2).pdf",
        "EP3100191 (kept2).pdf",
        "EP3100191 (kept 2 ).pdf",
        "EP3100191 (kept 99999999999).pdf",
        "EP3100191(kept).pdf",       // no blank before the mark
        "EP3100191 (kept) .pdf",
        "EP3100191 (kept).pdf.bak",  // the mark stands before the last extension
        "a.b (kept)",                // a name with an extension is marked before it
        " (kept).pdf",
        "(kept)",
        "(kept).pdf",
        "EP3100191 (saved).pdf",
        "EP3100191 ().pdf",
        "",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const MarkedName read = ReadMarkedFileName(name);
        EXPECT_EQ(FileMark::None, read.mark);
        EXPECT_EQ(0, read.n);
        EXPECT_EQ(CString(name), read.strName);
    }
}

TEST(MarkedNames, WhatTheNamesSay)
{
    struct Case
    {
        const char* name;
        FileMark mark;
        int n;
        const char* marks;
    };
    const Case cases[] = {
        {"EP3100191 (kept).pdf", FileMark::Kept, 1, "EP3100191.pdf"},
        {"EP3100191 (kept 2).pdf", FileMark::Kept, 2, "EP3100191.pdf"},
        {"EP3100188 (downloaded).pdf", FileMark::Downloaded, 1, "EP3100188.pdf"},
        {"EP3100188 (downloaded 3).html", FileMark::Downloaded, 3, "EP3100188.html"},
        {"EP3100180 (recovered 12).pdf", FileMark::Recovered, 12, "EP3100180.pdf"},
        {"ep3100191 (kept).PDF", FileMark::Kept, 1, "ep3100191.PDF"},
        {"notes (kept)", FileMark::Kept, 1, "notes"},
        {".profile (kept)", FileMark::Kept, 1, ".profile"},
        {"a.b (kept).c", FileMark::Kept, 1, "a.b.c"},
        {"Report (final) (kept).pdf", FileMark::Kept, 1, "Report (final).pdf"},
        {"EP3100191 (downloaded) (kept).pdf", FileMark::Kept, 1, "EP3100191 (downloaded).pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkedName read = ReadMarkedFileName(c.name);
        EXPECT_EQ(c.mark, read.mark);
        EXPECT_EQ(c.n, read.n);
        EXPECT_EQ(CString(c.marks), read.strName);
    }
    EXPECT_STREQ("kept", MarkWord(FileMark::Kept));
    EXPECT_STREQ("downloaded", MarkWord(FileMark::Downloaded));
    EXPECT_STREQ("recovered", MarkWord(FileMark::Recovered));
    EXPECT_STREQ("", MarkWord(FileMark::None));
}

} // namespace
