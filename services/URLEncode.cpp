#include "URLEncode.h"

#include "NearestLetters.h"
#include "TextConversion.h"

#include <windows.h>

namespace {
const char kDigits[] = "0123456789ABCDEF";

// The length of the UTF-16 character that starts at i: 2 for a surrogate pair, else 1.
size_t CharacterUnits(const std::wstring& text, size_t i)
{
    return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() ? 2 : 1;
}
} // namespace

const CString CURLEncode::s_reservedChars("\"<>%\\^[]`+$,@:;/!#?=&");

bool CURLEncode::IsUnsafe(char c)
{
    if (c != '\0' && s_reservedChars.Find(c) >= 0)
        return true;
    const signed char v = static_cast<signed char>(c);
    return v <= 32 || v >= 123;
}

CString CURLEncode::ToBase(char c, int base)
{
    if (base < 2 || base > 16)
        base = 16;
    int v = static_cast<unsigned char>(c);
    CString digits;
    do {
        digits += kDigits[v % base];
        v /= base;
    } while (v > 0);
    if (digits.GetLength() == 1)
        digits += '0';
    digits.MakeReverse();
    return digits;
}

CString CURLEncode::EncodeByte(char c)
{
    return "%" + ToBase(c, 16);
}

CString CURLEncode::URLEncode(CString text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text.GetAt(i);
        if (IsUnsafe(c))
            out += EncodeByte(c);
        else
            out += c;
    }
    return out;
}

CString CURLEncode::URLEncodeUtf8(const CString& text)
{
    const std::wstring wide = AnsiToUtf16(text);
    CString out;
    for (size_t i = 0; i < wide.size();) {
        const size_t units = CharacterUnits(wide, i);
        if (wide[i] < 0x80) {
            const char c = static_cast<char>(wide[i]);
            out += IsUnsafe(c) ? EncodeByte(c) : CString(c);
        } else {
            char utf8[8] = {};
            const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data() + i, static_cast<int>(units), utf8,
                                                sizeof utf8, nullptr, nullptr);
            for (int k = 0; k < n; ++k)
                out += EncodeByte(utf8[k]);
        }
        i += units;
    }
    return out;
}

CString ToPlainLetters(const CString& text)
{
    const std::wstring wide = AnsiToUtf16(text);
    std::wstring plain;
    for (wchar_t c : wide) {
        const NearestLetter* letter = c >= 0x80 ? FindNearestLetter(c) : nullptr;
        if (!letter) {
            plain += c;
            continue;
        }
        for (const char* p = letter->plain; *p; ++p)
            plain += static_cast<wchar_t>(*p);
    }
    return Utf16ToAnsi(plain.data(), static_cast<int>(plain.size()));
}
