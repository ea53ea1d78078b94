/*
 * Reads an encrypted recipe file into an XML document and sorts every way it can fail into a
 * RecipeFileState, then turns a state into text for the user. LoadRecipeFile checks the path's
 * attributes first, deciphers the file through CFileCrypt, parses the text and checks the root
 * element. Whatever the outcome, the caller's document is replaced, and it is left empty unless
 * the state is Read. IsLastingRecipeFault and RecipeFileFaultText only read a state, so a caller
 * loads first and then asks them.
 */
#include "RecipeFile.h"

#include "DataFiles.h"
#include "FileCrypt.h"

#include <windows.h>

namespace {

// A new, empty document for the recipe.
IXMLDOMDocument2Ptr EmptyRecipe()
{
    IXMLDOMDocument2Ptr recipe = CreateDomDocument();
    recipe->Putasync(VARIANT_FALSE);
    return recipe;
}

} // namespace

RecipeFileState LoadRecipeFile(const CString& path, IXMLDOMDocument2Ptr& recipe)
{
    // The caller's document is replaced at once, so even an early return leaves it a fresh empty
    // document rather than whatever it held before.
    recipe = EmptyRecipe();
    // The attribute test tells a path that does not exist (Missing) from one that exists but
    // cannot be queried (Unopenable) before any read is tried.
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? RecipeFileState::Missing
                                                                              : RecipeFileState::Unopenable;
    }
    // A folder of that name cannot be read as a file, so it counts as Unopenable, not Missing.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return RecipeFileState::Unopenable;

    CFileCrypt crypt;
    CString text;
    DWORD error = ERROR_SUCCESS;
    // The read reports its Windows error through the last argument, and that error picks the
    // state; a file deleted between the attribute test and the read still comes out as Missing.
    if (!crypt.ReadEncryptedFile(path, text, nullptr, &error)) {
        if (error == ERROR_INVALID_DATA)
            return RecipeFileState::Undecipherable;  // its length is no whole number of cipher blocks
        if (IsHeldFileError(error))
            return RecipeFileState::Held;
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return RecipeFileState::Missing;
        return RecipeFileState::Unopenable;
    }
    RecipeFileState state = RecipeFileState::Read;
    // Empty deciphered text is Unparseable without the parser being asked.
    if (text.IsEmpty() || recipe->loadXML(_bstr_t(text)) != VARIANT_TRUE) {
        state = RecipeFileState::Unparseable;
    } else {
        IXMLDOMElementPtr root = recipe->GetdocumentElement();
        if (!root || root->GettagName() != _bstr_t(L"ParsingInformation"))
            state = RecipeFileState::NotARecipe;
    }
    // Any failure after the parse throws away what loadXML may have built, e.g. a well-formed
    // document with another root element, so the caller never holds a half-accepted recipe.
    if (state != RecipeFileState::Read)
        recipe = EmptyRecipe();
    return state;
}

bool IsLastingRecipeFault(RecipeFileState state)
{
    return state != RecipeFileState::Read && state != RecipeFileState::Held;
}

CString RecipeFileFaultText(RecipeFileState state, const CString& path)
{
    const char* reason = "";
    switch (state) {
    // A readable recipe has no fault text: the result is an empty string.
    case RecipeFileState::Read:
        return CString();
    case RecipeFileState::Missing:
        reason = "it is missing";
        break;
    case RecipeFileState::Held:
        reason = "another program holds it open at the moment";
        break;
    case RecipeFileState::Unopenable:
        reason = "it cannot be opened";
        break;
    case RecipeFileState::Undecipherable:
    case RecipeFileState::Unparseable:
        reason = "it is damaged";
        break;
    case RecipeFileState::NotARecipe:
        reason = "it holds data of another kind";
        break;
    }
    // Only the last name goes into the sentence, and with no backslash the whole path serves as
    // the name: C:\App\Download.cfg gives Download.cfg, and the full path follows on its own line.
    const int slash = path.ReverseFind('\\');
    const CString name = slash >= 0 ? path.Mid(slash + 1) : path;
    return "The recipe file " + name + " cannot be read: " + reason + ".\n" + path;
}
