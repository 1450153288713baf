/*
 * Keeps the process's Direct3D 9 object and device in a Loki singleton. The constructor creates
 * the Direct3D object and raises a process-wide flag, so other code can test for the singleton
 * without creating it. CreateOrReset makes the device on its first successful call and resets it
 * on later calls, then refreshes the capabilities and the saved back-buffer surface. Failed logs a
 * failure only when it differs from the last one, and the next success logs a recovery and clears
 * that memory. Release always drops the back-buffer reference, and drops the device and Direct3D
 * object only when tearing down.
 */
#include "graphics/GraphicsDevice.h"

#include <loki/Singleton.h>

#include <atomic>
#include <cstring>

#include "core/Log.h"
#include "core/StartupPhases.h"
#include "core/TextConvert.h"
#include "platform/d3d9/GlProgramCache.h"

namespace lv::graphics {

namespace {
using CGraphicsDeviceHolder =
    Loki::SingletonHolder<CGraphicsDevice, Loki::CreateUsingNew, Loki::DefaultLifetime>;
// Set only by the constructor. IsGraphicsDeviceMade reads it, so callers can ask whether the
// singleton exists without Instance() creating it.
std::atomic<bool> g_DeviceMade{false};
}

CGraphicsDevice& GetGraphicsDevice()
{
    return CGraphicsDeviceHolder::Instance();
}

bool IsGraphicsDeviceMade()
{
    return g_DeviceMade.load();
}

bool CheckD3DResult(HRESULT result, const char* operation, s32 level)
{
    // A Direct3D HRESULT that is zero or positive is a success (S_OK, S_FALSE). Any negative code
    // is a failure.
    if (result >= 0)
        return false;
    core::CLog::Instance().Print("graphics", level, "%s failed, result: %x", operation,
                                 static_cast<u32>(result));
    return true;
}

// Direct3DCreate9 may give null here. CreateOrReset tries again in that case.
CGraphicsDevice::CGraphicsDevice() : m_Direct3D(Direct3DCreate9(D3D_SDK_VERSION))
{
    g_DeviceMade.store(true);
}

void CGraphicsDevice::SetCacheFolder(const WString& folder)
{
    // The program cache takes a narrow path, so a non-empty wide folder is converted to UTF-8. An
    // empty one stays empty.
    lv::platform::CGlProgramCache::SetFolder(folder.empty() ? std::string() : ::WideToUtf8(folder));
}

CGraphicsDevice::~CGraphicsDevice()
{
    Release(false);
}

bool CGraphicsDevice::CreateOrReset(HWND window, s32 width, s32 height, bool fullscreen)
{
    // Retries the Direct3D object that the constructor may have failed to create.
    if (!m_Direct3D)
        m_Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_Direct3D)
        return false;

    D3DPRESENT_PARAMETERS params = {};
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    // In windowed mode the back-buffer size stays zero, which Direct3D takes as the window's
    // client-area size. Width and height are used only for fullscreen.
    params.Windowed = fullscreen ? 0 : 1;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (fullscreen) {
        params.BackBufferWidth = static_cast<u32>(width);
        params.BackBufferHeight = static_cast<u32>(height);
    }

    if (m_Device) {
        // A failed reset leaves the old device in place, so the next call tries Reset again
        // instead of creating a device.
        if (Failed(m_Device->Reset(&params), "Reset D3D device"))
            return false;
    } else {
        if (Failed(m_Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params,
                                            &m_Device),
                   "Create D3D device")) {
            // Cleared so that the next call takes the create path again.
            m_Device = nullptr;
            return false;
        }
        lv::core::MarkStartupPhase("device made");
    }
    // Capabilities are read again after every create or reset.
    if (Failed(m_Direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &m_Caps), "Get device capabilities"))
        return false;
    // The first success after a logged failure reports the recovery. It also forgets that failure,
    // so a later identical failure is logged again.
    if (m_LastFailure) {
        core::CLog::Instance().Print("graphics", 1, "graphics device ready again");
        m_LastFailure = nullptr;
    }
    // The surface from before a reset is stale, and Direct3D needs it released before Reset.
    // GetRenderTarget adds a new reference, which this method or Release drops.
    if (m_BackBuffer) {
        m_BackBuffer->Release();
        m_BackBuffer = nullptr;
    }
    m_Device->GetRenderTarget(0, &m_BackBuffer);
    return true;
}

bool CGraphicsDevice::Failed(HRESULT result, const char* operation)
{
    if (result >= 0)
        return false;
    // Operations are compared by text, not by pointer. The same operation with the same code is
    // reported as a failure without a new log line.
    if (m_LastFailure && std::strcmp(m_LastFailure, operation) == 0 && m_LastFailureResult == result)
        return true;
    m_LastFailure = operation;
    m_LastFailureResult = result;
    return CheckD3DResult(result, operation, 3);
}

void CGraphicsDevice::Release(bool forReset)
{
    if (m_BackBuffer) {
        m_BackBuffer->Release();
        m_BackBuffer = nullptr;
    }
    // For a reset only the back-buffer reference goes. The device and the Direct3D object are kept
    // for Reset.
    if (forReset)
        return;
    if (m_Device) {
        m_Device->Release();
        m_Device = nullptr;
    }
    if (m_Direct3D) {
        m_Direct3D->Release();
        m_Direct3D = nullptr;
    }
}

} // namespace lv::graphics
