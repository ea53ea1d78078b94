#include "SameDocument.h"

#include "DocumentNumbers.h"

namespace {

// A key's number and kind code, split as the queue splits a number it is given.
struct KeyParts
{
    CString number;
    CString kind;
};

KeyParts Parts(const CString& key)
{
    KeyParts parts;
    CString bare;
    parts.number = SplitKindCode(key, parts.kind, bare);
    return parts;
}

} // namespace

void CSameDocument::Learn(const CString& number, const CString& kind)
{
    if (!number.IsEmpty() && !kind.IsEmpty())
        m_mapKinds.SetAt(number, kind);
}

CString CSameDocument::KindOf(const CString& number) const
{
    CString kind;
    m_mapKinds.Lookup(number, kind);
    return kind;
}

bool CSameDocument::Same(const CString& key, const CString& other) const
{
    if (key == other)
        return true;
    const KeyParts a = Parts(key);
    const KeyParts b = Parts(other);
    if (a.number != b.number || a.number.IsEmpty() || (!a.kind.IsEmpty() && !b.kind.IsEmpty()))
        return false;
    const CString known = KindOf(a.number);
    return !known.IsEmpty() && known == (a.kind.IsEmpty() ? b.kind : a.kind);
}

CString CSameDocument::HeldName(const CString& key, const HoldsFn& holds, const RecordKindFn& recordKind) const
{
    if (key.IsEmpty())
        return CString();
    if (holds(key))
        return key;
    const KeyParts parts = Parts(key);
    if (parts.kind.IsEmpty()) {
        // The number alone: the record of the kind it stands for.
        const CString known = KindOf(parts.number);
        return !known.IsEmpty() && holds(parts.number + known) ? parts.number + known : CString();
    }
    // A kind code: a record of the number alone, when that is of this kind.
    if (!holds(parts.number))
        return CString();
    CString kind = recordKind ? recordKind(parts.number) : CString();
    if (kind.IsEmpty())
        kind = KindOf(parts.number);
    return kind == parts.kind ? parts.number : CString();
}

CString KindInFolderName(const CString& recordName, const CString& folderName)
{
    CString folder = folderName;
    CString name = recordName;
    folder.MakeUpper();
    name.MakeUpper();
    if (name.IsEmpty() || folder.GetLength() <= name.GetLength() || folder.Left(name.GetLength()) != name)
        return CString();
    // The folder is the record's number with a kind code behind it, split as the queue
    // splits a typed number, so that no longer number passes for it ("EP24008120A1").
    const KeyParts parts = Parts(folder);
    return parts.number == name ? parts.kind : CString();
}
