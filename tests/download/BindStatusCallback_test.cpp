// The page-transfer callback and its request negotiator: the interface rules, the reference
// counts and the abort, called directly (PageTransfer_test.cpp makes real transfers with them).
#include "BindStatusCallback.h"

#include "HttpNegotiate.h"

#include <gtest/gtest.h>

#include <urlmon.h>

#include <cstring>

namespace {

TEST(HttpNegotiateTest, OnResponseAnswersMinusTheStatusForAllButOk)
{
    CBindStatusCallback callback;
    IHttpNegotiate* negotiate = nullptr;
    ASSERT_EQ(callback.QueryInterface(IID_IHttpNegotiate, reinterpret_cast<void**>(&negotiate)), S_OK);
    ASSERT_NE(negotiate, nullptr);
    const struct
    {
        DWORD status;
        HRESULT result;
    } cases[] = {{200, S_OK}, {302, -302}, {401, -401}, {403, -403}, {404, -404}};
    for (const auto& c : cases) {
        LPWSTR extra = reinterpret_cast<LPWSTR>(1);
        EXPECT_EQ(negotiate->OnResponse(c.status, L"", L"", &extra), c.result) << c.status;
        EXPECT_EQ(callback.GetResponseStatus(), c.status);
    }
    // Another host: nothing is added and the out-parameter is left alone.
    LPWSTR headers = nullptr;
    EXPECT_EQ(negotiate->BeginningTransaction(L"http://example.invalid/x.tif", L"", 0, &headers), S_OK);
    EXPECT_EQ(headers, nullptr);
    // The negotiator answers no interface of its own.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(negotiate->QueryInterface(IID_IUnknown, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    negotiate->Release();
}

TEST(BindStatusCallbackTest, AnswersOnlyItsOwnInterfacesAndKeepsTheOwnersReference)
{
    CBindStatusCallback callback;
    EXPECT_EQ(callback.QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(callback.QueryInterface(IID_IBindStatusCallback, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(callback.QueryInterface(IID_IServiceProvider, &p), E_NOINTERFACE);
    EXPECT_EQ(callback.QueryInterface(IID_IUnknown, &p), S_OK);
    EXPECT_EQ(p, static_cast<IUnknown*>(&callback));
    EXPECT_EQ(callback.Release(), 1u);
    // A release nobody owned frees nothing: the object lives on its owner's stack.
    EXPECT_EQ(callback.Release(), 0u);
    EXPECT_EQ(callback.AddRef(), 1u);

    EXPECT_EQ(callback.OnProgress(1, 2, BINDSTATUS_DOWNLOADINGDATA, L""), S_OK);
    EXPECT_EQ(callback.OnStartBinding(0, nullptr), E_NOTIMPL);
    EXPECT_EQ(callback.GetPriority(nullptr), E_NOTIMPL);
    EXPECT_EQ(callback.OnLowResource(0), E_NOTIMPL);
    EXPECT_EQ(callback.OnStopBinding(S_OK, nullptr), E_NOTIMPL);
    EXPECT_EQ(callback.GetBindInfo(nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(callback.OnDataAvailable(0, 0, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(callback.OnObjectAvailable(IID_IUnknown, nullptr), E_NOTIMPL);
    EXPECT_EQ(callback.GetResponseStatus(), 0u);

    // Once aborted, every progress call tells the transfer to end.
    EXPECT_FALSE(callback.IsAborted());
    callback.Abort();
    EXPECT_TRUE(callback.IsAborted());
    EXPECT_EQ(callback.OnProgress(3, 4, BINDSTATUS_DOWNLOADINGDATA, L""), E_ABORT);
    EXPECT_EQ(callback.OnProgress(4, 4, BINDSTATUS_ENDDOWNLOADDATA, L""), E_ABORT);
}

// A urlmon binding made with the callback keeps its reply out of the system's web cache.
TEST(BindStatusCallbackTest, ABindingWithItNeitherReadsNorWritesTheWebCache)
{
    CBindStatusCallback callback;
    DWORD flags = BINDF_ASYNCHRONOUS;
    BINDINFO info;
    std::memset(&info, 0xAB, sizeof info);
    info.cbSize = sizeof info;
    ASSERT_EQ(callback.GetBindInfo(&flags, &info), S_OK);
    EXPECT_EQ(flags, static_cast<DWORD>(BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE));
    EXPECT_EQ(info.cbSize, sizeof info);
    EXPECT_EQ(info.dwBindVerb, static_cast<DWORD>(BINDVERB_GET));
    EXPECT_EQ(info.szExtraInfo, nullptr);
    EXPECT_EQ(info.cbstgmedData, 0u);
}

TEST(BindStatusCallbackTest, TheNegotiatorOutlivesTheCallbackWhileSomeoneHoldsIt)
{
    IHttpNegotiate* negotiate = nullptr;
    {
        CBindStatusCallback callback;
        ASSERT_EQ(callback.QueryInterface(IID_IHttpNegotiate, reinterpret_cast<void**>(&negotiate)), S_OK);
        EXPECT_EQ(negotiate->AddRef(), 3u);  // the owner's, the query's and this one
        EXPECT_EQ(negotiate->Release(), 2u);
    }
    // The callback gave up its own reference; the one taken by the query keeps it alive.
    LPWSTR extra = nullptr;
    EXPECT_EQ(negotiate->OnResponse(200, L"", L"", &extra), S_OK);
    EXPECT_EQ(negotiate->Release(), 0u);
}

} // namespace
