/*
 * Turns document numbers handed in by users and by the toolbar link into the strings the download
 * queue gets. Request text is cut into lines, each line into pieces at separators, and
 * SplitLineNumbers regroups the pieces into numbers. The two clean-ups reduce a number to its kept
 * characters, and RefusedNumberLine says why one is not passed on. The toolbar message is a fixed
 * block read field by field.
 */
#include "RequestedNumbers.h"

#include "DocumentNumbers.h"

#include <algorithm>
#include <cstring>

namespace {

// The toolbar block holds the identifier in bytes 0-14, the numbers in 15-35 and the page choice
// in 36-39; 15 + 21 + 4 = 40, kToolbarRequestSize.
constexpr int kIdentifierOffset = 0, kIdentifierSize = 15;
constexpr int kNumbersOffset = 15, kNumbersSize = 21;
constexpr int kPageOffset = 36;

// Upper case, then only the characters a document number can hold.
CString KeepNumberCharacters(CString line)
{
    line.MakeUpper();
    CString kept;
    for (int i = 0; i < line.GetLength(); ++i) {
        const char c = line[i];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-')
            kept += c;
    }
    return kept;
}

// The text of a zero-terminated field, or false when the field holds no zero byte.
bool FieldText(const char* pField, int nSize, CString& text)
{
    // The search stays inside the field, so a field with no zero byte is refused instead of
    // running into the next one.
    const void* end = std::memchr(pField, 0, static_cast<size_t>(nSize));
    if (!end)
        return false;
    text = CString(pField, static_cast<int>(static_cast<const char*>(end) - pField));
    return true;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int CountDigits(const CString& text)
{
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        n += IsDigit(text[i]) ? 1 : 0;
    return n;
}

bool HoldsDigit(const CString& text)
{
    return CountDigits(text) > 0;
}

bool IsSeparator(char c)
{
    return c == ',' || c == ';' || c == ' ' || c == '\t';
}

// A comma inside a number's digits that groups its thousands ("5,123,456"): a digit before it
// and exactly three after it.
bool IsThousandsComma(const CString& line, int i)
{
    const int length = line.GetLength();
    // Three characters must follow the comma: in "5,12" the comma is a separator.
    if (line[i] != ',' || i == 0 || !IsDigit(line[i - 1]) || i + 3 >= length)
        return false;
    for (int k = i + 1; k <= i + 3; ++k) {
        if (!IsDigit(line[k]))
            return false;
    }
    // A fourth digit means no thousands group: "1,2345" splits at the comma, while "1,234 B2"
    // keeps it.
    return i + 4 == length || !IsDigit(line[i + 4]);
}

// A piece of a line between separators, with the separators before it.
struct LinePiece
{
    CString text;
    CString before;
};

std::vector<LinePiece> LinePieces(const CString& line)
{
    std::vector<LinePiece> pieces;
    CString between;
    const int length = line.GetLength();
    for (int i = 0; i < length;) {
        if (IsSeparator(line[i]) && !IsThousandsComma(line, i)) {
            between += line[i++];
            continue;
        }
        int end = i;
        while (end < length && (!IsSeparator(line[end]) || IsThousandsComma(line, end)))
            ++end;
        // Example: "US 5,123,456; EP1" gives "US" (before ""), "5,123,456" (before " ") and "EP1"
        // (before "; ").
        pieces.push_back({line.Mid(i, end - i), between});
        between.Empty();
        i = end;
    }
    return pieces;
}

bool IsLettersOnly(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!IsLetter(text[i]))
            return false;
    }
    return !text.IsEmpty();
}

// A word that joins numbers in a list ("and", "or"): letters only, and too long for the
// country letters a number begins with, or "or".
bool IsJoiningWord(const CString& piece)
{
    return IsLettersOnly(piece) && (piece.GetLength() >= 3 || piece.CompareNoCase("or") == 0);
}

// A text for a balloon line: at most nMost characters of it.
CString Shortened(const CString& text, int nMost)
{
    return text.GetLength() <= nMost ? text : text.Left(nMost) + "...";
}

} // namespace

std::vector<CString> SplitRequestLines(const CString& text)
{
    std::vector<CString> lines;
    int start = 0;
    // i runs one past the end so that the last line is kept even without a line ending.
    for (int i = 0; i <= text.GetLength(); ++i) {
        if (i < text.GetLength() && text[i] != '\r' && text[i] != '\n')
            continue;
        // Nothing is kept between CR and LF or from blank lines.
        if (i > start)
            lines.push_back(text.Mid(start, i - start));
        start = i + 1;
    }
    return lines;
}

std::vector<CString> SplitLineNumbers(const CString& line)
{
    std::vector<CString> numbers;
    CString current;          // the number being gathered, as typed
    int nLongestPiece = 0;    // the most digits one of its pieces holds
    bool bAfterWord = false;  // a joining word has just ended the number before
    const std::vector<LinePiece> pieces = LinePieces(line);
    for (size_t k = 0; k < pieces.size(); ++k) {
        const LinePiece& piece = pieces[k];
        // A joining word counts only once the number before it holds a digit or right after
        // another joining word, and never as the last piece, where it stays with its number.
        const bool bAfterNumber = HoldsDigit(current) || bAfterWord;
        if (bAfterNumber && k + 1 < pieces.size() && IsJoiningWord(piece.text)) {
            if (!current.IsEmpty())
                numbers.push_back(current);
            current.Empty();
            nLongestPiece = 0;
            bAfterWord = true;
            continue;
        }
        bAfterWord = false;
        const int nDigits = CountDigits(piece.text);
        const bool bCountry = piece.text.GetLength() >= 2 && IsLetter(piece.text[0]) && IsLetter(piece.text[1]);
        const bool bBothLong = nLongestPiece >= 5 && nDigits >= 5;
        // Traced: "DE 10 2004 012345" gives the pieces DE, 10, 2004 and 012345; "DE" holds no
        // digit, and the longest earlier piece has 4 digits when 012345 comes, so all stay one
        // number. "1234567 7654321" splits, since both pieces hold five or more digits.
        if (HoldsDigit(current) && (bCountry || piece.before.Find(';') >= 0 || bBothLong)) {
            numbers.push_back(current);
            current = piece.text;
            nLongestPiece = nDigits;
        } else {
            // The separators before a piece are kept only inside a number, so leading ones are
            // dropped.
            current += (current.IsEmpty() ? CString() : piece.before) + piece.text;
            nLongestPiece = std::max(nLongestPiece, nDigits);
        }
    }
    if (!current.IsEmpty())
        numbers.push_back(current);
    return numbers;
}

std::vector<CString> SplitRequestNumbers(const CString& text)
{
    std::vector<CString> numbers;
    for (const CString& line : SplitRequestLines(text)) {
        for (const CString& number : SplitLineNumbers(line))
            numbers.push_back(number);
    }
    return numbers;
}

CString CleanQuickDownloadNumber(CString line)
{
    CString number = KeepNumberCharacters(line);
    // Each pass inserts one zero after every "EP": "EP12345", 7 characters, gets 2 passes and
    // becomes "EP0012345".
    if (number.Find("EP") >= 0 && number.GetLength() < 9) {
        const int nPad = 9 - number.GetLength();
        for (int i = 0; i < nPad; ++i)
            number.Replace("EP", "EP0");
    }
    if (number.Find("WO") >= 0 && number.GetLength() > 8) {
        number.Replace("WO2001", "WO01");
        // WO200202 is replaced before WO2002, which would otherwise turn it into WO0202 first.
        number.Replace("WO200202", "WO022");
        number.Replace("WO2002", "WO02");
        number.Replace("WO2003", "WO03");
    }
    const bool bUS = number.Find("US") >= 0;
    // A US number keeps its slashes ("US2003/0123456") unless PCT appears.
    if (!bUS || number.Find("PCT") >= 0)
        number.Remove('/');
    number.Replace("SHORTCUT", "");
    return number;
}

CString CleanToolbarNumber(CString line)
{
    CString number = KeepNumberCharacters(line);
    number.Replace("SHORTCUT", "");
    return number;
}

CString RefusedNumberLine(const CString& typed, const CString& number)
{
    CString line;
    // A number without digits is reported as unreadable before any length check.
    if (!HoldsDigit(number)) {
        CString shown = typed;
        shown.Trim();
        line.Format("\"%s\" cannot be read as a document number\n", Shortened(shown, 40).GetString());
    } else if (!IsFetchableNumberLength(number)) {
        line.Format("%s (%d characters) is too long for a document number\n", Shortened(number, 20).GetString(),
                    number.GetLength());
    }
    return line;
}

bool ParseToolbarRequest(const char* pData, int nLength, ToolbarRequest& request)
{
    if (!pData || nLength != kToolbarRequestSize)
        return false;
    ToolbarRequest parsed;
    if (!FieldText(pData + kIdentifierOffset, kIdentifierSize, parsed.strIdentifier) ||
        !FieldText(pData + kNumbersOffset, kNumbersSize, parsed.strNumbers))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(pData + kPageOffset);
    // The four bytes are read little-endian whatever the host's order: FF FF FF FF is -1, all
    // pages; 05 00 00 00 is 5.
    parsed.nPageChoice = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
    // The caller's request is written only when every field was read.
    request = parsed;
    return true;
}

void MakeToolbarGreeting(char (&greeting)[kToolbarRequestSize])
{
    std::memset(greeting, 0, sizeof greeting);
}
