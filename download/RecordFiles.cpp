#include "RecordFiles.h"

#include "XmlHelpers.h"

namespace {

CString NameOf(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
}

} // namespace

std::vector<CString> RecordFilesIn(IXMLDOMDocument2Ptr project, const CString& folder)
{
    std::vector<CString> names;
    CString folderName = NameOf(folder);
    folderName.MakeUpper();
    if (!project || folderName.IsEmpty())
        return names;
    // Only the items whose path holds the folder's name are looked at closely.
    const CString xpath = "/Project/Documents/Document/XMLCatalog/CatalogItem[contains(translate(@FilePath, "
                          "'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'), " +
                          XPathLiteral(folderName) + ")]";
    try {
        for (IXMLDOMNodePtr item : SelectNodes(project, _bstr_t(xpath))) {
            CString path;
            GetXmlAttribute(item, "FilePath", path);
            path.Replace('/', '\\');
            const int slash = path.ReverseFind('\\');
            if (slash < 0 || path.Left(slash).CompareNoCase(folder) != 0)
                continue;
            names.push_back(path.Mid(slash + 1));
        }
    } catch (_com_error&) {
        // Without the names every file in the way is set aside: nothing is lost.
        names.clear();
    }
    return names;
}

bool HoldsRecords(IXMLDOMDocument2Ptr project)
{
    try {
        return project && project->GetdocumentElement() != nullptr;
    } catch (_com_error&) {
        return false;
    }
}
