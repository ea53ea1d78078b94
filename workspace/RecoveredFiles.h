// Where Recover Database puts the files of a document it recovers: in the document's own
// folder under the download folder ("<download folder>\EP3100180\"), under the names a
// download gives them ("EP3100180.pdf", "EP3100180.html"). A file of such a name that lies
// there already is the user's (no record names the document, or it would not be recovered),
// and it is never written over: the copy goes beside it as "EP3100180 (recovered).pdf",
// "EP3100180 (recovered 2).pdf" and so on, and the record names the copy. Every copy is made
// only where no file of its name lies (fail-if-exists), so a file that turns up in between
// stays too. A file that cannot be copied at all is named in the record where it was found,
// and so is the old file when it is the very file at the place of its copy.
#pragma once

#include "ImportedRecords.h"
#include "String.h"

#include <vector>

// The name of the nth copy put beside a file of that name: "EP3100180 (recovered).pdf" for 1,
// "EP3100180 (recovered 2).pdf" for 2, and so on; a name without extension ends in
// "(recovered)".
CString RecoveredFileName(const CString& name, int n);

// One file of a recovered document as it was placed.
struct RecoveredCopy
{
    CString strSource;    // the file in the old folder
    CString strPath;      // the file the record names: the copy, or the old file when none was made
    CString strName;      // the name the download gives it in its folder ("EP3100180.pdf")
    bool bBeside = false; // a file of that name lay in the folder: the copy lies beside it
};

// The files of one recovered document, copied into destFolder + name + "\" (made when it is
// not there; destFolder ends in "\").
struct RecoveredDocumentFiles
{
    RecoveredFile pdf, html;           // as the record names them; an empty path is none
    std::vector<RecoveredCopy> copies; // the PDF's, then the HTML page's, for those given
};
RecoveredDocumentFiles CopyRecoveredDocument(const CString& name, const CString& pdfPath, const CString& htmlPath,
                                             const CString& destFolder);

// A document whose copies, or some of them, went beside files that were there.
struct RecoveredBeside
{
    CString strDocument;
    std::vector<RecoveredCopy> copies; // those that lie beside a file of their name
};

// What the summary of Recover Database adds for such documents: that nothing was written
// over, and for each document its folder, the files that stay and the names of the copies
// beside them. The first ten documents are named, the others counted (the progress log names
// each copy). Empty when there are none.
CString RecoveredBesideText(const std::vector<RecoveredBeside>& documents);
