/*
 * Holds the process's current platform layer and the application's client in two file-level
 * pointers; the On* hooks forward to the client only when one is set, and the base versions of the
 * optional services do nothing and return true where they return a value.
 */
#include "core/SystemIntegration.h"

namespace lv::core {

namespace {

CSystemIntegration* g_Current = nullptr;
CSystemIntegration::CClient* g_Client = nullptr;

} // namespace

CSystemIntegration::CSystemIntegration()
{
    g_Current = this;
}

CSystemIntegration::~CSystemIntegration()
{
    // Only the published layer clears the pointer, so destroying an older one leaves a newer one
    // current.
    if (g_Current == this)
        g_Current = nullptr;
}

CSystemIntegration* CSystemIntegration::Current()
{
    return g_Current;
}

void CSystemIntegration::SetClient(CClient* client)
{
    g_Client = client;
}

CSystemIntegration::CClient* CSystemIntegration::GetClient()
{
    return g_Client;
}

void CSystemIntegration::OnFrame()
{
    if (g_Client)
        g_Client->UpdateFrame();
}

void CSystemIntegration::OnRender()
{
    if (g_Client)
        g_Client->Render();
}

void CSystemIntegration::OnWindowMessage()
{
    if (g_Client)
        g_Client->HandleWindowMessage();
}

bool CSystemIntegration::OpenWindowSystem()
{
    return true;
}

void CSystemIntegration::SetGestureEnabled(s32, bool) {}

bool CSystemIntegration::ReservedOperation(s32)
{
    return true;
}

} // namespace lv::core
