// Reading back the marked names the program gives files (MarkedFileName, DocumentFolder.h):
// "EP3100150 (kept).pdf", a file of the user's a download set aside; "EP3100150
// (downloaded).pdf", a download's file written beside a file a record names; "EP3100150
// (recovered).pdf", a copy Recover Database put beside a file of the user's. A name is read as
// marked only when it is exactly what MarkedFileName writes for one of these words: the word in
// its letters, "(word)" for the first, "(word N)" from 2 on, before the extension or at the
// end of a name without one. A user's "Report (final).pdf", "(Kept)" or "(kept 1)" is no mark
// of the program's.
#pragma once

#include "String.h"

// The words of the program's marks.
enum class FileMark
{
    None,       // a name the program did not mark
    Kept,       // "kept": a file of the user's set aside
    Downloaded, // "downloaded": a download's file beside a file a record names
    Recovered,  // "recovered": a recovered copy beside a file of the user's
};

// The word a mark is written with ("kept", "downloaded", "recovered"); empty for None.
const char* MarkWord(FileMark mark);

// What a file name says of itself.
struct MarkedName
{
    FileMark mark = FileMark::None;
    int n = 0;        // the mark's number (1 for "(word)"); 0 without a mark
    CString strName;  // the name it marks; the name itself without a mark
};

// Reads a file name (without its folder): a mark of the program's and the name it marks, so
// that MarkedFileName(strName, MarkWord(mark), n) gives the name back exactly; no mark for
// any other name.
MarkedName ReadMarkedFileName(const CString& name);
