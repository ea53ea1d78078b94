// The Advanced page's query building without a window: the checker on both of its paths,
// the joining of bare words, the examiner names, and the search built from the fields.
#include "AdvancedQuery.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of the checker table: the pattern, typed text, check flag and location go to
// CheckQueryText; expected is its returned text, error the message it writes out.
struct CheckCase
{
    const char* pattern;
    const char* text;
    int check;
    int location;
    const char* expected;
    const char* error; // the message, or "" when none
};

TEST(QueryChecker, BothPaths)
{
    // For example, "Solar Cell" with checking on at location 0 is lower-cased, each word quoted
    // and joined by "and"; with an [OPERATOR] pattern the same words come back unquoted and the
    // double space closed to one. A refused row expects an empty text together with its message.
    const CheckCase cases[] = {
        // The checking path: USPTO locations with checking on.
        {"[FIELDDATA]", "Solar Cell", 1, 0, "\"solar\" and \"cell\"", ""},
        {"[FIELDDATA]", "(solar OR wind) power", 1, 1, " ( \"solar\" or \"wind\" ) and \"power\"", ""},
        {"[FIELDDATA]", "\"solar cell\" power", 1, 0, "\"solar cell\" and \"power\"", ""},
        {"[FIELDDATA]", "solar AND cell", 1, 0, "\"solar\" and \"cell\"", ""},
        {"[FIELDDATA]", "\"solar cell\" \"wind farm\"", 1, 0, "\"solar cell\" and \"wind farm\"", ""},
        {"[FIELDDATA]", "solar \"or\" wind", 1, 0, "\"solar\" or \"wind\"", ""},
        {"[FIELDDATA]", "(solar)(wind)", 1, 0, " ( \"solar\" ) ( \"wind\" ) ", ""},
        {"[OPERATOR]TTL/[FIELDDATA]", "Solar  Cell", 1, 0, "solar cell", ""},
        {"[FIELDDATA]", ") (", 1, 0, "", "Bad bracket combination"},
        {"[FIELDDATA]", "(solar) (wind", 1, 0, "", "Bad bracket combination"},
        {"[FIELDDATA]", "solar) wind", 1, 0, "\"solar\" ) and \"wind\"", ""},
        {"[FIELDDATA]", "\"solar cell", 1, 1, "", "Bad quotation combination"},
        // The operator path: checking off, or any other location.
        {"TTL/\"[FIELDDATA]\"", "solar and wind", 0, 0, "solar\" AND \"wind", ""},
        {"'[FIELDDATA]'", "solar or wind", 1, 2, "solar' OR 'wind", ""},
        {"x\"[FIELDDATA]\" 'y'", "a not b", 0, 0, "a' NOT 'b", ""},
        {"[FIELDDATA]", "Solar or wind not Cell", 1, 2, "Solar OR wind NOT Cell", ""},
        {"\"[FIELDDATA]", "a AND b", 0, 1, "a AND b", ""},
        {"[FIELDDATA]", "(unbalanced \"", 0, 0, "(unbalanced \"", ""},
        // The European location: its text fields are checked for brackets and quotes, then
        // written as typed; its number and class fields are not checked.
        {"\"[FIELDDATA]\"", "(mesh or relay network", 1, 2, "", "Bad bracket combination"},
        {"\"[FIELDDATA]\"", "\"relay node", 1, 2, "", "Bad quotation combination"},
        {"\"[FIELDDATA]\"", "(mesh or relay) \"node\"", 1, 2, "(mesh\" OR \"relay) \"node\"", ""},
        {"\"[FIELDDATA]\"", "(EP1000000 or EP1500000", 0, 2, "(EP1000000\" OR \"EP1500000", ""},
        // Another source's location: written as typed.
        {"[FIELDDATA]", "(open \"", 1, 3, "(open \"", ""},
    };
    for (const CheckCase& c : cases) {
        // Made anew for each row, so an empty expectation holds for this call alone, not for a
        // message left by an earlier row.
        CString error;
        EXPECT_EQ(CheckQueryText(c.pattern, c.text, c.check, c.location, &error), c.expected)
            << c.text << " / " << c.pattern;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(QueryChecker, JoinsBareWordsOutsidePhrases)
{
    // Each pair is the typed text and the text with "and" put between bare words; "and", "AND" and
    // "Or" are kept as operators and nothing is added beside them.
    const std::pair<const char*, const char*> cases[] = {
        {"solar cell panel", "solar and cell and panel"},
        {"solar and cell", "solar and cell"},
        {"solar AND cell", "solar AND cell"},
        {"solar Or cell", "solar Or cell"},
        // The window after a space is read as written: capitals are no operator there.
        {"solar ANDROID", "solar and ANDROID"},
        {"x ORANGE", "x and ORANGE"},
        {"solar android", "solar android"},
        {"x orange", "x orange"},
        {"\"solar cell\" panel", "\"solar cell\" and panel"},
        {"solar", "solar"},
        {"", ""},
    };
    // Empty text gives empty text.
    for (const auto& c : cases)
        EXPECT_EQ(JoinQueryWords(c.first), c.second) << c.first;
}

TEST(QueryChecker, ReordersExaminerNames)
{
    // The last word leads, then the others in order, joined by hyphens; a trailing "Jr" is dropped
    // and two spaces count as one.
    const std::pair<const char*, const char*> cases[] = {
        {"Smith", "Smith"},
        {"John Smith", "Smith-John"},
        {"John Paul Smith", "Smith-John-Paul"},
        {"John Paul Smith Jr", "Smith-John-Paul"},
        {"John  Smith", "Smith-John"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReorderExaminerName(c.first), c.second) << c.first;
}

// An absent key reads "<missing>", so it can be told from a key stored with an empty value, as
// BLANK and SEARCHSTRING show.
CString Param(const AdvancedQuery& query, const char* key)
{
    CString value;
    return query.params.Lookup(key, value) ? value : CString("<missing>");
}

TEST(AdvancedQueryBuild, EditsJoinedByTheLastComboPattern)
{
    // Non-blank texts are trimmed and put into their patterns: "in=smith" and "pa=acme"; the blank
    // field is stored as an empty value and left out of both texts.
    const std::vector<AdvancedFieldInput> edits = {
        {"IN", "in=[FIELDDATA]", "  smith "},
        {"BLANK", "x=[FIELDDATA]", "   "},
        {"PA", "pa=[FIELDDATA]", "acme"},
    };
    const std::vector<AdvancedFieldInput> combos = {{"OP", " [FIELDDATA] ", "OR"}};
    AdvancedQuery query;
    std::vector<CString> messages;
    // -1 means no field was refused, and the callback is never called.
    EXPECT_EQ(BuildAdvancedQuery(edits, combos, 2, [&](const CString& m) { messages.push_back(m); }, query), -1);
    EXPECT_EQ(query.displayText, "in=smith OR pa=acme");
    // The filled edit patterns run together, then the combo's filled pattern " OR " is added at
    // the end.
    EXPECT_EQ(query.searchText, "in=smithpa=acme OR ");
    EXPECT_EQ(Param(query, "SEARCHSTRING"), "in=smithpa=acme OR ");
    EXPECT_EQ(Param(query, "IN"), "in=smith");
    EXPECT_EQ(Param(query, "BLANK"), "");
    EXPECT_EQ(Param(query, "OP"), " OR ");
    EXPECT_TRUE(messages.empty());
}

TEST(AdvancedQueryBuild, FieldClassesAndTheFieldsTheCheckerRefuses)
{
    const std::vector<AdvancedFieldInput> edits = {
        {"TTL", "TTL/([FIELDDATA])", "solar cell"},
        {"EXA", "EXA/[FIELDDATA]", "Anna Berta Clara"},
        {"ABST", "ABST/([FIELDDATA])", "(solar"},
        {"PN", "PN/[FIELDDATA]", "6000000 or 6000001"},
        {"IN", "IN/[FIELDDATA]", "\"smith"},
    };
    AdvancedQuery query;
    std::vector<CString> messages;
    // Every refused field is told; the first one's position comes back, so that nothing runs.
    EXPECT_EQ(BuildAdvancedQuery(edits, {}, 0, [&](const CString& m) { messages.push_back(m); }, query), 2);
    // The title goes through the checker: its words quoted and joined inside the pattern's
    // brackets.
    EXPECT_EQ(Param(query, "TTL"), "TTL/(\"solar\" and \"cell\")");
    EXPECT_EQ(Param(query, "EXA"), "EXA/Clara-Anna-Berta");
    // The number field takes the operator path, so "or" becomes "OR" unquoted.
    EXPECT_EQ(Param(query, "PN"), "PN/6000000 OR 6000001");
    // ABST, at index 2, fails on its bracket and IN on its quote; both messages arrive in field
    // order.
    EXPECT_EQ(messages, (std::vector<CString>{"Bad bracket combination", "Bad quotation combination"}));
}

TEST(AdvancedQueryBuild, NoTextGivesNoSearchStringAndAnEmptyDisplay)
{
    const std::vector<AdvancedFieldInput> edits = {{"TTL", "TTL/[FIELDDATA]", ""}};
    const std::vector<AdvancedFieldInput> combos = {{"KIND", "[FIELDDATA]", ""}};
    AdvancedQuery query;
    // No callback is given, since no field here can be refused.
    EXPECT_EQ(BuildAdvancedQuery(edits, combos, 0, nullptr, query), -1);
    EXPECT_EQ(query.displayText, "");
    EXPECT_EQ(query.searchText, "");
    EXPECT_EQ(Param(query, "SEARCHSTRING"), "<missing>");
    // The combo's key is stored with an empty value even when no search string is made.
    EXPECT_EQ(Param(query, "KIND"), "");
}

} // namespace
