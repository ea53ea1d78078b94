/*
 * Defines the two saved-query file layouts and the store that loads, edits and writes their three
 * per-location lists. Load waits for the file and reads it through a synchronous XML DOM;
 * ReadLists puts each location element into the slot whose location name it carries. If the file
 * cannot be read, Load sets it aside or blocks writing. Capture and the header's Apply pair a
 * record's fields with the page's controls by position, and FileText rebuilds the whole file from
 * the lists, escaping each text through EscapeSavedQueryValue. Only Load sets the block flag, so a
 * store that was never loaded writes freely.
 */
#include "SavedQueries.h"

#include "DataFileSaves.h"
#include "DataFiles.h"
#include "TextConversion.h"
#include "TextHelpers.h"
#include "UnreadableDataFiles.h"
#include "XmlByPosition.h"
#include "XmlHelpers.h"

#include <cstdlib>

namespace {

// Two edits and then three combos, shared by slots 0 and 1 of the basic layout; the order fixes
// both the element order in the file and the pairing with the page's controls.
const std::vector<SavedQueryField> kBasicForm = {
    {"term1", false},      {"term2", false},      {"fieldtype1", true},
    {"fieldtype2", true},  {"fieldtype3", true},
};

// Of these 23 fields only "combine" and "applicationtype" are combos, so they pair with combos 0
// and 1, and the other 21 pair with edits 0 to 20 in this order.
const std::vector<SavedQueryField> kPatentFields = {
    {"title", false},           {"combine", true},
    {"description", false},     {"inventorname", false},
    {"abstract", false},        {"inventorcity", false},
    {"claims", false},          {"inventorstate", false},
    {"currentusclassification", false}, {"inventorcountry", false},
    {"internationalclassification", false}, {"assigneename", false},
    {"applicationtype", true},  {"assigneecity", false},
    {"filingdate", false},      {"assigneestate", false},
    {"issuedate", false},       {"assigneecountry", false},
    {"applicationserialnumber", false}, {"attorneyagent", false},
    {"relatedusappdata", false}, {"governmentinterest", false},
    {"referencedby", false},
};

// Of these 20 fields only "combine" is a combo, so the other 19 pair with edits 0 to 18 in this
// order.
const std::vector<SavedQueryField> kApplicationFields = {
    {"title", false},           {"combine", true},
    {"description", false},     {"inventorname", false},
    {"abstract", false},        {"inventorcity", false},
    {"claims", false},          {"inventorstate", false},
    {"currentusclassification", false}, {"inventorcountry", false},
    {"internationalclassification", false}, {"assigneename", false},
    {"filingdate", false},      {"assigneecity", false},
    {"applicationserialnumber", false}, {"assigneestate", false},
    {"foreignpriority", false}, {"assigneecountry", false},
    {"publicationdate", false}, {"governmentinterest", false},
};

// Ten edits and no combo, so a page's combos are never touched for this slot.
const std::vector<SavedQueryField> kEpoFields = {
    {"title", false},             {"inventor", false},          {"titleorabstract", false},
    {"applicant", false},         {"applicationnumber", false}, {"prioritynumber", false},
    {"publicationnumber", false}, {"ipcclassification", false}, {"publicationdate", false},
    {"ecclassification", false},
};

// Written as each location element's name attribute and compared exactly on reading; ReadLists
// drops any location whose name matches none of a layout's three.
const char kPatentsName[] = "USPTO Patents";
const char kApplicationsName[] = "USPTO Published Applications";
const char kEpoName[] = "European Patent Office";

// A static empty list, so the reference that List returns for an out-of-range slot stays valid.
const std::vector<SavedQuery> kNoList;

} // namespace

const SavedQueryFormat& BasicQueryFormat()
{
    // Built on the first call and kept for the program's life, which matters because
    // CSavedQueryStore holds only a reference to its format.
    static const SavedQueryFormat format = {
        "basicquery.xml",
        "saved Basic Search queries",
        "basics",
        "basic",
        {{"BasicFormQuery", kPatentsName, kBasicForm},
         {"BasicFormQuery", kApplicationsName, kBasicForm},
         {"BasicTermQuery", kEpoName, {{"searchterm", false}}}},
    };
    return format;
}

const SavedQueryFormat& AdvancedQueryFormat()
{
    static const SavedQueryFormat format = {
        "advancedquery.xml",
        "saved Advanced Search queries",
        "advances",
        "advanced",
        {{"AdvancedPatentQuery", kPatentsName, kPatentFields},
         {"AdvancedApplicationQuery", kApplicationsName, kApplicationFields},
         {"AdvancedEpoQuery", kEpoName, kEpoFields}},
    };
    return format;
}

int SavedQuery::IntValue(size_t index) const
{
    // An index past the values also gives 0, so a combo field padded empty by ReadLists reads as
    // selection 0, while a captured "-1" reads back as -1.
    return index < values.size() ? std::atoi(values[index]) : 0;
}

// Runs of ASCII bytes are copied whole and each other character becomes decimal references; with
// code page 1252 active, the byte 0xE9 converts to U+00E9 and is written "&#233;".
CString EscapeSavedQueryValue(const CString& value)
{
    const CString escaped = EscapeXml(value);
    CString result;
    int runStart = 0;
    // The loop goes one past the end so that the last ASCII run is flushed before the break.
    for (int i = 0; i <= escaped.GetLength(); ++i) {
        if (i < escaped.GetLength() && static_cast<unsigned char>(escaped[i]) < 0x80)
            continue;
        result += escaped.Mid(runStart, i - runStart);
        if (i == escaped.GetLength())
            break;
        // A lead byte and its trail byte (a double-byte code page) make one character.
        const int length = ::IsDBCSLeadByte(static_cast<BYTE>(escaped[i])) && i + 1 < escaped.GetLength() ? 2 : 1;
        // Each UTF-16 unit the conversion yields is written as its own reference.
        for (wchar_t unit : AnsiToUtf16(escaped.GetString() + i, length))
            result.AppendFormat("&#%u;", static_cast<unsigned>(unit));
        // Together with the loop's ++i, this steps past the trail byte; the next run starts after
        // the character.
        i += length - 1;
        runStart = i + 1;
    }
    return result;
}

CSavedQueryStore::CSavedQueryStore(const SavedQueryFormat& format) : m_format(format) {}

CSavedQueryStore::LoadResult CSavedQueryStore::Load(const CString& readPath)
{
    // Clearing first keeps a second Load from mixing old records with the new file's.
    for (std::vector<SavedQuery>& list : m_lists)
        list.clear();
    m_bWriteBlocked = false;
    switch (WaitForDataFile(readPath)) {
    case DataFileAccess::Missing:
        // With no file there is nothing to protect, so the write flag stays clear.
        return loadNoFile;
    case DataFileAccess::Held:
        // Not read, so never written over.
        TellDataFileHeld(readPath, m_format.contents,
                         "Until then the page lists none of them, and queries saved now are kept only until Zentrova "
                         "ends.");
        m_bWriteBlocked = true;
        return loadUnreadable;
    case DataFileAccess::Readable:
        break;
    }
    // The size test comes before parsing, so an oversized file is set aside without being loaded.
    DataFileFault fault = IsOversizedDataFile(readPath) ? DataFileFault::TooLarge : DataFileFault::None;
    if (fault == DataFileFault::None) {
        try {
            IXMLDOMDocument2Ptr doc = CreateDomDocument();
            // Synchronous loading makes load return only once the whole file has been parsed.
            doc->Putasync(VARIANT_FALSE);
            if (doc->load(static_cast<const char*>(readPath)) != VARIANT_TRUE)
                fault = DataFileFault::Unreadable;
            else if (IsDocumentOfKind(doc, L"saved", AnsiToUtf16(m_format.listElement).c_str()))
                ReadLists(doc);
            else
                fault = DataFileFault::OtherKind;
        } catch (const _com_error&) {
            // No DOM to read with: what the file holds is unknown, so it is kept as it is.
            for (std::vector<SavedQuery>& list : m_lists)
                list.clear();
            m_bWriteBlocked = true;
            return loadUnreadable;
        }
    }
    if (fault == DataFileFault::None)
        return loadRead;
    // A file that cannot be read goes aside whole, and the lists start empty; one that can be
    // neither moved nor copied stays, and is then never overwritten.
    if (KeepUnreadableDataFile(readPath, m_format.contents, fault, nullptr).IsEmpty()) {
        m_bWriteBlocked = true;
        return loadUnreadable;
    }
    return loadSetAside;
}

// Only positions count here: a location's slot comes from its first attribute, an entry's title
// from its first attribute, and its values from its child texts in order, whatever the field
// elements are named.
void CSavedQueryStore::ReadLists(IXMLDOMDocument2Ptr doc)
{
    CString xpath;
    xpath.Format("saved/%s/location", m_format.listElement);
    for (IXMLDOMNodePtr location : SelectNodes(doc, AnsiToUtf16(xpath).c_str())) {
        const CString name = AttributeTextAt(location, 0);
        int slot = -1;
        for (int s = 0; s < 3; ++s)
            if (name == m_format.kinds[s].locationName)
                slot = s;
        if (slot < 0)
            continue;
        const size_t fieldCount = m_format.kinds[slot].fields.size();
        for (IXMLDOMNodePtr entry : ChildElements(location)) {
            SavedQuery query;
            query.title = AttributeTextAt(entry, 0);
            query.values = ChildTexts(entry);
            // Surplus child texts are dropped and missing ones padded with empty text, so values
            // always has the kind's field count.
            query.values.resize(fieldCount);
            m_lists[slot].push_back(query);
        }
    }
}

CString CSavedQueryStore::FileText() const
{
    CString text = "<?xml version=\"1.0\" ?>\r\n<saved>\r\n";
    text.AppendFormat("<%s>\r\n", m_format.listElement);
    // Every slot's location element is written even when its list is empty.
    for (int slot = 0; slot < 3; ++slot) {
        const SavedQueryKind& kind = m_format.kinds[slot];
        text.AppendFormat("<location name=\"%s\">\r\n", kind.locationName);
        for (const SavedQuery& query : m_lists[slot]) {
            // Put together piece by piece: a value that looks like a placeholder stays a value.
            text += CString("<") + m_format.entryElement + " name=\"" + EscapeSavedQueryValue(query.title) + "\">\r\n";
            for (size_t k = 0; k < kind.fields.size(); ++k) {
                const SavedQueryField& field = kind.fields[k];
                CString value;
                if (field.combo)
                    value.Format("%d", query.IntValue(k));
                else if (k < query.values.size())
                    value = EscapeSavedQueryValue(query.values[k]);
                text += CString("<field name=\"") + field.name + "\" type=\"" + (field.combo ? "combobox" : "edit") +
                        "\">" + value + "</field>\r\n";
            }
            text.AppendFormat("</%s>\r\n", m_format.entryElement);
        }
        text += "</location>\r\n";
    }
    text.AppendFormat("</%s>\r\n</saved>\r\n", m_format.listElement);
    return text;
}

bool CSavedQueryStore::Write(const CString& path, CString* pError) const
{
    // Set by Load when the file could not be read or set aside; the file on disk is left
    // untouched.
    if (m_bWriteBlocked) {
        if (pError)
            pError->Format("The saved queries in %s could not be read, so the file was not changed. The queries "
                           "saved now are kept until Zentrova ends.",
                           static_cast<const char*>(path));
        return false;
    }
    // Emptied so that the caller can tell a failed save, which DataFileSaves reports, from a
    // blocked one.
    if (pError)
        pError->Empty();
    return SaveDataFile(path, FileText(), m_format.contents);
}

const std::vector<SavedQuery>& CSavedQueryStore::List(int slot) const
{
    return slot >= 0 && slot < 3 ? m_lists[slot] : kNoList;
}

void CSavedQueryStore::Append(int slot, const SavedQuery& query)
{
    if (slot >= 0 && slot < 3)
        m_lists[slot].push_back(query);
}

// Rebuilds the list without the matches: with titles A, B, A, removing A keeps only B and returns
// 2.
int CSavedQueryStore::RemoveByTitle(int slot, const CString& title)
{
    if (slot < 0 || slot > 2)
        return 0;
    std::vector<SavedQuery> kept;
    for (const SavedQuery& query : m_lists[slot])
        if (query.title != title)
            kept.push_back(query);
    const int removed = static_cast<int>(m_lists[slot].size() - kept.size());
    m_lists[slot] = kept;
    return removed;
}

// Edits and combos are counted apart: for a basic slot 0 with edits {"x"} and combos {2}, the
// values are "x", "", "2", "-1", "-1".
SavedQuery CSavedQueryStore::Capture(int slot, const CString& title, const std::vector<CString>& edits,
                                     const std::vector<int>& comboSelections) const
{
    SavedQuery query;
    query.title = title;
    // An out-of-range slot yields a record with its title and no values.
    if (slot < 0 || slot > 2)
        return query;
    size_t edit = 0, combo = 0;
    for (const SavedQueryField& field : m_format.kinds[slot].fields) {
        if (field.combo) {
            CString value;
            value.Format("%d", combo < comboSelections.size() ? comboSelections[combo] : -1);
            query.values.push_back(value);
            ++combo;
        } else {
            query.values.push_back(edit < edits.size() ? edits[edit] : CString());
            ++edit;
        }
    }
    return query;
}
