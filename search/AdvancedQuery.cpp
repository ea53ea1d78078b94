/*
 * Turns the fields of an advanced search form into a query. BuildAdvancedQuery classifies each
 * edit field by name, prepares its text (words joined by " and", examiner names reordered), then
 * checks and rewrites it through CheckQueryText and places it into the field's pattern at
 * [FIELDDATA]. The filled patterns are stored by field name, concatenated into the search text,
 * and joined by " AND " into the display text; combo fields follow, their last filled pattern
 * replacing those joiners. The index of the first edit whose check failed is returned, and each
 * error goes to the report callback.
 */
#include "AdvancedQuery.h"

#include <windows.h>

#include <algorithm>

// The messages that CheckQueryText puts in *pError when a check fails.
const char kBadBracketCombination[] = "Bad bracket combination";
const char kBadQuotationCombination[] = "Bad quotation combination";

namespace {

// The lists end with nullptr, and the match is exact and case-sensitive.
bool IsOneOf(const CString& name, const char* const* names)
{
    for (; *names; ++names)
        if (name == *names)
            return true;
    return false;
}

// ClassifyAdvancedField tries these lists in this order; a name found in none is free text.
const char* const kJoinedTextNames[] = {"TTL", "SPEC", "ABST", "ACLM", nullptr};
const char* const kCodeNames[] = {"IS",  "CCL", "ICN", "ICL",  "APT", "APD", "AS", "ISD",
                                  "ACN", "APN", "RLAP", "PN", "KD", "PCT", "PD", nullptr};
const char* const kExaminerNames[] = {"EXP", "EXA", nullptr};

// Pattern markers of the text fields whose operators the recipe places itself: their words
// are not quoted one by one.
const char* const kOperatorMarkers[] = {"[OPERATOR]TTL/", "[OPERATOR]ABST/", "[OPERATOR]SPEC/",
                                        "[OPERATOR]ACLM/", nullptr};

// Repeats until no double space remains: four spaces become two, then one.
void CollapseSpaces(CString& text)
{
    while (text.Replace("  ", " ") > 0) {
    }
}

// Lower case by the user's locale, a double-byte character taken as one unit.
void LowerByLocale(CString& text)
{
    // An empty text is left as it is.
    if (text.IsEmpty())
        return;
    const int length = text.GetLength();
    char* buffer = text.GetBuffer(length);
    ::CharLowerBuffA(buffer, static_cast<DWORD>(length));
    text.ReleaseBuffer(length);
}

// Every "(" needs a ")" somewhere after it; a ")" with no "(" before it is not counted.
bool BracketsBalance(const CString& work)
{
    // Each "(" is paired with the next ")" after it, and the search resumes past that ")": "((a)"
    // passes, while "(a) )(" fails at its last "(".
    int open = 0;
    int p = 0;
    for (;;) {
        const int o = work.Find('(', p);
        if (o < 0)
            break;
        ++open;
        const int c = work.Find(')', o);
        if (c < 0)
            break;
        --open;
        p = c + 1;
    }
    return open == 0;
}

// Encloses each word that stands outside double quotes in double quotes.
void QuoteBareWords(CString& work)
{
    // Turns "solar ( cell )" into "\"solar\" ( \"cell\" )": a quoted phrase is jumped to its
    // closing quote, a bracket is stepped over, and a bare word gets a quote before it and one at
    // the next space or the end.
    int p = 0;
    while (p < work.GetLength()) {
        if (work[p] == '"') {
            const int close = work.Find('"', p + 1);
            p = close < 0 ? work.GetLength() : close;
        }
        if (p < work.GetLength() && (work[p] == '(' || work[p] == ')'))
            ++p;
        if (p < work.GetLength()) {
            const char c = work[p];
            // The word ends at the next space, so the closing quote goes in before that space.
            if (c != ' ' && c != '(' && c != ')' && c != '"') {
                work.Insert(p, '"');
                const int space = work.Find(' ', p + 1);
                p = space < 0 ? work.GetLength() : space;
                work.Insert(p, '"');
            }
        }
        ++p;
    }
}

// Puts " and " between two terms that stand side by side: two quoted terms, a quoted term
// and a bracket that opens, a bracket that closes and a quoted term.
void JoinAdjacentTerms(CString& work)
{
    // Starts at 1 because the joins test the character before each space; "\"solar\" \"cell\""
    // becomes "\"solar\" and  \"cell\"", and the caller collapses the double space.
    int p = 1;
    while (p < work.GetLength() - 1) {
        const int space = work.Find(' ', p);
        p = space < 0 ? work.GetLength() : space;
        // The bound keeps work[p + 1] inside the text after each insertion moves p.
        const auto joins = [&](char before, char after) {
            return p < work.GetLength() - 1 && work[p - 1] == before && work[p + 1] == after;
        };
        if (joins('"', '"')) {
            work.Insert(p, " and ");
            p += 5;
        }
        if (joins('"', '(')) {
            work.Insert(p, " and ");
            p += 5;
        }
        if (joins(')', '"')) {
            work.Insert(p, " and ");
            p += 5;
        }
        ++p;
    }
}

// The checker's bracket and quote checks: false, with the message in *pError, when a "(" has
// no ")" after it or the double quotes are odd in number.
bool BracketsAndQuotesPass(const CString& text, CString* pError)
{
    // The bracket check comes first, so an unbalanced text reports only the bracket message.
    const char* error = nullptr;
    if (!BracketsBalance(text))
        error = kBadBracketCombination;
    else if (std::count(text.GetString(), text.GetString() + text.GetLength(), '"') % 2 != 0)
        error = kBadQuotationCombination;
    if (error && pError)
        *pError = error;
    return error == nullptr;
}

// Returns an empty text when the check fails, with the message in *pError.
CString CheckedText(const CString& pattern, const CString& text, CString* pError)
{
    CString work = text;
    // Lowered before anything else, so operators typed as "AND" or "Or" match the unquoting step
    // below.
    LowerByLocale(work);
    if (!BracketsAndQuotesPass(work, pError))
        return CString();
    // Brackets are set apart as their own tokens, so QuoteBareWords steps over them and does not
    // quote them with a word.
    work.Replace("(", " ( ");
    work.Replace(")", " ) ");
    CollapseSpaces(work);
    bool marked = false;
    for (const char* const* marker = kOperatorMarkers; *marker; ++marker)
        if (pattern.Find(*marker) >= 0)
            marked = true;
    // When the pattern places its own operators, words are left unquoted.
    if (!marked)
        QuoteBareWords(work);
    CollapseSpaces(work);
    // Quoting also wrapped the operators, so they are unwrapped here; "\"andnot\"" does not
    // contain "\"and\"" and is unwrapped whole.
    for (const char* op : {"and", "or", "not", "andnot"}) {
        const CString quoted = CString("\"") + op + "\"";
        work.Replace(quoted, op);
    }
    // Joining comes after unwrapping, so the operators already between terms get no second " and
    // ".
    JoinAdjacentTerms(work);
    CollapseSpaces(work);
    return work;
}

// Closes the pattern's quote around each spoken operator: with a double quote in the pattern, "a
// and b" becomes "a\" AND \"b", so the pattern's own quotes make "a" AND "b".
CString OperatorText(const CString& pattern, const CString& text)
{
    CString q;
    // The search starts at index 1, so a quote as the pattern's first character alone does not
    // count.
    if (pattern.Find('"', 1) >= 1)
        q = "\"";
    // A single quote past the first character wins over a double quote; with neither, q stays
    // empty and operators only change to upper case.
    if (pattern.Find('\'', 1) >= 1)
        q = "'";
    CString work = text;
    CString replacement;
    replacement.Format("%s NOT %s", static_cast<const char*>(q), static_cast<const char*>(q));
    work.Replace(" NOT ", replacement);
    work.Replace(" not ", replacement);
    replacement.Format("%s OR %s", static_cast<const char*>(q), static_cast<const char*>(q));
    work.Replace(" OR ", replacement);
    work.Replace(" or ", replacement);
    replacement.Format("%s AND %s", static_cast<const char*>(q), static_cast<const char*>(q));
    work.Replace(" AND ", replacement);
    work.Replace(" and ", replacement);
    return work;
}

// The bounds check comes before Mid, so a word running past the end never matches.
bool StartsWithNoCase(const CString& text, int at, const char* word)
{
    const int length = static_cast<int>(strlen(word));
    return at + length <= text.GetLength() && text.Mid(at, length).CompareNoCase(word) == 0;
}

} // namespace

AdvancedFieldClass ClassifyAdvancedField(const CString& name)
{
    if (IsOneOf(name, kJoinedTextNames))
        return AdvancedFieldClass::JoinedText;
    if (IsOneOf(name, kCodeNames))
        return AdvancedFieldClass::Code;
    if (IsOneOf(name, kExaminerNames))
        return AdvancedFieldClass::Examiner;
    return AdvancedFieldClass::FreeText;
}

// With check 1 at location 0 or 1 the text is fully checked and rewritten; at the European
// location only brackets and quotes are checked; every other case is rewritten by OperatorText
// alone and never fails.
CString CheckQueryText(const CString& pattern, const CString& text, int check, int locationIndex,
                       CString* pError)
{
    if (check == 1 && (locationIndex == 0 || locationIndex == 1))
        return CheckedText(pattern, text, pError);
    // The European location's text fields are written as typed, but a bracket or a quote left
    // open would make the whole query one the service refuses.
    if (check == 1 && locationIndex == kEuropeanLocation && !BracketsAndQuotesPass(text, pError))
        return CString();
    return OperatorText(pattern, text);
}

// Puts " and" between bare words: "solar cell" becomes "solar and cell". Quoted phrases and words
// already joined by "and" or "or" are stepped over.
CString JoinQueryWords(const CString& input)
{
    CString text = input;
    int i = 0;
    while (i < text.GetLength() - 1) {
        // A space that opens a quoted phrase jumps past the closing quote, so no " and" lands
        // inside the phrase.
        if (text[i] == ' ' && text[i + 1] == '"') {
            const int close = text.Find('"', i + 2);
            i = close < 0 ? text.GetLength() : close + 1;
        }
        if (i < text.GetLength() && text[i] == '"') {
            const int close = text.Find('"', i + 1);
            i = close < 0 ? text.GetLength() : close;
        }
        if (i >= text.GetLength())
            break;
        // The case-insensitive tests keep typed operators such as " AND " or " Or " from getting
        // another joiner.
        if (StartsWithNoCase(text, i, " and ")) {
            i += 6;
            continue;
        }
        if (StartsWithNoCase(text, i, " or ")) {
            i += 5;
            continue;
        }
        // The five-character window is also read in lower case only, so "solar android" has " and"
        // inside it and stays as typed.
        if (text[i] == ' ' && i != 0 && i + 1 < text.GetLength() && text[i + 1] != ' ') {
            // The window is read as written: "solar ANDROID" gets its " and".
            const CString window = text.Mid(i, 5);
            if (window.Find(" and") < 0 && window.Find(" or") < 0) {
                text.Insert(i, " and");
                i += 4;
            }
        }
        ++i;
    }
    return text;
}

// "smith john" becomes "john-smith" and "smith john a" becomes "a-smith-john"; a single word is
// returned unchanged.
CString ReorderExaminerName(const CString& input)
{
    CString text;
    // A pair of spaces is reduced to one, so "smith  john" splits into the same two words.
    for (int i = 0; i < input.GetLength(); ++i) {
        if (input[i] == ' ' && i + 1 < input.GetLength() && input[i + 1] == ' ') {
            text += ' ';
            ++i;
        } else {
            text += input[i];
        }
    }
    // Only three words are kept; any text after a third space is dropped.
    CString words[3];
    int spaces = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == ' ')
            ++spaces;
        else if (spaces < 3)
            words[spaces] += text[i];
    }
    if (spaces == 0)
        return text;
    if (spaces == 1)
        return words[1] + "-" + words[0];
    return words[2] + "-" + words[0] + "-" + words[1];
}

// Returns -1 when every check passed, otherwise the index in edits of the first field that failed.
int BuildAdvancedQuery(const std::vector<AdvancedFieldInput>& edits,
                       const std::vector<AdvancedFieldInput>& combos, int locationIndex,
                       const std::function<void(const CString&)>& report, AdvancedQuery& query)
{
    // All three outputs are cleared, so nothing from an earlier build remains.
    query.params.RemoveAll();
    query.searchText.Empty();
    query.displayText.Empty();

    // Only check 1 can fail, so only joined-text and free-text fields ever set this; combos, codes
    // and examiner names are never counted.
    int firstFailed = -1;
    int position = 0;
    const auto check = [&](const CString& pattern, const CString& text, int nCheck) {
        CString error;
        CString value = CheckQueryText(pattern, text, nCheck, locationIndex, &error);
        if (!error.IsEmpty()) {
            if (firstFailed < 0)
                firstFailed = position;
            if (report)
                report(error);
        }
        return value;
    };

    for (const AdvancedFieldInput& edit : edits) {
        CString text = edit.text;
        // Only spaces are trimmed, and a field that is empty after trimming is stored under its
        // name with an empty value and adds nothing to either text.
        text.Trim(' ');
        CString value;
        switch (ClassifyAdvancedField(edit.name)) {
        case AdvancedFieldClass::JoinedText:
            text = JoinQueryWords(text);
            value = check(edit.pattern, text, 1);
            break;
        case AdvancedFieldClass::Code:
            value = check(edit.pattern, text, 0);
            break;
        case AdvancedFieldClass::Examiner:
            value = check(edit.pattern, ReorderExaminerName(text), 0);
            break;
        case AdvancedFieldClass::FreeText:
            value = check(edit.pattern, text, 1);
            break;
        }
        // The value replaces every [FIELDDATA] in the pattern; an empty value leaves the pattern
        // without it.
        CString filled = edit.pattern;
        filled.Replace("[FIELDDATA]", value);
        if (!text.IsEmpty()) {
            query.displayText += filled + " AND ";
            query.params.SetAt(edit.name, filled);
            // Filled patterns are appended with nothing between them, so the search text relies on
            // the patterns' own text to separate them.
            query.searchText += filled;
        } else {
            query.params.SetAt(edit.name, CString());
        }
        ++position;
    }
    // Only the joiner after the last field goes; a shorter text keeps what it has.
    if (query.displayText.GetLength() >= 5 && query.displayText.Right(5) == " AND ")
        query.displayText = query.displayText.Left(query.displayText.GetLength() - 5);

    CString lastComboPattern;
    for (const AdvancedFieldInput& combo : combos) {
        CString filled = combo.pattern;
        // Combos are rewritten with check 0 and are always stored and added to the search text,
        // even when their text is empty.
        filled.Replace("[FIELDDATA]", check(combo.pattern, combo.text, 0));
        query.params.SetAt(combo.name, filled);
        query.searchText += filled;
        lastComboPattern = filled;
    }
    // Every " AND " left in the display text becomes the last combo's filled pattern: a filled "
    // OR " turns "x AND y" into "x OR y".
    if (!lastComboPattern.IsEmpty())
        query.displayText.Replace(" AND ", lastComboPattern);
    // SEARCHSTRING is stored only when some field added text.
    if (!query.searchText.IsEmpty())
        query.params.SetAt("SEARCHSTRING", query.searchText);
    return firstFailed;
}
