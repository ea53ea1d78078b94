// CURLEncode: percent-encodes a text for use inside a URL. Letters, digits and ' ( ) * - . _
// pass unchanged; every other byte becomes "%" and two upper-case hexadecimal digits (a blank
// becomes %20, a percent sign %25).
//
// A search service that takes no marks in its terms and reads its URLs as UTF-8 (OPS) gets
// the user's words in its own alphabet: ToPlainLetters first, then URLEncodeUtf8.
#pragma once

#include "String.h"

class CURLEncode
{
public:
    CURLEncode() = default;
    virtual ~CURLEncode() = default;

    CString URLEncode(CString text);
    // As URLEncode, except that each character beyond ASCII (a character of the ANSI code
    // page, one byte or two) goes as the escapes of its UTF-8 bytes ("\xFC" of code page 1252,
    // u with diaeresis, as %C3%BC), never as its lone code-page byte.
    CString URLEncodeUtf8(const CString& text);
    bool IsUnsafe(char c);
    CString EncodeByte(char c);
    CString ToBase(char c, int base);

    static const CString s_reservedChars;
};

// The text with each Latin letter that carries a mark written as its base letter (u for u
// with diaeresis, e for e with acute, a for a with ring), a ligature or a sharp s as its
// letters (ss, ae, oe), a full-width letter as its ASCII letter; every other character stays
// as it is.
CString ToPlainLetters(const CString& text);
