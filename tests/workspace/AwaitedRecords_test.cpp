// The records that wait for their whole document: every form of a number that a download
// request may carry finds the record cleared for it, once; other documents do not.
#include "AwaitedRecords.h"

#include <gtest/gtest.h>

TEST(AwaitedRecords, EveryFormOfTheNumberFindsTheRecordOnce)
{
    struct Case { const char* recordName; const char* filedName; };
    const Case cases[] = {
        {"WO2003123456A1", "WO03123456A1"},   // the request shortens the WO year
        {"WO2001123456", "WO01123456"},
        {"WO2002123456A2", "WO02123456A2"},
        {"WO200202123", "WO022123"},
        {"EP12345", "EP0012345"},             // the request pads EP numbers
        {"US1111111", "US1111111"},
        {"us 7,123,456 b2", "US7123456B2"},
        {"EP2400812A1", "EP2400812A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordName);
        EXPECT_EQ(RequestedDocumentKey(c.recordName), RequestedDocumentKey(c.filedName));
        CAwaitedRecords awaited;
        awaited.Await(c.recordName, "DOCUID1");
        EXPECT_EQ(CString(), awaited.Take("EP9999999A1")) << "another document";
        EXPECT_EQ(CString("DOCUID1"), awaited.Take(c.filedName));
        EXPECT_EQ(CString(), awaited.Take(c.filedName)) << "once";
    }
}

TEST(AwaitedRecords, AnotherPublicationOfTheNumberIsAnotherDocument)
{
    CAwaitedRecords awaited;
    awaited.Await("WO2003123456A1", "DOCUID1");
    EXPECT_EQ(CString(), awaited.Take("WO03123456A2"));
    EXPECT_EQ(CString(), awaited.Take("WO03123457A1"));
    EXPECT_EQ(CString("DOCUID1"), awaited.Take("WO2003123456A1"));
}
