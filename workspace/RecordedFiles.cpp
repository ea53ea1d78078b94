/*
 * Splits a folder's file names into those a library record already names, each reported with that
 * record's quoted title or else its name, and those left over, which replace the caller's list.
 */
#include "RecordedFiles.h"

#include "XmlHelpers.h"

std::vector<CString> TakeOutRecordedFiles(const CNamedFiles& named, const CString& folder, std::vector<CString>& names)
{
    CString base = folder;
    // The backslash makes base + name a full path: "C:\Dl" and "EP1.pdf" give "C:\Dl\EP1.pdf".
    if (base.Right(1) != "\\")
        base += "\\";
    std::vector<CString> recorded, kept;
    for (const CString& name : names) {
        const std::vector<IXMLDOMNodePtr> items = named.ItemsNaming(base + name);
        if (items.empty()) {
            kept.push_back(name);
            continue;
        }
        // The record as the user knows it: its title in quotes, else its name.
        IXMLDOMNodePtr catalog = items[0]->GetparentNode();
        // A catalog item lies in its catalog, which lies in the record.
        IXMLDOMNodePtr record = catalog ? catalog->GetparentNode() : nullptr;
        CString title, other;
        if (record && GetXmlAttribute(record, "DocumentTitle", title) && !title.IsEmpty())
            other = "\"" + title + "\"";
        else if (record)
            GetXmlAttribute(record, "Name", other);
        recorded.push_back(other.IsEmpty() ? name : name + " (named by " + other + ")");
    }
    names.swap(kept);
    return recorded;
}
