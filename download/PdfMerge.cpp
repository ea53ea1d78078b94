#include "PdfMerge.h"

#include "FullDrive.h"
#include "TestHold.h"

#include <podofo/podofo.h>
#include <windows.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

namespace {

// The whole file; false when it cannot be read or is too large for the library (2 GB).
bool ReadWholeFile(const CString& path, std::string& bytes)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty() ||
             (ReadFile(h, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr) &&
              read == bytes.size());
    }
    CloseHandle(h);
    return ok;
}

// Writes the bytes into the file made for them (the merge's temporary file), to the last byte;
// false when that cannot be done. Every failed write is noted (a full drive is then told as
// such): a write that takes fewer bytes than it was given met a full drive, and the rest is
// written again so that the system says why. The bytes are written from memory, never through
// the C library's buffered files, whose last bytes are written only at a close that reports
// no failure: a merged file cut short on a full drive would pass for whole.
bool WriteWholeFile(const CString& path, const char* bytes, size_t length)
{
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        NoteFailedWrite(path, GetLastError());
        return false;
    }
    DWORD error = ERROR_SUCCESS;
    for (size_t done = 0; done < length && error == ERROR_SUCCESS;) {
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(length - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(h, bytes + done, piece, &written, nullptr))
            error = GetLastError();
        else if (written == 0)
            error = ERROR_DISK_FULL;
        done += written;
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(h))
        error = GetLastError();
    if (!CloseHandle(h) && error == ERROR_SUCCESS)
        error = GetLastError();
    if (error == ERROR_SUCCESS)
        return true;
    NoteFailedWrite(path, error);
    return false;
}

// A new empty file beside the output ("zpm<hex>.tmp"), which the result is written into first
// and then renamed over the output: a failed merge leaves neither a partial file nor a damaged
// output. A name that is taken is never used; the file is told before it is made and once it
// is made, and goes again when the one told does not take it.
CString TempFileBeside(const CString& output, const std::function<bool(const CString&)>& making,
                       const std::function<bool(const CString&)>& made)
{
    int slash = output.ReverseFind('\\');
    int fwd = output.ReverseFind('/');
    if (fwd > slash)
        slash = fwd;
    const CString folder = slash < 0 ? CString(".\\") : output.Left(slash + 1);
    const unsigned start = static_cast<unsigned>(GetTickCount()) ^ GetCurrentThreadId();
    for (unsigned n = 0; n < 0x10000; ++n) {
        CString path;
        path.Format("%szpm%X.tmp", folder.GetString(), (start + n) & 0xFFFF);
        if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (making && !making(path))
            return CString();
        HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            if (made && !made(path)) {
                DeleteFileA(path);
                return CString();
            }
            return path;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            NoteFailedWrite(path, GetLastError());
            break;
        }
    }
    return CString();
}

// Reads the file whole and parses it from memory: the library reads a document opened from a
// path lazily, in small pieces, which is several times slower, and would keep the file open
// while the output is written. False when the file cannot be read; the library throws its
// error when the bytes are not a PDF.
bool LoadWholeDocument(const CString& path, PoDoFo::PdfMemDocument& document)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    document.LoadFromBuffer(bytes.data(), static_cast<long>(bytes.size()));
    return true;
}

// Whether a lone input is a PDF whose every page can be read. It is copied as it stands
// afterwards, but an error page saved in place of a document must not pass as merged.
bool ReadsAsPdf(const CString& path)
{
    try {
        PoDoFo::PdfMemDocument document;
        if (!LoadWholeDocument(path, document) || document.GetPageCount() < 1)
            return false;
        for (int i = 0; i < document.GetPageCount(); ++i) {
            if (!document.GetPage(i))
                return false;
        }
        return true;
    } catch (const PoDoFo::PdfError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool JoinWithLibrary(const std::vector<CString>& inputs, const CString& target)
{
    try {
        PoDoFo::PdfMemDocument output;
        std::vector<std::unique_ptr<PoDoFo::PdfMemDocument>> documents;
        for (const CString& path : inputs) {
            documents.push_back(std::make_unique<PoDoFo::PdfMemDocument>());
            if (!LoadWholeDocument(path, *documents.back()))
                return false;
            output.Append(*documents.back(), true);
        }
        // Written into memory first: see WriteWholeFile.
        PoDoFo::PdfRefCountedBuffer buffer;
        PoDoFo::PdfOutputDevice device(&buffer);
        output.Write(&device);
        return WriteWholeFile(target, buffer.GetBuffer(), device.GetLength());
    } catch (const PoDoFo::PdfError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

bool CPdfMerge::MergeFiles(std::vector<CString> inputs, CString output)
{
    if (inputs.empty() || output.IsEmpty() || output.GetLength() >= MAX_PATH)
        return false;
    for (const CString& path : inputs)
        if (path.GetLength() >= MAX_PATH)
            return false;

    PoDoFo::PdfError::EnableDebug(false);
    PoDoFo::PdfError::EnableLogging(false);
    CString temp = TempFileBeside(output, m_fnMaking, m_fnMade);
    if (temp.IsEmpty())
        return false;
    std::string lone;
    bool written = inputs.size() == 1 ? ReadsAsPdf(inputs.front()) && ReadWholeFile(inputs.front(), lone) &&
                                            WriteWholeFile(temp, lone.data(), lone.size())
                                      : JoinWithLibrary(inputs, temp);
    if (written)
        HoldWhereTestEndsProgram(kHoldMergeVariable, temp);
    if (written && MoveFileExA(temp, output, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        return true;
    // The library reports no error of its own: a drive with no room left is told as full.
    NoteFailedWrite(temp, GetLastError());
    DeleteFileA(temp);
    return false;
}
