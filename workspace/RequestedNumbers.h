// Document numbers as users and the browser toolbar hand them in: the lines of a request
// text, the clean-up of each line into the number given to the download queue, and the
// fixed 40-byte request and greeting of the toolbar link.
#pragma once

#include "String.h"

#include <cstdint>
#include <vector>

// The lines of a request text: every line that is not empty, whatever ends it (CR LF, a
// bare LF or a bare CR); empty lines between them are passed over.
std::vector<CString> SplitRequestLines(const CString& text);

// The numbers of one line, each as typed. The line is cut into pieces at commas, semicolons,
// blanks and tabs; a comma that groups thousands ("5,123,456") belongs to its piece. Once
// the number gathered holds a digit, a new number begins at a piece that begins with its
// country letters (two letters), after a semicolon, and at a piece of five or more digits
// when a piece of the number already holds five or more (so that "DE 10 2004 012345", whose
// earlier pieces are short, stays one). A word between numbers that joins them in a
// list ("and", "or": letters only, three or more of them, or "or") belongs to none and ends
// the number before it. Everything else stays with the number it follows, so that a number
// written with its own blanks and thousands commas ("US 5,123,456", "EP 1 234 567",
// "7123456 B2", "US RE12,345", "US 2003/0123456 A1") stays one.
std::vector<CString> SplitLineNumbers(const CString& line);

// The numbers a request text names, each as typed: SplitLineNumbers of every line that
// SplitRequestLines gives.
std::vector<CString> SplitRequestNumbers(const CString& text);

// The quick-download box's clean-up of one line: upper case; only A-Z, 0-9, "/" and "-"
// kept; "EP" numbers padded with zeros to 9 characters; the long WO year forms shortened;
// slashes removed unless the text names "US" without "PCT"; every "SHORTCUT" removed.
// An empty result means the line is skipped. "US" is still in the result: the caller
// removes it just before the hand-over.
CString CleanQuickDownloadNumber(CString line);

// The toolbar request's lighter clean-up: upper case, only A-Z, 0-9, "/" and "-" kept,
// every "SHORTCUT" removed.
CString CleanToolbarNumber(CString line);

// Why a cleaned number is not handed to the download queue, as a line of the failure
// balloon ("... cannot be read as a document number\n"); empty when it goes. A number
// without any digit is no document number, nor one longer than any source can fetch
// (IsFetchableNumberLength). typed: the piece as the user gave it.
CString RefusedNumberLine(const CString& typed, const CString& number);

// The toolbar link: a request is exactly kToolbarRequestSize bytes.
constexpr int kToolbarRequestSize = 40;

struct ToolbarRequest
{
    CString strIdentifier;  // at most 14 characters
    CString strNumbers;     // at most 20 characters, numbers separated by "\n"
    int32_t nPageChoice = -1;  // negative: all pages; n >= 0: the first n pages
};

// Reads a request; false when it is not exactly 40 bytes or its identifier or number field
// has no terminating zero byte inside the field.
bool ParseToolbarRequest(const char* pData, int nLength, ToolbarRequest& request);

// The greeting sent on every accepted connection: 40 zero bytes (empty identifier and number).
void MakeToolbarGreeting(char (&greeting)[kToolbarRequestSize]);
