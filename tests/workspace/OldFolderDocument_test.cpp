// Which files of a folder of an old download folder Recover Database takes for the document:
// a table of what lies in a folder and the PDF, HTML page and name taken (or none), with the
// files passed over and why. The program's marked names say whose a file is: a download's
// file or a recovered copy beside the user's of its name is the document's, a file of the
// user's a download set aside never is, and no marked name names a document.
#include "OldFolderDocument.h"

#include "ImportedRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* Why(PassedOver why)
{
    switch (why) {
    case PassedOver::NamesNoDocument:
        return "names no document";
    case PassedOver::SetAside:
        return "set aside";
    case PassedOver::UsersBeside:
        return "the user's";
    case PassedOver::NotChosen:
        return "not chosen";
    case PassedOver::DownloadsWork:
        return "a download's work";
    }
    return "?";
}

TEST(OldFolderDocument, TheProgramsMarkedNamesSayWhichFilesAreTheDocuments)
{
    struct Case
    {
        const char* folder;
        std::vector<CString> files; // in the order the system gives them
        const char* pdf;            // "" for none
        const char* html;
        const char* name;           // "" when the folder holds no document
        std::vector<std::string> passedOver; // "name: why"
    };
    const Case cases[] = {
        // A file of the user's that a download set aside, alone and beside the download's.
        {"EP3100191", {"EP3100191 (kept).pdf"}, "", "", "", {"EP3100191 (kept).pdf: set aside"}},
        {"EP3100191", {"EP3100191 (kept).pdf", "EP3100191.pdf", "EP3100191 (kept 2).html", "EP3100191.html"},
         "EP3100191.pdf", "EP3100191.html", "EP3100191",
         {"EP3100191 (kept).pdf: set aside", "EP3100191 (kept 2).html: set aside"}},
        {"EP3100195", {"EP3100195 (kept).pdf", "EP3100195 (downloaded).html"}, "", "EP3100195 (downloaded).html",
         "EP3100195", {"EP3100195 (kept).pdf: set aside"}},
        // A download beside a file a record named (an import): the download's is the document's;
        // a plain PDF beside a download's file of either kind stays the user's.
        {"EP3100188", {"EP3100188.pdf", "EP3100188 (downloaded).pdf", "EP3100188.html", "notes.txt"},
         "EP3100188 (downloaded).pdf", "EP3100188.html", "EP3100188", {"EP3100188.pdf: the user's"}},
        {"EP3100200", {"EP3100200.pdf", "EP3100200 (downloaded).html"}, "", "EP3100200 (downloaded).html",
         "EP3100200", {"EP3100200.pdf: the user's"}},
        {"EP3100200", {"EP3100200 (downloaded).html", "My notes.pdf", "EP3100200.html"}, "",
         "EP3100200 (downloaded).html", "EP3100200", {"My notes.pdf: the user's", "EP3100200.html: the user's"}},
        {"EP3100188", {"EP3100188 (downloaded).pdf", "EP3100188.pdf"}, "EP3100188 (downloaded).pdf", "", "EP3100188",
         {"EP3100188.pdf: the user's"}},
        {"EP3100193", {"EP3100193 (downloaded).pdf"}, "EP3100193 (downloaded).pdf", "", "EP3100193", {}},
        {"EP3100188", {"EP3100188 (downloaded 2).pdf", "EP3100188 (downloaded).pdf"}, "EP3100188 (downloaded 2).pdf",
         "", "EP3100188", {"EP3100188 (downloaded).pdf: not chosen"}},
        // Recovered copies beside the user's files: the copies are the document's.
        {"EP3100180",
         {"EP3100180.pdf", "EP3100180 (recovered).pdf", "EP3100180 (recovered).html", "EP3100180.html"},
         "EP3100180 (recovered).pdf", "EP3100180 (recovered).html", "EP3100180",
         {"EP3100180.pdf: the user's", "EP3100180.html: the user's"}},
        {"EP3100180", {"EP3100180 (recovered 2).pdf", "EP3100180 (recovered).pdf"}, "EP3100180 (recovered 2).pdf", "",
         "EP3100180", {"EP3100180 (recovered).pdf: not chosen"}},
        {"EP3100180", {"EP3100180 (recovered).pdf"}, "EP3100180 (recovered).pdf", "", "EP3100180", {}},
        {"EP3100189", {"EP3100189.pdf", "EP3100189 (recovered).pdf", "EP3100189 (downloaded).pdf"},
         "EP3100189 (downloaded).pdf", "", "EP3100189",
         {"EP3100189.pdf: the user's", "EP3100189 (recovered).pdf: not chosen"}},
        // Plain names: one named for the folder's document first, then the last found.
        {"EP3100004B1", {"EP3100004.pdf", "notes.pdf"}, "EP3100004.pdf", "", "EP3100004", {"notes.pdf: not chosen"}},
        {"EP3100004B1", {"notes.pdf", "ep3100004.pdf"}, "ep3100004.pdf", "", "ep3100004", {"notes.pdf: not chosen"}},
        {"Papers", {"a.pdf", "b.pdf", "b.html"}, "b.pdf", "b.html", "b", {"a.pdf: not chosen"}},
        {"US1234567", {"US1234567.pdf", "US1234567.html"}, "US1234567.pdf", "US1234567.html", "US1234567", {}},
        // A download at work, or one that did not end: its pages, page PDFs, a recipe's file
        // without a name of its own and the files it writes are no document's.
        {"EP3100304", {"304_7_6.pdf", "304_7_6.tiff", "EP3100304.html", "304_8_7.pdf"}, "", "EP3100304.html",
         "EP3100304", {"304_7_6.pdf: a download's work", "304_8_7.pdf: a download's work"}},
        {"EP3100304", {"304_7_6.pdf", "304_Document3.html", "~zdl1f-2.tmp", "zpm1A.tmp"}, "", "", "",
         {"304_7_6.pdf: a download's work", "304_Document3.html: a download's work"}},
        {"EP3100304", {"EP3100304.pdf", "304_7_6.pdf"}, "EP3100304.pdf", "", "EP3100304",
         {"304_7_6.pdf: a download's work"}},
        // Names the program never writes are the user's own names; so are names near a page's.
        {"Papers", {"304_7.pdf", "x304_7_6.pdf", "304_7_6_1.html"}, "x304_7_6.pdf", "304_7_6_1.html", "x304_7_6", {"304_7.pdf: not chosen"}},
        {"Papers", {"Report (final).pdf"}, "Report (final).pdf", "", "Report (final)", {}},
        {"EP3100191", {"EP3100191 (Kept).pdf"}, "EP3100191 (Kept).pdf", "", "EP3100191 (Kept)", {}},
        // What names no document, and what is no PDF or HTML page ("contains .pdf", as written).
        {"US2222222", {".pdf", "US2222222.html"}, "", "US2222222.html", "US2222222", {".pdf: names no document"}},
        {"Dots", {".pdf", ".html"}, "", "", "", {".pdf: names no document", ".html: names no document"}},
        {"Notes", {"readme.txt", "EP3100191.PDF"}, "", "", "", {}},
        {"Empty", {}, "", "", "", {}},
    };
    for (const Case& c : cases) {
        std::string files;
        for (const CString& file : c.files)
            files += std::string(" [") + file.GetString() + "]";
        SCOPED_TRACE(std::string(c.folder) + ":" + files);
        const OldFolderDocument found = ChooseOldFolderDocument(c.folder, c.files);
        EXPECT_EQ(CString(c.pdf), found.strPdf);
        EXPECT_EQ(CString(c.html), found.strHtml);
        EXPECT_EQ(CString(c.name), found.strName);
        std::vector<std::string> passedOver;
        for (const OldFolderDocument::File& file : found.passedOver)
            passedOver.push_back(std::string(file.strName.GetString()) + ": " + Why(file.why));
        EXPECT_EQ(c.passedOver, passedOver);
        bool bSetAside = false;
        for (const std::string& line : c.passedOver)
            bSetAside = bSetAside || line.find(": set aside") != std::string::npos;
        EXPECT_EQ(!*c.name && bSetAside, found.HoldsOnlySetAside());
    }
}

TEST(OldFolderDocument, WhatIsSaidOfTheFilesPassedOverAndOfTheFolders)
{
    const CString path = "C:\\Old\\EP3100191\\EP3100191 (kept).pdf";
    EXPECT_EQ(path + " is a file of the user's that a download set aside: it is no document's file and stays as it is",
              PassedOverLine(path, PassedOver::SetAside));
    EXPECT_EQ(CString("C:\\Old\\Dots\\.pdf names no document; the file was passed over"),
              PassedOverLine("C:\\Old\\Dots\\.pdf", PassedOver::NamesNoDocument));
    EXPECT_EQ(CString("C:\\Old\\EP3100188\\EP3100188.pdf stays the user's: the program's own file of the document "
                      "lies beside it"),
              PassedOverLine("C:\\Old\\EP3100188\\EP3100188.pdf", PassedOver::UsersBeside));
    EXPECT_EQ(CString(), PassedOverLine("C:\\Old\\Papers\\a.pdf", PassedOver::NotChosen));
    EXPECT_EQ(CString("C:\\Old\\EP3100304\\304_7_6.pdf is named as a download names a page or a file it is still "
                      "writing: it is no document's file and stays as it is"),
              PassedOverLine("C:\\Old\\EP3100304\\304_7_6.pdf", PassedOver::DownloadsWork));

    RecoveryCounts counts;
    counts.nRecovered = 2;
    counts.nHeld = 14;
    EXPECT_EQ(CString("2 documents recovered, 14 already in the library."), RecoverySummary(counts));
    counts.nRecovered = 1;
    counts.nHeld = 0;
    counts.nWithoutDocument = 1;
    counts.nOnlySetAside = 1;
    EXPECT_EQ(CString("1 document recovered, 0 already in the library; 1 folder without a PDF or HTML page was passed "
                      "over; 1 folder holding no document, only files of yours that a download set aside under a "
                      "\"(kept)\" name, was passed over."),
              RecoverySummary(counts));
    counts.nWithoutDocument = 0;
    counts.nOnlySetAside = 3;
    EXPECT_EQ(CString("1 document recovered, 0 already in the library; 3 folders holding no document, only files of "
                      "yours that a download set aside under \"(kept)\" names, were passed over."),
              RecoverySummary(counts));
    counts.nOnlySetAside = 0;
    counts.nInUse = 1;
    EXPECT_EQ(CString("1 document recovered, 0 already in the library; 1 folder that a download or other work of "
                      "Zentrova was using was passed over: recover again once that work has ended (the progress log "
                      "names it)."),
              RecoverySummary(counts));

    // The name of a document whose file bears a mark is the name it marks.
    const struct
    {
        const char* pdf;
        const char* html;
        const char* name;
    } names[] = {
        {"C:\\old\\EP3100188\\EP3100188 (downloaded).pdf", "", "EP3100188"},
        {"", "C:\\old\\EP3100188\\EP3100188 (downloaded 2).html", "EP3100188"},
        {"C:\\old\\EP3100180\\EP3100180 (recovered).pdf", "", "EP3100180"},
        {"C:\\old\\EP3100191\\EP3100191 (kept).pdf", "", "EP3100191"},
        {"C:\\old\\Papers\\Report (final).pdf", "", "Report (final)"},
    };
    for (const auto& n : names)
        EXPECT_EQ(CString(n.name), RecoveredDocumentName(n.pdf, n.html)) << n.pdf << n.html;
}

} // namespace
