// The search thread's life, its start and stop protocol, the step walk of a run, and what it
// hands to the recipe interpreter: its dialect, its request steps with the fetcher and their
// header lines, the extraction of single values with the result-total fallback, LessOrEqual
// and its keys.
#include "SearchThread.h"

#include "OpsTokenCache.h"
#include "SearchAnswer.h"
#include "SearchPageRetry.h"
#include "SearchText.h"
#include "SearchThreadMessages.h"
#include "ServiceHosts.h"
#include "StageClock.h"
#include "TraceLine.h"
#include "WorkerTask.h"
#include "XmlHelpers.h"

#include <cstdlib>

// Registers the class so that AfxBeginThread(RUNTIME_CLASS(CSearchThread), ...) can create it; the
// map sends UM_THREAD_START to OnStartSearch and UM_THREAD_QUIT to OnStopThread.
IMPLEMENT_DYNCREATE(CSearchThread, CRecipeThread)

BEGIN_MESSAGE_MAP(CSearchThread, CRecipeThread)
    ON_THREAD_MESSAGE(UM_THREAD_START, &CSearchThread::OnStartSearch)
    ON_THREAD_MESSAGE(UM_THREAD_QUIT, &CSearchThread::OnStopThread)
END_MESSAGE_MAP()

namespace {

// The node's text, turned from the DOM's wide string into an ANSI CString by ToAnsi.
CString NodeText(IXMLDOMNodePtr node)
{
    return ToAnsi(node->Gettext());
}

// Copies every pair of the source; a key in both maps takes the source's value, and keys only in
// the target stay. For example, {A=1, B=2} merged with {B=3} gives {A=1, B=3}.
void MergeInto(CMapStringToString& target, const CMapStringToString& source)
{
    POSITION pos = source.GetStartPosition();
    while (pos) {
        CString key, value;
        source.GetNextAssoc(pos, key, value);
        target.SetAt(key, value);
    }
}

// The parameter that holds the search's total result count; ExtractRows fills it from the page
// when no Extract rule of the recipe did.
const char kResultTotal[] = "RESULTTOTAL";

// The search thread's dialect of the recipe language.
RecipeRules SearchRecipeRules()
{
    RecipeRules rules;
    rules.bStrictConditions = true;
    rules.bConverse = true;
    rules.bMultiMatch = false;
    rules.bReplaceNull = true;
    rules.bServiceErrorPage = false;
    rules.bNoResultsFails = false;
    rules.bFillKeyArguments = false;
    rules.bKeysWithoutLineBreaks = false;
    rules.bDelayedKeysAfterStep = false;
    return rules;
}

} // namespace

CSearchThread::CSearchThread() : CRecipeThread(SearchRecipeRules())
{
    // Hands the fetcher the address of m_bCancel, the flag that both Stop and OnStopThread set.
    m_WebGet.m_pQuitFlag = &m_bCancel;
}

CSearchThread::~CSearchThread() = default;

// ------------------------------------------------------------------ start and stop

void CSearchThread::SetParameters(const CMapStringToString& parameters)
{
    // The owner's thread writes the pending map here while the run's thread may be emptying it in
    // TakeStartInputs, so both sides take m_startLock.
    std::lock_guard<std::mutex> lock(m_startLock);
    MergeInto(m_PendingParameters, parameters);
}

int CSearchThread::Start()
{
    int nTag;
    {
        std::lock_guard<std::mutex> lock(m_startLock);
        auto inputs = std::make_unique<StartInputs>();
        // The tag grows under the lock, so tags are strictly increasing and the first is 1. Its
        // value is copied out so that the message can be posted after the lock is released.
        inputs->nTag = nTag = ++m_nLastStartTag;
        inputs->strRecipeNodePath = m_strRecipeNodePath;
        MergeInto(inputs->parameters, m_PendingParameters);
        // The pending map is emptied, so the next start begins with no parameters unless
        // SetParameters is called again.
        m_PendingParameters.RemoveAll();
        m_Starts.push_back(std::move(inputs));
    }
    if (PostThreadMessage(UM_THREAD_START, static_cast<WPARAM>(nTag), 0))
        return nTag;
    // The post failed: the queued entry is taken back so that no later run picks it up. The answer
    // 0 can never be a real tag, because tags start at 1.
    std::lock_guard<std::mutex> lock(m_startLock);
    for (auto it = m_Starts.begin(); it != m_Starts.end(); ++it) {
        if ((*it)->nTag == nTag) {
            m_Starts.erase(it);
            break;
        }
    }
    return 0;
}

int CSearchThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_startLock);
        // Every run started so far counts as stopped. For example, with starts 3 and 4 posted,
        // this value becomes 4: run 4 still begins with m_bCancel set, and run 5 clears it.
        m_nStoppedThroughTag = m_nLastStartTag;
        m_bCancel = 1;
    }
    // The abort comes after the lock is released, so a fetch that is in progress ends without
    // waiting on m_startLock.
    m_WebGet.Abort();
    m_bBusy = 0;
    return 0;
}

CString CSearchThread::TakeStartInputs(int nTag)
{
    std::lock_guard<std::mutex> lock(m_startLock);
    // Starts are taken in the order they were posted; an entry older than this tag belongs
    // to a message that never arrived.
    while (!m_Starts.empty() && m_Starts.front()->nTag < nTag)
        m_Starts.pop_front();
    CString path;
    if (!m_Starts.empty() && m_Starts.front()->nTag == nTag) {
        MergeInto(m_Parameters, m_Starts.front()->parameters);
        path = m_Starts.front()->strRecipeNodePath;
        m_Starts.pop_front();
    } else {
        // A start message posted without Start: the inputs as they stand.
        MergeInto(m_Parameters, m_PendingParameters);
        m_PendingParameters.RemoveAll();
        path = m_strRecipeNodePath;
    }
    // Only a start made after the latest Stop clears the flag; a stopped run keeps m_bCancel at 1
    // through its whole walk.
    if (nTag > m_nStoppedThroughTag)
        m_bCancel = 0;
    // Every UM_SEARCH_PROGRESS of this run carries this tag in wParam.
    m_nRunTag = nTag;
    return path;
}

bool CSearchThread::TakeResultSet(CString& text)
{
    // Index 0 holds the oldest text, because texts are appended as pages arrive.
    if (m_ResultQueue.IsEmpty())
        return false;
    text = m_ResultQueue.GetAt(0);
    m_ResultQueue.RemoveAt(0);
    return true;
}

void CSearchThread::OnStopThread(WPARAM, LPARAM)
{
    // The flag is set first so that a busy run stops at its next check. AfxEndThread(1, FALSE)
    // gives exit code 1 and leaves the object in place for the owner to delete.
    m_bCancel = 1;
    if (m_bBusy == 0)
        AfxEndThread(1, FALSE);
}

// ------------------------------------------------------------------ the step walk

void CSearchThread::OnStartSearch(WPARAM wParam, LPARAM)
{
    // m_bBusy is set before the inputs are taken, so a UM_THREAD_QUIT handled later does not end
    // the thread under the run.
    m_bBusy = 1;
    const CString path = TakeStartInputs(static_cast<int>(wParam));
    // The progress record and the fault are reset for each run, before the owner can read them.
    m_nRangeStart = 0;
    m_nRangeEnd = 0;
    m_nResultTotal = 0;
    m_fKBps = 0.0f;
    m_bSearchDone = 0;
    m_nRunFault = RunComplete;
    m_strRunFault.Empty();
    // Pages of a superseded run that its owner never took go with it.
    m_ResultQueue.RemoveAll();
    // Result IDs start again at 1 for each run.
    m_nNextResultId = 1;

    // No exception may leave the run: the owner must hear of its end in every case.
    RunGuarded("OnStartSearch()", [&] { RunSteps(path); });

    // m_bSearchDone is set before the message is sent. SendMessageA waits until the owner has
    // handled it, so the owner reads the final record while this thread is held.
    m_bSearchDone = 1;
    // The run's parameters are dropped, so the next run sees only its own inputs.
    m_Parameters.RemoveAll();
    m_bBusy = 0;
    ::SendMessageA(m_hOwner, UM_SEARCH_PROGRESS, static_cast<WPARAM>(m_nRunTag), 0);
}

void CSearchThread::RunSteps(const CString& recipeNodePath)
{
    IXMLDOMDocument2Ptr recipe;
    // Without its recipe the run asks nothing and says why.
    const RecipeFileState state = LoadRecipe(recipe);
    if (state != RecipeFileState::Read) {
        NoteRunFault(RunNoRecipe, RecipeFaultText(state));
        return;
    }
    // An empty path ends the run with no fault noted, so it finishes as RunComplete with no pages.
    if (recipeNodePath.IsEmpty())
        return;
    // When no node matches the path, the run does nothing and still counts as complete.
    IXMLDOMNodePtr node = recipe->selectSingleNode(_bstr_t(recipeNodePath));
    if (node)
        WalkSteps(node, "RunSteps()");
}

int CSearchThread::RunStep(const CString& type, IXMLDOMNodePtr step)
{
    // Only these two step types do any work; any other type answers 1, so the walk goes on.
    if (type == "Process")
        return RunProcessStep(step);
    if (type == "Collection")
        return RunCollectionStep(step);
    return 1;
}

bool CSearchThread::IsWorkStopped() const
{
    return m_bCancel != 0;
}

CMapStringToString& CSearchThread::Variables()
{
    return m_Parameters;
}

bool CSearchThread::ConditionHolds(IXMLDOMNodePtr condition, const CString& pattern, const CString& target)
{
    CString lessOrEqual;
    // The attribute only needs to be present; its value is never read. For example, target "40"
    // and pattern "50" hold, and target "60" does not.
    if (GetXmlAttribute(condition, "LessOrEqual", lessOrEqual))
        return WholeNumber(target) <= WholeNumber(pattern);
    return CRecipeThread::ConditionHolds(condition, pattern, target);
}

int CSearchThread::CheckFatalCondition(IXMLDOMNodePtr step, const CString& page)
{
    // Passes the arguments to the base function in its own order, page first.
    return CRecipeThread::CheckFatalCondition(page, step);
}

void CSearchThread::ReadHttpHeaders(IXMLDOMNodePtr step)
{
    // A reference to the fetcher's header text: lines added here stay in it for the steps that
    // follow.
    CString& extra = m_WebGet.m_strExtraHeaders;
    for (IXMLDOMNodePtr header : SelectNodes(step, L"HTTPHeader")) {
        const CString line = FillPlaceholders(NodeText(header) + "\r\n");
        // Putting CRLF in front of both texts makes the search match only at the start of a line.
        // So "X-A: 1\r\n" is not taken as present inside "X-XA: 1\r\n".
        if (("\r\n" + extra).Find("\r\n" + line) < 0)
            extra += line;
    }
}

int CSearchThread::RunProcessStep(IXMLDOMNodePtr step)
{
    // A failed step ends the walk; its delayed keys run only after the step has succeeded.
    if (!ProcessStep(step))
        return 0;
    RunHardCodeKeys(step, 1);
    return 1;
}

int CSearchThread::FetchProcessPage(IXMLDOMNodePtr step, const CString& filledUrl, CString& page)
{
    CString url = filledUrl;
    // Full-text queries in the ORCL fields search the text database, not the full one.
    if (url.Find("FIELD1=ORCL") >= 0 || url.Find("FIELD2=ORCL") >= 0)
        url.Replace("d=pall", "d=ptxt");
    ReadHttpHeaders(step);

    // A result of -1 (the service holds nothing) is passed on as it is, and so is 0.
    const int nFetched = FetchStepPage(url, page);
    if (nFetched <= 0)
        return nFetched;
    // The response headers go into the parameters under HTTPHEADER, where later keys and
    // extractions can read them.
    m_Parameters.SetAt("HTTPHEADER", m_WebGet.m_strResponseHeaders);
    return 1;
}

int CSearchThread::ExtractStepValues(IXMLDOMNodePtr step, const CString& page)
{
    if (ExtractRows(step, page))
        return 1;
    // Only the first fault of a run is kept, so a refusal noted earlier is not overwritten.
    NoteRunFault(RunIncomplete, IncompleteText(AnswerUnreadable));
    return 0;
}

int CSearchThread::FetchStepPage(const CString& url, CString& page)
{
    // A refused token is renewed and a passing fault waited out, whichever read of the page
    // met it; a stop ends a wait or a renewal at once.
    CSearchPageRetry retry(m_WebGet.m_Reader.m_dwReceiveTimeout);
    const auto stopped = [this] { return m_bCancel != 0; };
    int nCount = 0;
    CString code, message;
    bool bFault = false;
    for (;;) {
        nCount = m_WebGet.GrabWebPage(url, page, 320, false);
        // A stop returns 0 without noting a fault, so a stopped run keeps any fault it had before.
        if (m_bCancel || m_WebGet.m_nFetchResult == CWebGet::FetchAborted)
            return 0;
        CStageTimer timer("fault check");
        // An empty page is never parsed for a service fault. The timer measures only the parsing.
        bFault = nCount > 0 && ReadServiceFault(page, code, message);
        timer.Stop();
        PageFetchEnd end;
        end.nFetchResult = m_WebGet.m_nFetchResult;
        end.dwStatus = m_WebGet.m_dwStatusCode;
        end.strFaultCode = bFault ? code : CString();
        // A token can be renewed only for an OPS URL, and only while the token endpoint accepts
        // the program's keys.
        end.bTokenRenewable = IsOpsUrl(url) && COpsTokenCache::KeyFault() == COpsTokenCache::OpsKeysAccepted;
        end.bRenewedToken = m_WebGet.m_bRenewedToken;
        // The retry object decides between taking this answer, renewing the token, or waiting and
        // asking again.
        const CSearchPageRetry::Next next = retry.After(end);
        if (next == CSearchPageRetry::TakeAnswer)
            break;
        if (next == CSearchPageRetry::RenewToken) {
            WriteTraceLine("CSearchThread::FetchStepPage()-The search service refused the access token; renewed, "
                           "asked again: " + url);
            // The refresh runs on a worker thread so that a stop can abandon it; an abandoned
            // refresh ends the fetch with 0.
            if (!RunOnWorker([] { COpsTokenCache::ForceRefresh(); }, stopped))
                return 0;
            continue;
        }
        CString line;
        line.Format("CSearchThread::FetchStepPage()-A passing fault of the search service (%s); asked again in "
                    "%lu ms: %s",
                    DescribeFetchEnd(end).GetString(), static_cast<unsigned long>(retry.Wait()), url.GetString());
        WriteTraceLine(line);
        if (!WaitBeforeRetry(retry.Wait(), stopped))
            return 0;
    }
    // A fetch that gave no bytes is mapped to a reason. No reply or a bad URL both count as no
    // reply, and an empty answer as empty. Anything else counts as broken.
    if (nCount == 0) {
        const int n = m_WebGet.m_nFetchResult;
        const IncompleteAnswer reason = n == CWebGet::FetchNoReply || n == CWebGet::FetchBadUrl ? AnswerNoReply
                                        : n == CWebGet::FetchEmpty                              ? AnswerEmpty
                                                                                                : AnswerBroken;
        NoteRunFault(RunIncomplete, IncompleteText(reason));
        return 0;
    }
    // The service's "nothing found" fault is no failure; -1 lets the caller end the list there.
    if (bFault && IsNothingFoundFault(code))
        return -1;
    if (bFault || m_WebGet.m_dwStatusCode != 200) {
        // OPS refuses a request without a token when its token endpoint refused the keys.
        const int nKeys = IsOpsUrl(url) ? COpsTokenCache::KeyFault() : COpsTokenCache::OpsKeysAccepted;
        if (nKeys != COpsTokenCache::OpsKeysAccepted)
            NoteRunFault(RunNoKeys, COpsTokenCache::KeyFaultText(nKeys));
        else
            NoteRunFault(RunRefused, RefusalText(m_WebGet.m_dwStatusCode, m_WebGet.m_strStatusText, code, message));
        return 0;
    }
    return 1;
}

void CSearchThread::NoteRunFault(int nFault, const CString& text)
{
    // The first fault noted in a run wins; later ones are ignored until the next run resets it.
    if (m_nRunFault != RunComplete)
        return;
    m_nRunFault = nFault;
    m_strRunFault = text;
}

int CSearchThread::ExtractRows(IXMLDOMNodePtr step, const CString& page)
{
    if (!ExtractValues(step, page))
        return 0;

    // Result lists that print their size as "Approximately <STRONG>N</STRONG> results found"
    // give the total without an Extract rule.
    if (Parameter(kResultTotal).IsEmpty() && page.Find("results found") >= 0) {
        static const char kOpening[] = "Approximately <STRONG>";
        const int start = page.Find(kOpening);
        const int end = start >= 0 ? page.Find("</STRONG>", start) : -1;
        if (end >= 0) {
            // The value starts right after the opening text, which is 22 characters long (sizeof
            // counts the terminating zero). For example, with the opening at 100 and "</STRONG>"
            // at 127, first is 122 and the value is the 5 characters from 122.
            const int first = start + static_cast<int>(sizeof kOpening) - 1;
            m_Parameters.SetAt(kResultTotal, end >= first ? page.Mid(first, end - first) : CString());
        }
    }
    return 1;
}

// ------------------------------------------------------------------ placeholders and keys

CString CSearchThread::FillPlaceholders(const CString& text)
{
    return ReplaceVariables(text);
}

CString CSearchThread::FillPlaceholdersForRegex(const CString& text)
{
    return ReplaceVariablesEscaped(text);
}

CString CSearchThread::Parameter(const char* pszKey) const
{
    CString value;
    // Lookup leaves the value empty when the key is missing.
    m_Parameters.Lookup(pszKey, value);
    return value;
}

void CSearchThread::RunStepKeys(IXMLDOMNodePtr step)
{
    ApplyImmediateHardCodeKeys(step);
}

void CSearchThread::RunHardCodeKeys(IXMLDOMNodePtr step, int bDelayed)
{
    ApplyHardCodeKeys(step, bDelayed != 0);
}

CString CSearchThread::ApplyKeyFunction(const CString& function, const CString& value, const CString& argument)
{
    return ApplySearchKeyFunction(function, value, argument);
}

void CSearchThread::KeyStored(const CString& name, const CString& value)
{
    // A MAINDOCUMENT key replaces m_strPage, the page that a Collection step reads.
    if (name == "MAINDOCUMENT")
        m_strPage = value;
}
