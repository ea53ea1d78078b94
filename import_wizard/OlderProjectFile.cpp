/*
 * Decides whether a file holds a project of the older version. IsOlderProjectFile reads the whole
 * file into memory and passes the bytes to IsOlderProjectCipher, which deciphers them and passes
 * the text to IsProjectText for an XML check; any failure along the way gives false.
 */
#include "OlderProjectFile.h"

#include "DataFileCipherKey.h"
#include "Msxml.h"
#include "Rijndael.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace {

// Far beyond any library of the older version.
const DWORD kLargestProject = 0x10000000;

// Parses synchronously with an MSXML DOM document, so the result is known when loadXML returns; a
// failure to create it, a parse error, a COM error or another root tag all give false.
bool IsProjectText(const std::string& text)
{
    CComScope com;
    try {
        IXMLDOMDocument2Ptr doc;
        if (FAILED(doc.CreateInstance(__uuidof(DOMDocument40), nullptr, CLSCTX_INPROC_SERVER)))
            return false;
        doc->Putasync(VARIANT_FALSE);
        if (doc->loadXML(_bstr_t(text.c_str())) != VARIANT_TRUE)
            return false;
        IXMLDOMElementPtr root = doc->GetdocumentElement();
        return root && std::wstring(static_cast<const wchar_t*>(root->GettagName())) == L"Project";
    } catch (const _com_error&) {
        return false;
    }
}

} // namespace

bool IsOlderProjectCipher(const char* bytes, size_t length)
{
    // Empty input, or a length that is not a whole number of cipher blocks, is refused before any
    // deciphering.
    if (length == 0 || length % kDataFileCipherBlock != 0)
        return false;
    std::string text(length, '\0');
    try {
        CRijndael cipher;
        const char chain[kDataFileCipherBlock] = {};
        cipher.MakeKey(kDataFileCipherPhrase, chain, kDataFileCipherBlock, kDataFileCipherBlock);
        // ECB deciphers each block on its own, so the text comes out exactly length bytes long.
        cipher.Decrypt(bytes, &text[0], length, CRijndael::ECB);
    } catch (const std::exception&) {
        return false;
    }
    // A project is text: a zero byte is none of it.
    if (text.find('\0') != std::string::npos)
        return false;
    return IsProjectText(text);
}

bool IsOlderProjectFile(const CString& path)
{
    HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const DWORD size = ::GetFileSize(h, nullptr);
    std::string bytes;
    DWORD read = 0;
    // A size GetFileSize cannot give, or one over kLargestProject, is refused without reading.
    bool ok = size != INVALID_FILE_SIZE && size <= kLargestProject;
    if (ok) {
        bytes.resize(size);
        // An empty file skips ReadFile, and IsOlderProjectCipher then refuses it; a read that
        // comes back short counts as failure.
        ok = size == 0 || (::ReadFile(h, &bytes[0], size, &read, nullptr) && read == size);
    }
    ::CloseHandle(h);
    return ok && IsOlderProjectCipher(bytes.data(), bytes.size());
}
