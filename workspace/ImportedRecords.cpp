/*
 * Builds the XML Document record text for files that did not come from a download, reads a
 * recovered document's title, inventors and assignee from its old HTML page, and answers which
 * names and folders the library already holds. RecordHead writes the shared Document element with
 * every value escaped, and the two record builders append their catalog items and close it. Page
 * reading finds a span between markers (Between, LabelledCell), removes tags (StripTags), then
 * decodes entities and folds white space (PageText). CLibraryDocuments keeps upper-cased keys, so
 * every lookup ignores case.
 */
#include "ImportedRecords.h"

#include "DocumentNumbers.h"
#include "File.h"
#include "MarkedNames.h"
#include "TextHelpers.h"
#include "XmlHelpers.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

// The value title, inventors and assignee keep when their marker is not found.
const char kNotAvailable[] = "N/A";

// Opens Document and XMLCatalog but closes neither, so each caller appends its items and
// "</XMLCatalog></Document>". TotalSize is always written empty.
CString RecordHead(const CString& name, const CString& parentUid, const CString& title, const CString& inventors,
                   const CString& assignee, int dateSpan, const CString& recordUid)
{
    CString head;
    head.Format("<?xml version=\"1.0\" ?>\r\n\t<Document Name=\"%s\" ParentUID=\"%s\" DocumentTitle=\"%s\" "
                "DocumentInventor=\"%s\" DocumentAssignee=\"%s\" DownloadDate=\"%d\" TotalSize=\"\" UID=\"%s\">\r\n"
                "<XMLCatalog>\r\n\t\t",
                EscapeXml(name).GetString(), EscapeXml(parentUid).GetString(), EscapeXml(title).GetString(),
                EscapeXml(inventors).GetString(), EscapeXml(assignee).GetString(), dateSpan,
                EscapeXml(recordUid).GetString());
    return head;
}

CString RecoveredItem(const RecoveredFile& file, const char* type)
{
    // An empty path gives no item at all, so a recovered document with only a PDF gets a single
    // catalog item.
    if (file.path.IsEmpty())
        return CString();
    CString item;
    item.Format("\t<CatalogItem Title=\"\" FilePath=\"%s\" DownloadSourceName=\"DoesNotMatter\" FileSize=\"%d\" "
                "FileType=\"%s\"/>",
                EscapeXml(file.path).GetString(), file.size, type);
    return item;
}

bool IsBlank(char c)
{
    // Only these five count as white space; any other control character is kept as text.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The character a character reference at text[at] ('&') stands for, and its length; 0 when
// it is none that is decoded.
int DecodeEntity(const CString& text, int at, char& decoded)
{
    struct Named
    {
        const char* entity;
        char character;
    };
    // Named references match case-insensitively, so "&AMP;" decodes too. &nbsp; becomes a plain
    // blank, so PageText folds it with the white space around it.
    static const Named named[] = {{"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
                                  {"&quot;", '"'}, {"&apos;", '\''}, {"&nbsp;", ' '}};
    const char* p = text.GetString() + at;
    for (const Named& n : named) {
        const int length = static_cast<int>(strlen(n.entity));
        if (_strnicmp(p, n.entity, static_cast<size_t>(length)) == 0) {
            decoded = n.character;
            return length;
        }
    }
    // A numeric reference is "&#" with decimal digits or "&#x" with hex digits, and must end in
    // ';'. For example, "&#x41;" gives 'A' with length 6 (end - p = 5, plus 1). "&#300;" is over
    // 255, so it stays as written.
    if (p[1] != '#')
        return 0;
    const bool hex = p[2] == 'x' || p[2] == 'X';
    const char* digits = p + (hex ? 3 : 2);
    char* end = nullptr;
    const long code = std::strtol(digits, &end, hex ? 16 : 10);
    if (end == digits || *end != ';' || code <= 0 || code > 255)
        return 0;
    // Code 160, the no-break space, becomes a blank in the same way as &nbsp;.
    decoded = static_cast<char>(code == 160 ? ' ' : code);
    return static_cast<int>(end + 1 - p);
}

// The text between the end of the first marker (looked for from a position) and the second
// marker after it; false when either is missing.
bool Between(const CString& page, int from, const char* open, const char* close, CString& value)
{
    const int start = page.Find(open, from);
    if (start < 0)
        return false;
    const int valueStart = start + static_cast<int>(strlen(open));
    const int end = page.Find(close, valueStart);
    if (end < 0)
        return false;
    value = page.Mid(valueStart, end - valueStart);
    return true;
}

// "Assignee:" or "Inventors:", then the bold cell's text up to the end of the cell.
bool LabelledCell(const CString& page, const char* label, CString& value)
{
    const int at = page.Find(label);
    if (at < 0)
        return false;
    CString raw;
    // The search starts at the label, so it takes the first "<B>" after the label and the first
    // "</TD>" after that.
    if (!Between(page, at, "<B>", "</TD>", raw))
        return false;
    value = PageText(StripTags(raw));
    return true;
}

} // namespace

CString ImportedFileRecord(const CString& fileName, const CString& folderUid, const CString& title, int dateSpan,
                           const CString& recordUid, const CString& filePath)
{
    // An imported record has no inventors or assignee. Its single OTHER item has FileSize 0, and
    // folderUid becomes its ParentUID.
    return RecordHead(fileName, folderUid, title, "", "", dateSpan, recordUid) +
           "\t<CatalogItem Title=\"DoesNotMatter\" FilePath=\"" + EscapeXml(filePath) +
           "\" DownloadSourceName=\"DoesNotMatter\" FileSize=\"0\" FileType=\"OTHER\"/></XMLCatalog></Document>";
}

bool IsNamedForLinkedFile(IXMLDOMNodePtr document)
{
    CString name;
    // A null node, or a record without a Name attribute, is never a linked-file record.
    if (!document || !GetXmlAttribute(document, "Name", name))
        return false;
    name.Trim();
    IXMLDOMNodeListPtr items = document->selectNodes(L"XMLCatalog/CatalogItem[@FileType='OTHER']");
    for (long i = 0; items && i < items->Getlength(); ++i) {
        CString path;
        if (!GetXmlAttribute(items->Getitem(i), "FilePath", path))
            continue;
        // The last path component is compared with the trimmed Name, ignoring case. For example,
        // Name "notes.doc" matches FilePath "C:/My/notes.DOC/". An empty Name never matches, and
        // only OTHER items are looked at.
        path.Replace('/', '\\');
        path.TrimRight('\\');
        if (!name.IsEmpty() && path.Mid(path.ReverseFind('\\') + 1).CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

CString LinkedFileDownloadText(const CString& name, const CString& title)
{
    // The title in quotes with the name in parentheses, or the quoted name alone when there is no
    // title.
    const CString record = title.IsEmpty() ? "\"" + name + "\"" : "\"" + title + "\" (" + name + ")";
    return record +
           " is a file of yours that Import File To Folder filed in the library, not a downloaded document: its "
           "name is no document number, so there is nothing to download in its place. The record and its file "
           "stay as they are.\n\nTo download a document, type its number into the quick-download box.";
}

CString RecoveredDocumentRecord(const CString& name, const CString& title, const CString& inventors,
                                const CString& assignee, int dateSpan, const CString& recordUid,
                                const RecoveredFile& pdf, const RecoveredFile& html)
{
    // ParentUID is fixed at "1" for every recovered record.
    return RecordHead(name, "1", title, inventors, assignee, dateSpan, recordUid) + RecoveredItem(pdf, "PDF") +
           RecoveredItem(html, "HTML") + "</XMLCatalog></Document>";
}

CString RecoveredDocumentName(const CString& pdfPath, const CString& htmlPath)
{
    // The HTML path is used only when the PDF path is empty.
    const CString& path = pdfPath.IsEmpty() ? htmlPath : pdfPath;
    // A marked name names the file it marks ("EP3100150 (downloaded).pdf": EP3100150.pdf).
    CString name = ReadMarkedFileName(path.Mid(path.ReverseFind('\\') + 1)).strName;
    const int dot = name.Find('.');
    // Cuts at the first dot, so "EP3100150.pdf" gives "EP3100150".
    if (dot >= 0)
        name.Delete(dot, 25);
    return name;
}

CString StripTags(CString text)
{
    for (;;) {
        // Each pass removes the first '<' through the next '>'. A '<' with no '>' after it ends
        // the loop and stays in the text, so "a<b>c<d" gives "ac<d".
        const int open = text.Find('<');
        if (open < 0)
            break;
        const int close = text.Find('>', open);
        if (close < 0)
            break;
        text.Delete(open, close - open + 1);
    }
    return text;
}

CString PageText(const CString& html)
{
    CString text;
    // A pending blank is set only once text has content, and it is written only before the next
    // non-blank character. So "  a \n b " gives "a b", with no blank at either end.
    bool pendingBlank = false;
    for (int i = 0; i < html.GetLength(); ++i) {
        char c = html[i];
        if (c == '&') {
            char decoded = 0;
            if (const int length = DecodeEntity(html, i, decoded)) {
                c = decoded;
                // Skips the rest of the reference; the loop's ++i steps over its last character.
                i += length - 1;
            }
        }
        if (IsBlank(c)) {
            pendingBlank = !text.IsEmpty();
            continue;
        }
        if (pendingBlank)
            text += ' ';
        pendingBlank = false;
        text += c;
    }
    return text;
}

void ParseOldDocumentText(const CString& page, CString& title, CString& inventors, CString& assignee)
{
    // Each early return leaves the later values at N/A. If there is no title marker, all three
    // stay N/A. If there is no "Assignee:" label, inventors stay N/A even when the page names
    // them.
    title = inventors = assignee = kNotAvailable;
    CString raw;
    if (!Between(page, 0, "<font size=\"+1\">", "</font>", raw))
        return;
    title = PageText(raw);
    if (!LabelledCell(page, "Assignee:", assignee))
        return;
    LabelledCell(page, "Inventors:", inventors);
}

void ParseOldDocumentPage(const CString& htmlPath, CString& title, CString& inventors, CString& assignee)
{
    CString page;
    CFile file;
    // shareDenyNone lets the page be read while another program has it open. If the file cannot be
    // opened, the page stays empty and all three values stay N/A.
    if (file.Open(htmlPath, CFile::modeRead | CFile::shareDenyNone)) {
        try {
            const ULONGLONG length = file.GetLength();
            // An old document page is a few hundred kilobytes at most; a larger file is
            // read up to 16 MB.
            const UINT size = static_cast<UINT>(length < (16u << 20) ? length : (16u << 20));
            char* buffer = page.GetBuffer(static_cast<int>(size));
            const UINT read = file.Read(buffer, size);
            page.ReleaseBuffer(static_cast<int>(read));
        } catch (CException* e) {
            e->Delete();
            page.Empty();
        }
    }
    ParseOldDocumentText(page, title, inventors, assignee);
}

namespace {

std::string Key(CString text)
{
    // Upper-casing makes every set lookup ignore case.
    text.MakeUpper();
    return text.GetString();
}

// A folder as the file system resolves it, without "\" at its end, as a key.
std::string FolderKey(CString folder)
{
    folder.Replace('/', '\\');
    char full[MAX_PATH * 2];
    // If GetFullPathNameA fails or the result does not fit, the folder is kept as spelled. The
    // length-3 limit keeps a trailing '\' on a drive root such as "C:\".
    const DWORD n = ::GetFullPathNameA(folder, sizeof full, full, nullptr);
    if (n > 0 && n < sizeof full)
        folder = full;
    while (folder.GetLength() > 3 && folder.Right(1) == "\\")
        folder.Delete(folder.GetLength() - 1);
    return Key(folder);
}

} // namespace

CLibraryDocuments::CLibraryDocuments(IXMLDOMDocument2Ptr pProject)
{
    if (!pProject)
        return;
    // Each item adds the folder before its last '\'. A path with no '\', or with '\' only at its
    // start, adds no folder.
    IXMLDOMNodeListPtr documents = pProject->selectNodes(L"/Project/Documents/Document");
    for (long i = 0; i < documents->Getlength(); ++i) {
        IXMLDOMNodePtr document = documents->Getitem(i);
        CString name;
        if (GetXmlAttribute(document, "Name", name) && !name.IsEmpty())
            AddName(name);
        IXMLDOMNodeListPtr items = document->selectNodes(L"XMLCatalog/CatalogItem");
        for (long k = 0; k < items->Getlength(); ++k) {
            CString path;
            GetXmlAttribute(items->Getitem(k), "FilePath", path);
            path.Replace('/', '\\');
            const int slash = path.ReverseFind('\\');
            if (slash > 0)
                m_folders.insert(FolderKey(path.Left(slash)));
        }
    }
}

bool CLibraryDocuments::HoldsName(const CString& name) const
{
    return m_names.count(Key(name)) != 0;
}

bool CLibraryDocuments::OwnsFolder(const CString& folderPath) const
{
    const std::string folder = FolderKey(folderPath);
    // If the exact folder is not known, the folder's last component is looked up among the record
    // names and their SplitKindCode forms. A path with no '\' is looked up whole.
    if (m_folders.count(folder))
        return true;
    const size_t slash = folder.rfind('\\');
    return m_folderNames.count(slash == std::string::npos ? folder : folder.substr(slash + 1)) != 0;
}

void CLibraryDocuments::AddName(const CString& name)
{
    m_names.insert(Key(name));
    m_folderNames.insert(Key(name));
    CString kind, bare;
    // Each name is kept both as given and as SplitKindCode returns it, so that OwnsFolder can
    // match a folder by either form.
    m_folderNames.insert(Key(SplitKindCode(name, kind, bare)));
}

CString RecoverySummary(const RecoveryCounts& counts)
{
    CString text;
    // For example, nRecovered 1 and nHeld 14 give "1 document recovered, 14 already in the
    // library." Each further clause is added, after "; ", only when its count is positive, and its
    // words agree with that count.
    text.Format("%d document%s recovered, %d already in the library", counts.nRecovered,
                counts.nRecovered == 1 ? "" : "s", counts.nHeld);
    if (counts.nWithoutDocument > 0)
        text.AppendFormat("; %d folder%s without a PDF or HTML page %s passed over", counts.nWithoutDocument,
                          counts.nWithoutDocument == 1 ? "" : "s", counts.nWithoutDocument == 1 ? "was" : "were");
    if (counts.nOnlySetAside > 0)
        text.AppendFormat("; %d folder%s holding no document, only files of yours that a download set aside under "
                          "%s, %s passed over",
                          counts.nOnlySetAside, counts.nOnlySetAside == 1 ? "" : "s",
                          counts.nOnlySetAside == 1 ? "a \"(kept)\" name" : "\"(kept)\" names",
                          counts.nOnlySetAside == 1 ? "was" : "were");
    if (counts.nInUse > 0)
        text.AppendFormat("; %d folder%s that a download or other work of Zentrova was using %s passed over: "
                          "recover again once that work has ended (the progress log names %s)",
                          counts.nInUse, counts.nInUse == 1 ? "" : "s", counts.nInUse == 1 ? "was" : "were",
                          counts.nInUse == 1 ? "it" : "them");
    return text + ".";
}
