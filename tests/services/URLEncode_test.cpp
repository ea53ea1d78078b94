#include "URLEncode.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(URLEncode, EncodesEveryUnsafeByte)
{
    struct Case { CString in; const char* out; };
    const Case cases[] = {
        {"a b", "a%20b"},
        {"A&B=C", "A%26B%3DC"},
        {"US 5,123,456", "US%205%2C123%2C456"},
        {"\xE4", "%E4"},
        {"\n", "%0A"},
        {"~", "%7E"},
        {"{|}\x7F", "%7B%7C%7D%7F"},
        {"50%", "50%25"},
        {"a%20b", "a%2520b"},
        {"", ""},
        {"Az09'()*-._", "Az09'()*-._"},
        {"\"<>\\^[]`+$,@:;/!#?=&", "%22%3C%3E%5C%5E%5B%5D%60%2B%24%2C%40%3A%3B%2F%21%23%3F%3D%26"},
        {CString("a\0b", 3), "a%00b"},
    };
    CURLEncode enc;
    for (const Case& c : cases)
        EXPECT_EQ(enc.URLEncode(c.in), c.out) << c.in;
}

TEST(URLEncode, SafeBytesAreExactlyLettersDigitsAndSevenMarks)
{
    CURLEncode enc;
    const CString marks("'()*-._");
    for (int b = 0; b < 256; ++b) {
        char c = static_cast<char>(b);
        bool safe = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                    (b != 0 && marks.Find(c) >= 0);
        EXPECT_EQ(enc.IsUnsafe(c), !safe) << b;
    }
    EXPECT_EQ(enc.ToBase('\x05', 16), "05");
    EXPECT_EQ(enc.EncodeByte('\xFF'), "%FF");
}

// The user's words as a search service that takes no marks and reads UTF-8 wants them: in plain
// letters, and what else lies beyond ASCII as the escapes of its UTF-8 bytes.
TEST(URLEncode, PlainLettersAndUtf8Escapes)
{
    ASSERT_EQ(1252u, ::GetACP()) << "the texts below are those of code page 1252";
    struct Case { CString in; CString plain; const char* utf8; };
    const Case cases[] = {
        {"M\xFC" "ller Pr\xFC" "fung", "Muller Prufung", "M%C3%BCller%20Pr%C3%BCfung"},
        {"Caf\xE9 \xC5ngstr\xF6m", "Cafe Angstrom", "Caf%C3%A9%20%C3%85ngstr%C3%B6m"},
        {"Stra\xDF" "e \xC6sop \x9C" "uvre", "Strasse AEsop oeuvre", "Stra%C3%9Fe%20%C3%86sop%20%C5%93uvre"},
        {"\x8A" "koda \xD8rsted", "Skoda Orsted", "%C5%A0koda%20%C3%98rsted"},
        // No letter with a mark: it stays, and goes in UTF-8.
        {"5 \xB5m 50\x80", "5 \xB5m 50\x80", "5%20%C2%B5m%2050%E2%82%AC"},
        {"pa=\"Acme (UK)\" & co", "pa=\"Acme (UK)\" & co", "pa%3D%22Acme%20(UK)%22%20%26%20co"},
        {CString("a\0b", 3), CString("a\0b", 3), "a%00b"},
        {"", "", ""},
    };
    CURLEncode enc;
    for (const Case& c : cases) {
        EXPECT_EQ(ToPlainLetters(c.in), c.plain) << c.in;
        EXPECT_EQ(enc.URLEncodeUtf8(c.in), c.utf8) << c.in;
        // Plain letters first: nothing but ASCII is left of the letters.
        EXPECT_EQ(enc.URLEncodeUtf8(ToPlainLetters(c.in)), enc.URLEncodeUtf8(c.plain)) << c.in;
    }
    EXPECT_EQ(enc.URLEncodeUtf8(ToPlainLetters("M\xFC" "ller Pr\xFC" "fung")), "Muller%20Prufung");
}
