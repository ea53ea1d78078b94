// Which document numbers name one document. A number typed with its kind code
// ("EP3100119A1") names that publication. Typed without it ("EP3100119"), it names the
// publication the service answers for the number alone, of a kind that only the service
// tells: a download learns it from its first answer. A library record named without kind
// code may show it too, by the folder its download made ("EP3100119A1" for the record
// "EP3100119"). So the number alone and the number with kind K name one document once the
// number alone is known to stand for K; two kind codes of one number ("A1", "B1") never do.
//
// Numbers are compared in the form of the download queue's keys and the library's record
// names: the normalised number followed by its kind code (QueuedNumber::Key()).
#pragma once

#include "MapStringToString.h"
#include "String.h"

#include <functional>

class CSameDocument
{
public:
    // The number alone (a key without kind code) stands for the publication of that kind.
    // An empty kind teaches nothing.
    void Learn(const CString& number, const CString& kind);
    // The kind the number alone is known to stand for; empty while it is not known.
    CString KindOf(const CString& number) const;

    // Whether the two keys name one document, as far as is known now.
    bool Same(const CString& key, const CString& other) const;

    // Whether the library holds a record of that name.
    using HoldsFn = std::function<bool(const CString& name)>;
    // The kind a held record named without kind code shows by its own files; empty when
    // they do not show one.
    using RecordKindFn = std::function<CString(const CString& name)>;
    // The name of the library's record of the document that the key names; empty when the
    // library holds none. A record named without kind code is taken for the kind its files
    // show, else for the kind the number alone is known to stand for.
    CString HeldName(const CString& key, const HoldsFn& holds, const RecordKindFn& recordKind) const;

private:
    CMapStringToString m_mapKinds;  // the number alone -> the kind it stands for
};

// The kind that a folder's name adds to the name of a record named without kind code: "A1"
// for the record "EP2400812" in the folder "EP2400812A1", without regard to case; empty when
// the folder's name is not the record's name followed by a kind code.
CString KindInFolderName(const CString& recordName, const CString& folderName);
