// Which files of one folder of an old download folder Recover Database takes for the
// document's PDF and HTML page, and the document's name. A file is a PDF when its name holds
// ".pdf", an HTML page when it holds ".html". The program's marked names are read back
// (MarkedNames.h), for they say whose a file is:
// - "EP3100150 (downloaded).pdf" is a download's file, written beside a file of that name a
//   record named; "EP3100150 (recovered).pdf" is a copy Recover Database put beside a file of
//   the user's. Each is the document's file, of the document EP3100150, before a file
//   "EP3100150.pdf" beside it, which stays the user's;
// - "EP3100150 (kept).pdf" is a file of the user's that a download set aside: never a
//   document's file;
// - no marked name is ever a document's name.
// - where a download's file lies in the folder (a PDF, or only an HTML page), a plain PDF
//   beside it stays the user's: it is never the document's;
// - a file named as a download names a page ("304_7_6.pdf", "304_7_6.tiff"), a recipe's file
//   without a name of its own ("304_Document3.html") or a file it is writing ("~zdl1f-2.tmp",
//   "zpm1A.tmp") is never a document's file: a folder holding such files is a download's at
//   work, or one that did not end.
// Of several files of one kind, a download's goes before a recovered copy, a higher mark number
// before a lower one, then a file named for the folder's document ("EP3100150.pdf" in
// "EP3100150B1") before any other, and the last found of the rest. A file whose name is all
// extension (".pdf") names no document and is passed over.
#pragma once

#include "String.h"

#include <vector>

// Why a PDF or HTML file of the folder is not the document's.
enum class PassedOver
{
    NamesNoDocument, // ".pdf": its name is all extension
    SetAside,        // "(kept)": a file of the user's that a download set aside
    UsersBeside,     // a file of the user's beside the program's own file of its kind (a PDF: or a download's)
    DownloadsWork,   // "304_7_6.pdf", "~zdl1f-2.tmp": a download's page or a file it writes
    NotChosen,       // another file of its kind was taken
};

struct OldFolderDocument
{
    CString strPdf, strHtml; // the names of the document's files in the folder; empty for none
    CString strName;         // the document's name; empty when the folder holds no document
    struct File
    {
        CString strName;
        PassedOver why;
    };
    std::vector<File> passedOver; // the PDF and HTML files that are not the document's

    // The folder holds no document, and a file of the user's a download set aside among its
    // PDF and HTML files.
    bool HoldsOnlySetAside() const;
};

// Whether a file's name is of a kind a download gives a page, a recipe's file without a name of
// its own, or a file it is writing (see above).
bool IsDownloadWorkName(const CString& name);

// folderName: the folder's own name; fileNames: the names of the files in it, in the order the
// system gives them.
OldFolderDocument ChooseOldFolderDocument(const CString& folderName, const std::vector<CString>& fileNames);

// What the progress log says of a file passed over (its path given): "... names no document;
// the file was passed over" and so on; empty for a file not taken because another of its kind
// was.
CString PassedOverLine(const CString& path, PassedOver why);
