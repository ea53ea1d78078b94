/*
 * Implements the recipe interpreter that the worker threads share: filling placeholders from the
 * thread's variable map, testing Condition and FatalCondition elements, running Extract rules and
 * HardCodeKey entries, the Process step, and the guarded walk over Step elements. WalkSteps drives
 * each step through CheckCondition, then the immediate keys, then the derived thread's RunStep,
 * then the delayed keys if the rules say so and the step did not fail. ProcessStep is one kind of
 * step that fetches a page, guards it and extracts from it. All steps share the thread's variable
 * map, so values one step extracts or keys fill the placeholders of later steps. Every test
 * follows m_rules, which is fixed at construction.
 */
#include "RecipeThread.h"

#include "DataFiles.h"
#include "FaultNotices.h"
#include "Placeholders.h"
#include "RegEx.h"
#include "TextHelpers.h"
#include "TraceLine.h"

#include <vector>

IMPLEMENT_DYNAMIC(CRecipeThread, CWinThread)

namespace {

const char kNoTargetWarning[] =
    "WARNING: Condition has no target! Please contact tech support to report this issue.";
const char kServiceErrorText[] = "If you believe that this error is caused by a fault of the application";

CString NodeText(IXMLDOMNodePtr node)
{
    return ToAnsi(node->Gettext());
}

// The attribute holds exactly the value.
bool AttributeIs(IXMLDOMNodePtr node, const char* pszName, const char* pszValue)
{
    CString value;
    return GetXmlAttribute(node, pszName, value) && value == pszValue;
}

bool IsServiceErrorPage(const CString& page)
{
    CString lowerPage = page;
    // Case is ignored: both the page and the marker text are lowered before the search, and the
    // copy is needed because the page is const.
    return lowerPage.MakeLower().Find(CString(kServiceErrorText).MakeLower()) >= 0;
}

// Every whole match of the pattern in the text, joined without separator.
CString AllMatches(RegEx& pattern, const CString& text)
{
    // Matches "1" and "22" come back as "122", with nothing between them.
    std::vector<CString> matches;
    pattern.Grep(matches, text);
    CString value;
    for (const CString& m : matches)
        value += m;
    return value;
}

} // namespace

CRecipeThread::CRecipeThread(const RecipeRules& rules) : m_rules(rules) {}

CRecipeThread::~CRecipeThread() = default;

BOOL CRecipeThread::InitInstance()
{
    ::CoInitialize(nullptr);
    return TRUE;
}

int CRecipeThread::ExitInstance()
{
    ::CoUninitialize();
    return CWinThread::ExitInstance();
}

CString CRecipeThread::ReplaceVariables(const CString& text)
{
    return FillPlaceholders(Variables(), text, false);
}

CString CRecipeThread::ReplaceVariablesEscaped(const CString& text)
{
    return FillPlaceholders(Variables(), text, true);
}

CString CRecipeThread::Variable(const CString& name, const CString& missing)
{
    CString value;
    return Variables().Lookup(name, value) ? value : missing;
}

int CRecipeThread::CheckCondition(IXMLDOMNodePtr step)
{
    // Starts at 1 so that a step without Condition children runs. In the lenient mode a failing
    // condition sets it to 0, but the loop goes on, so every condition is still tested (and every
    // missing Target warned about) before the step is skipped.
    int nResult = 1;
    for (IXMLDOMNodePtr condition : SelectNodes(step, L"Condition")) {
        CString target;
        if (!GetXmlAttribute(condition, "Target", target)) {
            if (m_rules.bStrictConditions)
                return 0;
            AfxMessageBox(kNoTargetWarning, MB_OK);
            continue;
        }
        // Both the pattern (the element's text) and the target are filled from the variables
        // before the test, so a target "[RESULTS]" is matched against the current value of
        // RESULTS.
        bool bHolds = ConditionHolds(condition, ReplaceVariables(NodeText(condition)), ReplaceVariables(target));
        // Converse counts only under the rule; otherwise the attribute is ignored.
        if (m_rules.bConverse && AttributeIs(condition, "Converse", "1"))
            bHolds = !bHolds;
        if (!bHolds) {
            if (m_rules.bStrictConditions)
                return 0;
            nResult = 0;
        }
    }
    return nResult;
}

bool CRecipeThread::ConditionHolds(IXMLDOMNodePtr, const CString& pattern, const CString& target)
{
    // The default test does not use the condition node; an override may read more from it.
    return RegEx(pattern, true).Search(target);
}

int CRecipeThread::CheckFatalCondition(const CString& page, IXMLDOMNodePtr step)
{
    // The first FatalCondition that matches (or, inverted by Converse, does not match) fails the
    // page; a step with none passes.
    for (IXMLDOMNodePtr fatal : SelectNodes(step, L"FatalCondition")) {
        // Only the pattern is filled; the page is searched as it was fetched.
        bool bFound = RegEx(ReplaceVariables(NodeText(fatal)), true).Search(page);
        if (m_rules.bConverse && AttributeIs(fatal, "Converse", "1"))
            bFound = !bFound;
        if (bFound)
            return 0;
    }
    return 1;
}

int CRecipeThread::ExtractValues(IXMLDOMNodePtr step, const CString& page)
{
    // Under the rule, a stop before the extraction, or before any later rule, fails it and leaves
    // the values already set in the map.
    if (m_rules.bStopEndsExtraction && IsWorkStopped())
        return 0;
    if (m_rules.bServiceErrorPage && IsServiceErrorPage(page))
        return 0;

    for (IXMLDOMNodePtr rule : SelectNodes(step, L"Extract")) {
        if (m_rules.bStopEndsExtraction && IsWorkStopped())
            return 0;
        CString name;
        if (!GetXmlAttribute(rule, "Name", name))
            continue;
        // The source is the page unless a From attribute names another text; the source is filled
        // from the variables after NULs become blanks.
        CString source = page;
        GetXmlAttribute(rule, "From", source);
        if (m_rules.bReplaceNull && AttributeIs(rule, "ReplaceNull", "Yes"))
            source = NullsToSpaces(source);
        source = ReplaceVariables(source);
        // The pattern is filled with escaped values, so a variable holding "a.b" matches that
        // literal text and not "a" followed by any character.
        RegEx pattern(ReplaceVariablesEscaped(NodeText(rule)), true);
        // A rule the thread answers itself is skipped here; the base answer is false, so by
        // default the pattern is searched.
        if (ExtractOwnValue(name, page))
            continue;

        if (pattern.Search(source)) {
            CString multiMatch;
            GetXmlAttribute(rule, "MultiMatch", multiMatch);
            const bool bAll = m_rules.bMultiMatch && multiMatch.MakeLower() == "true";
            // Without MultiMatch the value is What(1) from the search just made.
            const CString value = bAll ? AllMatches(pattern, source) : pattern.What(1);
            Variables().SetAt(name, value);
            // A RESULTS value of exactly "0" stops the remaining rules; the value is already
            // stored by then.
            if (m_rules.bNoResultsFails && name == "RESULTS" && value == "0")
                return 0;
        } else {
            // A pattern that does not match empties the variable, so a value from an earlier page
            // does not linger; only Fatal="1" turns the miss into a failure.
            Variables().SetAt(name, "");
            if (AttributeIs(rule, "Fatal", "1"))
                return 0;
        }
    }
    return 1;
}

bool CRecipeThread::ExtractOwnValue(const CString&, const CString&)
{
    return false;
}

void CRecipeThread::ApplyImmediateHardCodeKeys(IXMLDOMNodePtr step)
{
    ApplyHardCodeKeys(step, false);
}

void CRecipeThread::ApplyHardCodeKeys(IXMLDOMNodePtr step, bool bDelayed)
{
    // The immediate call selects every key and skips the delayed ones below, while the delayed
    // call selects only DelayProcess='Yes', so each key runs in exactly one of the two moments.
    for (IXMLDOMNodePtr key : SelectNodes(step, bDelayed ? L"HardCodeKey[@DelayProcess='Yes']" : L"HardCodeKey")) {
        CString name;
        if (!GetXmlAttribute(key, "Name", name))
            continue;
        CString function, argument, urlEncode, delay, plainLetters;
        GetXmlAttribute(key, "Function", function);
        GetXmlAttribute(key, "Argument", argument);
        GetXmlAttribute(key, "URLEncode", urlEncode);
        GetXmlAttribute(key, "DelayProcess", delay);
        GetXmlAttribute(key, "PlainLetters", plainLetters);
        if (!bDelayed && delay == "Yes")
            continue;
        if (m_rules.bFillKeyArguments)
            argument = ReplaceVariables(argument);
        // The key's text is filled before the thread's key function sees it; the argument is
        // filled only under bFillKeyArguments.
        CString value = ApplyKeyFunction(function, ReplaceVariables(NodeText(key)), argument);
        // A service that takes no marks and reads UTF-8 gets the value in its own alphabet.
        const bool bPlainLetters = plainLetters == "Yes";
        if (bPlainLetters)
            value = ToPlainLetters(value);
        if (urlEncode == "Yes")
            value = bPlainLetters ? m_URLEncode.URLEncodeUtf8(value) : m_URLEncode.URLEncode(value);
        // Line breaks are removed after encoding, so the removal acts on the final value that is
        // stored.
        if (m_rules.bKeysWithoutLineBreaks) {
            value.Remove('\r');
            value.Remove('\n');
        }
        Variables().SetAt(name, value);
        // KeyStored is told only after the map holds the value, so an override can read it back
        // through Variables().
        KeyStored(name, value);
    }
}

void CRecipeThread::KeyStored(const CString&, const CString&) {}

int CRecipeThread::ProcessStep(IXMLDOMNodePtr step)
{
    // A Process step without a Url fails rather than being skipped.
    IXMLDOMNodePtr url = step->selectSingleNode(L"Url");
    if (!url)
        return 0;
    CString page;
    // A fetch result of zero or below fails the step before the page guard and the extraction run.
    if (FetchProcessPage(step, ReplaceVariables(NodeText(url)), page) <= 0)
        return 0;
    if (!CheckFatalCondition(page, step))
        return 0;
    return ExtractStepValues(step, page);
}

int CRecipeThread::ExtractStepValues(IXMLDOMNodePtr step, const CString& page)
{
    return ExtractValues(step, page);
}

int CRecipeThread::WalkSteps(IXMLDOMNodePtr parent, const char* pszWhere)
{
    // Steps run in document order; the first that fails, or a stop before a step, ends the walk
    // with 0, and the later steps do not run.
    for (IXMLDOMNodePtr step : SelectNodes(parent, L"Step")) {
        if (IsWorkStopped())
            return 0;
        // A step raises nothing to its caller: a failing XML call fails the step.
        int nResult = 1;
        // nResult stays 1 when the condition skips the step, so a skipped step lets the walk go
        // on. An exception makes RunGuarded return false, which also fails the walk, and values
        // the step stored before throwing stay in the map.
        const bool bRan = RunGuarded(pszWhere, [&] {
            if (!CheckCondition(step))
                return;
            ApplyImmediateHardCodeKeys(step);
            CString type;
            GetXmlAttribute(step, "Type", type);
            nResult = RunStep(type, step);
            // Delayed keys run only after a step that did not fail.
            if (nResult != 0 && m_rules.bDelayedKeysAfterStep)
                ApplyHardCodeKeys(step, true);
        });
        if (!bRan || nResult == 0)
            return 0;
    }
    return 1;
}

RecipeFileState CRecipeThread::LoadRecipe(IXMLDOMDocument2Ptr& recipe)
{
    // The recipe notice is cleared only on success, so a notice set earlier stays while the file
    // still fails.
    const RecipeFileState state = LoadRecipeFile(GetAppDirectory() + "\\Download.cfg", recipe);
    if (state == RecipeFileState::Read)
        ClearFaultNotice(FaultTopic::Recipe);
    return state;
}

CString CRecipeThread::RecipeFaultText(RecipeFileState state)
{
    const CString fault = RecipeFileFaultText(state, GetAppDirectory() + "\\Download.cfg");
    // Held is the only state besides Read that is not lasting, so only Held gets the try-again
    // line; every other fault asks for a reinstall.
    if (!IsLastingRecipeFault(state))
        return fault + "\nIt could not be read this time; please try again in a moment.";
    return fault + "\nSearches and downloads need this file. Please install Zentrova again to restore it.";
}

void CRecipeThread::TraceException(const char* pszWhere, const CString& what)
{
    if (!pszWhere)
        return;
    // GetRuntimeClass gives the most derived class, so the trace names the thread that failed
    // rather than CRecipeThread.
    WriteTraceLine(CString(GetRuntimeClass()->m_lpszClassName) + "::" + pszWhere + "-Exception: " + what);
}
