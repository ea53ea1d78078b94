// The Document records of files that did not come from a download: a user's own file
// imported into a folder, and a document recovered from an old download folder (its PDF
// and HTML page, with the title, inventors and assignee read from that page). Every value
// goes into the record text escaped, so the store reads back exactly the text given. And
// what Recover Database knows of the library it recovers into.
#pragma once

#include "Msxml.h"
#include "String.h"

#include <set>
#include <string>

// The record of a file imported into a folder: one catalog item of type OTHER pointing to
// the file where it lies. dateSpan: the DownloadDate (seconds since the project epoch, low
// 32 bits).
CString ImportedFileRecord(const CString& fileName, const CString& folderUid, const CString& title, int dateSpan,
                           const CString& recordUid, const CString& filePath);

// The record is named for a file of the user's that it links (Import File To Folder names
// its record after the file: "EP3100168.pdf", "notes.doc"): its name is no document number,
// whatever digits it holds, and no download can take its place.
bool IsNamedForLinkedFile(IXMLDOMNodePtr document);
// Why Download Entire Patent downloads nothing for such a record (name: the record's name,
// title: the title the user gave it, which may be empty).
CString LinkedFileDownloadText(const CString& name, const CString& title);

// One file of a recovered document: its path and size in bytes; an empty path is none.
struct RecoveredFile
{
    CString path;
    int size = 0;
};

// The record of a recovered document, filed in NEW DOWNLOADS: a PDF and an HTML catalog
// item for the files given.
CString RecoveredDocumentRecord(const CString& name, const CString& title, const CString& inventors,
                                const CString& assignee, int dateSpan, const CString& recordUid,
                                const RecoveredFile& pdf, const RecoveredFile& html);

// The document name of a recovered document: the file name of its PDF (of its HTML page
// when it has no PDF), or the name it marks when it is one of the program's marked names
// ("EP3100150 (downloaded).pdf" marks "EP3100150.pdf"), from its first "." on, up to 25
// characters, removed.
CString RecoveredDocumentName(const CString& pdfPath, const CString& htmlPath);

// Reads the title, the inventors and the assignee out of an old document page; what is not
// found (from the first missing marker on) stays "N/A", as do all three for a file that
// cannot be read. The values are the page's text: markup removed from inventors and
// assignee, entities decoded and white space runs made single blanks.
void ParseOldDocumentPage(const CString& htmlPath, CString& title, CString& inventors, CString& assignee);
// The same over the page's text.
void ParseOldDocumentText(const CString& page, CString& title, CString& inventors, CString& assignee);

// The text without its markup: each "<" with the first ">" after it and all between goes.
CString StripTags(CString text);
// HTML text as it reads: character entities decoded (&amp; &lt; &gt; &quot; &apos; &nbsp;
// and numeric ones; others stay as written), white space runs made one blank, both ends
// trimmed.
CString PageText(const CString& html);

// The library as Recover Database sees it: the names of its records, and the download
// folders that hold its own documents. A folder is a record's when the record names a file
// in it, or when the folder bears the record's name, with or without its kind code (a
// document's download folder "EP2400812A1" holds "EP2400812.pdf"). Names and folders
// compare without regard to case.
class CLibraryDocuments
{
public:
    // The records of the project document; none when there is none.
    explicit CLibraryDocuments(IXMLDOMDocument2Ptr pProject);
    // A record bears that name.
    bool HoldsName(const CString& name) const;
    // The folder (a full path) holds a document of the library.
    bool OwnsFolder(const CString& folderPath) const;
    // A record of that name was added.
    void AddName(const CString& name);

private:
    std::set<std::string> m_names;       // the records' names
    std::set<std::string> m_folderNames; // the same, and each without its kind code
    std::set<std::string> m_folders;     // the folders the records' files lie in
};

// What Recover Database counts of the folders it looked into.
struct RecoveryCounts
{
    int nRecovered = 0;       // documents recovered
    int nHeld = 0;            // documents the library holds already
    int nWithoutDocument = 0; // folders without a PDF or HTML page
    int nOnlySetAside = 0;    // folders whose PDF and HTML files are all files of the user's a download set aside
    int nInUse = 0;           // folders a download or other work acted in (CFolderKeeper)
};
// What Recover Database tells when it ends: "2 documents recovered, 14 already in the
// library." and, when some held no document, how many folders held no PDF or HTML page and
// how many only files of the user's that a download set aside ("(kept)"), and how many a
// download or other work was acting in.
CString RecoverySummary(const RecoveryCounts& counts);
