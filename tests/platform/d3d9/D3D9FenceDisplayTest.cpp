// Fences on Mesa's software renderer with its own rasterizer threads, as a
// player without a graphics card has it (the rest of the suite runs it on
// the calling thread).
//
// Each rasterizer thread signals a fence under the fence's mutex: it counts
// itself in, wakes the fence's waiters and unlocks. A poll that finds the
// fence done reads the count without that mutex, so it can find it done
// while the last thread has still to unlock; once nothing holds the fence
// any more the driver frees it, and that unlock then writes into freed
// memory. This program widens that moment: a rasterizer thread that has
// just woken a fence's waiters sleeps before it unlocks, and every such
// unlock is checked against the address sanitizer's record of freed memory.
#include "tests/support/D3D9WindowTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <thread>

// The address sanitizer's record of freed memory; absent in a build without it.
extern "C" int __asan_address_is_poisoned(void const volatile *address) __attribute__((weak));

namespace {

// Long beside the few microseconds between a poll that finds a fence done
// and the flush that frees it.
const auto UNLOCK_DELAY = std::chrono::milliseconds(20);
const int FRAMES = 20;

std::atomic<int> held_unlocks{0};
std::atomic<int> freed_unlocks{0};
thread_local bool woke_waiters = false;

bool OnRasterizerThread()
{
    char name[17] = {};
    prctl(PR_GET_NAME, name);
    return std::strncmp(name, "llvmpipe-", 9) == 0;
}

template <typename Function> Function Next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The driver's calls come here before they reach the C library.
extern "C" int pthread_cond_broadcast(pthread_cond_t *cond)
{
    static const auto next = Next<int (*)(pthread_cond_t *)>("pthread_cond_broadcast");
    if (OnRasterizerThread())
        woke_waiters = true;
    return next(cond);
}

extern "C" int pthread_mutex_unlock(pthread_mutex_t *mutex)
{
    static const auto next = Next<int (*)(pthread_mutex_t *)>("pthread_mutex_unlock");
    if (woke_waiters) {
        woke_waiters = false;
        held_unlocks++;
        std::this_thread::sleep_for(UNLOCK_DELAY);
        if (__asan_address_is_poisoned(mutex))
            freed_unlocks++;
    }
    return next(mutex);
}

namespace {

struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
const DWORD FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

class D3D9FenceDisplayTest : public D3D9WindowTest {
protected:
    IDirect3DVertexBuffer9 *triangle = nullptr;

    D3D9FenceDisplayTest() : D3D9WindowTest(320, 240) {}

    void SetUp() override
    {
        if (!__asan_address_is_poisoned)
            GTEST_SKIP() << "needs the address sanitizer's record of freed memory";
        // Mesa reads it as it makes its first context in the process.
        unsetenv("LP_NUM_THREADS");
        D3D9WindowTest::SetUp();
        ASSERT_EQ(MakeDevice(Parameters()), S_OK);
        const ScreenVertex corners[] = {{10, 230, 0, 1, 0xFFFF0000}, {160, 10, 0, 1, 0xFF00FF00},
                                        {310, 230, 0, 1, 0xFF0000FF}};
        ASSERT_EQ(device->CreateVertexBuffer(sizeof(corners), D3DUSAGE_WRITEONLY, FVF, D3DPOOL_MANAGED, &triangle,
                                             nullptr),
                  S_OK);
        void *data = nullptr;
        ASSERT_EQ(triangle->Lock(0, 0, &data, 0), S_OK);
        std::memcpy(data, corners, sizeof(corners));
        triangle->Unlock();
    }

    void TearDown() override
    {
        if (triangle)
            triangle->Release();
        D3D9WindowTest::TearDown();
    }

    // A frame as the game draws one: a clear and a triangle, the wait for the
    // graphics processor (sync), and the frame shown.
    template <typename Sync> void DrawFrames(Sync sync)
    {
        ASSERT_EQ(device->SetFVF(FVF), S_OK);
        ASSERT_EQ(device->SetStreamSource(0, triangle, 0, sizeof(ScreenVertex)), S_OK);
        for (int frame = 0; frame < FRAMES; frame++) {
            ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, frame, 0, 0), 1.0f, 0), S_OK);
            ASSERT_EQ(device->BeginScene(), S_OK);
            ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), S_OK);
            ASSERT_EQ(device->EndScene(), S_OK);
            sync();
            ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
        }
        EXPECT_GT(held_unlocks, 0) << "no rasterizer thread signalled a fence: the renderer ran without its threads";
        EXPECT_EQ(freed_unlocks, 0) << "of " << held_unlocks << " fence unlocks held back";
    }
};

// The game's frame sync by event: the event polled until it is done.
TEST_F(D3D9FenceDisplayTest, AnEventPolledUntilDoneIsNeverFreedUnderTheDriversThreads)
{
    IDirect3DQuery9 *query = nullptr;
    ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_EVENT, &query), S_OK);
    DrawFrames([&] {
        ASSERT_EQ(query->Issue(D3DISSUE_END), S_OK);
        BOOL done = FALSE;
        while (query->GetData(&done, sizeof(done), D3DGETDATA_FLUSH) == S_FALSE) {
        }
        EXPECT_TRUE(done);
    });
    query->Release();
}

// The game's other frame sync: one surface filled while the other, filled a
// frame earlier, is locked, which waits for that fill.
TEST_F(D3D9FenceDisplayTest, ASurfaceLockedAfterItsFillIsNeverFreedUnderTheDriversThreads)
{
    IDirect3DSurface9 *surfaces[2] = {};
    for (IDirect3DSurface9 *&surface : surfaces)
        ASSERT_EQ(device->CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &surface, nullptr),
                  S_OK);
    int next = 0;
    DrawFrames([&] {
        ASSERT_EQ(device->ColorFill(surfaces[next], nullptr, 0), S_OK);
        next = 1 - next;
        D3DLOCKED_RECT locked;
        ASSERT_EQ(surfaces[next]->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
        surfaces[next]->UnlockRect();
    });
    for (IDirect3DSurface9 *surface : surfaces)
        surface->Release();
}

} // namespace
