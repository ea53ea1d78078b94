// Which numbers name one document: a number without kind code and the same number with the
// kind it is known to stand for, never two kind codes; the library's record of a document
// under either spelling, a record named without kind code taken for the kind its folder
// shows.
#include "SameDocument.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(SameDocument, TheNumberAloneIsTheDocumentOfTheKindItIsKnownToStandFor)
{
    CSameDocument same;
    struct Case
    {
        const char* key;
        const char* other;
        bool before;  // while nothing is known of EP3100119 alone
        bool after;   // once it is known to stand for A1
    };
    const Case cases[] = {
        {"EP3100119A1", "EP3100119A1", true, true},
        {"EP3100119", "EP3100119", true, true},
        {"EP3100119A1", "EP3100119", false, true},
        {"EP3100119", "EP3100119A1", false, true},
        {"EP3100119B1", "EP3100119", false, false},  // another publication of the number
        {"EP3100119A1", "EP3100119B1", false, false},
        {"EP3100118", "EP3100119A1", false, false},
        {"EP31001190A1", "EP3100119", false, false},  // a longer number
        {"US7123456B2", "US7123456", false, false},   // nothing known of that one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " ~ " + c.other);
        EXPECT_EQ(c.before, same.Same(c.key, c.other));
    }
    same.Learn("EP3100119", "A1");
    same.Learn("US7123456", "");  // an empty kind teaches nothing
    EXPECT_EQ(CString("A1"), same.KindOf("EP3100119"));
    EXPECT_EQ(CString(), same.KindOf("US7123456"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " ~ " + c.other + " (known)");
        EXPECT_EQ(c.after, same.Same(c.key, c.other));
    }
}

TEST(SameDocument, TheLibrarysRecordIsFoundUnderEitherSpelling)
{
    // The library: an A1 downloaded with its kind code, a number downloaded alone, a record
    // recovered from the folder EP2400812A1 (named without kind code), one of a B1.
    const std::set<std::string> library = {"EP1000000A1", "EP3000000", "EP2400812", "EP1500000B1"};
    const auto holds = [&](const CString& name) { return library.count(name.GetString()) > 0; };
    const auto recordKind = [](const CString& name) { return name == "EP2400812" ? CString("A1") : CString(); };

    CSameDocument same;
    struct Case
    {
        const char* key;
        const char* before;  // while the service has told nothing
        const char* after;   // once the numbers alone are known to stand for the kinds below
    };
    const Case cases[] = {
        {"EP1000000A1", "EP1000000A1", "EP1000000A1"},
        {"EP1000000", "", "EP1000000A1"},
        {"EP1000000B1", "", ""},
        {"EP3000000", "EP3000000", "EP3000000"},
        {"EP3000000A1", "", "EP3000000"},
        {"EP3000000B1", "", ""},
        {"EP2400812A1", "EP2400812", "EP2400812"},  // its folder shows the kind
        {"EP2400812B1", "", ""},  // the folder goes before what the service says of the number
        {"EP1500000", "", ""},    // the number alone is an A1, which the library lacks
        {"EP9999999", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CString(c.before), same.HeldName(c.key, holds, recordKind));
    }
    same.Learn("EP1000000", "A1");
    same.Learn("EP3000000", "A1");
    same.Learn("EP2400812", "B1");
    same.Learn("EP1500000", "A1");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " (known)");
        EXPECT_EQ(CString(c.after), same.HeldName(c.key, holds, recordKind));
    }
}

TEST(SameDocument, AFolderShowsTheKindItsRecordsNameLacks)
{
    struct Case
    {
        const char* record;
        const char* folder;
        const char* kind;
    };
    const Case cases[] = {
        {"EP2400812", "EP2400812A1", "A1"},
        {"EP2400812", "ep2400812a1", "A1"},
        {"US20050123456", "US20050123456A1", "A1"},
        {"EP2400812", "EP2400812", ""},
        {"EP2400812A1", "EP2400812A1", ""},
        {"EP2400812", "EP24008120A1", ""},   // another number
        {"EP2400812", "FWEP2400812A1", ""},  // a file wrapper's folder
        {"EP2400812", "Downloads", ""},
        {"", "A1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " in " + c.folder);
        EXPECT_EQ(CString(c.kind), KindInFolderName(c.record, c.folder));
    }
}
