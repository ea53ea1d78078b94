// Document numbers from the quick-download box and the toolbar: lines and the numbers on a
// line, the two clean-ups, the numbers refused, and the toolbar's fixed 40-byte request.
#include "RequestedNumbers.h"

#include "DocumentNumbers.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(RequestedNumbers, EveryLineThatIsNotEmptyCountsWhateverEndsIt)
{
    struct Case { const char* text; std::vector<CString> lines; };
    const Case cases[] = {
        {"", {}},
        {"US123", {"US123"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"EP3100040\n\nEP3100041", {"EP3100040", "EP3100041"}},
        {"\na\n\n\n", {"a"}},
        {"a\r\n\r\nb\n\rc", {"a", "b", "c"}},
        {"a\n \nb", {"a", " ", "b"}}, // a line of blanks is a line; its clean-up skips it
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lines, SplitRequestLines(c.text)) << c.text;
}

TEST(RequestedNumbers, ALineSplitsWhereANewNumberBegins)
{
    struct Case { const char* line; std::vector<CString> numbers; };
    const Case cases[] = {
        // Where the next number begins with its country letters.
        {"EP3100004, EP3100005; EP3100006", {"EP3100004", "EP3100005", "EP3100006"}},
        {"EP3100004 EP3100005", {"EP3100004", "EP3100005"}},
        {"EP3100004,EP3100005\tEP3100006", {"EP3100004", "EP3100005", "EP3100006"}},
        {"EP 3100004  EP 3100005", {"EP 3100004", "EP 3100005"}},
        // Bare numbers: a piece of five or more digits after a number with a piece as long.
        {"7123456, 7234567", {"7123456", "7234567"}},
        {"7123456 7234567", {"7123456", "7234567"}},
        {"7123456,7234567", {"7123456", "7234567"}},
        {"5,123,456 6,234,567", {"5,123,456", "6,234,567"}},
        {"US 5,123,456, 6,234,567", {"US 5,123,456", "6,234,567"}},
        {"7123456 B2 7234567 B1", {"7123456 B2", "7234567 B1"}},
        {"WO 03/012345 03/012346", {"WO 03/012345", "03/012346"}},
        {"12345 67890", {"12345", "67890"}},
        {"1234 56789", {"1234 56789"}},  // the first holds only four digits
        {"DE 10 2004 012345", {"DE 10 2004 012345"}},  // no earlier piece holds five
        {"KR 10 2005 0012345 A", {"KR 10 2005 0012345 A"}},
        {"DE 10 2004 012345, DE 10 2005 012346", {"DE 10 2004 012345", "DE 10 2005 012346"}},
        // A word that joins numbers belongs to none.
        {"EP1234567 and EP2345678", {"EP1234567", "EP2345678"}},
        {"EP1234567 or EP2345678", {"EP1234567", "EP2345678"}},
        {"7123456 AND 7234567", {"7123456", "7234567"}},
        {"5,123,456 and 12/345", {"5,123,456", "12/345"}},
        {"EP1234567, and also EP2345678", {"EP1234567", "EP2345678"}},
        // A number's own blanks, thousands commas and kind code stay with it.
        {"US 5,123,456", {"US 5,123,456"}},
        {"5,123,456", {"5,123,456"}},
        {"EP 1 234 567", {"EP 1 234 567"}},
        {"US 2003/0123456 A1", {"US 2003/0123456 A1"}},
        {"WO 03/012345", {"WO 03/012345"}},
        {"7123456 B2", {"7123456 B2"}},
        {"US RE12,345", {"US RE12,345"}},
        {"us 7,123,456 B2, ep 12.345", {"us 7,123,456 B2", "ep 12.345"}},
        {"WO 2003/123456 A1", {"WO 2003/123456 A1"}},
        // A semicolon ends a number wherever it stands.
        {"512; 612", {"512", "612"}},
        // Words that are no number stay for the refusal to name them.
        {"  ", {}},
        {"hello world", {"hello world"}},
        {"EP3100004, hello", {"EP3100004", "hello"}},
        {"EP3100004 and", {"EP3100004", "and"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.numbers, SplitLineNumbers(c.line)) << c.line;
    EXPECT_EQ((std::vector<CString>{"EP3100004", "EP3100005", "US 5,123,456", "EP3100040"}),
              SplitRequestNumbers("EP3100004 EP3100005\n\nUS 5,123,456\rEP3100040\r\n"));
}

TEST(RequestedNumbers, NumbersWithoutDigitsOrLongerThanAnyDocumentNumberAreRefused)
{
    const CString longest('1', kLongestDocumentNumber);
    const CString digits5000('7', 5000);
    struct Case { CString typed; CString number; CString line; };
    const Case cases[] = {
        {"EP3100004", "EP3100004", ""},
        {longest, longest, ""},
        {" hello world ", "HELLOWORLD", "\"hello world\" cannot be read as a document number\n"},
        {"US-/", "US-/", "\"US-/\" cannot be read as a document number\n"},
        {longest + "1", longest + "1", "11111111111111111111... (41 characters) is too long for a document number\n"},
        {digits5000, digits5000, "77777777777777777777... (5000 characters) is too long for a document number\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line, RefusedNumberLine(c.typed, c.number)) << c.typed.Left(50).GetString();
}

TEST(RequestedNumbers, QuickDownloadCleanUp)
{
    struct Case { const char* line; const char* number; };
    const Case cases[] = {
        {"ep 123,456.", "EP0123456"},
        {"ep 12.345", "EP0012345"},
        {"EP12345", "EP0012345"},
        {"EP123", "EP0000123"},
        {"EP1234567", "EP1234567"},
        {"us 7,123,456", "US7123456"},
        {"PCT/US1999/123456", "PCTUS1999123456"},
        {"WO2001123456", "WO01123456"},
        {"WO200202123", "WO022123"},
        {"WO2002123456", "WO02123456"},
        {"WO2003123456", "WO03123456"},
        {"WO1234", "WO1234"},
        {"12/345", "12345"},
        {"US12/345", "US12/345"},
        {"  7123456 B2\r", "7123456B2"},
        {"shortcut", ""},
        {" ., ;\r", ""},
        {"SHORTCUT6543210", "6543210"},
        {"jp-2001-123", "JP-2001-123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.number), CleanQuickDownloadNumber(c.line)) << c.line;
}

TEST(RequestedNumbers, ToolbarCleanUpKeepsSlashesPaddingAndWoForms)
{
    struct Case { const char* line; const char* number; };
    const Case cases[] = {
        {"us 7,123,456", "US7123456"},
        {"ep 123", "EP123"},
        {"WO2001123456", "WO2001123456"},
        {"12/345", "12/345"},
        {"SHORTCUT", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.number), CleanToolbarNumber(c.line)) << c.line;
}

namespace {

std::string Request(const char* id, const char* numbers, int32_t page)
{
    std::string r(kToolbarRequestSize, '\0');
    std::memcpy(&r[0], id, std::strlen(id));
    std::memcpy(&r[15], numbers, std::strlen(numbers));
    std::memcpy(&r[36], &page, 4);
    return r;
}

} // namespace

TEST(RequestedNumbers, ToolbarRequestIsReadOnlyWhenWhole)
{
    ToolbarRequest req;
    std::string r = Request("ABCDEFGHIJKLMN", "US7123456\nEP1000000", -1);
    ASSERT_TRUE(ParseToolbarRequest(r.data(), static_cast<int>(r.size()), req));
    EXPECT_EQ(CString("ABCDEFGHIJKLMN"), req.strIdentifier);
    EXPECT_EQ(CString("US7123456\nEP1000000"), req.strNumbers);
    EXPECT_EQ(-1, req.nPageChoice);

    r = Request("id", "", 3);
    ASSERT_TRUE(ParseToolbarRequest(r.data(), 40, req));
    EXPECT_EQ(CString("id"), req.strIdentifier);
    EXPECT_TRUE(req.strNumbers.IsEmpty());
    EXPECT_EQ(3, req.nPageChoice);

    // Refused: short or long data, an identifier of 15 characters, a number text of 21
    // characters (no terminator inside its field); the earlier result stays.
    const std::string bad[] = {
        r.substr(0, 39),
        r + "x",
        Request("ABCDEFGHIJKLMNO", "1", 1),
        Request("id", "123456789012345678901", 1),
    };
    for (const std::string& b : bad) {
        EXPECT_FALSE(ParseToolbarRequest(b.data(), static_cast<int>(b.size()), req));
        EXPECT_EQ(3, req.nPageChoice);
    }
    EXPECT_FALSE(ParseToolbarRequest(nullptr, 40, req));

    char greeting[kToolbarRequestSize];
    std::memset(greeting, 'x', sizeof greeting);
    MakeToolbarGreeting(greeting);
    EXPECT_EQ(std::string(40, '\0'), std::string(greeting, 40));
}
