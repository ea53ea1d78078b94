#include "MarkedNames.h"

#include "DocumentFolder.h"

#include <cstring>

namespace {

const FileMark kMarks[] = {FileMark::Kept, FileMark::Downloaded, FileMark::Recovered};

// The mark's number written after its word: digits without a leading zero, from 2 on ("1" is
// never written); 0 when the text is none.
int MarkNumber(const CString& digits)
{
    if (digits.IsEmpty() || digits.GetLength() > 9 || digits[0] == '0')
        return 0;
    int n = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return 0;
        n = n * 10 + (digits[i] - '0');
    }
    return n >= 2 ? n : 0;
}

// Reads "STEM (word)" or "STEM (word N)" at the end of the text: the mark, its number and STEM.
bool ReadMark(const CString& text, FileMark& mark, int& n, CString& stem)
{
    const int length = text.GetLength();
    if (length < 4 || text[length - 1] != ')')
        return false;
    const int open = text.ReverseFind('(');
    if (open < 1 || text[open - 1] != ' ')
        return false;
    const CString inner = text.Mid(open + 1, length - open - 2);
    for (FileMark candidate : kMarks) {
        const CString word = MarkWord(candidate);
        int number = 0;
        if (inner == word)
            number = 1;
        else if (inner.Left(word.GetLength() + 1) == word + " ")
            number = MarkNumber(inner.Mid(word.GetLength() + 1));
        if (number > 0) {
            mark = candidate;
            n = number;
            stem = text.Left(open - 1);
            return true;
        }
    }
    return false;
}

} // namespace

const char* MarkWord(FileMark mark)
{
    switch (mark) {
    case FileMark::Kept:
        return "kept";
    case FileMark::Downloaded:
        return "downloaded";
    case FileMark::Recovered:
        return "recovered";
    case FileMark::None:
        break;
    }
    return "";
}

MarkedName ReadMarkedFileName(const CString& name)
{
    // The mark stands before the extension of the name it marks ("EP3100150 (kept).pdf"), or
    // at the end of a name without one ("notes (kept)", ".profile (kept)").
    const int dot = name.ReverseFind('.');
    const CString stems[2] = {dot > 0 ? name.Left(dot) : CString(), name};
    const CString extensions[2] = {dot > 0 ? name.Mid(dot) : CString(), CString()};
    for (int i = 0; i < 2; ++i) {
        FileMark mark = FileMark::None;
        int n = 0;
        CString stem;
        if (!ReadMark(stems[i], mark, n, stem))
            continue;
        const CString marked = stem + extensions[i];
        // Only a name the program writes for that name, word and number is its mark.
        if (MarkedFileName(marked, MarkWord(mark), n) == name) {
            MarkedName read;
            read.mark = mark;
            read.n = n;
            read.strName = marked;
            return read;
        }
    }
    MarkedName none;
    none.strName = name;
    return none;
}
